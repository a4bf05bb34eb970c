/*
 * Builds a dictd database from the word base: CardWalk writes each card's article through the
 * dictd format into a DictzipWriter, and each named headword gets an index entry pointing at its
 * card's article. `entries` and `dict` grow together, so each entry's offset is the uncompressed
 * size of `dict` just before its text is appended. The info entries come first and the alphabet
 * entry last, because the alphabet is built from every key gathered before it. Sorting and writing
 * the index wait until all entries exist, and the .dict.dz is returned as a file that is deflated
 * as it is written.
 */
#include "interop/dictdexport.h"

#include "interop/cardtext.h"
#include "interop/dictzip.h"
#include "text/bytehead.h"
#include "text/cp1251.h"
#include "wordbase/wordbase.h"

#include <QStringView>

#include <algorithm>
#include <array>
#include <memory>

namespace {

// `offset` and `size` count bytes in the uncompressed text of brivela.dict.dz, not in the
// compressed file.
struct IndexEntry {
    QByteArray key;
    QByteArray name; // the headword as written; empty when the key is it
    uint64_t offset;
    uint64_t size;
};

} // namespace

// Takes six bits at a time from the low end and prepends each digit: 64 gives "A" and then "B", so
// the result is "BA". The do-while makes 0 give "A" rather than nothing.
QByteArray dictdNumber(uint64_t value)
{
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    QByteArray out;
    do {
        out.prepend(kDigits[value & 63]);
        value >>= 6;
    } while (value > 0);
    return out;
}

namespace {

// QString holds UTF-16, so a code point above U+FFFF is written as a surrogate pair.
void appendUcs4(QString &out, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        out += QChar(QChar::highSurrogate(c));
        out += QChar(QChar::lowSurrogate(c));
    } else {
        out += QChar(char16_t(c));
    }
}

} // namespace

QString dictdKey(const QString &name)
{
    QString key;
    // Going through UCS-4 tests a letter outside the BMP as one code point. Punctuation is
    // dropped, so "Баг-2" becomes "баг2".
    for (const char32_t c : name.toUcs4()) {
        if (QChar::isSpace(c))
            key += QChar(u' ');
        else if (QChar::isLetterOrNumber(c))
            appendUcs4(key, QChar::toLower(c));
    }
    return key;
}

QString dictdText(const QString &text)
{
    QString out = text;
    // Each code unit is replaced one for one, so the text keeps its length.
    for (QChar &c : out) {
        if (c == u'{')
            c = u'(';
        else if (c == u'}')
            c = u')';
        else if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0))
            c = u' ';
    }
    return out;
}

QString dictdLink(const QString &text, const QString &target)
{
    const QString shown = dictdText(text);
    if (target.isEmpty() || shown.trimmed().isEmpty())
        return shown;
    // The trimmed shown text is compared with the raw target. A link "Баг" to "баг" gives "{Баг}";
    // a link "глюк" to "баг" gives "глюк ({баг})".
    if (shown.trimmed().compare(target, Qt::CaseInsensitive) == 0)
        return u'{' + shown + u'}';
    return shown + QStringLiteral(" ({") + dictdText(target) + QStringLiteral("})");
}

namespace {

// dictdLink on Windows-1251 bytes: the comparison of the link's text with its
// headword goes through tables of each character's case-folded form.
class DictdFormat : public CardFormat
{
public:
    // Every table entry comes from dictdText applied to one decoded byte, so this override matches
    // dictdLink byte by byte.
    DictdFormat() : CardFormat(dictdText, " ", "    ", "\n")
    {
        for (int b = 0; b < 256; ++b) {
            const QChar c = charFromCp1251(char(b));
            const QChar shown = dictdText(QString(c)).at(0);
            m_blank[size_t(b)] = shown.isSpace();
            m_shownFolded[size_t(b)] = shown.toCaseFolded().unicode();
            m_folded[size_t(b)] = c.toCaseFolded().unicode();
        }
    }

    void link(ByteWriter &out, QByteArrayView text, QByteArrayView target) const override
    {
        qsizetype begin = 0;
        qsizetype end = text.size();
        // A byte counts as blank when its shown form is whitespace, so tab or control bytes at the
        // ends are trimmed just as trimmed() trims them after dictdText.
        while (begin < end && m_blank[uchar(text[begin])])
            ++begin;
        while (end > begin && m_blank[uchar(text[end - 1])])
            --end;
        if (target.isEmpty() || begin == end) {
            this->text(out, text);
            return;
        }
        const QByteArrayView shown = text.sliced(begin, end - begin);
        // The four-iterator std::equal also fails when the lengths differ.
        const bool named = std::equal(shown.begin(), shown.end(), target.begin(), target.end(),
                                      [&](char a, char b) { return m_shownFolded[uchar(a)] == m_folded[uchar(b)]; });
        if (named) {
            // The braces go out raw; braces inside the text are turned into parentheses by
            // this->text.
            out.append("{");
            this->text(out, text);
            out.append("}");
        } else {
            this->text(out, text);
            out.append(" ({");
            this->text(out, target);
            out.append("})");
        }
    }

private:
    std::array<bool, 256> m_blank {}; // in the text as shown
    std::array<char16_t, 256> m_shownFolded {}; // the text as shown, case-folded
    std::array<char16_t, 256> m_folded {}; // the headword, case-folded
};

} // namespace

const CardFormat &dictdFormat()
{
    // The function-local static is built once, and its initialisation is thread-safe. That matters
    // because `write` uses the format on several threads.
    static const DictdFormat format;
    return format;
}

ExportedFiles exportDictd(const WordBase &base, const ProgressReport &progress)
{
    const TDictionary &dictionary = base.FDictionary;
    const CardWalk walk(dictionary);
    const CardFormat &format = dictdFormat();

    // The pointer is shared because the lambda that writes brivela.dict.dz keeps `dict` alive
    // after this function returns.
    const auto dict = std::make_shared<DictzipWriter>();
    std::vector<IndexEntry> entries;
    const auto add = [&](const QByteArray &key, const QByteArray &name, const QByteArray &text) {
        entries.push_back({key, name, uint64_t(dict->size()), uint64_t(text.size())});
        dict->append(text);
    };
    // What dictd shows for SHOW DB, SHOW INFO and its clients' database lists.
    // The flag entries are looked up as written, the others as search keys.
    add("00-database-utf8", QByteArray(), "00-database-utf8\n");
    add("00databaseshort", "00-database-short", "00-database-short\n    Brivela: Russian computer slang\n");
    add("00databaseurl", "00-database-url", "00-database-url\n    https://quennic.example/\n");
    add("00databaseinfo", "00-database-info",
        QStringLiteral("00-database-info\n    Brivela, edition %1: a dictionary of Russian computer slang.\n"
                       "    Written by brivela-base export-dictd from the word base. Its guides,\n"
                       "    anecdotes and banners are not part of this database.\n")
            .arg(base.FEdition)
            .toUtf8());

    ExportedFiles result;
    int unsearchable = 0;
    // forEachArticle runs this on several threads, and it only reads `walk` and `format`.
    const auto write = [&](QByteArray &text, int32_t d, const std::vector<CardHeadword> &headwords) {
        writeCard(text, walk, d, headwords, format);
    };
    const auto [unused, unnamed] = walk.forEachArticle(
        progress, write,
        [&](int32_t, const std::vector<CardHeadword> &headwords, QByteArrayView article, const QByteArray &stretch) {
            // The offset is taken before the append, and every headword of the card gets the same
            // offset and size.
            const auto offset = uint64_t(dict->size()), size = uint64_t(article.size());
            dict->append(article, stretch);
            for (const CardHeadword &h : headwords) {
                const QString key = dictdKey(h.name);
                // A name such as "+ +" gives the key " ", which holds no letter, so it is counted
                // and skipped.
                if (key.trimmed().isEmpty()) {
                    ++unsearchable;
                    continue;
                }
                // The name column stays empty when the key already is the written name, as with
                // "баг".
                entries.push_back({key.toUtf8(), key == h.name ? QByteArray() : h.name.toUtf8(), offset, size});
            }
        });
    // Letters dictd's lev strategy tries in place of each letter; without
    // them it tries ASCII letters only. In code point order, which is the
    // order of their UTF-8 bytes.
    std::vector<bool> letters(0x110000);
    // Each value from toUcs4 is below 0x110000, so it stays within `letters`.
    for (const IndexEntry &e : entries)
        for (const char32_t c : QString::fromUtf8(e.key).toUcs4())
            letters[c] = true;
    // Blanks are kept in keys, but a blank is not a letter to try in place of others.
    letters[U' '] = false;
    QString alphabetText;
    for (char32_t c = 0; c < letters.size(); ++c)
        if (letters[c])
            appendUcs4(alphabetText, c);
    // Appended after every article, so its offset follows the last article's text.
    const QByteArray alphabet = alphabetText.toUtf8() + '\n';
    entries.push_back(
        {"00databasealphabet", "00-database-alphabet", uint64_t(dict->size()), uint64_t(alphabet.size())});
    dict->append(alphabet);
    // Byte order of the keys, as dictd's search compares them; equal keys by
    // name, then card order.
    const std::vector<uint32_t> order = orderByBytes(
        uint32_t(entries.size()), [&](uint32_t i) { return QByteArrayView(entries[i].key); },
        [&](uint32_t i, uint32_t j) {
            if (entries[i].name != entries[j].name)
                return lessBytes(entries[i].name, entries[j].name);
            // Entry indices follow insertion order (info entries, then cards), so the index comes
            // out the same on every run.
            return i < j;
        });
    QByteArray index;
    for (const uint32_t i : order) {
        const IndexEntry &e = entries[i];
        // Each index line is the key, the offset and the size, all separated by tabs, plus the
        // written name when there is one.
        index += e.key + '\t' + dictdNumber(e.offset) + '\t' + dictdNumber(e.size);
        if (!e.name.isEmpty())
            index += '\t' + e.name;
        index += '\n';
    }

    // The articles' file last: its chunks are still being deflated while
    // the index is written.
    result.files.push_back(ExportedFile::of(QStringLiteral("brivela.index"), index));
    result.files.push_back(
        {QStringLiteral("brivela.dict.dz"), [dict](QIODevice &out, QStringList &) { dict->finish(out); }});
    // Three counts come from here: cards with no named headword, headwords whose name is empty,
    // and keys without a letter or digit.
    noteLeftOut(base, QStringLiteral("the dictd database"), result.notes);
    if (unused > 0)
        result.notes += QStringLiteral("%1 descriptions that no headword uses: left out").arg(unused);
    if (unnamed > 0)
        result.notes += QStringLiteral("%1 headwords with an empty caption: left out").arg(unnamed);
    if (unsearchable > 0)
        result.notes += QStringLiteral("%1 headwords without a letter or digit, which dictd cannot look up: left out")
                            .arg(unsearchable);
    return result;
}
