/*
 * Loads a word base in three steps. readWordBaseFile reads the bytes under a size limit.
 * readWordBaseBytes deciphers them and checks the MAC through container, then parses the payload
 * with readPayload. readWordBase chains the two. Every failure is thrown as LoadError, and each
 * step reports progress before it starts.
 */
#include "wordbase/wordbase.h"

#include "dict/loaderror.h"
#include "wordbase/container.h"

#include <QFile>
#include <QFileInfo>

#include <utility>

namespace {

void report(const LoadProgress &progress, const char *text)
{
    if (progress)
        progress(QString::fromUtf8(text));
}

QString cannotOpen(const QString &path) { return QStringLiteral("Cannot open file %1").arg(path); }
QString tooLarge() { return QStringLiteral("Файл brivela.dat слишком велик"); }

} // namespace

QByteArray readWordBaseFile(const QString &path, const LoadProgress &progress)
{
    report(progress, "Opening file brivela.dat...");
    QFile file(path);
    // A directory is refused with the same message as a file that cannot be opened.
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        throw LoadError(cannotOpen(path));

    report(progress, "Reading file brivela.dat...");
    // Checked before reading, so an oversized regular file is refused without being loaded.
    if (file.size() > MaxWordBaseSize)
        throw LoadError(tooLarge());
    // A device (a pipe, /dev/zero) has no size: read no more than the limit from it.
    QByteArray bytes = file.isSequential() ? file.read(MaxWordBaseSize + 1) : file.readAll();
    // A read failure is reported like a failure to open.
    if (file.error() != QFileDevice::NoError)
        throw LoadError(cannotOpen(path));
    if (bytes.size() > MaxWordBaseSize)
        throw LoadError(tooLarge());
    return bytes;
}

WordBase readWordBase(const QString &path, const LoadProgress &progress)
{
    return readWordBaseBytes(readWordBaseFile(path, progress), progress);
}

WordBase readWordBaseBytes(QByteArray file, const LoadProgress &progress, RawWordBase *stored)
{
    report(progress, "Checking file brivela.dat...");
    const QByteArray payload = container::openPayload(file);
    // The payload is a separate array, so dropping the file bytes here halves the memory held
    // during parsing.
    file = QByteArray(); // the payload is held once while it is parsed

    report(progress, "Processing file brivela.dat...");
    return readPayload(payload, progress, stored);
}

QString loadSummary(const WordBase &base)
{
    // For example, "3 edition, 1200 words, 50 anecdotes".
    return QStringLiteral("%1 edition, %2 words, %3 anecdotes")
        .arg(base.FEdition)
        .arg(base.FDictionary.WordCount())
        .arg(base.FAnecdoteCount);
}
