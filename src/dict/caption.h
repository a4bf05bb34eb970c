#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The caption rule: how a headword caption is written, shown and searched.
// A stress mark '|' in a caption stresses the character right after it,
// whatever that is, and is never shown itself; a mark at the very end stresses
// nothing. So "Ъ||" shows "Ъ|" with the '|' stressed. The word list paints a
// caption by this rule, the synonyms block and the screen reader read it the
// same way; only the search box compares captions with every mark taken out.
namespace caption {

inline constexpr char StressMark = '|';
// How text outside the program shows a stress (the tool's output, the
// exports, DSL): a combining acute accent right after the stressed letter.
inline constexpr char16_t StressAccent = 0x0301;

// Calls run(text, stressed) for the caption's shown runs in order: runs of
// unstressed text, and each stressed character as a run of its own. Empty
// runs are left out.
template <typename Run> void forEachRun(QByteArrayView caption, Run run)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] != StressMark)
            continue;
        if (i > start)
            run(caption.sliced(start, i - start), false);
        if (++i < caption.size())
            run(caption.sliced(i, 1), true);
        start = i + 1;
    }
    if (start < caption.size())
        run(caption.sliced(start), false);
}

// The caption as it is shown: each mark dropped, the character it stresses kept.
QByteArray shown(QByteArrayView caption);

// The caption with every mark taken out, as the search box compares it.
QByteArray withoutMarks(QByteArrayView caption);

// The first byte of the caption that is not a mark, or nothing when it has none.
std::optional<char> firstLetter(QByteArrayView caption);

} // namespace caption
