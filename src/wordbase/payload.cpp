/*
 * readPayload walks the deciphered payload through one ByteReader in a fixed order: version,
 * edition, dictionary, four guides, anecdotes, banners, refused words. Each step reports its
 * progress text before it starts. When a RawWordBase is given, each field's stored bytes are
 * recorded alongside. writePayload appends those fields back in the same order, so a read followed
 * by a write reproduces the payload. The helpers keep the optional callback and the optional
 * stored pointer from being tested at every call.
 */
#include "wordbase/payload.h"

#include "dict/bytereader.h"
#include "dict/littleendian.h"
#include "wordbase/wordbase.h"

using namespace payloadformat;
using littleendian::appendInt32;

namespace {

void report(const LoadProgress &progress, const QString &text)
{
    // An empty std::function would throw if it were called, so the progress callback is optional
    // only through this check.
    if (progress)
        progress(text);
}

void report(const LoadProgress &progress, const char *text) { report(progress, QString::fromUtf8(text)); }

StringList &guideOf(WordBase &base, Guide guide)
{
    // Extensions breaks out to the final return, which also serves any other value cast to Guide.
    switch (guide) {
    case Smileys:
        return base.FSmileys;
    case Acronyms:
        return base.FAcronyms;
    case Users:
        return base.FUsers;
    case Extensions:
        break;
    }
    return base.FExtensions;
}

// A counted text as the loader takes it, keeping every stored byte in `stored`
// when asked to.
QByteArray readCounted(ByteReader &stream, QByteArray *stored)
{
    // The stored copy keeps every byte, while the returned text is cut at the first zero. For
    // example, the stored bytes "ab\0c" give "ab".
    const QByteArrayView bytes = stream.readCountedBytes();
    if (stored)
        *stored = bytes.toByteArray();
    return ByteReader::untilZero(bytes);
}

// Reads a count and that many records into `values`, and into `stored` when it
// is given; the count is checked before anything is allocated for it.
template <typename Value, typename Stored, typename ReadOne>
int32_t readRecords(ByteReader &stream, int minBytesEach, std::vector<Value> &values, std::vector<Stored> *stored,
                    ReadOne readOne)
{
    const int32_t count = stream.readCount(minBytesEach);
    values.resize(size_t(count));
    if (stored)
        stored->resize(size_t(count));
    // values and stored share the index, so stored record i is the raw form of value i.
    for (size_t i = 0; i < size_t(count); ++i)
        readOne(values[i], stored ? &(*stored)[i] : nullptr);
    return count;
}

void appendCounted(QByteArray &out, const QByteArray &text)
{
    // This is the inverse of readCountedBytes: an int32 length, then the bytes.
    appendInt32(out, int32_t(text.size()));
    out += text;
}

} // namespace

WordBase readPayload(const QByteArray &payload, const LoadProgress &progress, RawWordBase *stored)
{
    WordBase base;
    ByteReader stream(payload);

    report(progress, "Checking version of brivela.dat...");
    const int32_t version = stream.readInt32();
    // A newer version means the program is outdated, and an older one means the base is. Only an
    // exact match goes on.
    if (version > FormatVersion)
        throw LoadError(QStringLiteral("Исполняемый файл устарел. Необходимо скачать новую версию программы."));
    if (version < FormatVersion)
        throw LoadError(QStringLiteral("База слов brivela.dat устарела. Необходимо скачать новую версию."));
    base.FEdition = stream.readInt32();
    if (stored)
        stored->edition = base.FEdition;

    report(progress, "Loading words...");
    // The dictionary's own loader finds where its section ends. The start position lets the raw
    // section be sliced out afterwards.
    const qsizetype sectionStart = stream.pos();
    base.FDictionary.LoadFromStream(stream);
    if (stored)
        stored->dictionary = payload.sliced(sectionStart, stream.pos() - sectionStart);

    for (int g = 0; g < GuideCount; ++g) {
        // For example, guide 0 reports "Loading smileys...".
        report(progress, QStringLiteral("Loading %1...").arg(QLatin1StringView(GuideNames[size_t(g)])));
        guideOf(base, Guide(g)).setText(readCounted(stream, stored ? &stored->guides[size_t(g)] : nullptr));
    }

    report(progress, "Loading anecdotes...");
    base.FAnecdoteCount
        = readRecords(stream, MinAnecdoteBytes, base.FAnecdotes, stored ? &stored->anecdotes : nullptr,
                      [&](QByteArray &anecdote, QByteArray *keep) { anecdote = readCounted(stream, keep); });

    report(progress, "Loading banners...");
    base.FBannerCount = readRecords(stream, MinBannerBytes, base.FBanners, stored ? &stored->banners : nullptr,
                                    [&](TBanner &banner, RawBanner *keep) { banner.LoadFromStream(stream, keep); });

    report(progress, "Loading refused words...");
    base.FRefusedWords.setText(readCounted(stream, stored ? &stored->refused : nullptr));
    // Whatever follows the refused words is ignored by the loader but kept here. It is empty when
    // the stream is at its end.
    if (stored)
        stored->trailing = payload.sliced(stream.pos());
    return base;
}

QByteArray writePayload(const RawWordBase &base)
{
    QByteArray out;
    // The current version is written, not a stored one. readPayload accepts only that version
    // anyway.
    appendInt32(out, FormatVersion);
    appendInt32(out, base.edition);
    // The dictionary has no length prefix, since its reader finds its own end.
    out += base.dictionary;
    for (const QByteArray &guide : base.guides)
        appendCounted(out, guide);
    appendInt32(out, int32_t(base.anecdotes.size()));
    for (const QByteArray &anecdote : base.anecdotes)
        appendCounted(out, anecdote);
    appendInt32(out, int32_t(base.banners.size()));
    for (const RawBanner &banner : base.banners) {
        appendCounted(out, banner.image);
        appendCounted(out, banner.hint);
        appendCounted(out, banner.link);
    }
    appendCounted(out, base.refused);
    out += base.trailing;
    return out;
}
