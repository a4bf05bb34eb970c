#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class TDictionary;
class TDictWord;

// Looking at a loaded dictionary the way its readers meet it.

// The headwords of a card (a description) in the order a source or DSL card
// lists them: by word id, so that the default numbering gives them back.
std::vector<const TDictWord *> cardHeadwords(const TDictionary &dictionary, int32_t description);
// The card order of two headwords.
bool cardOrder(const TDictWord *a, const TDictWord *b);

// Places where a dictionary that loads still lets its readers down, one line
// each, naming the headword or description: a letter's headwords out of the
// order the search box assumes, a link to a word id that no headword has (the
// smiley guide's -1 aside), a description that no headword uses.
QStringList dictionaryWarnings(const TDictionary &dictionary);
// The same, each handed to `warn` as soon as it is found.
void dictionaryWarnings(const TDictionary &dictionary, const std::function<void(const QString &)> &warn);

// A caption for the terminal: the stressed letter followed by a combining
// acute accent instead of the stress mark before it.
QString captionWithStress(QByteArrayView caption);

// A headword's page as plain text: the caption, the description's lines (links
// as [text], indents as spaces), then "Синонимы:" and the other headwords that
// share the description. Control characters show as \xHH.
QString headwordAsText(const TDictionary &dictionary, const TDictWord &word);
