#pragma once

// Word base source folders for the authoring tests: written file by file.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <map>

namespace fixture {

using Files = std::map<QString, QByteArray>;

// Writes files (path relative to dir → UTF-8 content), creating folders.
inline bool writeFiles(const QString &dir, const Files &files)
{
    for (const auto &[relative, content] : files) {
        const QString path = QDir(dir).filePath(relative);
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            return false;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
            return false;
    }
    return true;
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The smallest source folder that builds: no cards, no anecdotes, no banners.
inline Files minimalSource()
{
    return {{"wordbase.txt", "edition = 1\n"},
            {"guides/smileys.txt", ""},
            {"guides/acronyms.txt", ""},
            {"guides/users.txt", ""},
            {"guides/extensions.txt", ""},
            {"anecdotes.txt", ""},
            {"banners.txt", ""},
            {"refused.txt", ""}};
}

} // namespace fixture
