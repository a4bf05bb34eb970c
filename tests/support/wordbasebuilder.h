#pragma once

// Builds word base payloads and files byte by byte for the tests, so each
// fixture shows exactly the bytes it is about. The bytes are laid out here,
// apart from the writer under test; only the marks are the format's own.

#include "dict/littleendian.h"
#include "dict/sectionformat.h"
#include "wordbase/container.h"
#include "wordbase/payload.h"

#include <QByteArray>
#include <QList>
#include <QPair>

#include <cstdint>
#include <initializer_list>

namespace testbase {

// The smallest GIF: one transparent pixel.
inline QByteArray tinyGif()
{
    static const unsigned char bytes[]
        = {'G',  'I',  'F',  '8',  '9',  'a',  0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00,
           0x00, 0xff, 0xff, 0xff, 0x21, 0xf9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00,
           0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};
    return QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes);
}

// The one-pixel GIF with its screen and its frame declaring width x height.
inline QByteArray gifOfSize(int width, int height)
{
    QByteArray gif = tinyGif();
    for (int at : {6, 32}) { // logical screen, then the image descriptor
        gif[at] = char(width & 0xff), gif[at + 1] = char(width >> 8);
        gif[at + 2] = char(height & 0xff), gif[at + 3] = char(height >> 8);
    }
    return gif;
}

// A little-endian int32.
inline QByteArray int32(int32_t value)
{
    QByteArray out;
    littleendian::appendInt32(out, value);
    return out;
}

inline QByteArray counted(const QByteArray &text) { return int32(int32_t(text.size())) + text; }

// A link element: the mark, the word id, the text, the mark.
inline QByteArray linkTo(int32_t wordId, const QByteArray &text)
{
    return sectionformat::LinkMark + int32(wordId) + text + sectionformat::LinkMark;
}

// A headword record: description index, caption, NUL.
inline QByteArray headword(int32_t descIndex, const QByteArray &caption)
{
    return int32(descIndex) + caption + char(sectionformat::EndOfCaption);
}

// A dictionary section from whole description byte strings (each ending in NUL)
// and headword records.
inline QByteArray section(std::initializer_list<QByteArray> descriptions, std::initializer_list<QByteArray> headwords)
{
    QByteArray out = int32(int32_t(descriptions.size()));
    for (const QByteArray &d : descriptions)
        out += d;
    out += int32(int32_t(headwords.size()));
    for (const QByteArray &h : headwords)
        out += h;
    return out;
}

// The same from headwords given as (description index, caption).
inline QByteArray section(const QList<QByteArray> &descriptions, const QList<QPair<int32_t, QByteArray>> &words)
{
    QByteArray out = int32(int32_t(descriptions.size()));
    for (const QByteArray &d : descriptions)
        out += d;
    out += int32(int32_t(words.size()));
    for (const auto &w : words)
        out += headword(w.first, w.second);
    return out;
}

struct Banner {
    QByteArray image = tinyGif();
    QByteArray hint;
    QByteArray link;
};

// A whole payload, field by field, every counted text as stored; the defaults
// make a small valid base.
struct Payload {
    int32_t version = payloadformat::FormatVersion;
    int32_t edition = 7;
    QByteArray dictionary = section({QByteArray("\x01"
                                                "abc\0",
                                                5)},
                                    {{0, "\xC0\xE1\xE2"}});
    QByteArray smileys = ":-)\tsmile";
    QByteArray acronyms;
    QByteArray users;
    QByteArray extensions;
    QList<QByteArray> anecdotes = {"one", "two"};
    QList<Banner> banners = {Banner {tinyGif(), "hint", "https://brivela.example/"}};
    QByteArray refused = "bad";
    QByteArray trailing; // after the last field

    QByteArray bytes() const
    {
        QByteArray out = int32(version) + int32(edition) + dictionary + counted(smileys) + counted(acronyms)
                         + counted(users) + counted(extensions) + int32(int32_t(anecdotes.size()));
        for (const QByteArray &a : anecdotes)
            out += counted(a);
        out += int32(int32_t(banners.size()));
        for (const Banner &b : banners)
            out += counted(b.image) + counted(b.hint) + counted(b.link);
        return out + counted(refused) + trailing;
    }

    QByteArray file() const { return container::sealPayload(bytes()); }

    // A payload whose every section is empty.
    static Payload empty()
    {
        Payload p;
        p.dictionary = section({}, {});
        p.smileys.clear();
        p.anecdotes.clear();
        p.banners.clear();
        p.refused.clear();
        return p;
    }
};

// A payload in Cyrillic with every guide filled, as a real word base has them.
inline Payload samplePayload()
{
    Payload p;
    p.edition = 1;
    p.dictionary = section({QByteArray("\x01\xD1\xEB\xEE\xE2\xEE", 6) + '\0'}, {headword(0, "\xD1|\xEB\xEE\xE2\xEE")});
    p.smileys = ":-)\t\xD3\xEB\xFB\xE1\xEA\xE0\r\n";
    p.acronyms = "AFK\tAway\r\n";
    p.users = "\xD7\xE0\xE9\xED\xE8\xEA\r\n";
    p.extensions = "7z\t\xC0\xF0\xF5\xE8\xE2\t7-Zip\r\n";
    p.anecdotes = {"\xCE\xE4\xED\xE0\xE6\xE4\xFB\r\n\xE0\xE4\xEC\xE8\xED"};
    p.refused = "\xEF\xF0\xE5\xE2\xE5\xE4\r\n";
    return p;
}

} // namespace testbase
