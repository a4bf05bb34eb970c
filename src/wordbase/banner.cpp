#include "wordbase/banner.h"

#include "dict/bytereader.h"
#include "wordbase/payload.h"

#include <QBuffer>
#include <QImageReader>

namespace {
// A banner is 468 x 60 (110 KB decoded); a GIF whose picture would need more
// than this (about 2000 x 2000) is refused from its header, before the decoder
// allocates it, however few bytes declare it. The check is this reader's own:
// the process-wide limit of the image readers is left as it is.
constexpr qint64 kDecodedBytesLimit = 16 * 1024 * 1024;
constexpr qint64 kBytesPerPixel = 4;
} // namespace

QString gifError(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    reader.setDecideFormatFromContent(false);
    const QSize declared = reader.size();
    if (declared.isValid() && qint64(declared.width()) * declared.height() * kBytesPerPixel > kDecodedBytesLimit)
        return QStringLiteral("Unable to read image data");
    const QImage image = reader.read();
    if (!image.isNull())
        return {};
    QString message = reader.errorString();
    return message.isEmpty() ? QStringLiteral("Invalid GIF image") : message;
}

void TBanner::LoadFromStream(ByteReader &stream, RawBanner *stored)
{
    const int32_t length = stream.readInt32();
    if (length < 0)
        throw LoadError(LoadMessages::negativeLength());
    if (length > stream.remaining())
        throw LoadError(QStringLiteral("Stream read error"));
    Image = stream.readBytes(length).toByteArray();
    const QString error = gifError(Image);
    if (!error.isEmpty())
        throw LoadError(error);
    const QByteArrayView hint = stream.readCountedBytes();
    const QByteArrayView link = stream.readCountedBytes();
    Hint = ByteReader::untilZero(hint);
    Link = ByteReader::untilZero(link);
    if (stored)
        *stored = {Image, hint.toByteArray(), link.toByteArray()};
}
