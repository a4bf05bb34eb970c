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

void description(SectionWriter &writer, QRandomGenerator &random, int headwordCount)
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
            if (k == linkAt)
                writer.link(int32_t(random.bounded(headwordCount)), randomWord(random, 3, 10));
            else
                writer.text(randomWord(random, 1, 7) + (random.bounded(8) == 0 ? "," : ""));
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
    for (int32_t d = 0; d < descriptions; ++d)
        description(writer, random, shape.headwords);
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
