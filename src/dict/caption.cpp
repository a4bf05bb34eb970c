/*
 * Gives three readings of a stress-marked caption: the shown text, built from forEachRun's runs;
 * the text with every mark removed, for search; and its first unmarked byte.
 */
#include "dict/caption.h"

namespace caption {

QByteArray shown(QByteArrayView caption)
{
    QByteArray out;
    out.reserve(caption.size());
    forEachRun(caption, [&](QByteArrayView run, bool) { out.append(run); });
    return out;
}

QByteArray withoutMarks(QByteArrayView caption)
{
    QByteArray out;
    out.reserve(caption.size());
    // Unlike shown, a stressed '|' is dropped too, so "Ъ||" gives "Ъ" here but "Ъ|" from shown.
    for (const char c : caption)
        if (c != StressMark)
            out.append(c);
    return out;
}

std::optional<char> firstLetter(QByteArrayView caption)
{
    for (const char c : caption)
        if (c != StressMark)
            return c;
    return std::nullopt;
}

} // namespace caption
