#pragma once

#include "interop/exportfiles.h"

#include <QByteArray>
#include <cstdint>

struct WordBase;

// Writing a word base as a dictd database (docs/interop.md): brivela.index
// and brivela.dict.dz, UTF-8, one index entry a headword, every headword of a
// card pointing at the card's one article, links as {headword}.

ExportedFiles exportDictd(const WordBase &base, const ProgressReport &progress = {});

// A number in dictd's base 64: the digits A-Z a-z 0-9 + /, most significant
// first, no padding ("A" for 0).
QByteArray dictdNumber(uint64_t value);

// The form dictd searches a UTF-8 index by: letters and digits lower-cased,
// blanks kept, everything else left out. The index is sorted by its bytes.
QString dictdKey(const QString &name);

// A run of text as dictd's plain text: braces, which readers take for a link,
// become parentheses; a tab or a control character becomes a space.
QString dictdText(const QString &text);
// A link: {text} when its text names the headword it leads to, otherwise the
// text followed by the headword in braces within parentheses.
QString dictdLink(const QString &text, const QString &target);

// The article's format: dictdText and dictdLink on the way to UTF-8.
class CardFormat;
const CardFormat &dictdFormat();
