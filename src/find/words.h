#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// Words as the search compares them: found by Unicode word boundaries, folded
// (case, ё as е, stress accents dropped) and stemmed by Snowball.

// Calls `word` for every word of `text`: each run between Unicode word
// boundaries that holds a letter or a digit, with its offset and length.
void forEachWord(QStringView text, const std::function<void(qsizetype at, qsizetype length)> &word);

// A word folded for comparison: lower case, ё as е, combining stress accents
// removed.
QString foldWord(QStringView word);

// Words of Windows-1251 text as forEachWord finds them in its characters, for
// the word base's own text, which comes in that code page: most words stand
// between spaces with at most punctuation around them, and those are found
// from the bytes alone; a piece between spaces where the word boundary rules
// could join or split otherwise (an apostrophe, a hyphen or a soft hyphen
// inside it) goes through forEachWord itself. Each byte is one character, so
// offsets and lengths are the same in both.
class Cp1251Words
{
public:
    static const Cp1251Words &instance();

    template <typename Word> void forEach(QByteArrayView text, Word &&word) const
    {
        const qsizetype n = text.size();
        qsizetype at = 0;
        while (at < n) {
            while (at < n && text[at] == ' ')
                ++at;
            qsizetype end = at, first = -1, last = -1;
            bool plain = true;
            for (; end < n && text[end] != ' '; ++end) {
                const uint8_t kind = m_kind[uchar(text[end])];
                if (kind == Letter) {
                    if (first < 0)
                        first = end;
                    else if (last + 1 != end)
                        plain = false;
                    last = end;
                } else if (kind == Unsure) {
                    plain = false;
                }
            }
            if (first >= 0) {
                if (plain)
                    word(first, last - first + 1);
                else
                    slowWords(text.sliced(at, end - at),
                              [&](qsizetype from, qsizetype length) { word(at + from, length); });
            }
            at = end;
        }
    }

    // Where the first sentence of the text ends, as QTextBoundaryFinder's
    // sentence boundaries put it: only a terminator or a line break can end a
    // sentence, so most of the text is never looked at.
    qsizetype firstSentenceEnd(QByteArrayView text) const;

private:
    Cp1251Words();
    static void slowWords(QByteArrayView text, const std::function<void(qsizetype at, qsizetype length)> &word);

    // Letter: a letter or digit that joins every other into one word;
    // Other: a character that no rule joins to a letter or digit; Unsure: the rest.
    enum Kind : uint8_t { Other, Letter, Unsure };
    std::array<uint8_t, 256> m_kind {};
    std::array<bool, 256> m_mayEndSentence {};
};

// Stems folded words with Snowball's Russian stemmer when they hold a Cyrillic
// letter and its English stemmer when they hold a Latin one; other words (digits)
// stay as they are. One stemmer is not to be used from two threads at once.
class Stemmer
{
public:
    Stemmer();
    ~Stemmer();
    Stemmer(const Stemmer &) = delete;
    Stemmer &operator=(const Stemmer &) = delete;

    QString stem(const QString &folded);
    // The same for a folded word in Windows-1251; nothing when the stem holds
    // a character that the code page lacks.
    std::optional<QByteArray> stem(QByteArrayView folded);

private:
    struct Snowball;
    std::unique_ptr<Snowball> m_russian;
    std::unique_ptr<Snowball> m_russianKoi8;
    std::unique_ptr<Snowball> m_english;
};

// The shortest stem that takes part in the prefix rule of stemsMeet.
inline constexpr qsizetype kMeetPrefixLength = 4;
// How much longer than the other a stem it begins may be.
inline constexpr qsizetype kMeetPrefixTail = 2;
// The shortest stems that meet one edit apart.
inline constexpr qsizetype kMeetEditLength = 5;
// The letters that stems one edit apart share at their start: the forms of one
// word part near their ending, and the index finds such stems among those that
// begin alike.
inline constexpr qsizetype kMeetSharedStart = 3;

namespace detail {

// Whether a letter is a Russian or Latin vowel: the endings that the stemmer
// leaves on some stems begin with one (-ем, -ен, -ок).
inline bool isVowel(QChar c) { return QStringView(u"аеёиоуыэюяaeiouy").contains(c); }
inline bool isVowel(char c)
{
    return QByteArrayView("\xe0\xe5\xb8\xe8\xee\xf3\xfb\xfd\xfe\xff"
                          "aeiouy")
        .contains(c);
}

// Whether b is a with one letter changed, one added or two neighbours swapped
// (a not longer than b).
template <typename View> bool oneEditApart(View a, View b)
{
    if (b.size() - a.size() > 1)
        return false;
    qsizetype i = 0;
    while (i < a.size() && a[i] == b[i])
        ++i;
    if (a.size() == b.size()) {
        if (i == a.size() || a.sliced(i + 1) == b.sliced(i + 1))
            return true;
        return i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i] && a.sliced(i + 2) == b.sliced(i + 2);
    }
    return a.sliced(i) == b.sliced(i + 1);
}

} // namespace detail

// Whether two stems stand for one word: Snowball leaves some Russian forms of
// one word on different stems (проблем/пробл, кнопк/кнопок, врем/времен). They
// meet when equal, when the shorter of at least four letters begins the longer
// and the longer goes on by at most two letters starting with a vowel (an
// ending, not another word: виде- of видео does not meet видеокарт, nor жест-
// of жесть жестк- of жёсткий), or when both have five letters or
// more, begin with the same three letters, and one edit (a letter changed,
// added, dropped or two swapped) turns one into the other. Any view of
// characters or of single-byte text.
template <typename View> bool stemsMeetIn(View a, View b)
{
    if (a.size() > b.size())
        std::swap(a, b);
    if (a == b)
        return true;
    if (a.size() >= kMeetPrefixLength && b.size() - a.size() <= kMeetPrefixTail && b.startsWith(a)
        && detail::isVowel(b[a.size()]))
        return true;
    return a.size() >= kMeetEditLength && a.first(kMeetSharedStart) == b.first(kMeetSharedStart)
           && detail::oneEditApart(a, b);
}

inline bool stemsMeet(QStringView a, QStringView b) { return stemsMeetIn(a, b); }
