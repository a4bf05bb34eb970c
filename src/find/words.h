#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <memory>

// Words as the search compares them: found by Unicode word boundaries, folded
// (case, ё as е, stress accents dropped) and stemmed by Snowball.

// Calls `word` for every word of `text`: each run between Unicode word
// boundaries that holds a letter or a digit, with its offset and length.
void forEachWord(QStringView text, const std::function<void(qsizetype at, qsizetype length)> &word);

// A word folded for comparison: lower case, ё as е, combining stress accents
// removed.
QString foldWord(QStringView word);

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

private:
    struct Snowball;
    std::unique_ptr<Snowball> m_russian;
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
// and the longer goes on by at most two letters (an ending, not another word:
// виде- of видео does not meet видеокарт), or when both have five letters or
// more, begin with the same three letters, and one edit (a letter changed,
// added, dropped or two swapped) turns one into the other. Any view of
// characters or of single-byte text.
template <typename View> bool stemsMeetIn(View a, View b)
{
    if (a.size() > b.size())
        std::swap(a, b);
    if (a == b)
        return true;
    if (a.size() >= kMeetPrefixLength && b.size() - a.size() <= kMeetPrefixTail && b.startsWith(a))
        return true;
    return a.size() >= kMeetEditLength && a.first(kMeetSharedStart) == b.first(kMeetSharedStart)
        && detail::oneEditApart(a, b);
}

inline bool stemsMeet(QStringView a, QStringView b) { return stemsMeetIn(a, b); }
