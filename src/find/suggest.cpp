/*
 * Proposes headwords, by edit distance over folded captions, for a text that begins none. The
 * Suggester indexes every caption once, sorted, grouped by length, and each with a letter bit set.
 * suggest measures the typed text, plus up to three rewritten variants (homoglyphs swapped, the
 * other keyboard layout, Latin transliteration), against the candidates that pass length and bit
 * filters. Each word keeps its fewest edits, and bestFirst orders and trims the list.
 */
#include "find/suggest.h"

#include "dict/caption.h"
#include "dict/dictionary.h"
#include "find/words.h"
#include "text/cp1251.h"

#include <QHash>

#include <algorithm>
#include <bit>

// Computes the optimal string alignment distance over a full (n+1) x (m+1) matrix. Insertions,
// deletions, substitutions and swaps of two adjacent characters each cost 1, so "ab" to "ba" is 1.
// A swapped pair is not edited again, so "ca" to "abc" is 3.
int damerauLevenshtein(QStringView a, QStringView b)
{
    const qsizetype n = a.size(), m = b.size();
    std::vector<int> d(size_t((n + 1) * (m + 1)));
    const auto at = [&](qsizetype i, qsizetype j) -> int & { return d[size_t(i * (m + 1) + j)]; };
    for (qsizetype i = 0; i <= n; ++i)
        at(i, 0) = int(i);
    for (qsizetype j = 0; j <= m; ++j)
        at(0, j) = int(j);
    for (qsizetype i = 1; i <= n; ++i) {
        for (qsizetype j = 1; j <= m; ++j) {
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            int v = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                v = std::min(v, at(i - 2, j - 2) + 1);
            at(i, j) = v;
        }
    }
    return at(n, m);
}

int boundedDamerauLevenshtein(QStringView a, QStringView b, int bound)
{
    const qsizetype n = a.size(), m = b.size();
    // Each edit changes the length by at most one, so a larger length difference already exceeds
    // bound.
    if (std::abs(n - m) > bound)
        return bound + 1;
    // Three rows of the matrix; cells farther than `bound` from the diagonal
    // cannot be within bound and are held at bound + 1.
    const int over = bound + 1;
    std::vector<int> rows(size_t(3 * (m + 1)));
    // before, previous and current hold rows i-2, i-1 and i. The swaps at the end of each row
    // rotate the buffers instead of copying them.
    int *before = rows.data(), *previous = before + (m + 1), *current = previous + (m + 1);
    for (qsizetype j = 0; j <= m; ++j)
        previous[j] = std::min<int>(int(j), over);
    for (qsizetype i = 1; i <= n; ++i) {
        const qsizetype from = std::max<qsizetype>(1, i - bound), to = std::min<qsizetype>(m, i + bound);
        current[0] = std::min<int>(int(i), over);
        // The cells just outside the band are held at over because this row and the next read them
        // as neighbours.
        if (from > 1)
            current[from - 1] = over;
        int best = current[0];
        for (qsizetype j = from; j <= to; ++j) {
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            int v = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                v = std::min(v, before[j - 2] + 1);
            current[j] = std::min(v, over);
            best = std::min(best, current[j]);
        }
        if (to < m)
            current[to + 1] = over;
        // Row minima never decrease from one row to the next, so once every cell of a row is past
        // bound the distance is too.
        if (best > bound)
            return over;
        std::swap(before, previous);
        std::swap(previous, current);
    }
    // previous now holds row n. Given the length check above, the band of the last row reaches
    // column m.
    return std::min(previous[m], over);
}

namespace {

// The two keyboard layouts key by key, lower case.
const char16_t kQwerty[] = u"`qwertyuiop[]asdfghjkl;'zxcvbnm,.";
// The tables pair up by position: the key at index k of kQwerty carries the letter at index k of
// kJcuken.
const char16_t kJcuken[] = u"ёйцукенгшщзхъфывапролджэячсмитьбю";

// Latin letters drawn like Cyrillic ones.
const char16_t kLatinLookalikes[] = u"aeopcxykmthb";
const char16_t kCyrillicLookalikes[] = u"аеорсхукмтнв";

// Characters not found in from pass through unchanged.
QString mapped(QStringView text, std::u16string_view from, std::u16string_view to)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const size_t at = from.find(char16_t(c.unicode()));
        out += at == std::u16string_view::npos ? c : QChar(to[at]);
    }
    return out;
}

bool hasScript(QStringView text, QChar::Script script)
{
    return std::any_of(text.begin(), text.end(), [&](QChar c) { return c.script() == script; });
}

// A hash of the letters a word holds: each edit adds at most one letter to it
// and takes at most one away, so a headword within k edits differs from the
// text by at most k bits either way.
uint64_t letterBits(QStringView text)
{
    uint64_t bits = 0;
    for (QChar c : text)
        bits |= uint64_t(1) << (c.unicode() % 64);
    return bits;
}

qsizetype letterCount(QStringView text)
{
    return std::count_if(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

} // namespace

QString otherLayout(QStringView folded)
{
    // Latin keys typed for Russian letters, or Russian for Latin: the script
    // the text mostly holds is the one it was typed in by mistake.
    const auto count = [&](QChar::Script script) {
        return std::count_if(folded.begin(), folded.end(), [&](QChar c) { return c.script() == script; });
    };
    // A tie, including a text with neither script, is mapped as if typed in the Cyrillic layout. A
    // result equal to the input means no variant and comes back empty.
    const bool latin = count(QChar::Script_Latin) > count(QChar::Script_Cyrillic);
    const QString out = latin ? mapped(folded, kQwerty, kJcuken) : mapped(folded, kJcuken, kQwerty);
    return out == folded ? QString() : out;
}

QString withoutHomoglyphs(QStringView folded)
{
    // Only text mixing both scripts has homoglyphs to swap. Each Latin lookalike becomes the
    // Cyrillic letter at the same index.
    if (!hasScript(folded, QChar::Script_Cyrillic) || !hasScript(folded, QChar::Script_Latin))
        return {};
    return mapped(folded, kLatinLookalikes, kCyrillicLookalikes);
}

QString transliterated(QStringView folded)
{
    // Only all-Latin text (at least one Latin character, no Cyrillic) is transliterated.
    if (!hasScript(folded, QChar::Script_Latin) || hasScript(folded, QChar::Script_Cyrillic))
        return {};
    // Longest spelling first: "shch" before "sh" before "s".
    static const std::pair<const char16_t *, const char16_t *> kTable[] = {
        {u"shch", u"щ"}, {u"sch", u"щ"}, {u"zh", u"ж"}, {u"kh", u"х"}, {u"ch", u"ч"}, {u"sh", u"ш"}, {u"ts", u"ц"},
        {u"yu", u"ю"},   {u"ya", u"я"},  {u"yo", u"е"}, {u"ju", u"ю"}, {u"ja", u"я"}, {u"a", u"а"},  {u"b", u"б"},
        {u"v", u"в"},    {u"g", u"г"},   {u"d", u"д"},  {u"e", u"е"},  {u"z", u"з"},  {u"i", u"и"},  {u"j", u"й"},
        {u"k", u"к"},    {u"l", u"л"},   {u"m", u"м"},  {u"n", u"н"},  {u"o", u"о"},  {u"p", u"п"},  {u"r", u"р"},
        {u"s", u"с"},    {u"t", u"т"},   {u"u", u"у"},  {u"f", u"ф"},  {u"h", u"х"},  {u"c", u"ц"},  {u"y", u"ы"},
        {u"w", u"в"},    {u"x", u"кс"},  {u"q", u"к"},
    };
    QString out;
    // The match is greedy: at each position the first table entry that matches wins, so "shchi"
    // gives щ and then и. A character with no entry, such as a digit, is copied as it stands.
    for (qsizetype i = 0; i < folded.size();) {
        bool done = false;
        for (const auto &[latin, cyrillic] : kTable) {
            const QStringView l(latin);
            if (folded.sliced(i).startsWith(l)) {
                out += QStringView(cyrillic);
                i += l.size();
                done = true;
                break;
            }
        }
        if (!done)
            out += folded[i++];
    }
    return out;
}

struct Suggester::Data {
    struct Entry {
        const TDictWord *word;
        QString folded;
        uint64_t bits;
    };
    std::vector<Entry> entries; // sorted by folded text
    std::vector<std::vector<uint32_t>> byLength; // entries of each folded length

    void collect(QStringView variant, SuggestionKind kind, QHash<const TDictWord *, Suggestion> &found) const;
};

Suggester::Suggester(const TDictionary &dictionary) : d(std::make_unique<Data>())
{
    for (const TDictWord *word : dictionary.wordsById()) {
        QString folded = foldWord(fromCp1251(caption::withoutMarks(word->Caption())));
        const uint64_t bits = letterBits(folded);
        d->entries.push_back({word, std::move(folded), bits});
    }
    // Sorting must come before byLength is built, because byLength stores positions in the sorted
    // entries and beginsHeadword binary-searches them.
    std::sort(d->entries.begin(), d->entries.end(),
              [](const Data::Entry &a, const Data::Entry &b) { return a.folded.compare(b.folded) < 0; });
    for (uint32_t i = 0; i < d->entries.size(); ++i) {
        const size_t length = size_t(d->entries[i].folded.size());
        if (d->byLength.size() <= length)
            d->byLength.resize(length + 1);
        d->byLength[length].push_back(i);
    }
}

Suggester::~Suggester() = default;

bool Suggester::beginsHeadword(QStringView text) const
{
    const QString folded = foldWord(text);
    // Every caption beginning with folded sorts at or right after it. So the first entry not
    // before folded is one of them, if any exists.
    const auto it = std::lower_bound(d->entries.begin(), d->entries.end(), folded,
                                     [](const Data::Entry &e, const QString &s) { return e.folded.compare(s) < 0; });
    return it != d->entries.end() && it->folded.startsWith(folded);
}

void Suggester::Data::collect(QStringView variant, SuggestionKind kind,
                              QHash<const TDictWord *, Suggestion> &found) const
{
    // Candidates are limited to folded lengths within bound of the variant's length. Lengths below
    // 1, and lengths beyond the longest caption, are skipped.
    const int bound = suggestionEdits(letterCount(variant));
    const uint64_t bits = letterBits(variant);
    for (qsizetype length = variant.size() - bound; length <= variant.size() + bound; ++length) {
        if (length < 1 || length >= qsizetype(byLength.size()))
            continue;
        for (uint32_t i : byLength[size_t(length)]) {
            const Entry &e = entries[i];
            // The check runs in both directions, since edits may add and remove letters
            // independently. Bit collisions from the modulo only let more entries through.
            if (std::popcount(bits & ~e.bits) > bound || std::popcount(e.bits & ~bits) > bound)
                continue;
            const int edits = boundedDamerauLevenshtein(variant, e.folded, bound);
            if (edits > bound)
                continue;
            const auto it = found.constFind(e.word);
            // A word found again keeps its earlier entry unless the new edit count is smaller.
            // Because Typed is collected first, it wins ties.
            if (it == found.constEnd() || edits < it->edits)
                found.insert(e.word, {e.word, edits, kind});
        }
    }
}

namespace {

std::vector<Suggestion> bestFirst(const QHash<const TDictWord *, Suggestion> &found, qsizetype limit)
{
    std::vector<Suggestion> out(found.cbegin(), found.cend());
    // At equal edits, Layout and Transliteration rank after Typed and Homoglyph. After that,
    // shorter caption bytes and then the lower word id give a fixed order.
    const auto rank
        = [](SuggestionKind k) { return k == SuggestionKind::Layout || k == SuggestionKind::Transliteration; };
    std::sort(out.begin(), out.end(), [&](const Suggestion &a, const Suggestion &b) {
        if (a.edits != b.edits)
            return a.edits < b.edits;
        if (rank(a.kind) != rank(b.kind))
            return rank(a.kind) < rank(b.kind);
        if (a.word->Caption().size() != b.word->Caption().size())
            return a.word->Caption().size() < b.word->Caption().size();
        return a.word->WordId() < b.word->WordId();
    });
    // A negative limit empties the list.
    if (qsizetype(out.size()) > limit)
        out.resize(size_t(std::max<qsizetype>(0, limit)));
    return out;
}

} // namespace

std::vector<Suggestion> Suggester::suggest(QStringView text, qsizetype limit) const
{
    const QString folded = foldWord(text.trimmed());
    // Nothing is suggested for text without letters or digits, or for text that already begins a
    // headword.
    if (letterCount(folded) == 0 || beginsHeadword(folded))
        return {};
    QHash<const TDictWord *, Suggestion> found;
    d->collect(folded, SuggestionKind::Typed, found);
    const std::pair<QString, SuggestionKind> variants[] = {
        {withoutHomoglyphs(folded), SuggestionKind::Homoglyph},
        {otherLayout(folded), SuggestionKind::Layout},
        {transliterated(folded), SuggestionKind::Transliteration},
    };
    for (const auto &[variant, kind] : variants)
        if (!variant.isEmpty())
            d->collect(variant, kind, found);
    return bestFirst(found, limit);
}

std::vector<Suggestion> Suggester::suggestByFullScan(QStringView text, qsizetype limit) const
{
    const QString folded = foldWord(text.trimmed());
    const int bound = suggestionEdits(letterCount(folded));
    QHash<const TDictWord *, Suggestion> found;
    for (const Data::Entry &e : d->entries) {
        // Unlike suggest, this compares every entry with the unbounded distance, tries no
        // variants, and answers even for text that begins a headword.
        const int edits = damerauLevenshtein(folded, e.folded);
        if (edits <= bound)
            found.insert(e.word, {e.word, edits, SuggestionKind::Typed});
    }
    return bestFirst(found, limit);
}
