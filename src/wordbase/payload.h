#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QString;
struct WordBase;

// The plain payload of a word base, the one place that knows its order: the
// int32 format version, the int32 edition, the dictionary section
// (dict/sectionformat.h), the four guides as counted texts, the int32 anecdote
// count and as many counted texts, the int32 banner count and as many banner
// records (a counted image, hint and link), the refused words as a counted
// text. A counted text is an int32 length and that many bytes. Bytes after the
// refused words are ignored by the loader.
namespace payloadformat {

inline constexpr int32_t FormatVersion = 1;
inline constexpr int GuideCount = 4;
// The guides in payload order, and the name each goes by: in the load's
// progress texts, and as its source file and manifest key.
enum Guide { Smileys, Acronyms, Users, Extensions };
inline constexpr std::array<const char *, GuideCount> GuideNames = {"smileys", "acronyms", "users", "extensions"};
// Smallest encodings, against which a count is checked before anything is
// allocated for it: an anecdote is at least its length, a banner its three.
inline constexpr int MinAnecdoteBytes = 4;
inline constexpr int MinBannerBytes = 12;

} // namespace payloadformat

// One banner record as stored.
struct RawBanner {
    QByteArray image;
    QByteArray hint; // counted text, every stored byte
    QByteArray link; // counted text, every stored byte
};

// The payload field by field, every byte as stored. The loader cuts counted
// texts at a zero byte and drops what follows the last field; this keeps all
// of it, so that a payload splits and assembles back unchanged.
struct RawWordBase {
    int32_t edition = 0;
    QByteArray dictionary; // the whole dictionary section
    std::array<QByteArray, payloadformat::GuideCount> guides;
    std::vector<QByteArray> anecdotes;
    std::vector<RawBanner> banners;
    QByteArray refused;
    QByteArray trailing; // bytes after the refused words
};

// Reports each step of the load as it starts.
using LoadProgress = std::function<void(const QString &text)>;

// Reads a deciphered payload (format version onwards), reporting each step's
// progress text. When `stored` is given it also receives every field as
// stored. Throws LoadError with the message to show on data that breaks the
// format.
// The dictionary keeps sharing the payload's array rather than copying its
// section.
WordBase readPayload(const QByteArray &payload, const LoadProgress &progress = {}, RawWordBase *stored = nullptr);

// The plain payload of the fields (the current format version): the inverse of
// the stored fields that readPayload gives.
QByteArray writePayload(const RawWordBase &base);
