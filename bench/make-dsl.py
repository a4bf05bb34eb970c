#!/usr/bin/env python3
"""Writes a generated DSL dictionary for timing `brivela-base import-dsl`.

Usage: make-dsl.py CARDS ENCODING OUT.dsl
ENCODING is utf-16le, utf-16be, utf-8 or cp1251 (with a byte order mark for
the first three, #SOURCE_CODE_PAGE for the last). Every card has a
headword written twice (with and without its stress), one in ten also a
headword with two optional parts; a body line with an indent, formatting, a
link to an earlier card and a comment, and one card in four a second line."""
import sys

LETTERS = "абвгдежзиклмнопрстуфхцчшэюя"


def word(n):
    """A distinct Cyrillic word for every n."""
    out = ""
    while True:
        out += LETTERS[n % len(LETTERS)]
        n //= len(LETTERS)
        if n == 0:
            return out


def main():
    cards, encoding, path = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    lines = ['#NAME "Generated"', '#INDEX_LANGUAGE "Russian"', '#CONTENTS_LANGUAGE "Russian"', ""]
    if encoding == "cp1251":
        lines.insert(0, '#SOURCE_CODE_PAGE "Cyrillic"')
    for n in range(cards):
        w = word(n)
        # The same headword with its stress: one headword on the card.
        lines.append(w)
        lines.append("{[']}" + w[0] + "{[/']}" + w[1:])
        if n % 10 == 0:
            lines.append(w + "(ы)с")
        lines.append(f"\t[m1][b]Карта[/b] {n} — см. <<{word(n // 2)}>>.[/m]{{{{заметка}}}}")
        if n % 4 == 0:
            lines.append("\t[m2][i]Пример[/i]: ~[/m]")
        lines.append("")
    text = "\r\n".join(lines)
    bom = {"utf-16le": b"\xff\xfe", "utf-16be": b"\xfe\xff", "utf-8": b"\xef\xbb\xbf", "cp1251": b""}
    with open(path, "wb") as f:
        f.write(bom[encoding] + text.encode(encoding))


if __name__ == "__main__":
    main()
