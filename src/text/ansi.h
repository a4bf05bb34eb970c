#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCollatorSortKey>

// Case mapping and comparison of Windows-1251 text by the rules of the user's
// locale (Russian when the system locale is C/POSIX, which has no collation of
// Cyrillic). Case maps byte for byte; comparison is case-sensitive.

QByteArray AnsiLowerCase(QByteArrayView text);
QByteArray AnsiUpperCase(QByteArrayView text);

// Negative, zero or positive, like a three-way comparison.
int AnsiCompareStr(QByteArrayView a, QByteArrayView b);

// A key whose order is AnsiCompareStr's: comparing two keys gives the sign
// comparing their texts gives, for a text compared with many others.
QCollatorSortKey AnsiSortKey(QByteArrayView text);

// Case-insensitive comparison in the same locale.
int AnsiCompareText(QByteArrayView a, QByteArrayView b);
