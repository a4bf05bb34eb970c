// Fuzz target: the text search and "did you mean" over a dictionary made from
// the input. The first line is the query (UTF-8, any bytes); every further line
// is one card, "caption TAB description" in raw Windows-1251 bytes. Whatever
// section that makes and loads is indexed, searched for the query, its
// suggestions asked for, and each result checked against the search's promises.
#include "dict/bytereader.h"
#include "dict/dictionary.h"
#include "dict/loaderror.h"
#include "dict/sectionwriter.h"
#include "find/query.h"
#include "find/suggest.h"
#include "find/textindex.h"
#include "fuzzinit.h"

#include <QList>

#include <cstdlib>

namespace {

constexpr int kMaxCards = 64;

std::optional<TDictionary> dictionaryOf(const QList<QByteArray> &cards)
{
    QByteArray section;
    SectionWriter writer(section);
    writer.descriptionCount(int32_t(cards.size()));
    for (const QByteArray &card : cards) {
        const QByteArray body = card.mid(card.indexOf('\t') + 1);
        if (body.isEmpty()) {
            writer.emptyDescription();
            continue;
        }
        writer.beginLine(1);
        writer.text(body);
        writer.endLine(true);
    }
    writer.headwordCount(int32_t(cards.size()));
    for (qsizetype i = 0; i < cards.size(); ++i) {
        const qsizetype tab = cards.at(i).indexOf('\t');
        writer.headword(int32_t(i), tab < 0 ? QByteArray() : cards.at(i).left(tab));
    }
    TDictionary dictionary;
    try {
        ByteReader reader(section);
        dictionary.LoadFromStream(reader);
    } catch (const LoadError &) {
        return std::nullopt; // the input's bytes broke the section: nothing to search
    }
    return dictionary;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzing::initQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    QList<QByteArray> lines = input.split('\n');
    const QString query = QString::fromUtf8(lines.takeFirst());
    if (lines.size() > kMaxCards)
        lines.resize(kMaxCards);

    (void)parseQuery(query);
    const std::optional<TDictionary> dictionary = dictionaryOf(lines);
    if (!dictionary)
        return 0;
    // Two threads, so that the join of the stretches' forms runs too.
    const TextIndex index(*dictionary, 2);
    const FoundCards found = index.find(query, 20);
    // One result per card, no more than the limit, every mark inside its snippet.
    if (qsizetype(found.cards.size()) > std::min<qsizetype>(20, found.total))
        std::abort();
    QList<int32_t> seen;
    for (const FoundCard &card : found.cards) {
        if (card.description < 0 || card.description >= dictionary->DescCount() || seen.contains(card.description))
            std::abort();
        seen << card.description;
        for (const FoundCard::Mark &m : card.marks)
            if (m.at < 0 || m.length <= 0 || m.at + m.length > card.snippet.size())
                std::abort();
    }
    const Suggester suggester(*dictionary);
    const std::vector<Suggestion> suggestions = suggester.suggest(query);
    if (suggestions.size() > 10)
        std::abort();
    for (const Suggestion &s : suggestions)
        if (s.edits < 0 || s.edits > 2)
            std::abort();
    return 0;
}
