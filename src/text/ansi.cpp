/*
 * Gives Windows-1251 bytes locale-aware case mapping and ordering by going through Unicode. Case
 * mapping uses two 256-entry tables, each built on first use by decoding a byte, changing its case
 * and encoding the result back; mapping a text then indexes the table byte by byte, so the output
 * is always as long as the input. Comparison and sort keys decode both texts and hand them to one
 * of two shared collators, case-sensitive or not, made once for the locale collationLocale picks.
 */
#include "text/ansi.h"

#include "text/cp1251.h"

#include <QCollator>
#include <QLocale>

#include <array>

namespace {

using CaseTable = std::array<char, 256>;

// Maps each byte through Unicode; a byte whose other case has no single
// Windows-1251 byte (or no other case at all) maps to itself.
CaseTable makeCaseTable(bool upper)
{
    CaseTable t {};
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        const QString u = fromCp1251(QByteArrayView(&byte, 1));
        const QString mapped = upper ? u.toUpper() : u.toLower();
        qsizetype bad = -1;
        const QByteArray back = toCp1251(mapped, &bad);
        // A byte keeps its own value when its other case does not encode to exactly one byte. If
        // upper-casing gives two characters, back has two bytes. If the character has no
        // Windows-1251 form, toCp1251 sets bad and returns early.
        t[b] = (bad < 0 && back.size() == 1) ? back.at(0) : byte;
    }
    return t;
}

QByteArray mapCase(QByteArrayView text, const CaseTable &t)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    // The byte is cast to unsigned before indexing, so bytes 0x80 to 0xFF reach entries 128 to 255
    // rather than a negative index.
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = t[uchar(text[i])];
    return out;
}

QLocale collationLocale()
{
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::C)
        return QLocale(QLocale::Russian, QLocale::Russia);
    return system;
}

QCollator &collator(Qt::CaseSensitivity cs)
{
    // Each collator is made on its first call and kept for the life of the program. The locale is
    // read only then, so a later change of the system locale does not reach them.
    static QCollator sensitive = [] {
        QCollator c(collationLocale());
        c.setCaseSensitivity(Qt::CaseSensitive);
        return c;
    }();
    static QCollator insensitive = [] {
        QCollator c(collationLocale());
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return cs == Qt::CaseSensitive ? sensitive : insensitive;
}

} // namespace

QByteArray AnsiLowerCase(QByteArrayView text)
{
    // The table is built once, by 256 round trips through Unicode; each later call only does one
    // lookup per byte.
    static const CaseTable lower = makeCaseTable(false);
    return mapCase(text, lower);
}

QByteArray AnsiUpperCase(QByteArrayView text)
{
    static const CaseTable upper = makeCaseTable(true);
    return mapCase(text, upper);
}

int AnsiCompareStr(QByteArrayView a, QByteArrayView b)
{
    return collator(Qt::CaseSensitive).compare(fromCp1251(a), fromCp1251(b));
}

QCollatorSortKey AnsiSortKey(QByteArrayView text) { return collator(Qt::CaseSensitive).sortKey(fromCp1251(text)); }

int AnsiCompareText(QByteArrayView a, QByteArrayView b)
{
    return collator(Qt::CaseInsensitive).compare(fromCp1251(a), fromCp1251(b));
}
