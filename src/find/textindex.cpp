#include "find/textindex.h"

#include "dict/caption.h"
#include "dict/dictionary.h"
#include "find/query.h"
#include "find/words.h"
#include "text/bytehead.h"
#include "text/cp1251.h"

#include <QHash>
#include <QMutex>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <future>
#include <span>
#include <thread>

QString descriptionText(const TWordDescription &description) { return fromCp1251(description.plainText()); }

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
            const std::optional<QByteArray> f = tableText(foldWord(QString(charFromCp1251(byte))));
            kept[size_t(b)] = f && f->size() == 1;
            folded[size_t(b)] = kept[size_t(b)] ? f->at(0) : byte;
        }
    }
    // The folded word into `out`, as many bytes; false when it holds a byte
    // that is not kept.
    bool fold(QByteArrayView word, char *out) const
    {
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
// allocated on its own. A slot keeps the string's first eight bytes, its
// length and part of its hash beside its id, so that a probe settles a word of
// up to eight letters (most words) without reading the table, and the caller
// may prefetch the slots of many words before it looks them up.
class StringIds
{
public:
    // Ids for the strings of `table`, those it holds already among them.
    explicit StringIds(StringTable &table) : m_table(table), m_slots(1 << 12)
    {
        for (uint32_t id = 0; id < table.size(); ++id) {
            if (4 * (m_count + 1) > 3 * m_slots.size())
                grow();
            const Key k = key(table.at(id));
            size_t at = slotOf(k.hash);
            while (m_slots[at].idPlusOne != 0)
                at = (at + 1) & (m_slots.size() - 1);
            m_slots[at] = {k.head, id + 1, k.hash};
            ++m_count;
        }
    }

    struct Key {
        QByteArrayView text;
        uint64_t head;
        uint32_t hash;
    };
    static Key key(QByteArrayView s)
    {
        uint64_t head = 0;
        std::memcpy(&head, s.data(), size_t(std::min<qsizetype>(s.size(), 8)));
        const size_t h = qHashBits(s.data(), size_t(s.size()));
        // The low byte holds the length, so that equal heads and checks mean
        // equal words up to eight bytes.
        const auto check = uint32_t((h ^ (uint64_t(h) >> 32)) & ~0xFFu) | uint32_t(std::min<qsizetype>(s.size(), 0xFF));
        return {s, head, check};
    }
    void prefetch(const Key &k) const { __builtin_prefetch(&m_slots[slotOf(k.hash)]); }

    uint32_t idOf(const Key &k)
    {
        if (4 * (m_count + 1) > 3 * m_slots.size()) // at most three slots in four taken
            grow();
        for (size_t at = slotOf(k.hash);; at = (at + 1) & (m_slots.size() - 1)) {
            Slot &slot = m_slots[at];
            if (slot.idPlusOne == 0) {
                const uint32_t id = m_table.append(k.text);
                slot = {k.head, id + 1, k.hash};
                ++m_count;
                return id;
            }
            if (slot.check == k.hash && slot.head == k.head
                && (k.text.size() <= 8 || m_table.at(slot.idPlusOne - 1) == k.text))
                return slot.idPlusOne - 1;
        }
    }
    uint32_t idOf(QByteArrayView s) { return idOf(key(s)); }

private:
    struct Slot {
        uint64_t head = 0;
        uint32_t idPlusOne = 0; // 0 for a free slot
        uint32_t check = 0;
    };
    // The hash's high bits pick the slot: its low byte is the length.
    size_t slotOf(uint32_t hash) const { return (hash >> 8) & (m_slots.size() - 1); }
    void grow()
    {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        for (const Slot &slot : old) {
            if (slot.idPlusOne == 0)
                continue;
            size_t at = slotOf(slot.check);
            while (m_slots[at].idPlusOne != 0)
                at = (at + 1) & (m_slots.size() - 1);
            m_slots[at] = slot;
        }
    }

    StringTable &m_table;
    std::vector<Slot> m_slots;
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

namespace {

constexpr uint32_t kNoForm = UINT32_MAX;

// The words of a stretch of cards in text order, as ids of forms in a table of
// its own, kNoForm where a word cannot be asked for or a headword ends: a
// word's position is its place in its card's stretch, so nothing else is kept
// per word. Stretches are read on threads of their own and joined after.
struct CardStretch {
    StringTable forms;
    std::vector<uint32_t> words;
    std::vector<uint32_t> cardStart; // one for each card of the stretch
};

void readCards(const TDictionary &dictionary, int32_t first, int32_t last, std::span<Card> cards, CardStretch &out)
{
    const ByteFold &fold = byteFold();
    const Cp1251Words &split = Cp1251Words::instance();
    StringIds formIds(out.forms);
    // A card's words are folded and hashed first and their slots prefetched,
    // then looked up, so that the lookups of one card wait on memory together.
    std::vector<char> foldedCard;
    std::vector<std::pair<qsizetype, qsizetype>> spans; // into foldedCard; -1 for kNoForm
    std::vector<StringIds::Key> keys;
    const auto collect = [&](QByteArrayView bytes, qsizetype firstEnd, uint32_t *inFirst) {
        split.forEach(bytes, [&](qsizetype at, qsizetype length) {
            if (inFirst && at < firstEnd)
                ++*inFirst;
            const auto start = qsizetype(foldedCard.size());
            foldedCard.resize(size_t(start + length));
            if (fold.fold(bytes.sliced(at, length), foldedCard.data() + start)) {
                spans.emplace_back(start, length);
            } else {
                foldedCard.resize(size_t(start));
                spans.emplace_back(-1, 0);
            }
        });
    };
    const auto lookUp = [&] {
        keys.clear();
        for (const auto &[at, length] : spans)
            if (at >= 0)
                keys.push_back(StringIds::key(QByteArrayView(foldedCard.data() + at, length)));
        for (const StringIds::Key &k : keys)
            formIds.prefetch(k);
        auto k = keys.begin();
        for (const auto &[at, length] : spans)
            out.words.push_back(at >= 0 ? formIds.idOf(*k++) : kNoForm);
        spans.clear();
        foldedCard.clear();
    };

    out.cardStart.reserve(size_t(last - first));
    out.words.reserve(size_t(last - first) * 48);
    for (int32_t card = first; card < last; ++card) {
        out.cardStart.push_back(uint32_t(out.words.size()));
        for (const TDictWord *word : dictionary.headwordsOf(card)) {
            collect(caption::withoutMarks(word->Caption()), 0, nullptr);
            spans.emplace_back(-1, 0); // no phrase runs from one headword into the next
        }
        Card &c = cards[size_t(card - first)];
        c.bodyStart = c.firstEnd = uint32_t(spans.size());
        const QByteArray body = dictionary.GetDescription(card)->plainText();
        collect(body, split.firstSentenceEnd(body), &c.firstEnd);
        c.length = uint32_t(spans.size());
        lookUp();
    }
}

// How many threads read the cards and stem the forms: the machine's cores, up
// to four, and one for a small dictionary, where a thread costs more than it saves.
int indexThreads(int32_t cards)
{
    constexpr int32_t kCardsForAThread = 2000;
    return int(
        std::clamp<int64_t>(std::min<int64_t>(std::thread::hardware_concurrency(), cards / kCardsForAThread), 1, 4));
}

} // namespace

TextIndex::TextIndex(const TDictionary &dictionary, int threadsAsked) : d(std::make_unique<Data>())
{
    d->dictionary = &dictionary;
    const int32_t count = dictionary.DescCount();
    d->cards.resize(size_t(count));
    const int threads = threadsAsked > 0 ? std::min(threadsAsked, std::max(1, count)) : indexThreads(count);

    // The cards in even stretches, one a thread; then one table of forms
    // (the first stretch's, with the others' forms added) and every word as
    // an id in it.
    std::vector<CardStretch> stretches(static_cast<size_t>(threads));
    {
        const auto read = [&](int t) {
            const auto first = int32_t(int64_t(count) * t / threads),
                       last = int32_t(int64_t(count) * (t + 1) / threads);
            readCards(dictionary, first, last, std::span(d->cards).subspan(size_t(first), size_t(last - first)),
                      stretches[size_t(t)]);
        };
        // The last stretch on this thread.
        std::vector<std::future<void>> reading;
        for (int t = 0; t + 1 < threads; ++t)
            reading.push_back(std::async(std::launch::async, read, t));
        read(threads - 1);
        for (auto &r : reading)
            r.get();
    }
    StringTable unsortedForms = std::move(stretches.front().forms);
    std::vector<uint32_t> words = std::move(stretches.front().words);
    std::vector<uint32_t> cardStart = std::move(stretches.front().cardStart);
    {
        StringIds formIds(unsortedForms);
        for (size_t t = 1; t < stretches.size(); ++t) {
            CardStretch &stretch = stretches[t];
            std::vector<uint32_t> global(stretch.forms.size());
            for (uint32_t f = 0; f < stretch.forms.size(); ++f)
                global[f] = formIds.idOf(stretch.forms.at(f));
            const auto offset = uint32_t(words.size());
            for (uint32_t start : stretch.cardStart)
                cardStart.push_back(start + offset);
            for (uint32_t w : stretch.words)
                words.push_back(w == kNoForm ? kNoForm : global[w]);
            stretch = CardStretch();
        }
    }
    cardStart.push_back(uint32_t(words.size()));
    d->averageLength = count ? std::max(1.0, double(words.size()) / count) : 1.0;

    // The forms stemmed on threads of their own, each stretch of forms in a
    // table of its own, while they are sorted and the postings written.
    const uint32_t formCount = unsortedForms.size();
    const auto stemStretch = [&](int t) { return uint32_t(uint64_t(formCount) * uint64_t(t) / uint64_t(threads)); };
    std::vector<StringTable> stemmed(static_cast<size_t>(threads));
    std::vector<std::future<void>> stemming;
    for (int t = 0; t < threads; ++t) {
        stemming.push_back(std::async(std::launch::async, [&, t] {
            Stemmer stemmer;
            for (uint32_t f = stemStretch(t); f < stemStretch(t + 1); ++f) {
                const QByteArrayView form = unsortedForms.at(f);
                const std::optional<QByteArray> stem = stemmer.stem(form);
                stemmed[size_t(t)].append(stem ? QByteArrayView(*stem) : form);
            }
        }));
    }

    // Forms in byte order (no two are the same).
    const auto noTie = [](uint32_t, uint32_t) { return false; };
    const std::vector<uint32_t> order = orderByBytes(
        formCount, [&](uint32_t f) { return unsortedForms.at(f); }, noTie);
    std::vector<uint32_t> rank(formCount);
    for (uint32_t r = 0; r < formCount; ++r)
        rank[order[r]] = r;

    // Every occurrence placed in its form's stretch, in card and position
    // order (counted first), then each form's occurrences written as pairs of
    // varints: a new card as (card + 1 - previous card + 1, position), a
    // further position in the same card as (0, position - previous position).
    std::vector<uint32_t> stretch(size_t(formCount) + 1, 0);
    for (uint32_t &w : words) {
        if (w != kNoForm) {
            w = rank[w];
            ++stretch[w + 1];
        }
    }
    for (size_t i = 1; i < stretch.size(); ++i)
        stretch[i] += stretch[i - 1];
    std::vector<uint64_t> placed(stretch.back()); // card << 32 | position
    {
        std::vector<uint32_t> next(stretch.begin(), stretch.end() - 1);
        for (uint32_t card = 0; card < uint32_t(count); ++card)
            for (uint32_t i = cardStart[card]; i < cardStart[card + 1]; ++i)
                if (const uint32_t form = words[i]; form != kNoForm)
                    placed[next[form]++] = uint64_t(card) << 32 | (i - cardStart[card]);
    }
    std::vector<uint32_t>().swap(words);
    d->arena.reserve(placed.size() * 5 / 2);
    d->postingStart.reserve(size_t(formCount) + 1);
    for (uint32_t form = 0; form < formCount; ++form) {
        d->postingStart.push_back(uint32_t(d->arena.size()));
        uint32_t cardPlusOne = 0, lastPosition = 0;
        for (uint32_t i = stretch[form]; i < stretch[form + 1]; ++i) {
            const auto card = uint32_t(placed[i] >> 32), position = uint32_t(placed[i]);
            if (card + 1 == cardPlusOne) {
                putVarint(d->arena, 0);
                putVarint(d->arena, position - lastPosition);
            } else {
                putVarint(d->arena, card + 1 - cardPlusOne);
                putVarint(d->arena, position);
                cardPlusOne = card + 1;
            }
            lastPosition = position;
        }
    }
    d->postingStart.push_back(uint32_t(d->arena.size()));
    std::vector<uint64_t>().swap(placed);
    d->arena.shrink_to_fit();

    // The forms in order, each stemmed once.
    StringTable unsortedStems;
    StringIds stemIds(unsortedStems);
    std::vector<uint32_t> formStem;
    formStem.reserve(formCount);
    for (auto &s : stemming)
        s.get();
    std::vector<uint32_t> stemOf(formCount);
    for (int t = 0; t < threads; ++t)
        for (uint32_t f = stemStretch(t); f < stemStretch(t + 1); ++f)
            stemOf[f] = stemIds.idOf(stemmed[size_t(t)].at(f - stemStretch(t)));
    std::vector<StringTable>().swap(stemmed);
    for (const uint32_t form : order) {
        d->forms.append(unsortedForms.at(form));
        formStem.push_back(stemOf[form]);
    }
    const std::vector<uint32_t> stemOrder = orderByBytes(
        unsortedStems.size(), [&](uint32_t s) { return unsortedStems.at(s); }, noTie);
    std::vector<uint32_t> stemRank(unsortedStems.size());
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
    QByteArray stemmed;
    {
        // As the forms were stemmed: from the bytes, the word itself where
        // its stem leaves the code page.
        QMutexLocker lock(&stemming);
        stemmed = stemmer.stem(QByteArrayView(*folded)).value_or(*folded);
    }
    const QByteArrayView stem = stemmed;
    std::vector<uint32_t> meeting;
    if (const auto s = stems.find(stem))
        meeting.push_back(*s);
    if (stem.size() >= kMeetPrefixLength) {
        // Longer stems that it begins.
        const auto [first, last] = stems.prefixRange(stem);
        for (uint32_t s = first; s < last; ++s)
            if (stemsMeetIn(stem, stems.at(s)))
                meeting.push_back(s);
        // Shorter stems that begin it.
        const qsizetype shortest = std::max(kMeetPrefixLength, stem.size() - kMeetPrefixTail);
        for (qsizetype length = shortest; length < stem.size(); ++length)
            if (const auto s = stems.find(stem.first(length)); s && stemsMeetIn(stem, stems.at(*s)))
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
