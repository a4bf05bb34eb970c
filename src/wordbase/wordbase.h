#pragma once

#include "dict/dictionary.h"
#include "text/stringlist.h"
#include "wordbase/banner.h"
#include "wordbase/payload.h"

#include <QByteArray>
#include <QString>

#include <vector>

// A loaded word base: everything the file holds, under the names the main
// window gives these fields.
struct WordBase {
    TDictionary FDictionary;
    StringList FSmileys;
    StringList FAcronyms;
    StringList FUsers;
    StringList FExtensions;
    int32_t FBannerCount = 0;
    std::vector<TBanner> FBanners;
    std::vector<QByteArray> FAnecdotes;
    int32_t FAnecdoteCount = 0;
    int32_t FEdition = 0;
    StringList FRefusedWords;
};

// The file name of the word base beside the executable.
inline constexpr char WordBaseFileName[] = "brivela.dat";

// The largest word base read: 64 MB hold some 300,000 headwords of real
// cards (the bundled one is 320 KB). A larger file is refused before it is
// read. The model costs at most some 16 bytes of memory per byte of even a
// hostile file, so this also bounds what one can cost (about 1 GB). The
// authoring tool holds its sources and its output to the same limit.
inline constexpr qint64 MaxWordBaseSize = 64LL * 1024 * 1024;

// The bytes of the file at `path`, reporting the opening and reading steps.
// Throws LoadError "Cannot open file <path>" when it cannot be read, and the
// too-large message beyond MaxWordBaseSize (a device is read only up to it).
QByteArray readWordBaseFile(const QString &path, const LoadProgress &progress = {});

// Opens, deciphers and checks the word base at `path` and reads every section,
// reporting each step's progress text. Throws LoadError with the message to
// show on any failure.
WordBase readWordBase(const QString &path, const LoadProgress &progress = {});

// The same load over a whole file already in memory: decipher, MAC, payload.
// `stored`, when given, receives every field of the payload as stored.
WordBase readWordBaseBytes(QByteArray file, const LoadProgress &progress = {}, RawWordBase *stored = nullptr);

// The status text after a successful load, e.g. "3 edition, 1204 words, 57 anecdotes".
QString loadSummary(const WordBase &base);
