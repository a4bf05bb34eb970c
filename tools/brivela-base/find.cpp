/*
 * Runs the find and suggest commands on a loaded word base. runFind parses FILE, QUERY and an
 * optional --limit, builds a TextIndex over the dictionary and prints one line per found card: its
 * headwords in card order, a tab, then the snippet. runSuggest asks a Suggester for headwords
 * matching TEXT and prints one stressed caption per line. In both commands an empty result is
 * reported on standard error and still returns ExitOk.
 */
#include "arguments.h"
#include "command.h"
#include "inspect.h"

#include "dict/dictionary.h"
#include "find/suggest.h"
#include "find/textindex.h"

namespace {

// A snippet for one line of the terminal: control characters as \xHH.
QString oneLine(const QString &text)
{
    QString out;
    // Each UTF-16 unit below 0x20, and DEL, becomes a four-character escape; a tab (0x09), for
    // example, gives "\x09". Other units are copied unchanged.
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

} // namespace

int runFind(const QStringList &args)
{
    const QString usage = QStringLiteral("Usage: brivela-base find FILE QUERY [--limit N]");
    const auto parsed = parseArguments(args, usage, 2, false, {QStringLiteral("limit")});
    if (!parsed)
        return ExitUsage;
    // The default is 20 results. --limit replaces it only when it parses as a whole number of at
    // least 1, so "0", "-3" or "abc" give a usage error.
    qsizetype limit = 20;
    if (parsed->values.contains(QStringLiteral("limit"))) {
        bool ok = false;
        limit = parsed->values.value(QStringLiteral("limit")).toLongLong(&ok);
        if (!ok || limit < 1) {
            printErr(QStringLiteral("brivela-base: --limit takes a whole number from 1 up\n%1\n").arg(usage));
            return ExitUsage;
        }
    }
    const QString query = parsed->positional.at(1);
    const std::optional<WordBase> base = loadOrFail(parsed->positional.at(0));
    if (!base)
        return ExitBadInput;
    const TDictionary &dictionary = base->FDictionary;
    // The index is built afresh over the whole dictionary for this one query.
    const TextIndex index(dictionary);
    const FoundCards found = index.find(query, limit);
    // Finding nothing is not a failure: the message goes to standard error and the exit code stays
    // ExitOk.
    if (found.cards.empty()) {
        printErr(QStringLiteral("%1: nothing found\n").arg(oneLine(query)));
        return ExitOk;
    }
    QString out;
    for (const FoundCard &card : found.cards) {
        QStringList captions;
        // cardHeadwords sorts by word id, so a card's headwords print in the order its source
        // lists them, stress shown as an accent.
        for (const TDictWord *word : cardHeadwords(dictionary, card.description))
            captions += captionWithStress(word->Caption());
        out += captions.join(QStringLiteral(", ")) + u'\t' + oneLine(card.snippet) + u'\n';
    }
    printOut(out);
    return ExitOk;
}

int runSuggest(const QStringList &args)
{
    const auto parsed = parseArguments(args, QStringLiteral("Usage: brivela-base suggest FILE TEXT"), 2);
    if (!parsed)
        return ExitUsage;
    const QString text = parsed->positional.at(1);
    const std::optional<WordBase> base = loadOrFail(parsed->positional.at(0));
    if (!base)
        return ExitBadInput;
    const Suggester suggester(base->FDictionary);
    // A non-empty text that already begins a headword gets no suggestions. An empty or all-blank
    // text goes on to suggest, which receives the untrimmed text.
    if (suggester.beginsHeadword(text.trimmed()) && !text.trimmed().isEmpty()) {
        printErr(QStringLiteral("%1: begins a headword, nothing to suggest\n").arg(oneLine(text)));
        return ExitOk;
    }
    const std::vector<Suggestion> suggestions = suggester.suggest(text);
    if (suggestions.empty()) {
        printErr(QStringLiteral("%1: no suggestions\n").arg(oneLine(text)));
        return ExitOk;
    }
    QString out;
    for (const Suggestion &s : suggestions)
        out += captionWithStress(s.word->Caption()) + u'\n';
    printOut(out);
    return ExitOk;
}
