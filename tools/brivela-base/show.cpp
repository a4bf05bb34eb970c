/*
 * Runs the show command: it checks the typed text, turns it into Windows-1251 bytes, loads the
 * word base, then prints the headword that searchHeadword selects or names the letter tab that is
 * missing.
 */
#include "arguments.h"
#include "command.h"
#include "inspect.h"

#include "dict/search.h"
#include "text/cp1251.h"

int runShow(const QStringList &args)
{
    const auto parsed = parseArguments(args, QStringLiteral("Usage: brivela-base show FILE TEXT"), 2);
    if (!parsed)
        return ExitUsage;
    const QString typed = parsed->positional.at(1);
    if (typed.isEmpty()) {
        printErr(QStringLiteral("brivela-base: TEXT is empty\nUsage: brivela-base show FILE TEXT\n"));
        return ExitUsage;
    }
    qsizetype bad = -1;
    // Converted before the word base is loaded, so an unwritable character fails without reading
    // FILE; bad is the index of the first such character, and a high surrogate is quoted together
    // with the unit after it.
    const QByteArray text = toCp1251(typed, &bad);
    if (bad >= 0) {
        printErr(QStringLiteral("%1: the character \u00AB%2\u00BB cannot be written in Windows-1251\n")
                     .arg(typed, typed.mid(bad, typed.at(bad).isHighSurrogate() ? 2 : 1)));
        return ExitBadInput;
    }

    const std::optional<WordBase> base = loadOrFail(parsed->positional.at(0));
    if (!base)
        return ExitBadInput;
    const std::optional<SearchHit> hit = searchHeadword(base->FDictionary, text);
    if (!hit) {
        // A zero letter byte is reported as the tab of empty captions rather than as a character.
        const char letter = char(searchLetter(text));
        printErr(
            QStringLiteral("%1: no letter tab %2 in this word base\n")
                .arg(typed, letter ? fromCp1251(QByteArrayView(&letter, 1)) : QStringLiteral("of empty captions")));
        return ExitBadInput;
    }
    printOut(headwordAsText(base->FDictionary, *hit->word));
    return ExitOk;
}
