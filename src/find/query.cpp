/*
 * Turns search text into AND parts. The text is cut at every double quote, and the pieces
 * alternate outside and inside quotes, starting outside. Words are found and folded by the
 * find/words.h helpers, and duplicate parts are dropped at the end.
 */
#include "find/query.h"

#include "find/words.h"

#include <QSet>

namespace {

// The words of a run of text outside or inside quotes; a word directly
// followed by '*' is a prefix.
std::vector<QueryWord> wordsOf(QStringView text)
{
    std::vector<QueryWord> words;
    forEachWord(text, [&](qsizetype at, qsizetype length) {
        const bool prefix = at + length < text.size() && text[at + length] == u'*';
        words.push_back({foldWord(text.sliced(at, length)), prefix});
    });
    return words;
}

} // namespace

std::vector<QueryPart> parseQuery(QStringView text)
{
    std::vector<QueryPart> parts;
    qsizetype at = 0;
    bool quoted = false;
    // The loop runs once past the last quote so that the piece after it is read; end = size then
    // ends the loop. For a "b c" d, the pieces give a, the phrase b c, then d.
    while (at <= text.size()) {
        qsizetype end = text.indexOf(u'"', at);
        if (end < 0)
            end = text.size();
        std::vector<QueryWord> words = wordsOf(text.sliced(at, end - at));
        // A quoted piece holding a single word becomes an ordinary word part.
        if (quoted && words.size() > 1) {
            parts.push_back({std::move(words), true});
        } else {
            for (QueryWord &w : words)
                parts.push_back({{std::move(w)}, false});
        }
        quoted = !quoted;
        at = end + 1;
    }
    // A word asked for twice asks nothing more.
    std::vector<QueryPart> unique;
    QSet<QString> seen;
    for (QueryPart &p : parts) {
        // The key marks phrases with a quote and records each word's prefix flag, so ab* and ab,
        // or the phrase b c and the words b and c, stay apart. The first of equal parts is kept.
        QString key = p.phrase ? QStringLiteral("\"") : QString();
        for (const QueryWord &w : p.words)
            key += w.folded + (w.prefix ? u'*' : u' ');
        if (!seen.contains(key)) {
            seen.insert(key);
            unique.push_back(std::move(p));
        }
    }
    return unique;
}
