#include "find/textindex.h"

#include "dict/caption.h"
#include "dict/dictionary.h"
#include "find/query.h"
#include "find/words.h"
#include "text/cp1251.h"

#include <QHash>
#include <QMutex>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The description's text as its Windows-1251 bytes.
QByteArray descriptionBytes(const TWordDescription &description)
{
    QByteArray bytes;
    const auto space = [&] {
        if (!bytes.isEmpty() && !bytes.endsWith(' '))
            bytes += ' ';
    };
    TWordDescription::ElementVisitor visit;
    visit.lineStarts = [](uint8_t) {};
    visit.element = [&](const TDescriptionElement &e) {
        switch (e.kind()) {
        case ElementKind::Text:
        case ElementKind::Link:
            bytes += textOf(e).Text();
            break;
        case ElementKind::Space:
        case ElementKind::Indent:
            space();
            break;
        }
    };
    visit.lineEnds = [&](bool) { space(); };
    description.forEachElement(visit);
    if (bytes.endsWith(' '))
        bytes.chop(1);
    return bytes;
}

} // namespace

QString descriptionText(const TWordDescription &description) { return fromCp1251(descriptionBytes(description)); }

namespace {

// Many short Windows-1251 strings in one block of bytes: folded words and
// stems come from the word base's own text, so each letter takes one byte.
class StringTable
{
public:
    uint32_t append(QByteArrayView s)
    {
        m_chars.insert(m_chars.end(), s.begin(), s.end());
        m_starts.push_back(uint32_t(m_chars.size()));
        return uint32_t(m_starts.size() - 2);
    }
    QByteArrayView at(uint32_t i) const
    {
        return QByteArrayView(m_chars.data() + m_starts[i], qsizetype(m_starts[i + 1] - m_starts[i]));
    }
    uint32_t size() const { return uint32_t(m_starts.size() - 1); }
    size_t bytes() const { return m_chars.capacity() + m_starts.capacity() * sizeof(uint32_t); }
    // The range of strings, in a sorted table, that begin with `prefix`.
    std::pair<uint32_t, uint32_t> prefixRange(QByteArrayView prefix) const
    {
        const uint32_t first = lowerBound(prefix);
        uint32_t last = first;
        while (last < size() && at(last).startsWith(prefix))
            ++last;
        return {first, last};
    }
    uint32_t lowerBound(QByteArrayView s) const
    {
        uint32_t lo = 0, hi = size();
        while (lo < hi) {
            const uint32_t mid = lo + (hi - lo) / 2;
            if (lessBytes(at(mid), s))
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }
    std::optional<uint32_t> find(QByteArrayView s) const
    {
        const uint32_t i = lowerBound(s);
        if (i < size() && at(i) == s)
            return i;
        return std::nullopt;
    }
    void shrink()
    {
        m_chars.shrink_to_fit();
        m_starts.shrink_to_fit();
    }

    static bool lessBytes(QByteArrayView a, QByteArrayView b)
    {
        return std::string_view(a.data(), size_t(a.size())) < std::string_view(b.data(), size_t(b.size()));
    }

private:
    std::vector<char> m_chars;
    std::vector<uint32_t> m_starts {0};
};

// Text of the word base's own letters as the tables keep it; nothing when it
// holds a character that Windows-1251 lacks, which no indexed word can hold.
std::optional<QByteArray> tableText(const QString &text)
{
    qsizetype bad = -1;
    QByteArray bytes = toCp1251(text, &bad);
    if (bad >= 0)
        return std::nullopt;
    return bytes;
}

// foldWord for Windows-1251 text byte by byte: every letter of the code page
// folds to one letter of it, so the index folds a word of the word base
// without making a string of it. A byte whose character folds to something
// else is marked: a word holding it is left out, as no query could spell it.
struct ByteFold {
    std::array<char, 256> folded {};
    std::array<bool, 256> kept {};
    ByteFold()
    {
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const std::optional<QByteArray> f = tableText(foldWord(fromCp1251(QByteArrayView(&byte, 1))));
            kept[size_t(b)] = f && f->size() == 1;
            folded[size_t(b)] = kept[size_t(b)] ? f->at(0) : byte;
        }
    }
    // The folded word into `out`; false when it holds a byte that is not kept.
    bool fold(QByteArrayView word, QByteArray &out) const
    {
        out.resize(word.size());
        for (qsizetype i = 0; i < word.size(); ++i) {
            const auto b = size_t(uchar(word[i]));
            if (!kept[b])
                return false;
            out[i] = folded[b];
        }
        return true;
    }
};

const ByteFold &byteFold()
{
    static const ByteFold fold;
    return fold;
}

// The ids of the strings of a table, found by their text: an open-addressing
// hash over the table itself, so that a string is stored once and no key is
// allocated on its own. Each slot keeps the string's hash beside its id, so
// that a probe compares text only when the hashes agree.
class StringIds
{
public:
    explicit StringIds(StringTable &table) : m_table(table), m_slots(1 << 12, 0) { }

    uint32_t idOf(QByteArrayView s)
    {
        if (2 * (m_count + 1) > m_slots.size())
            grow();
        const uint32_t h = hash(s);
        for (size_t at = h & (m_slots.size() - 1);; at = (at + 1) & (m_slots.size() - 1)) {
            const uint64_t slot = m_slots[at];
            if (slot == 0) {
                const uint32_t id = m_table.append(s);
                m_slots[at] = (uint64_t(h) << 32) | (id + 1);
                ++m_count;
                return id;
            }
            if (uint32_t(slot >> 32) == h && m_table.at(uint32_t(slot) - 1) == s)
                return uint32_t(slot) - 1;
        }
    }

private:
    static uint32_t hash(QByteArrayView s)
    {
        uint64_t h = 14695981039346656037ull; // FNV-1a
        for (char c : s)
            h = (h ^ uchar(c)) * 1099511628211ull;
        return uint32_t(h ^ (h >> 32));
    }
    void grow()
    {
        std::vector<uint64_t> wider(m_slots.size() * 2, 0);
        for (uint64_t slot : m_slots) {
            if (slot == 0)
                continue;
            size_t at = uint32_t(slot >> 32) & (wider.size() - 1);
            while (wider[at] != 0)
                at = (at + 1) & (wider.size() - 1);
            wider[at] = slot;
        }
        m_slots.swap(wider);
    }

    StringTable &m_table;
    std::vector<uint64_t> m_slots; // hash << 32 | id + 1; 0 for a free slot
    size_t m_count = 0;
};

void putVarint(std::vector<uint8_t> &out, uint32_t v)
{
    while (v >= 0x80) {
        out.push_back(uint8_t(v | 0x80));
        v >>= 7;
    }
    out.push_back(uint8_t(v));
}

uint32_t getVarint(const uint8_t *&p)
{
    uint32_t v = 0;
    for (int shift = 0;; shift += 7) {
        const uint8_t b = *p++;
        v |= uint32_t(b & 0x7f) << shift;
        if (!(b & 0x80))
            return v;
    }
}

// Where a card's words stand: its headwords' words from position 0, a gap,
// then its description's words; the first sentence ends at firstEnd.
struct Card {
    uint32_t bodyStart;
    uint32_t firstEnd;
    uint32_t length;
};

// Occurrences of one query part: the cards, sorted, and each card's positions.
struct Hits {
    std::vector<uint32_t> cards;
    std::vector<uint32_t> begin {0};
    std::vector<uint32_t> positions;

    qsizetype indexOf(uint32_t card) const
    {
        const auto it = std::lower_bound(cards.begin(), cards.end(), card);
        return it != cards.end() && *it == card ? it - cards.begin() : -1;
    }
    std::span<const uint32_t> at(qsizetype i) const
    {
        return std::span<const uint32_t>(positions).subspan(begin[size_t(i)], begin[size_t(i) + 1] - begin[size_t(i)]);
    }
    void add(uint32_t card, std::span<const uint32_t> pos)
    {
        cards.push_back(card);
        positions.insert(positions.end(), pos.begin(), pos.end());
        begin.push_back(uint32_t(positions.size()));
    }
};

// Encodes one form's occurrences, in card and position order, as varint
// deltas: a new card as (card + 1 - previous card + 1, position), a further
// position in the same card as (0, position - previous position).
struct PostingEncoder {
    std::vector<uint8_t> &bytes;
    uint32_t cardPlusOne = 0;
    uint32_t lastPosition = 0;

    void add(uint32_t card, uint32_t position)
    {
        if (card + 1 == cardPlusOne) {
            putVarint(bytes, 0);
            putVarint(bytes, position - lastPosition);
        } else {
            putVarint(bytes, card + 1 - cardPlusOne);
            putVarint(bytes, position);
            cardPlusOne = card + 1;
        }
        lastPosition = position;
    }
};

} // namespace

struct TextIndex::Data {
    const TDictionary *dictionary;
    StringTable forms; // sorted
    std::vector<uint32_t> postingStart; // per form, into arena; one more at the end
    std::vector<uint8_t> arena;
    StringTable stems; // sorted
    std::vector<uint32_t> stemFormStart; // per stem, into stemForms; one more at the end
    std::vector<uint32_t> stemForms;
    std::vector<Card> cards;
    double averageLength = 1;

    mutable QMutex stemming;
    mutable Stemmer stemmer;

    std::vector<uint32_t> formsOf(const QueryWord &word) const;
    void decode(uint32_t form, std::vector<std::pair<uint32_t, uint32_t>> &out) const;
    Hits hitsOf(const std::vector<uint32_t> &forms) const;
    Hits hitsOf(const QueryPart &part) const;
};

TextIndex::TextIndex(const TDictionary &dictionary) : d(std::make_unique<Data>())
{
    d->dictionary = &dictionary;
    const ByteFold &fold = byteFold();
    // Every occurrence first, then sorted by form: no list of its own for
    // each of what may be millions of forms.
    struct Occurrence {
        uint32_t form, card, position;
    };
    std::vector<Occurrence> occurrences;
    StringTable unsortedForms;
    StringIds formIds(unsortedForms);
    QByteArray folded;
    // The words of Windows-1251 bytes: boundaries found on their characters,
    // one for each byte, and each word folded from its bytes.
    const auto addWords = [&](const QByteArray &bytes, uint32_t card, uint32_t &position, qsizetype firstEnd,
                              uint32_t *firstEndPosition) {
        const QString text = fromCp1251(bytes);
        forEachWord(text, [&](qsizetype at, qsizetype length) {
            if (firstEndPosition && at < firstEnd)
                *firstEndPosition = position + 1;
            if (fold.fold(QByteArrayView(bytes).sliced(at, length), folded))
                occurrences.push_back({formIds.idOf(folded), card, position});
            ++position;
        });
    };

    const int32_t count = dictionary.DescCount();
    d->cards.resize(size_t(count));
    uint64_t totalLength = 0;
    for (int32_t card = 0; card < count; ++card) {
        uint32_t position = 0;
        for (const TDictWord *word : dictionary.headwordsOf(card)) {
            addWords(caption::withoutMarks(word->Caption()), uint32_t(card), position, 0, nullptr);
            ++position; // no phrase runs from one headword into the next
        }
        Card &c = d->cards[size_t(card)];
        c.bodyStart = c.firstEnd = position;
        const QByteArray body = descriptionBytes(*dictionary.GetDescription(card));
        QTextBoundaryFinder sentences(QTextBoundaryFinder::Sentence, fromCp1251(body));
        addWords(body, uint32_t(card), position, sentences.toNextBoundary(), &c.firstEnd);
        c.length = position;
        totalLength += position;
    }
    d->averageLength = count ? std::max(1.0, double(totalLength) / count) : 1.0;

    // Forms in text order, each with its occurrences, each stemmed once.
    const uint32_t formCount = unsortedForms.size();
    std::vector<uint32_t> order(formCount);
    for (uint32_t i = 0; i < formCount; ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](uint32_t a, uint32_t b) { return StringTable::lessBytes(unsortedForms.at(a), unsortedForms.at(b)); });
    std::vector<uint32_t> byForm(size_t(formCount) + 1, 0); // counting sort, stable
    for (const Occurrence &o : occurrences)
        ++byForm[o.form + 1];
    for (size_t i = 1; i < byForm.size(); ++i)
        byForm[i] += byForm[i - 1];
    std::vector<uint32_t> sorted(occurrences.size());
    {
        std::vector<uint32_t> next(byForm.begin(), byForm.end() - 1);
        for (uint32_t i = 0; i < occurrences.size(); ++i)
            sorted[next[occurrences[i].form]++] = i;
    }
    StringTable unsortedStems;
    StringIds stemIds(unsortedStems);
    std::vector<uint32_t> formStem;
    formStem.reserve(formCount);
    d->arena.reserve(occurrences.size() * 3);
    for (uint32_t form : order) {
        const QByteArrayView text = unsortedForms.at(form);
        d->forms.append(text);
        d->postingStart.push_back(uint32_t(d->arena.size()));
        PostingEncoder encoder {d->arena};
        for (uint32_t i = byForm[form]; i < byForm[form + 1]; ++i)
            encoder.add(occurrences[sorted[i]].card, occurrences[sorted[i]].position);
        const std::optional<QByteArray> stem = tableText(d->stemmer.stem(fromCp1251(text)));
        formStem.push_back(stemIds.idOf(stem ? QByteArrayView(*stem) : text));
    }
    d->postingStart.push_back(uint32_t(d->arena.size()));
    std::vector<Occurrence>().swap(occurrences);
    std::vector<uint32_t>().swap(sorted);
    d->arena.shrink_to_fit();

    std::vector<uint32_t> stemOrder(unsortedStems.size()), stemRank(unsortedStems.size());
    for (uint32_t i = 0; i < stemOrder.size(); ++i)
        stemOrder[i] = i;
    std::sort(stemOrder.begin(), stemOrder.end(),
              [&](uint32_t a, uint32_t b) { return StringTable::lessBytes(unsortedStems.at(a), unsortedStems.at(b)); });
    for (uint32_t rank = 0; rank < stemOrder.size(); ++rank) {
        stemRank[stemOrder[rank]] = rank;
        d->stems.append(unsortedStems.at(stemOrder[rank]));
    }
    // The forms of each stem, in form order.
    std::vector<uint32_t> perStem(stemOrder.size() + 1, 0);
    for (uint32_t &stem : formStem) {
        stem = stemRank[stem];
        ++perStem[stem + 1];
    }
    for (size_t i = 1; i < perStem.size(); ++i)
        perStem[i] += perStem[i - 1];
    d->stemFormStart = perStem;
    d->stemForms.resize(formStem.size());
    for (uint32_t form = 0; form < formStem.size(); ++form)
        d->stemForms[perStem[formStem[form]]++] = form;
    d->forms.shrink();
    d->stems.shrink();
}

TextIndex::~TextIndex() = default;

qsizetype TextIndex::formCount() const { return d->forms.size(); }
qsizetype TextIndex::stemCount() const { return d->stems.size(); }

size_t TextIndex::memoryUsed() const
{
    size_t bytes = d->forms.bytes() + d->stems.bytes() + d->arena.capacity();
    bytes += (d->postingStart.capacity() + d->stemFormStart.capacity() + d->stemForms.capacity()) * sizeof(uint32_t);
    return bytes + d->cards.capacity() * sizeof(Card);
}

std::vector<uint32_t> TextIndex::Data::formsOf(const QueryWord &word) const
{
    std::vector<uint32_t> out;
    const std::optional<QByteArray> folded = tableText(word.folded);
    if (!folded)
        return out;
    if (word.prefix) {
        const auto [first, last] = forms.prefixRange(*folded);
        for (uint32_t f = first; f < last; ++f)
            out.push_back(f);
        return out;
    }
    std::optional<QByteArray> stemmed;
    {
        QMutexLocker lock(&stemming);
        stemmed = tableText(stemmer.stem(word.folded));
    }
    if (!stemmed)
        return out;
    const QByteArrayView stem = *stemmed;
    std::vector<uint32_t> meeting;
    if (const auto s = stems.find(stem))
        meeting.push_back(*s);
    if (stem.size() >= kMeetPrefixLength) {
        // Longer stems that it begins.
        const auto [first, last] = stems.prefixRange(stem);
        for (uint32_t s = first; s < last; ++s)
            if (stems.at(s).size() - stem.size() <= kMeetPrefixTail)
                meeting.push_back(s);
        // Shorter stems that begin it.
        const qsizetype shortest = std::max(kMeetPrefixLength, stem.size() - kMeetPrefixTail);
        for (qsizetype length = shortest; length < stem.size(); ++length)
            if (const auto s = stems.find(stem.first(length)))
                meeting.push_back(*s);
    }
    // Stems one edit apart, among those that begin alike.
    if (stem.size() >= kMeetEditLength) {
        const auto [first, last] = stems.prefixRange(stem.first(kMeetSharedStart));
        for (uint32_t s = first; s < last; ++s)
            if (std::abs(stems.at(s).size() - stem.size()) <= 1 && stemsMeetIn(stem, stems.at(s)))
                meeting.push_back(s);
    }
    std::sort(meeting.begin(), meeting.end());
    meeting.erase(std::unique(meeting.begin(), meeting.end()), meeting.end());
    for (uint32_t s : meeting)
        for (uint32_t i = stemFormStart[s]; i < stemFormStart[s + 1]; ++i)
            out.push_back(stemForms[i]);
    return out;
}

void TextIndex::Data::decode(uint32_t form, std::vector<std::pair<uint32_t, uint32_t>> &out) const
{
    const uint8_t *p = arena.data() + postingStart[form];
    const uint8_t *end = arena.data() + postingStart[form + 1];
    uint32_t cardPlusOne = 0, position = 0;
    while (p < end) {
        const uint32_t delta = getVarint(p);
        if (delta == 0) {
            position += getVarint(p);
        } else {
            cardPlusOne += delta;
            position = getVarint(p);
        }
        out.emplace_back(cardPlusOne - 1, position);
    }
}

Hits TextIndex::Data::hitsOf(const std::vector<uint32_t> &formList) const
{
    std::vector<std::pair<uint32_t, uint32_t>> all;
    for (uint32_t form : formList)
        decode(form, all);
    if (formList.size() > 1)
        std::sort(all.begin(), all.end());
    Hits hits;
    for (size_t i = 0; i < all.size();) {
        const uint32_t card = all[i].first;
        hits.cards.push_back(card);
        for (; i < all.size() && all[i].first == card; ++i)
            hits.positions.push_back(all[i].second);
        hits.begin.push_back(uint32_t(hits.positions.size()));
    }
    return hits;
}

Hits TextIndex::Data::hitsOf(const QueryPart &part) const
{
    if (!part.phrase)
        return hitsOf(formsOf(part.words.front()));
    std::vector<Hits> words;
    for (const QueryWord &w : part.words) {
        words.push_back(hitsOf(formsOf(w)));
        if (words.back().cards.empty())
            return {};
    }
    // Cards where the words stand one after another: every position of the
    // phrase is kept, so that the snippet marks all its words.
    Hits out;
    const Hits &first = words.front();
    std::vector<uint32_t> found;
    for (size_t i = 0; i < first.cards.size(); ++i) {
        const uint32_t card = first.cards[i];
        std::vector<qsizetype> at;
        for (const Hits &h : words) {
            at.push_back(h.indexOf(card));
            if (at.back() < 0)
                break;
        }
        if (at.back() < 0)
            continue;
        found.clear();
        for (uint32_t start : first.at(qsizetype(i))) {
            bool all = true;
            for (size_t w = 1; w < words.size() && all; ++w) {
                const auto pos = words[w].at(at[w]);
                all = std::binary_search(pos.begin(), pos.end(), start + uint32_t(w));
            }
            if (all)
                for (size_t w = 0; w < words.size(); ++w)
                    found.push_back(start + uint32_t(w));
        }
        if (!found.empty()) {
            std::sort(found.begin(), found.end());
            found.erase(std::unique(found.begin(), found.end()), found.end());
            out.add(card, found);
        }
    }
    return out;
}

namespace {

// A one-line piece of the text around its first mark, the marks moved with it.
void cutSnippet(const QString &text, const QList<FoundCard::Mark> &marks, FoundCard &card)
{
    constexpr qsizetype kBefore = 40, kWidth = 120;
    qsizetype start = marks.isEmpty() ? 0 : std::max<qsizetype>(0, marks.front().at - kBefore);
    if (start > 0) { // begin at a word
        const qsizetype space = text.indexOf(u' ', start);
        if (space >= 0 && space < marks.front().at)
            start = space + 1;
    }
    qsizetype end = std::min(text.size(), start + kWidth);
    if (end < text.size()) {
        const qsizetype space = text.lastIndexOf(u' ', end);
        if (space > start && (marks.isEmpty() || space > marks.front().at))
            end = space;
    }
    const QString ellipsis = QStringLiteral("\u2026");
    const qsizetype shift = start > 0 ? ellipsis.size() - start : 0;
    card.snippet = (start > 0 ? ellipsis : QString()) + text.sliced(start, end - start)
                   + (end < text.size() ? ellipsis : QString());
    for (const FoundCard::Mark &m : marks)
        if (m.at >= start && m.at + m.length <= end)
            card.marks.push_back({m.at + shift, m.length});
}

} // namespace

FoundCards TextIndex::find(QStringView query, qsizetype limit) const
{
    FoundCards result;
    const std::vector<QueryPart> parts = parseQuery(query);
    if (parts.empty())
        return result;
    // Every part must match: the cards narrow part by part, and a part that
    // matches none ends the search.
    std::vector<Hits> hits;
    std::vector<uint32_t> cards;
    for (const QueryPart &part : parts) {
        hits.push_back(d->hitsOf(part));
        const std::vector<uint32_t> &mine = hits.back().cards;
        if (hits.size() == 1) {
            cards = mine;
        } else {
            std::vector<uint32_t> both;
            std::set_intersection(cards.begin(), cards.end(), mine.begin(), mine.end(), std::back_inserter(both));
            cards.swap(both);
        }
        if (cards.empty())
            return result;
    }

    // Cards named by every part come first, then cards whose headwords or
    // first sentence carry every part, then those that only mention them.
    enum Tier : uint8_t { Named, Early, Mentioned };
    struct Ranked {
        uint32_t card;
        uint8_t tier;
        uint32_t firstLength;
        double score;
    };
    constexpr double k1 = 1.2, b = 0.75;
    const double total = double(d->cards.size());
    std::vector<Ranked> ranked;
    ranked.reserve(cards.size());
    for (uint32_t card : cards) {
        const Card &c = d->cards[card];
        Ranked r {card, Named, c.firstEnd - c.bodyStart, 0};
        for (const Hits &h : hits) {
            const auto pos = h.at(h.indexOf(card));
            if (pos.front() >= c.firstEnd)
                r.tier = Mentioned;
            else if (pos.front() >= c.bodyStart)
                r.tier = std::max<uint8_t>(r.tier, Early);
            const double df = double(h.cards.size());
            const double idf = std::log(1 + (total - df + 0.5) / (df + 0.5));
            const double tf = double(pos.size());
            r.score += idf * tf * (k1 + 1) / (tf + k1 * (1 - b + b * c.length / d->averageLength));
        }
        ranked.push_back(r);
    }
    const auto better = [](const Ranked &x, const Ranked &y) {
        if (x.tier != y.tier)
            return x.tier < y.tier;
        if (x.tier != Mentioned && x.firstLength != y.firstLength)
            return x.firstLength < y.firstLength;
        if (x.score != y.score)
            return x.score > y.score;
        return x.card < y.card;
    };
    result.total = qsizetype(ranked.size());
    const size_t shown = size_t(std::clamp<qsizetype>(limit, 0, result.total));
    std::partial_sort(ranked.begin(), ranked.begin() + qsizetype(shown), ranked.end(), better);

    for (size_t i = 0; i < shown; ++i) {
        const uint32_t card = ranked[i].card;
        std::vector<uint32_t> matched;
        for (const Hits &h : hits) {
            const auto pos = h.at(h.indexOf(card));
            matched.insert(matched.end(), pos.begin(), pos.end());
        }
        std::sort(matched.begin(), matched.end());
        const QString body = descriptionText(*d->dictionary->GetDescription(int32_t(card)));
        QList<FoundCard::Mark> marks;
        uint32_t position = d->cards[card].bodyStart;
        forEachWord(body, [&](qsizetype at, qsizetype length) {
            if (std::binary_search(matched.begin(), matched.end(), position++))
                marks.push_back({at, length});
        });
        FoundCard found;
        found.description = int32_t(card);
        cutSnippet(body, marks, found);
        result.cards.push_back(std::move(found));
    }
    return result;
}
