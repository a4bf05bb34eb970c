#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// A query of the text search: every part must match a card (AND). A part is
// one word, a word ending in '*' (any word that begins so) or a quoted phrase
// (its words one after another). Any text parses: what holds no word gives no
// part, and an unclosed quote runs to the end.
struct QueryWord {
    QString folded; // foldWord of the word as typed
    bool prefix = false;

    bool operator==(const QueryWord &) const = default;
};

struct QueryPart {
    std::vector<QueryWord> words; // more than one only in a phrase
    bool phrase = false;

    bool operator==(const QueryPart &) const = default;
};

std::vector<QueryPart> parseQuery(QStringView text);
