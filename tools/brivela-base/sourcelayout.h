#pragma once

#include "wordbase/payload.h"

#include <QString>

#include <array>

// The files of a word base source folder, relative to the folder.
namespace SourceLayout {

inline const QString Manifest = QStringLiteral("wordbase.txt");
inline const QString Words = QStringLiteral("words");
inline const QString Anecdotes = QStringLiteral("anecdotes.txt");
inline const QString Banners = QStringLiteral("banners.txt");
inline const QString BannerImages = QStringLiteral("banners");
inline const QString Refused = QStringLiteral("refused.txt");

// The guides in word base order: the manifest keys that may give a guide's
// exact bytes instead of its file, and the files, both named after the guide.
inline const std::array<QString, payloadformat::GuideCount> GuideKeys = [] {
    std::array<QString, payloadformat::GuideCount> keys;
    for (size_t g = 0; g < keys.size(); ++g)
        keys[g] = QString::fromLatin1(payloadformat::GuideNames[g]);
    return keys;
}();
inline const std::array<QString, payloadformat::GuideCount> GuideFiles = [] {
    std::array<QString, payloadformat::GuideCount> files;
    for (size_t g = 0; g < files.size(); ++g)
        files[g] = QStringLiteral("guides/%1.txt").arg(GuideKeys[g]);
    return files;
}();
inline const QString RefusedKey = QStringLiteral("refused");
inline const QString EditionKey = QStringLiteral("edition");
inline const QString TrailingKey = QStringLiteral("trailing");

} // namespace SourceLayout
