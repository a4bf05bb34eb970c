#include "interop/stardictexport.h"

#include "interop/cardtext.h"
#include "interop/dictzip.h"
#include "text/bytehead.h"
#include "wordbase/wordbase.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// StarDict's readers refuse an index word of 256 bytes or more.
constexpr qsizetype kMaxWordBytes = 255;

// The date line of the .ifo: fixed, so that an export gives the same bytes
// whenever it runs; the edition is in the description.
const QString kIfoDate = QStringLiteral("2026.01.01");

// Only A to Z change, so the bytes of UTF-8 letters above ASCII keep their case; 'Q' (0x51) gives
// 'q' (0x71).
int asciiLower(uchar c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// A name within the index's limit, cut at a character boundary.
QByteArray indexWord(const QString &name, int &cut)
{
    QByteArray word = name.toUtf8();
    if (word.size() <= kMaxWordBytes)
        return word;
    // Counted once for each name that is cut, whether it is an index word or a synonym.
    ++cut;
    qsizetype end = kMaxWordBytes;
    // Steps back over continuation bytes (10xxxxxx) from byte 255, so the cut never splits a
    // letter. If a two-byte letter starts at byte 254, end stops at 254 and 254 bytes are kept. If
    // byte 255 is ASCII or a lead byte, exactly 255 bytes are kept.
    while (end > 0 && (uchar(word[end]) & 0xC0) == 0x80)
        --end;
    return word.left(end);
}

// One .idx or .syn line. For a synonym, target holds the card number until the .syn is written,
// and size stays 0.
struct Entry {
    QByteArray word;
    qsizetype order; // card order, so that equal words keep it
    uint32_t target; // .idx: offset into .dict; .syn: the card's index entry
    uint32_t size;
    QByteArray folded = {}; // the word with ASCII letters in lower case, for sorting
};

// starDictLess, then card order, with each word folded once rather than at
// every comparison: the folded words' byte order is starDictLess's first
// rule, and words folded alike go by starDictLess itself.
void sortEntries(std::vector<Entry> &entries)
{
    for (Entry &e : entries) {
        e.folded = e.word;
        for (char &c : e.folded)
            c = char(asciiLower(uchar(c)));
    }
    // Sorts the indices by their folded bytes; the second function settles folded ties.
    const std::vector<uint32_t> order = orderByBytes(
        uint32_t(entries.size()), [&](uint32_t i) { return QByteArrayView(entries[i].folded); },
        [&](uint32_t i, uint32_t j) {
            const Entry &a = entries[i], &b = entries[j];
            // Different words that fold alike go by starDictLess. Identical words keep their
            // insertion order, so the sort is stable.
            return a.word != b.word ? starDictLess(a.word, b.word) : a.order < b.order;
        });
    std::vector<Entry> sorted;
    sorted.reserve(entries.size());
    // Entries are moved rather than copied, and the emptied originals are dropped by the swap.
    for (const uint32_t i : order)
        sorted.push_back(std::move(entries[i]));
    entries.swap(sorted);
}

void putBe32(QByteArray &out, uint32_t v)
{
    char bytes[4];
    // StarDict stores the 32-bit offsets and sizes of .idx and .syn big-endian.
    qToBigEndian(v, bytes);
    out.append(bytes, 4);
}

// Works on a copy, so `name` is left unchanged.
QString yoToYe(const QString &name) { return QString(name).replace(u'ё', u'е').replace(u'Ё', u'Е'); }

} // namespace

// "ab" sorts before "ABC" because they agree when folded and the shorter comes first. "Apple" and
// "apple" fold alike and have the same size, so lessBytes on the raw bytes decides between them.
bool starDictLess(QByteArrayView a, QByteArrayView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int ca = asciiLower(uchar(a[i]));
        const int cb = asciiLower(uchar(b[i]));
        if (ca != cb)
            return ca < cb;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return lessBytes(a, b);
}

// Escapes the three HTML specials and turns C0 and C1 control characters into spaces, so "a<b\n"
// becomes "a&lt;b ".
QString starDictText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'&')
            out += QStringLiteral("&amp;");
        else if (c == u'<')
            out += QStringLiteral("&lt;");
        else if (c == u'>')
            out += QStringLiteral("&gt;");
        else if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0))
            out += u' ';
        else
            out += c;
    }
    return out;
}

namespace {

// A headword as the address of a link, bword:// left out.
QString bwordAddress(const QString &target)
{
    static const char16_t kHex[] = u"0123456789ABCDEF";
    QString out;
    out.reserve(3 * target.size());
    for (const QChar c : target) {
        const char16_t u = c.unicode();
        // Units of 0x80 and above, such as Cyrillic letters, are kept as they are. Every other
        // unit is below 0x80, so u >> 4 is at most 7 and stays inside kHex. A space gives "%20"
        // and '/' gives "%2F".
        const bool plain = u >= 0x80 || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
                           || u == '-' || u == '.' || u == '_' || u == '~';
        if (plain) {
            out += c;
        } else {
            out += u'%';
            out += QChar(kHex[u >> 4]);
            out += QChar(kHex[u & 15]);
        }
    }
    return out;
}

class StarDictFormat : public CardFormat
{
public:
    StarDictFormat()
        : CardFormat(starDictText, " ", "&#160;&#160;&#160;&#160;", "<br>"),
          m_address(bwordAddress, ByteTable::Input::Ansi)
    {
    }

    void link(ByteWriter &out, QByteArrayView text, QByteArrayView target) const override
    {
        // An empty target gives plain escaped text with no anchor, just as starDictLink does.
        if (target.isEmpty())
            return this->text(out, text);
        out.append("<a href=\"bword://");
        m_address.append(out, target);
        out.append("\">");
        this->text(out, text);
        out.append("</a>");
    }

private:
    ByteTable m_address;
};

} // namespace

QString starDictLink(const QString &text, const QString &target)
{
    if (target.isEmpty())
        return starDictText(text);
    return QStringLiteral("<a href=\"bword://") + bwordAddress(target) + QStringLiteral("\">") + starDictText(text)
           + QStringLiteral("</a>");
}

const CardFormat &starDictFormat()
{
    static const StarDictFormat format;
    return format;
}

// HTML readers collapse runs of spaces and a space after <br>. Only the article starting at `from`
// is changed: "a  b" becomes "a &#160;b". The scan also flags any space after "r>", not only after
// "<br>"; in that case the replace finds nothing and leaves the text as it was.
void keepBlanks(QByteArray &html, qsizetype from)
{
    // Most articles have neither. The look at every byte has no branch, so
    // that the compiler makes it a loop over many bytes at once.
    const QByteArrayView article = QByteArrayView(html).sliced(from);
    const auto *a = reinterpret_cast<const uchar *>(article.data());
    const qsizetype n = article.size();
    unsigned found = n >= 2 && a[0] == ' ' && a[1] == ' ';
    for (qsizetype i = 2; i < n; ++i)
        found |= unsigned(a[i] == ' ')
                 & (unsigned(a[i - 1] == ' ') | (unsigned(a[i - 1] == '>') & unsigned(a[i - 2] == 'r')));
    if (!found)
        return;
    QByteArray kept = article.toByteArray();
    kept.replace("  ", " &#160;").replace("<br> ", "<br>&#160;");
    // The replaced text is longer, so the article is cut off and appended again rather than edited
    // in place.
    html.truncate(from);
    html += kept;
}

ExportedFiles exportStarDict(const WordBase &base, const ProgressReport &progress)
{
    const TDictionary &dictionary = base.FDictionary;
    const CardWalk walk(dictionary);
    const CardFormat &format = starDictFormat();

    ExportedFiles result;
    const auto dict = std::make_shared<DictzipWriter>();
    std::vector<Entry> words;
    std::vector<Entry> synonyms;
    int cut = 0;
    // Only the card just written is scanned by keepBlanks, so earlier cards are never looked at
    // again.
    const auto write = [&](QByteArray &text, int32_t d, const std::vector<CardHeadword> &headwords) {
        const qsizetype start = text.size();
        writeCard(text, walk, d, headwords, format);
        keepBlanks(text, start);
    };
    const auto [unused, unnamed] = walk.forEachArticle(
        progress, write,
        [&](int32_t, const std::vector<CardHeadword> &headwords, QByteArrayView article, const QByteArray &stretch) {
            // Taken before the append, so this is where the article starts in the uncompressed
            // .dict.
            const qint64 offset = dict->size();
            dict->append(article, stretch);
            // The number of cards before this one, which is both this card's index and its sort
            // tie-breaker.
            const uint32_t card = uint32_t(words.size());
            words.push_back(
                {indexWord(headwords.front().name, cut), qsizetype(card), uint32_t(offset), uint32_t(article.size())});
            QStringList others;
            // With headwords "ёлка" and "елка", others is "елка" twice; after duplicates are
            // removed, one synonym is left. A card whose only headword has no ё returns with no
            // synonyms.
            for (size_t i = 0; i < headwords.size(); ++i) {
                const QString &name = headwords[i].name;
                if (i > 0)
                    others += name;
                if (name.contains(u'ё') || name.contains(u'Ё'))
                    others += yoToYe(name);
            }
            if (others.isEmpty())
                return;
            others.removeDuplicates();
            // A synonym equal to the card's own index word would only repeat the .idx line.
            others.removeAll(headwords.front().name);
            for (const QString &other : others)
                synonyms.push_back({indexWord(other, cut), qsizetype(synonyms.size()), card, 0});
        });
    // The .idx holds 32-bit offsets, so a .dict above this size could not be addressed.
    if (dict->size() > 0xFFFFFFFFLL)
        throw std::length_error("the articles exceed StarDict's 4 GB");

    // The .syn points at the position of its card's word in the sorted .idx.
    sortEntries(words);
    std::vector<uint32_t> position(words.size());
    for (size_t i = 0; i < words.size(); ++i)
        position[size_t(words[i].order)] = uint32_t(i);
    QByteArray idx;
    for (const Entry &e : words) {
        idx += e.word;
        idx += '\0';
        putBe32(idx, e.target);
        putBe32(idx, e.size);
    }
    // Sorted after position is built; here order is each synonym's own insertion index.
    sortEntries(synonyms);
    QByteArray syn;
    for (const Entry &e : synonyms) {
        syn += e.word;
        syn += '\0';
        putBe32(syn, position[e.target]);
    }

    QString ifo = QStringLiteral("StarDict's dict ifo file\nversion=2.4.2\n");
    ifo += QStringLiteral("bookname=Brivela\n");
    ifo += QStringLiteral("wordcount=%1\n").arg(words.size());
    ifo += QStringLiteral("synwordcount=%1\n").arg(synonyms.size());
    // Must equal the byte size of the .idx just built.
    ifo += QStringLiteral("idxfilesize=%1\n").arg(idx.size());
    ifo += QStringLiteral("description=Russian computer slang, edition %1.\n").arg(base.FEdition);
    ifo += QStringLiteral("date=%1\n").arg(kIfoDate);
    // Marks every article as HTML, which is the form writeCard produces through starDictFormat.
    ifo += QStringLiteral("sametypesequence=h\n");

    // The articles' file last: its chunks are still being deflated while
    // the others are written.
    result.files.push_back(ExportedFile::of(QStringLiteral("brivela.ifo"), ifo.toUtf8()));
    result.files.push_back(ExportedFile::of(QStringLiteral("brivela.idx"), idx));
    result.files.push_back(ExportedFile::of(QStringLiteral("brivela.syn"), syn));
    // The shared pointer keeps the DictzipWriter alive after this function returns, until its file
    // is written.
    result.files.push_back(
        {QStringLiteral("brivela.dict.dz"), [dict](QIODevice &out, QStringList &) { dict->finish(out); }});

    noteLeftOut(base, QStringLiteral("StarDict"), result.notes);
    if (unused > 0)
        result.notes += QStringLiteral("%1 descriptions that no headword uses: left out").arg(unused);
    if (unnamed > 0)
        result.notes += QStringLiteral("%1 headwords with an empty caption: left out").arg(unnamed);
    // This count includes synonyms that were cut as well as index words.
    if (cut > 0)
        result.notes += QStringLiteral("%1 headwords longer than StarDict's 255 bytes: cut short").arg(cut);
    return result;
}
