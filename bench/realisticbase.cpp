#include "realisticbase.h"

#include "dict/caption.h"
#include "dict/sectionwriter.h"
#include "wordbase/container.h"
#include "wordbase/payload.h"

#include <QRandomGenerator>

#include <algorithm>

namespace realisticbase {

QByteArray randomWord(QRandomGenerator &random, int minLength, int maxLength)
{
    QByteArray w;
    const int n = minLength + int(random.bounded(maxLength - minLength + 1));
    for (int i = 0; i < n; ++i)
        w += char(0xE0 + random.bounded(32)); // а..я in Windows-1251, without ё
    return w;
}

namespace {

struct Headword {
    QByteArray key; // lower-cased, without the stress mark: the search order
    QByteArray caption;
};

// Captions sorted as the search box needs them within a bucket. Letters а..я
// sort by byte in the Russian collation, so the byte order of the lower-cased
// keys is the search order.
std::vector<Headword> headwords(const Shape &shape, QRandomGenerator &random)
{
    std::vector<Headword> out;
    out.reserve(size_t(shape.headwords));
    for (int j = 0; j < shape.headwords; ++j) {
        QByteArray key = randomWord(random, 3, 14);
        if (j < shape.oneBucket)
            key[0] = char(0xEF); // п
        else if (shape.oneBucket > 0 && key[0] == char(0xEF))
            key[0] = char(0xF0); // р: the one bucket holds exactly oneBucket
        QByteArray caption = key;
        caption[0] = char(uchar(caption[0]) - 0x20); // capital first letter
        caption.insert(1 + random.bounded(caption.size() - 1), caption::StressMark);
        out.push_back({key, caption});
    }
    std::stable_sort(out.begin(), out.end(), [](const Headword &a, const Headword &b) { return a.key < b.key; });
    return out;
}

// The words descriptions are written in, drawn as prose draws them: a few
// short words (и, в, не) make up much of the text and most words are rare
// (Zipf's law, each word's share falling as one over its rank), and a word
// stands in one of the endings of its kind (Russian inflects nouns,
// adjectives and verbs), so that one word has several forms. Random letters
// instead would give every occurrence a form of its own: a text no search
// index meets in real dictionaries.
class Vocabulary
{
public:
    explicit Vocabulary(QRandomGenerator &random)
    {
        m_stems.reserve(kWords);
        m_kinds.reserve(kWords);
        m_cumulative.reserve(kWords);
        double sum = 0;
        for (int rank = 0; rank < kWords; ++rank) {
            // The most frequent words are short and do not inflect.
            const bool functionWord = rank < kFunctionWords;
            m_stems.push_back(functionWord ? randomWord(random, 1, 3) : randomWord(random, 2, 7));
            m_kinds.push_back(functionWord ? -1 : int(random.bounded(int(std::size(kEndings)))));
            sum += 1.0 / (rank + 1);
            m_cumulative.push_back(sum);
        }
    }

    QByteArray word(QRandomGenerator &random) const
    {
        const double at = random.generateDouble() * m_cumulative.back();
        const auto rank = size_t(std::upper_bound(m_cumulative.begin(), m_cumulative.end(), at) - m_cumulative.begin());
        const size_t word = std::min(rank, m_stems.size() - 1);
        if (m_kinds[word] < 0)
            return m_stems[word];
        const std::vector<QByteArray> &endings = kEndings[size_t(m_kinds[word])];
        return m_stems[word] + endings[random.bounded(int(endings.size()))];
    }

private:
    static constexpr int kWords = 40000;
    static constexpr int kFunctionWords = 60;
    // Endings of nouns, adjectives and verbs, in Windows-1251.
    inline static const std::vector<QByteArray> kEndings[] = {
        {"", "\xe0", "\xfb", "\xe5", "\xf3", "\xee\xe9", "\xe0\xec", "\xe0\xec\xe8", "\xe0\xf5", "\xee\xe2", "\xee\xec",
         "\xe8"},
        {"\xfb\xe9", "\xee\xe3\xee", "\xee\xec\xf3", "\xfb\xec", "\xee\xec", "\xe0\xff", "\xee\xe9", "\xf3\xfe",
         "\xfb\xe5", "\xfb\xf5", "\xfb\xec\xe8"},
        {"\xe0\xf2\xfc", "\xe0\xe5\xf2", "\xe0\xfe\xf2", "\xe0\xeb", "\xe0\xeb\xe0", "\xe0\xeb\xe8", "\xe0\xe9"},
    };
    std::vector<QByteArray> m_stems;
    std::vector<int> m_kinds; // index into kEndings; -1 for a word that does not inflect
    std::vector<double> m_cumulative; // running sum of 1 / rank
};

void description(SectionWriter &writer, QRandomGenerator &random, const Vocabulary &vocabulary,
                 const std::vector<Headword> &headwords)
{
    const int runs = 10 + int(random.bounded(71));
    const int lines = 1 + int(random.bounded(std::min(6, runs / 5)));
    int written = 0;
    for (int line = 0; line < lines; ++line) {
        writer.beginLine(random.bounded(3) == 0 ? 0 : 1);
        if (line == 0)
            writer.indent();
        const int lineRuns = line + 1 == lines ? runs - written : runs / lines;
        const int linkAt = random.bounded(4) == 0 ? -1 : int(random.bounded(lineRuns));
        for (int k = 0; k < lineRuns; ++k) {
            if (k)
                writer.space();
            if (k == linkAt) { // a link reads as the word it leads to
                const auto target = int32_t(random.bounded(int(headwords.size())));
                writer.link(target, headwords[size_t(target)].key);
            } else
                writer.text(vocabulary.word(random) + (random.bounded(8) == 0 ? "," : ""));
        }
        written += lineRuns;
        writer.endLine(line + 1 == lines);
    }
}

} // namespace

QByteArray dictionarySection(const Shape &shape)
{
    QRandomGenerator random(20261212);
    const std::vector<Headword> words = headwords(shape, random);
    // One card in five is shared: each headword gets its own description or
    // shares the previous one, so about 0.85 descriptions per headword.
    std::vector<int32_t> descIndex(words.size());
    int32_t descriptions = 0;
    for (size_t j = 0; j < words.size(); ++j)
        descIndex[j]
            = (descriptions > 0 && random.bounded(5) == 0) ? int32_t(random.bounded(descriptions)) : descriptions++;
    QByteArray out;
    out.reserve(qsizetype(shape.headwords) * 190);
    SectionWriter writer(out);
    writer.descriptionCount(descriptions);
    const Vocabulary vocabulary(random);
    for (int32_t d = 0; d < descriptions; ++d)
        description(writer, random, vocabulary, words);
    writer.headwordCount(int32_t(words.size()));
    for (size_t j = 0; j < words.size(); ++j)
        writer.headword(descIndex[j], words[j].caption);
    return out;
}

QByteArray wordBaseFile(const Shape &shape)
{
    QRandomGenerator random(7);
    RawWordBase base;
    base.edition = 1;
    base.dictionary = dictionarySection(shape);
    for (QByteArray &guide : base.guides)
        for (int row = 0; row < 200; ++row)
            guide += randomWord(random, 2, 6) + '\t' + randomWord(random, 5, 30) + "\r\n";
    for (int a = 0; a < 300; ++a)
        base.anecdotes.push_back(randomWord(random, 200, 600));
    base.refused = "bad\r\nworse";
    return container::sealPayload(writePayload(base));
}

} // namespace realisticbase
