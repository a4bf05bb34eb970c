#include "wordbase/container.h"

#include "crypt/gost.h"
#include "dict/littleendian.h"
#include "dict/loaderror.h"

#include <QString>
#include <QtEndian>

#include <cstring>
#include <vector>

namespace {

using container::MacBytes;
// The cipher works on blocks of two 32-bit words.
constexpr qsizetype BlockBytes = 8;

// The payload bytes as whole blocks of little-endian words, the last block
// filled with zeros.
std::vector<uint32_t> toBlocks(const char *bytes, qsizetype size)
{
    std::vector<uint32_t> words(size_t((size + BlockBytes - 1) / BlockBytes * 2));
    if (size > 0)
        memcpy(words.data(), bytes, size_t(size));
    qFromLittleEndian<uint32_t>(words.data(), qsizetype(words.size()), words.data());
    return words;
}

// The first size bytes of the blocks.
QByteArray fromBlocks(std::vector<uint32_t> words, qsizetype size)
{
    qToLittleEndian<uint32_t>(words.data(), qsizetype(words.size()), words.data());
    QByteArray out(size, Qt::Uninitialized);
    if (size > 0)
        memcpy(out.data(), words.data(), size_t(size));
    return out;
}

const QString damaged() { return QStringLiteral("Файл brivela.dat поврежден"); }

} // namespace

QByteArray container::openPayload(const QByteArray &file)
{
    char header[MacBytes] = {};
    const qsizetype headerSize = std::min(MacBytes, file.size());
    memcpy(header, file.constData(), size_t(headerSize));
    const qsizetype payloadSize = file.size() - headerSize;

    std::vector<uint32_t> words = toBlocks(file.constData() + headerSize, payloadSize);
    const auto blocks = int32_t(words.size() / 2);
    uint32_t synchro[2] = {InitialSynchro[0], InitialSynchro[1]};
    uint32_t mac[2];
    // Decipher and MAC in one pass. Bytes past the end of the file hold gamma
    // once deciphered: they are zeroed before the MAC takes the last block.
    GostGammaDecryptMac(words.data(), blocks, int32_t(payloadSize - BlockBytes * (qsizetype(blocks) - 1)), synchro, mac);
    if (littleendian::readUInt32(header) != mac[0] || littleendian::readUInt32(header + 4) != mac[1])
        throw LoadError(damaged());
    return fromBlocks(std::move(words), payloadSize);
}

QByteArray container::sealPayload(const QByteArray &payload)
{
    std::vector<uint32_t> words = toBlocks(payload.constData(), payload.size());
    const auto blocks = int32_t(words.size() / 2);
    uint32_t mac[2];
    GostMac(words.data(), blocks, mac);
    uint32_t synchro[2] = {InitialSynchro[0], InitialSynchro[1]};
    GostGammaDecrypt(words.data(), blocks, synchro);

    QByteArray file(MacBytes, '\0');
    littleendian::writeUInt32(file.data(), mac[0]);
    littleendian::writeUInt32(file.data() + 4, mac[1]);
    file += fromBlocks(std::move(words), payload.size());
    return file;
}
