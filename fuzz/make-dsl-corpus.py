#!/usr/bin/env python3
"""Writes the hand-made seeds of the DSL importer's fuzz target into
fuzz/corpus/dsl/, each named by the SHA-1 of its bytes like the other corpora."""
import hashlib
import pathlib
import sys

TYPICAL = """#NAME "Сленг"
#INDEX_LANGUAGE "Russian"
#CONTENTS_LANGUAGE "Russian"

хакер
ха{[']}ц{[/']}кер
(супер)юзер{ы}
\t[m1]Знаток [b]компьютеров[/b], см. [ref]юзер[/ref] и <<ламер>>.[/m]
\t[m2][trn]~ всё может[/trn] {{comment}} “цитата” — ok … ✓[/m]
\t[s]a.wav[/s][c red]пример[/c] \\[скобки\\] \\~ [lang id=1033]x[/lang]
\t@ ~ский
\t[i]о хакерах[/i]
\t@
\t[p]конец[/p] [sup]2[/sup][sub]1[/sub] [ex][*]пример[/*][/ex] [com]x[/com] [!trs]y[/!trs] [t]z[/t] [u]u[/u]

юзер
\tПользователь
"""

FAULTS = """#NAME Без кавычек
#ICON_FILE "x.bmp"
\tтело до заголовка
слово
\t[b]не закрыт [unknown]тег[/unknown] [/i] [ref]без конца
\t<<без конца {{комментарий
до конца файла
"""

ONLY_HEADWORDS = "раз\nдва\nтри\n"


def seeds():
    yield TYPICAL.encode("utf-8")
    yield b"\xef\xbb\xbf" + TYPICAL.encode("utf-8")
    yield b"\xff\xfe" + TYPICAL.encode("utf-16-le")
    yield TYPICAL.encode("utf-16-be")
    yield ('#SOURCE_CODE_PAGE "Cyrillic"\n' + TYPICAL.replace("✓", "").replace("“", "\"")
           .replace("”", "\"")).encode("cp1251")
    yield '#SOURCE_CODE_PAGE "Latin"\ncafé\n\tnaïve “x”\n'.encode("cp1252")
    yield FAULTS.encode("utf-8")
    yield ONLY_HEADWORDS.encode("utf-8")
    yield b"\xff\xfe" + "a\n\tb".encode("utf-16-le") + b"\x00\xd8"  # a lone surrogate
    yield b"\xff\xfeA"  # half a character


def main():
    out = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "fuzz/corpus/dsl")
    out.mkdir(parents=True, exist_ok=True)
    for data in seeds():
        (out / hashlib.sha1(data).hexdigest()).write_bytes(data)


if __name__ == "__main__":
    main()
