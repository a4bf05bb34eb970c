#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>

class StringList;
class TDictionary;

// The house rules a machine can see, one warning line each: the stress marks
// of Cyrillic headwords and links whose text does not start like the headword
// they open (most likely a wrong target).
QStringList styleWarnings(const TDictionary &dictionary);
// The same, each handed to `warn` as soon as it is found.
void styleWarnings(const TDictionary &dictionary, const std::function<void(const QString &)> &warn);

// Headwords that the search box refuses as they are typed: the caption, as the
// reader types it, is a refused word or starts with one, so typing it warns and
// clears the box. One warning line each.
void refusedHeadwordWarnings(const TDictionary &dictionary, const StringList &refused,
                             const std::function<void(const QString &)> &warn);

// Whether typing the caption runs into a refused word.
bool refusedWhileTyped(const StringList &refused, QByteArrayView caption);

// What is wrong with the stress marks of a caption, or an empty string when
// nothing is. A caption with Cyrillic letters and two or more Cyrillic vowels
// but no ё takes exactly one stress mark, right before a vowel; one with ё, or with
// fewer than two vowels, takes none. Other captions are not judged.
QString stressFault(QByteArrayView caption);

// Whether a link text starts like the caption it opens: the first three
// letters of both (all of the shorter one, when shorter) agree, after
// dropping stress marks, folding case and leaving out one final vowel, й or ь of a
// word of three letters or more (so that эхи opens Эха).
bool linkTextMatches(QByteArrayView text, QByteArrayView caption);
