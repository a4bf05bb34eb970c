#pragma once

#include "interop/exportfiles.h"

#include <QByteArrayView>

struct WordBase;

// Writing a word base as a StarDict dictionary (docs/interop.md): brivela.ifo,
// brivela.idx, brivela.dict.dz and brivela.syn. One article a card, in HTML
// ("h"), links as <a href="bword://headword">.

ExportedFiles exportStarDict(const WordBase &base, const ProgressReport &progress = {});

// The order StarDict's readers search an index in: ASCII letters compared
// without case, then the bytes.
bool starDictLess(QByteArrayView a, QByteArrayView b);

// A run of text as the HTML of an article: &, < and > as entities, a tab or
// a control character as a space.
QString starDictText(const QString &text);
// A link's address: bword:// and the headword, with the characters a URL
// gives a meaning to (%, /, ?, #, &, ", <, >, blanks and the like) percent-encoded;
// letters beyond ASCII stay as they are.
QString starDictLink(const QString &text, const QString &target);

// The article's format: starDictText and starDictLink on the way to UTF-8.
class CardFormat;
const CardFormat &starDictFormat();
// Makes blanks of an article written in starDictFormat() from `from` on
// survive HTML, which folds a run of them into one: every blank after the
// first becomes a no-break space, and so does one that opens a line.
void keepBlanks(QByteArray &html, qsizetype from = 0);
