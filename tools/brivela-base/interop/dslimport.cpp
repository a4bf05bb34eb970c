/*
 * Turns the bytes of a DSL dictionary into the files of a source folder. decodeDsl finds the text
 * encoding, then Reader walks the text line by line: header lines set the name and languages, runs
 * of unindented lines become the headwords of a Card, and indented lines become its body of text
 * and link pieces. Every character is fitted to Windows-1251 on the way in, and sub-cards opened
 * by "@" are stored as cards of their own just after their main card. Writer groups the kept cards
 * by the letter tab of their first headword, writes them in the source syntax, and turns links
 * into references by search key. importDsl joins these steps; importDslToFolder also checks that
 * the result compiles before moving it into place. Fatal problems throw SourceError, and
 * everything else goes into the result's warnings.
 */
#include "interop/dslimport.h"

#include "compiler.h"
#include "dict/caption.h"
#include "dict/dictionary.h"
#include "dict/search.h"
#include "searchorder.h"
#include "sourcelayout.h"
#include "sourcetext.h"
#include "text/cp1251.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <bitset>
#include <map>
#include <optional>

namespace {

// More optional parts than this on one headword are not expanded: each one
// doubles the variants.
constexpr int kMaxOptionalParts = 6;

// A file of cards is cut after about this many characters, far below the
// size limit of a source file.
constexpr qsizetype kCardFileSize = 1024 * 1024;

// The mark that captions put before a stressed letter. Headword variants carry it in that place
// from reading through to writing.
const QChar kStress = QLatin1Char(caption::StressMark);

// ---- Characters: what Windows-1251 holds, and the nearest form of what it does not.

class CharFitter
{
public:
    // m_holds is built by decoding each byte from 0x20 up. A byte that decodes to U+FFFD has no
    // character in the code page and is not held, and neither is 0x7F. m_file and m_warnings are
    // references, so the strings passed in must outlive the fitter.
    CharFitter(const QString &file, QStringList &warnings) : m_file(file), m_warnings(warnings)
    {
        // Starting at 0x20 means control characters count as not held. Tab is the only one let
        // through, set just below.
        for (int b = 0x20; b < 256; ++b) {
            const char byte = char(b);
            const QChar c = fromCp1251(QByteArrayView(&byte, 1)).at(0);
            if (c.unicode() != 0xFFFD && b != 0x7F)
                m_holds.set(c.unicode());
        }
        m_holds.set(u'\t');
    }

    // The text with every character Windows-1251 cannot hold replaced by its
    // nearest readable form, or by '?' and a warning the first time it is met.
    QString fit(const QString &text, int line)
    {
        // Fast path: when every character is held, the text is returned as it is and no new string
        // is built.
        qsizetype i = 0;
        while (i < text.size() && m_holds.test(text.at(i).unicode()))
            ++i;
        if (i == text.size())
            return text;
        QString out = text.left(i);
        while (i < text.size()) {
            const QChar c = text.at(i);
            if (m_holds.test(c.unicode())) {
                out += c;
                ++i;
                continue;
            }
            char32_t code = c.unicode();
            qsizetype width = 1;
            // A surrogate pair is joined into one code point, so a character outside the BMP gets
            // a single replacement and a single warning. A lone surrogate goes to nearest() as its
            // own code unit.
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                code = QChar::surrogateToUcs4(c, text.at(i + 1));
                width = 2;
            }
            // nearest() may return an empty string (zero-width characters vanish), one character,
            // or several, as with U+2025, which becomes "..".
            out += nearest(code, line);
            i += width;
        }
        return out;
    }

private:
    QString nearest(char32_t code, int line)
    {
        // Forms from this table are returned as they stand; they are not checked against m_holds.
        static const QHash<char32_t, QString> forms = {
            {0x2018, QStringLiteral("'")},
            {0x201B, QStringLiteral("'")},
            {0x2032, QStringLiteral("'")},
            {0x00B4, QStringLiteral("'")},
            {0x02BC, QStringLiteral("'")},
            {0x2035, QStringLiteral("'")},
            {0x201F, QStringLiteral("\"")},
            {0x2033, QStringLiteral("\"")},
            {0x2036, QStringLiteral("\"")},
            {0x2010, QStringLiteral("-")},
            {0x2011, QStringLiteral("-")},
            {0x2043, QStringLiteral("-")},
            {0x2212, QStringLiteral("-")},
            {0x2012, QStringLiteral("\u2013")},
            {0x2015, QStringLiteral("\u2014")},
            {0x2E3A, QStringLiteral("\u2014")},
            {0x202F, QStringLiteral("\u00A0")},
            {0x2007, QStringLiteral("\u00A0")},
            {0x2060, QString()},
            {0x200B, QString()},
            {0x200C, QString()},
            {0x200D, QString()},
            {0xFEFF, QString()},
            {0x00AD, QStringLiteral("\u00AD")},
            {0x2024, QStringLiteral(".")},
            {0x2025, QStringLiteral("..")},
            {0x2027, QStringLiteral("\u00B7")},
        };
        const auto known = forms.constFind(code);
        if (known != forms.cend())
            return *known;
        // Accented Latin letters, ligatures, wide forms, other spaces: their
        // compatibility decomposition without the combining marks.
        QString decomposed = QString::fromUcs4(&code, 1).normalized(QString::NormalizationForm_KD);
        decomposed.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
        // The decomposition is used only when something is left and every character of it can be
        // held. Otherwise the character becomes '?'.
        if (!decomposed.isEmpty()
            && std::all_of(decomposed.cbegin(), decomposed.cend(), [&](QChar c) { return m_holds.test(c.unicode()); }))
            return decomposed;
        // m_reported lives as long as the fitter, which is one per file. Each code point is
        // therefore reported once per file, and later occurrences are replaced silently.
        if (!m_reported.contains(code)) {
            m_reported.insert(code);
            m_warnings += QStringLiteral("%1:%2: the character %3 (U+%4) cannot be written in Windows-1251; "
                                         "it is replaced by ? here and wherever it appears")
                              .arg(m_file)
                              .arg(line)
                              .arg(code < 0x20 ? QStringLiteral("control") : QString::fromUcs4(&code, 1))
                              .arg(uint(code), 4, 16, QChar(u'0'));
        }
        return QStringLiteral("?");
    }

    // Borrowed from the constructor's caller.
    const QString &m_file;
    QStringList &m_warnings;
    // Indexed by UTF-16 code unit, so it covers the whole BMP. Surrogate units are never set.
    std::bitset<65536> m_holds;
    QSet<char32_t> m_reported;
};

// ---- Decoding the file.

int lineOfIndex(const QString &text, qsizetype index) { return int(text.left(index).count(u'\n')) + 1; }

[[noreturn]] void failFile(const QString &file, const QString &message) { throw SourceError(file, 0, 0, message); }
[[noreturn]] void failLine(const QString &file, int line, const QString &message)
{
    throw SourceError(file, line, 1, message);
}

// The code page a DSL header names (DSL's own names, or any name Qt knows).
QByteArray codecForCodePage(const QString &name)
{
    // DSL's own names come first. Any other name is passed on lower-cased as Latin-1 for
    // QStringDecoder to recognise, and the caller checks isValid().
    static const QHash<QString, QByteArray> names = {
        {QStringLiteral("cyrillic"), "windows-1251"},
        {QStringLiteral("latin"), "windows-1252"},
        {QStringLiteral("easterneuropean"), "windows-1250"},
        {QStringLiteral("greek"), "windows-1253"},
        {QStringLiteral("turkish"), "windows-1254"},
        {QStringLiteral("baltic"), "windows-1257"},
        {QStringLiteral("latin1"), "ISO-8859-1"},
        {QStringLiteral("1251"), "windows-1251"},
        {QStringLiteral("cp1251"), "windows-1251"},
        {QStringLiteral("1252"), "windows-1252"},
    };
    // Trimming and lower-casing make "Cyrillic " and "cyrillic" the same key.
    const QString key = name.trimmed().toLower();
    return names.value(key, key.toLatin1());
}

// The value of #SOURCE_CODE_PAGE in the header of a single-byte file.
std::optional<QString> declaredCodePage(const QByteArray &bytes)
{
    // The header is scanned as Latin-1, which maps every byte to one character, so the ASCII
    // directive matches whatever the code page is. Only the first 4096 bytes are searched.
    // MultilineOption lets ^ match at every line start, and the quotes are optional.
    static const QRegularExpression line(QStringLiteral("^#SOURCE_CODE_PAGE\\s+\"?([^\"\\r\\n]*)\"?"),
                                         QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = line.match(QString::fromLatin1(bytes.left(4096)));
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).trimmed();
}

QString decodeWith(QStringDecoder &decoder, QByteArrayView bytes, const QString &file, const QString &what)
{
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        const qsizetype bad = text.indexOf(QChar(QChar::ReplacementCharacter));
        failLine(file, bad < 0 ? 1 : lineOfIndex(text, bad), QStringLiteral("not valid %1").arg(what));
    }
    return text;
}

// The text of the file, by its byte order mark, its zero bytes (UTF-16
// without a mark), UTF-8 validity or the code page its header names.
QString decodeDsl(const QByteArray &bytes, const QString &file, QString &encoding, QStringList &warnings)
{
    // Shared by both UTF-16 byte orders, with or without a BOM. `skip` is the BOM's length. An odd
    // byte count or a lone surrogate makes the whole file fail, at the line of the first bad
    // place.
    auto utf16 = [&](QStringConverter::Encoding e, qsizetype skip, const QString &name) {
        encoding = name;
        const QByteArrayView body = QByteArrayView(bytes).sliced(skip);
        if (body.size() % 2 != 0)
            failFile(file, QStringLiteral("not valid %1: the file ends in half a character").arg(name));
        QStringDecoder decoder(e, QStringDecoder::Flag::Stateless);
        const QString text = decodeWith(decoder, body, file, name);
        // A surrogate that is not half of a pair is no character.
        for (qsizetype i = 0; i < text.size(); ++i) {
            // A valid pair is stepped over as one unit, so its low half is not met again as a lone
            // surrogate.
            if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                ++i;
            else if (text.at(i).isSurrogate())
                failLine(file, lineOfIndex(text, i), QStringLiteral("not valid %1: a lone surrogate").arg(name));
        }
        return text;
    };
    // Byte order marks are checked first, and they decide the encoding outright.
    if (bytes.startsWith("\xFF\xFE"))
        return utf16(QStringConverter::Utf16LE, 2, QStringLiteral("UTF-16LE"));
    if (bytes.startsWith("\xFE\xFF"))
        return utf16(QStringConverter::Utf16BE, 2, QStringLiteral("UTF-16BE"));
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        encoding = QStringLiteral("UTF-8");
        QStringDecoder decoder(QStringConverter::Utf8, QStringDecoder::Flag::Stateless);
        return decodeWith(decoder, QByteArrayView(bytes).sliced(3), file, encoding);
    }
    // Without a mark, UTF-16 shows by its zero bytes: the high byte of every
    // ASCII character (line breaks, blanks, tags); no other text has any.
    const QByteArrayView head = QByteArrayView(bytes).first(std::min<qsizetype>(bytes.size(), 4096));
    // Counts zero bytes at even and odd offsets within the first 4096 bytes. Example: "ab" in
    // UTF-16LE is 61 00 62 00, so zeroOdd = 2 and zeroEven = 0, which gives LE. Zeros on both
    // sides with no 4:1 lead fall through to the UTF-8 and code-page tests.
    qsizetype zeroEven = 0, zeroOdd = 0;
    for (qsizetype i = 0; i < head.size(); ++i)
        if (head[i] == 0)
            ++(i % 2 ? zeroOdd : zeroEven);
    if (zeroOdd > 0 && zeroOdd >= 4 * zeroEven)
        return utf16(QStringConverter::Utf16LE, 0, QStringLiteral("UTF-16LE"));
    if (zeroEven > 0 && zeroEven >= 4 * zeroOdd)
        return utf16(QStringConverter::Utf16BE, 0, QStringLiteral("UTF-16BE"));

    // A file that is all ASCII decodes the same as UTF-8 and is reported as ASCII. Any valid UTF-8
    // is taken as UTF-8 before a declared code page is looked at.
    const bool ascii = std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; });
    QStringDecoder utf8(QStringConverter::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8.decode(bytes);
    if (ascii || !utf8.hasError()) {
        encoding = ascii ? QStringLiteral("ASCII") : QStringLiteral("UTF-8");
        return asUtf8;
    }
    // Only text that is not valid UTF-8 reaches here. The code page named in the header is used,
    // or Windows-1251 by default with a warning.
    const std::optional<QString> page = declaredCodePage(bytes);
    if (!page)
        warnings
            += QStringLiteral("%1: neither UTF-16 nor UTF-8, and no #SOURCE_CODE_PAGE: read as Windows-1251").arg(file);
    const QByteArray codec = page ? codecForCodePage(*page) : QByteArray("windows-1251");
    QStringDecoder decoder(codec.constData(), QStringDecoder::Flag::Stateless);
    // A declared name that neither the table nor Qt knows is fatal.
    if (!decoder.isValid())
        failFile(file, QStringLiteral("unknown code page \"%1\" in #SOURCE_CODE_PAGE").arg(*page));
    // The encoding is reported under the decoder's own name for it.
    encoding = QString::fromLatin1(decoder.name());
    return decodeWith(decoder, bytes, file, encoding);
}

// ---- The cards as read.

struct Piece {
    // The text as shown. For a link, this is the link text.
    QString text;
    bool link = false;
    QString target; // for a link: the headword it names
};

// number is the source line, used in warnings. indent comes only from an [mN] tag at the start of
// the line. appendText merges neighbouring text, so pieces alternate between text and links.
struct BodyLine {
    int number = 0;
    int indent = 0;
    std::vector<Piece> pieces;
};

// Main cards and sub-cards are both Cards. finishCard drops any card that ends up without
// headwords or without a body.
struct Card {
    int number = 0; // line of its first headword
    QStringList headwords; // Windows-1251-safe, stress marks before stressed letters
    std::vector<BodyLine> body;
    bool hadBody = false; // body lines were met, even if all were left out
    // Used to merge variants whose search keys are equal into one headword of the card.
    QHash<QByteArray, qsizetype> keys; // index of each headword by its search key
};

// The next place of a pattern in one line, for a reader that walks the line
// forwards: a search that found nothing is not repeated and one that found a
// place ahead is reused, so a line full of openers costs linear time.
class NextOf
{
public:
    // `line` and `pattern` are views, so the strings behind them must outlive this object.
    NextOf(QStringView line, QStringView pattern, bool skipEscapes)
        : m_line(line), m_pattern(pattern), m_skipEscapes(skipEscapes)
    {
    }

    // The result of an earlier search is still valid if that search began at or before `start` and
    // found nothing, or found a place at or after `start`. Example: in "a]b]", from(0) finds 1,
    // from(1) reuses 1, and from(2) searches again and finds 3.
    qsizetype from(qsizetype start)
    {
        if (m_searched >= 0 && m_searched <= start && (m_found < 0 || m_found >= start))
            return m_found;
        m_searched = start;
        m_found = search(start);
        return m_found;
    }

private:
    // With skipEscapes, a backslash makes the character after it be skipped, so "\]" never
    // matches.
    qsizetype search(qsizetype start) const
    {
        if (!m_skipEscapes)
            return m_line.indexOf(m_pattern, start);
        for (qsizetype i = start; i < m_line.size(); ++i) {
            if (m_line.at(i) == u'\\') {
                ++i;
                continue;
            }
            if (m_line.sliced(i).startsWith(m_pattern))
                return i;
        }
        return -1;
    }

    QStringView m_line;
    QStringView m_pattern;
    bool m_skipEscapes;
    qsizetype m_searched = -1;
    qsizetype m_found = -1;
};

// An empty view counts as blank too.
bool isBlankLine(QStringView text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == u' ' || c == u'\t'; });
}

QString withoutStress(QString caption) { return caption.remove(kStress); }

// Collapses runs of spaces left by removed parts, and trims.
QString tidyHeadword(const QString &text)
{
    // Tabs become spaces, leading spaces are dropped, runs collapse to one space, and trailing
    // spaces are chopped. Example: "  a\t\t b " becomes "a b".
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\t')
            c = u' ';
        if (c == u' ' && (out.isEmpty() || out.endsWith(u' ')))
            continue;
        out += c;
    }
    while (out.endsWith(u' '))
        out.chop(1);
    return out;
}

// Text to stand in a DSL headword as it is: every character that has a
// meaning there is escaped.
QString escapedForHeadword(const QString &text)
{
    // Used where the first headword replaces ~ in a line that is parsed again. Without escaping,
    // its brackets or braces would be read as optional or unsorted parts.
    QString out;
    for (QChar c : text) {
        if (QStringView(u"\\{}()[]~").contains(c))
            out += u'\\';
        out += c;
    }
    return out;
}

// The letter tab follows the first letter: a lower-case Cyrillic first letter
// is written as a capital, so the headword stands under its own letter.
QString capitalised(QString caption)
{
    // Leading stress marks are skipped to reach the letter. Only U+0430 to U+044F are raised, so ё
    // (U+0451) and non-Cyrillic letters stay as they are.
    qsizetype i = 0;
    while (i < caption.size() && caption.at(i) == kStress)
        ++i;
    if (i < caption.size() && caption.at(i).unicode() >= 0x0430 && caption.at(i).unicode() <= 0x044F)
        caption[i] = caption.at(i).toUpper();
    return caption;
}

class Reader
{
public:
    // The fitter writes its warnings straight into result.warnings, next to the reader's own.
    Reader(const QString &file, DslImport &result) : m_file(file), m_result(result), m_fitter(file, result.warnings) { }

    // Told how far into the text the reading is.
    void setProgress(ProgressReport progress) { m_progress = std::move(progress); }

    // The loop runs while start <= size, so a last line without '\n' is still read. Example: for
    // "a\n", the first pass reads "a" and sets start to 2. The second pass finds no newline and an
    // empty line at the end, and breaks.
    void read(const QString &text)
    {
        qsizetype start = 0;
        int number = 0;
        bool inHeader = true;
        bool lastWasHeadword = false;
        while (start <= text.size()) {
            qsizetype end = text.indexOf(u'\n', start);
            if (end < 0)
                end = text.size();
            // Progress is reported once per line, as a character offset and the total length.
            if (m_progress)
                m_progress(start, text.size());
            QStringView line = QStringView(text).sliced(start, end - start);
            if (line.endsWith(u'\r'))
                line.chop(1);
            ++number;
            start = end + 1;
            if (end == text.size() && line.isEmpty())
                break;

            // Lines inside a multi-line comment are skipped whatever they look like, headwords
            // included. Text after the closing }} is taken as a body line, whatever its
            // indentation, but only when a card is open.
            if (m_commentLine) {
                // A {{comment}} that runs over lines swallows them up to its end.
                const qsizetype close = line.indexOf(u"}}");
                if (close < 0)
                    continue;
                m_commentLine = 0;
                const QStringView rest = line.sliced(close + 2);
                if (!isBlankLine(rest) && m_inCard)
                    bodyLine(rest.toString(), number);
                continue;
            }
            if (isBlankLine(line)) {
                lastWasHeadword = false; // headwords after a blank line begin a card of their own
                continue;
            }
            // Header lines count only before the first line that is neither blank nor a header. A
            // later '#' line is a headword.
            if (inHeader && line.startsWith(u'#')) {
                headerLine(line.toString(), number);
                continue;
            }
            inHeader = false;
            // line.at(0) exists here, because an empty line counts as blank and was handled above.
            if (line.at(0) == u' ' || line.at(0) == u'\t') {
                lastWasHeadword = false;
                if (!m_inCard) {
                    if (!m_warnedOrphanBody)
                        warn(number, QStringLiteral("a card body before any headword is left out"));
                    m_warnedOrphanBody = true;
                    continue;
                }
                bodyLine(line.toString(), number);
                continue;
            }
            // Consecutive headword lines share one card. A headword after a body line or a blank
            // line starts a new card.
            if (!lastWasHeadword)
                startCard(number);
            lastWasHeadword = true;
            headwordLine(line.toString(), number);
        }
        // An unclosed comment is reported at the line where it began.
        if (m_commentLine)
            warn(m_commentLine, QStringLiteral("a {{comment}} is not closed before the end of the file"));
        // Closes and checks the last card, which no later headword will close.
        finishCard();
    }

    // Moves the cards out, which leaves the reader with none.
    std::vector<Card> takeCards() { return std::move(m_cards); }
    const QString &name() const { return m_name; }
    const QString &indexLanguage() const { return m_indexLanguage; }
    const QString &contentsLanguage() const { return m_contentsLanguage; }

private:
    void warn(int line, const QString &message)
    {
        m_result.warnings += QStringLiteral("%1:%2: %3").arg(m_file).arg(line).arg(message);
    }

    // Keys are remembered for the whole reader, so each such warning is given once per file.
    void warnOnce(const QString &key, int line, const QString &message)
    {
        if (m_warnedKeys.contains(key))
            return;
        m_warnedKeys.insert(key);
        warn(line, message);
    }

    // Only NAME, INDEX_LANGUAGE and CONTENTS_LANGUAGE are kept. Other directives,
    // #SOURCE_CODE_PAGE among them, are accepted silently. Keys are compared after upper-casing.
    // Example: `#NAME "Dict` warns and gives the value Dict.
    void headerLine(const QString &line, int number)
    {
        static const QRegularExpression form(QStringLiteral("^#([A-Za-z_]+)\\s*(.*)$"));
        const QRegularExpressionMatch m = form.match(line);
        if (!m.hasMatch()) {
            warn(number, QStringLiteral("a header line is #NAME \"value\"; this one is left out"));
            return;
        }
        QString value = m.captured(2).trimmed();
        // The size check keeps a lone `"` from counting as both the opening and the closing quote.
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"')) {
            value = value.mid(1, value.size() - 2);
        } else {
            warn(number, QStringLiteral("the value of #%1 is not in quotes; taken as it stands").arg(m.captured(1)));
            if (value.startsWith(u'"'))
                value.remove(0, 1);
        }
        // Header values are fitted like all other text, so the manifest holds only what
        // Windows-1251 can write.
        value = m_fitter.fit(value, number);
        const QString key = m.captured(1).toUpper();
        if (key == QLatin1String("NAME"))
            m_name = value;
        else if (key == QLatin1String("INDEX_LANGUAGE"))
            m_indexLanguage = value;
        else if (key == QLatin1String("CONTENTS_LANGUAGE"))
            m_contentsLanguage = value;
    }

    // The previous card and its sub-cards are checked first. Clearing m_firstHeadword lets the
    // first headword line of this card set what ~ stands for.
    void startCard(int number)
    {
        finishCard();
        m_cards.emplace_back().number = number;
        m_inCard = true;
        m_main = m_cards.size() - 1;
        m_sub.reset();
        m_firstHeadword.clear();
    }

    // A card is kept when it has headwords and a body; a sub-card that is still
    // open ends with its card.
    void finishCard()
    {
        if (!m_inCard)
            return;
        // Each tag left open is reported once, at its first opening still open.
        for (const auto &[tag, lines] : m_openTags)
            if (!lines.empty())
                warn(lines.front(), QStringLiteral("[%1] is not closed in its card").arg(tag));
        m_openTags.clear();
        m_inCard = false;
        m_sub.reset();
        // Drop what cannot be a card, from the end back to the main card.
        for (size_t i = m_cards.size(); i-- > m_main;) {
            Card &card = m_cards[i];
            // A card whose body lines were all dropped, for example lines of media or comments,
            // gets one empty body line so that it is still kept.
            if (card.body.empty() && card.hadBody)
                card.body.push_back({card.number, 0, {}});
            if (!card.headwords.isEmpty() && !card.body.empty())
                continue;
            if (card.headwords.isEmpty())
                warn(card.number, QStringLiteral("a card without a headword is left out"));
            else
                warn(card.number,
                     QStringLiteral("the headword %1 has no card body; it is left out").arg(card.headwords.front()));
            m_cards.erase(m_cards.begin() + qsizetype(i));
        }
    }

    // The headword variants of a DSL headword: {unsorted parts} dropped,
    // (optional parts) with and without, escapes undone, stress marked.
    QStringList headwordVariants(const QString &line, int number)
    {
        struct Segment {
            QString text;
            bool optional;
        };
        // Segments alternate between plain and optional text. The first one is always plain, even
        // if it stays empty.
        std::vector<Segment> segments {{QString(), false}};
        bool inUnsorted = false;
        bool inOptional = false;
        auto add = [&](QChar c) { segments.back().text += c; };
        NextOf closeBracket(line, u"]", false);
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line.at(i);
            // An escaped character is literal outside {}. Inside {} it is dropped with the rest of
            // the unsorted part.
            if (c == u'\\' && i + 1 < line.size()) {
                if (!inUnsorted)
                    add(line.at(++i));
                else
                    ++i;
                continue;
            }
            // Outside {}, tags other than the stress tags fall through below and are added as
            // literal text, brackets included.
            if (c == u'[') {
                // Stress tags count inside and outside {...}; others are dropped inside.
                const qsizetype close = closeBracket.from(i);
                const QStringView tag = close < 0 ? QStringView() : QStringView(line).sliced(i + 1, close - i - 1);
                if (tag == u"'") {
                    add(kStress);
                    i = close;
                    continue;
                }
                if (tag == u"/'" || (inUnsorted && close >= 0)) {
                    i = close;
                    continue;
                }
            }
            if (inUnsorted) {
                if (c == u'}')
                    inUnsorted = false;
                continue;
            }
            if (c == u'{') {
                inUnsorted = true;
            } else if (c == u'}') {
                warnOnce(QStringLiteral("}"), number, QStringLiteral("a } closes no { in a headword; left out"));
            } else if (c == u'(' && !inOptional) {
                inOptional = true;
                segments.push_back({QString(), true});
            } else if (c == u')' && inOptional) {
                inOptional = false;
                segments.push_back({QString(), false});
            } else if (c == caption::StressAccent && !segments.back().text.isEmpty()) {
                // A combining acute after a letter is a stress mark too.
                QString &text = segments.back().text;
                // The mark goes before the last letter added, and the combining accent itself is
                // not kept. Right after a '(' the segment is empty, so the accent is added as
                // text.
                text.insert(text.size() - 1, kStress);
            } else {
                add(c);
            }
        }
        if (inUnsorted)
            warn(number, QStringLiteral("a { is not closed in the headword"));
        if (inOptional)
            warn(number, QStringLiteral("a ( is not closed in the headword; its part is taken as optional"));

        const int parts
            = int(std::count_if(segments.cbegin(), segments.cend(), [](const Segment &s) { return s.optional; }));
        // Bit p of a mask keeps the p-th optional part; the longest form comes first.
        std::vector<uint32_t> masks;
        // For parts ≤ kMaxOptionalParts, all = 2^parts − 1, and masks count down from all to 0.
        // Example: "colo(u)r" has one part, so the masks are 1 and 0, giving "colour" and then
        // "color".
        const uint32_t all = parts > kMaxOptionalParts ? ~0u : (1u << parts) - 1;
        if (parts <= kMaxOptionalParts) {
            for (uint32_t mask = all + 1; mask-- > 0;)
                masks.push_back(mask);
        } else {
            warn(number, QStringLiteral("more than %1 optional parts: only the longest and the shortest form are kept")
                             .arg(kMaxOptionalParts));
            // Past the limit, the mask is either all bits or none. The keep test below then reads
            // only whether it is non-zero.
            masks = {all, 0u};
        }
        QStringList variants;
        for (uint32_t mask : masks) {
            QString text;
            int part = 0;
            for (const Segment &s : segments) {
                if (s.optional) {
                    const bool keep = parts > kMaxOptionalParts ? mask != 0 : ((mask >> part) & 1u) != 0;
                    ++part;
                    if (!keep)
                        continue;
                }
                text += s.text;
            }
            // A stress mark with no letter after it marks nothing.
            text = tidyHeadword(text);
            while (text.endsWith(kStress))
                text.chop(1);
            text.replace(QString(2, kStress), kStress);
            if (!text.isEmpty())
                variants += text;
        }
        return variants;
    }

    void headwordLine(const QString &line, int number)
    {
        QString text = line;
        // The first headword line of a card has no replacement for ~, so a ~ there stays as text.
        if (!m_firstHeadword.isEmpty())
            text.replace(u'~', escapedForHeadword(m_firstHeadword)); // unescaped ~ in later headwords
        // Headword lines always go to the main card, even while a sub-card is open.
        const QString first = addHeadwords(m_cards[m_main], text, number);
        if (m_firstHeadword.isEmpty())
            m_firstHeadword = first;
    }

    // Adds the variants of a headword line to the card; returns the first as
    // written, without stress marks (what ~ stands for).
    QString addHeadwords(Card &card, const QString &text, int number)
    {
        // Each variant is fitted, then capitalised, then keyed by the search key of its
        // Windows-1251 bytes. Headwords keep the order in which they first appear. When a key
        // repeats, only a stressed form replacing an unstressed one changes anything.
        const QStringList variants = headwordVariants(text, number);
        if (variants.isEmpty())
            warn(number, QStringLiteral("the headword is empty once its {unsorted} parts are dropped; left out"));
        QString first;
        for (const QString &variant : variants) {
            const QString fitted = m_fitter.fit(variant, number);
            // The value returned is the first variant, fitted and without its stress marks,
            // because that is the text ~ will stand for.
            if (first.isEmpty())
                first = withoutStress(fitted);
            const QString caption = capitalised(fitted);
            const QByteArray key = searchKey(toCp1251(caption));
            const auto same = card.keys.constFind(key);
            if (same == card.keys.cend()) {
                card.keys.insert(key, card.headwords.size());
                card.headwords += caption;
            } else if (!card.headwords.at(*same).contains(kStress) && caption.contains(kStress)) {
                card.headwords[*same] = caption; // the stressed form of a duplicate is kept
            }
        }
        return first;
    }

    // A body line: indent, text, links; "@ headword" opens a sub-card and "@" closes it.
    void bodyLine(const QString &raw, int number)
    {
        // Leading blanks only mark the line as body. The indent level comes from [mN], not from
        // these blanks.
        qsizetype start = 0;
        while (start < raw.size() && (raw.at(start) == u' ' || raw.at(start) == u'\t'))
            ++start;
        const QString line = raw.mid(start);
        if (line.startsWith(u'@')) {
            subCard(line.mid(1).trimmed(), number);
            return;
        }
        // Body lines go to the open sub-card if there is one; hadBody is set even if everything on
        // the line is dropped later.
        Card &card = m_sub ? m_cards[*m_sub] : m_cards[m_main];
        card.hadBody = true;
        BodyLine out {number, 0, {}};
        // Reset for each line, so that parseBody can report whether media or a comment was removed
        // from it.
        m_droppedPart = false;
        parseBody(line, number, out);
        // A line that held only media or a comment leaves no empty line behind.
        if (!out.pieces.empty() || out.indent > 0 || !m_droppedPart)
            card.body.push_back(std::move(out));
    }

    // A new sub-card is placed after the main card and any earlier sub-cards; opening one while
    // another is open simply moves m_sub. Its ~ stands for the main card's first headword.
    void subCard(const QString &headword, int number)
    {
        if (headword.isEmpty()) {
            if (!m_sub)
                warn(number, QStringLiteral("a lone @ closes no sub-card"));
            m_sub.reset();
            return;
        }
        m_cards.emplace_back().number = number;
        QString text = headword;
        text.replace(u'~', escapedForHeadword(m_firstHeadword));
        const QString first = addHeadwords(m_cards.back(), text, number);
        // When no headword is left, m_sub still points at the new card, so its body lines gather
        // there. finishCard then drops it with a warning.
        if (m_cards.back().headwords.isEmpty()) {
            m_sub = m_cards.size() - 1;
            return;
        }
        // Where the sub-card stood, its card links to it.
        Piece link {first, true, first};
        // The link's text and target are both the sub-card's first headword, without stress. If
        // the sub-card is dropped later, Writer keeps this link as text with a warning.
        m_cards[m_main].body.push_back({number, 0, {std::move(link)}});
        m_sub = m_cards.size() - 1;
    }

    void appendText(BodyLine &out, const QString &text, int number)
    {
        if (text.isEmpty())
            return;
        const QString fitted = m_fitter.fit(text, number);
        // Text is merged into the previous text piece. A new piece starts only after a link or at
        // the start of the line.
        if (!out.pieces.empty() && !out.pieces.back().link)
            out.pieces.back().text += fitted;
        else
            out.pieces.push_back({fitted, false, {}});
    }

    void appendLink(BodyLine &out, const QString &text, int number)
    {
        const QString fitted = m_fitter.fit(text, number).trimmed();
        if (fitted.isEmpty()) {
            warn(number, QStringLiteral("an empty link is left out"));
            return;
        }
        // The target is compared with headwords, whose runs of blanks are single spaces.
        out.pieces.push_back({fitted, true, tidyHeadword(fitted)});
    }

    // Text up to `close` with escapes undone and tags dropped (a link's text).
    static QString plainText(QStringView text)
    {
        // Escapes are undone and closed tags are removed. An unclosed '[' is kept as a character.
        QString out;
        NextOf closeBracket(text, u"]", false);
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) == u'\\' && i + 1 < text.size()) {
                out += text.at(++i);
            } else if (text.at(i) == u'[') {
                const qsizetype close = closeBracket.from(i);
                if (close < 0)
                    out += text.at(i);
                else
                    i = close;
            } else {
                out += text.at(i);
            }
        }
        return out;
    }

    void parseBody(const QString &line, int number, BodyLine &out)
    {
        static const QSet<QString> formatting
            = {QStringLiteral("b"),   QStringLiteral("i"),    QStringLiteral("u"),      QStringLiteral("c"),
               QStringLiteral("sup"), QStringLiteral("sub"),  QStringLiteral("trn"),    QStringLiteral("trn1"),
               QStringLiteral("trs"), QStringLiteral("!trs"), QStringLiteral("ex"),     QStringLiteral("com"),
               QStringLiteral("p"),   QStringLiteral("lang"), QStringLiteral("*"),      QStringLiteral("t"),
               QStringLiteral("url"), QStringLiteral("'"),    QStringLiteral("preview")};
        QString text;
        bool atStart = true; // no text yet: an [mN] here sets the indent
        // linkClose and tagClose skip escaped characters, so "\>>" and "\]" close nothing.
        // refClose searches the plain text.
        NextOf linkClose(line, u">>", true);
        NextOf tagClose(line, u"]", true);
        NextOf refClose(line, u"[/ref]", false);
        auto flush = [&] {
            appendText(out, text, number);
            text.clear();
        };
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line.at(i);
            if (c == u'\\') {
                // A backslash at the very end of the line is dropped and adds nothing.
                if (i + 1 < line.size())
                    text += line.at(++i);
                atStart = false;
                continue;
            }
            if (c == u'~') {
                // In a sub-card too, ~ stands for the main card's first headword, without stress.
                text += m_firstHeadword;
                atStart = false;
                continue;
            }
            if (c == u'{' && line.mid(i, 2) == QLatin1String("{{")) {
                const qsizetype close = line.indexOf(QLatin1String("}}"), i + 2);
                if (close < 0) {
                    // Setting m_commentLine makes read() swallow the following lines until "}}".
                    // The rest of this line is ignored.
                    m_commentLine = number;
                    m_droppedPart = true;
                    break;
                }
                // The loop's ++i then steps past the second '}'.
                i = close + 1;
                m_droppedPart = true;
                continue;
            }
            if (c == u'<' && line.mid(i, 2) == QLatin1String("<<")) {
                const qsizetype close = linkClose.from(i + 2);
                if (close < 0) {
                    warn(number, QStringLiteral("a << link is not closed on its line; kept as text"));
                    text += line.mid(i, 2);
                    // Skipping one '<' keeps the second '<' from being taken as the start of
                    // another link.
                    ++i;
                    continue;
                }
                flush();
                appendLink(out, plainText(QStringView(line).sliced(i + 2, close - i - 2)), number);
                // Together with the loop's ++i, this moves past ">>".
                i = close + 1;
                atStart = false;
                continue;
            }
            if (c != u'[') {
                text += c;
                atStart = false;
                continue;
            }
            const qsizetype close = tagClose.from(i + 1);
            if (close < 0) {
                warn(number, QStringLiteral("a [ is not closed on its line; kept as text"));
                text += c;
                atStart = false;
                continue;
            }
            const QString tag = line.mid(i + 1, close - i - 1);
            const bool closing = tag.startsWith(u'/');
            // The name is the first word after an optional '/'. Example: "[lang id=1]" gives
            // "lang", and "[/b]" gives "b".
            const QString name = (closing ? tag.mid(1) : tag).section(u' ', 0, 0);
            static const QRegularExpression indentTag(QStringLiteral("^m[0-9]?$"));
            if (indentTag.match(name).hasMatch()) {
                if (!closing && atStart)
                    out.indent = name.size() == 1 ? 1 : name.at(1).digitValue();
                i = close;
                continue;
            }
            if (name == QLatin1String("ref") && !closing) {
                const qsizetype end = refClose.from(close + 1);
                if (end < 0) {
                    warn(number, QStringLiteral("[ref] is not closed on its line; its text is kept as text"));
                    i = close;
                    continue;
                }
                flush();
                appendLink(out, plainText(QStringView(line).sliced(close + 1, end - close - 1)), number);
                // The closing "[/ref]" is six characters, so end + 5 and the loop's ++i land just
                // past it.
                i = end + 5;
                atStart = false;
                continue;
            }
            if (name == QLatin1String("s") && !closing) {
                const qsizetype end = line.indexOf(QLatin1String("[/s]"), close + 1);
                if (end < 0) {
                    warn(number, QStringLiteral("[s] is not closed on its line; the rest of the line is left out"));
                    m_droppedPart = true;
                    break;
                }
                // Media between [s] and [/s] is dropped. The closing tag is four characters, so
                // end + 3 and ++i land just past it.
                i = end + 3;
                m_droppedPart = true;
                continue;
            }
            // Opening "ref" and "s" were handled above. Only a stray [/ref] or [/s] reaches here,
            // to be paired like formatting.
            if (formatting.contains(name) || name == QLatin1String("ref") || name == QLatin1String("s")) {
                trackTag(name, closing, number);
                i = close;
                continue;
            }
            warnOnce(QStringLiteral("tag ") + name, number,
                     QStringLiteral("unknown tag [%1]; kept as text wherever it appears").arg(tag));
            // An unknown tag stays in the text whole, with its brackets. Writer escapes them
            // later.
            text += line.mid(i, close - i + 1);
            atStart = false;
            i = close;
        }
        flush();
        // Blanks at the end of a line show nothing.
        if (!out.pieces.empty() && !out.pieces.back().link) {
            QString &last = out.pieces.back().text;
            while (last.endsWith(u' ') || last.endsWith(u'\t'))
                last.chop(1);
            if (last.isEmpty())
                out.pieces.pop_back();
        }
    }

    // Formatting tags only need to pair up; an unpaired one is worth a warning.
    void trackTag(const QString &name, bool closing, int number)
    {
        if (name == QLatin1String("'") || name == QLatin1String("*"))
            return; // stress and the optional-zone marks are often left open
        // One stack of line numbers per tag name. A closing tag pops the latest opening. The
        // stacks are cleared in finishCard, so main cards and sub-cards share them until the card
        // ends.
        std::vector<int> &open = m_openTags[name];
        if (!closing) {
            open.push_back(number);
            return;
        }
        if (!open.empty())
            open.pop_back();
        else
            warn(number, QStringLiteral("[/%1] closes no [%1]").arg(name));
    }

    const QString &m_file;
    DslImport &m_result;
    ProgressReport m_progress;
    CharFitter m_fitter;
    std::vector<Card> m_cards;
    bool m_inCard = false; // a card has begun and has not ended
    size_t m_main = 0; // the card being read; its sub-cards follow it
    // Index of the open sub-card, which takes the body lines until "@" or the next card.
    std::optional<size_t> m_sub;
    QString m_firstHeadword; // for ~
    int m_commentLine = 0; // line where an open {{comment}} started
    bool m_droppedPart = false; // the line being read lost media or a comment
    std::map<QString, std::vector<int>> m_openTags; // lines of the tags still open, by name
    // Body lines before the first headword are reported once per file.
    bool m_warnedOrphanBody = false;
    QSet<QString> m_warnedKeys;
    QString m_name;
    QString m_indexLanguage;
    QString m_contentsLanguage;
};

// ---- Writing the source folder.

QString escapeCaption(const QString &caption)
{
    // Backslashes are doubled. A caption ending in " #digits" would read as an id, so a backslash
    // goes before its '#'. Example: "item #2" becomes "item \#2".
    QString out = caption;
    out.replace(u'\\', QStringLiteral("\\\\"));
    static const QRegularExpression idLike(QStringLiteral(" #[0-9]+$"));
    const QRegularExpressionMatch m = idLike.match(out);
    if (m.hasMatch())
        out.insert(m.capturedStart() + 1, u'\\');
    return out;
}

// The backslash is always escaped, so that escapes already in the text stay literal.
QString escapeText(const QString &text, QStringView specials)
{
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        if (c == u'\\' || specials.contains(c))
            out += u'\\';
        out += c;
    }
    return out;
}

class Writer
{
public:
    // m_byLetter is ordered by letter byte, and each letter keeps its cards in reading order.
    // Every kept card has a headword, so front() is safe. captions lists the headwords in the
    // order write() emits them, and m_idsByKey maps each search key to the positions of its
    // captions.
    Writer(const QString &file, std::vector<Card> &cards, QStringList &warnings)
        : m_file(file), m_cards(cards), m_warnings(warnings)
    {
        // Cards by the letter tab of their first headword, so that each tab
        // gets a file of its own; word ids are the builder's default ones.
        for (size_t i = 0; i < m_cards.size(); ++i)
            m_byLetter[TDictionary::LetterOf(toCp1251(m_cards[i].headwords.front()))].push_back(i);
        std::vector<QByteArray> captions;
        for (const auto &[letter, cards] : m_byLetter)
            for (size_t c : cards)
                for (const QString &h : m_cards[c].headwords)
                    captions.push_back(toCp1251(h));
        bool shared = false;
        for (size_t i = 0; i < captions.size(); ++i) {
            std::vector<int32_t> &same = m_idsByKey[searchKey(captions[i])];
            same.push_back(int32_t(i));
            shared = shared || same.size() > 1;
        }
        // A link to a headword of several cards needs the word id the builder
        // will give; the collation that takes is paid only when there is one.
        if (shared) {
            // When a key is shared, positions become the ids defaultWordIds gives. Otherwise the
            // positions stay as they are, and linkText uses ids only for keys with more than one
            // entry.
            const std::vector<int32_t> ids = defaultWordIds(captions);
            for (auto &[key, same] : m_idsByKey)
                for (int32_t &i : same)
                    i = ids[size_t(i)];
        }
    }

    // One file per letter tab, cut into several where it grows large: a
    // source file may be no larger than a word base.
    void write(SourceFiles &files)
    {
        // index runs over the whole folder, so files are numbered 01, 02 and so on across all
        // letters.
        int index = 0;
        for (const auto &[letter, cards] : m_byLetter) {
            QStringList lines;
            qsizetype size = 0;
            // Structured bindings cannot be captured by name before C++20, so letter is copied
            // into an init-capture.
            auto flush = [&, letter = letter] {
                files[QStringLiteral("%1/%2-%3.txt")
                          .arg(SourceLayout::Words)
                          .arg(++index, 2, 10, QChar(u'0'))
                          .arg(bucketName(letter))]
                    = joinSourceLines(lines);
                lines.clear();
                size = 0;
            };
            for (size_t c : cards) {
                // The size is checked before each card, so a file can pass the limit by one card,
                // but a card is never split.
                if (size > kCardFileSize)
                    flush();
                const qsizetype before = lines.size();
                // A blank line separates cards. size counts every added line plus one character
                // for its newline.
                if (!lines.isEmpty())
                    lines.append(QString());
                card(m_cards[c], lines);
                for (qsizetype i = before; i < lines.size(); ++i)
                    size += lines.at(i).size() + 1;
            }
            flush();
        }
    }

private:
    void card(const Card &card, QStringList &lines)
    {
        // Each headword becomes an "@ " line, and each body line a "." line, with nothing after
        // the dot when the line is empty.
        for (const QString &h : card.headwords)
            lines.append(QStringLiteral("@ ") + escapeCaption(h));
        for (const BodyLine &line : card.body) {
            const QString content = lineContent(line);
            lines.append(content.isEmpty() ? QStringLiteral(".") : QStringLiteral(". ") + content);
        }
    }

    QString lineContent(const BodyLine &line)
    {
        // The indent is written as that many tabs.
        QString out(line.indent, u'\t');
        bool afterLink = false;
        for (const Piece &piece : line.pieces) {
            if (piece.link) {
                // A link whose target matches no headword falls through, and its text is written
                // as plain text.
                if (const auto link = linkText(piece, line.number)) {
                    out += *link;
                    afterLink = true;
                    continue;
                }
            }
            QString text = piece.text;
            if (text.contains(u'~')) {
                m_warnings += QStringLiteral("%1:%2: a ~ cannot stand in a description; left out")
                                  .arg(m_file)
                                  .arg(line.number);
                text.remove(u'~');
            }
            text = escapeText(text, u"[]");
            // A '(' right after a link would be read as the link's target, so it is escaped.
            if (afterLink && text.startsWith(u'('))
                text.prepend(u'\\');
            out += text;
            afterLink = false;
        }
        return protectEdgeBlanks(out, false);
    }

    // A link as our sources write it, or nothing when no headword has its target.
    std::optional<QString> linkText(const Piece &piece, int number)
    {
        QString text = piece.text;
        if (text.contains(u'~')) {
            m_warnings += QStringLiteral("%1:%2: a ~ cannot stand in a description; left out of the link text")
                              .arg(m_file)
                              .arg(number);
            text.remove(u'~');
        }
        // Targets are matched by search key, the same key used to merge headwords.
        const QByteArray key = searchKey(toCp1251(piece.target));
        const auto it = m_idsByKey.find(key);
        if (it == m_idsByKey.end()) {
            m_warnings += QStringLiteral("%1:%2: the link to %3 names no headword of the dictionary; kept as text")
                              .arg(m_file)
                              .arg(number)
                              .arg(piece.target);
            return std::nullopt;
        }
        QString out = u'[' + escapeText(text, u"[]") + u']';
        // For a headword shared by several cards, the link points at the first id in the list for
        // that key.
        if (it->second.size() > 1) // several cards have this headword: the first one's
            return out + QStringLiteral("(#%1)").arg(it->second.front());
        // Text and target mostly differ only where tidyHeadword collapsed blanks in the target.
        // When the keys match, a bare [text] is enough.
        if (text == piece.target || (!piece.target.contains(u'~') && searchKey(toCp1251(text)) == key))
            return out;
        QString target = escapeText(piece.target, u"()");
        // A target starting with '#' would read as an id, so it is escaped.
        if (target.startsWith(u'#'))
            target.prepend(u'\\');
        return out + u'(' + target + u')';
    }

    const QString &m_file;
    std::vector<Card> &m_cards;
    QStringList &m_warnings;
    std::map<uint8_t, std::vector<size_t>> m_byLetter;
    std::map<QByteArray, std::vector<int32_t>> m_idsByKey;
};

QString manifest(const QString &file, const Reader &reader)
{
    // Header values appear only as comment lines. edition is the one setting written.
    QStringList lines {QStringLiteral("# Imported from the DSL dictionary %1").arg(QFileInfo(file).fileName())};
    if (!reader.name().isEmpty())
        lines += QStringLiteral("# Name: %1").arg(reader.name());
    if (!reader.indexLanguage().isEmpty())
        lines += QStringLiteral("# Index language: %1").arg(reader.indexLanguage());
    if (!reader.contentsLanguage().isEmpty())
        lines += QStringLiteral("# Contents language: %1").arg(reader.contentsLanguage());
    lines += QStringLiteral("edition = 1");
    // Lines are joined as UTF-8 bytes and turned back into a QString; importDsl encodes them to
    // UTF-8 again.
    return QString::fromUtf8(joinSourceLines(lines));
}

[[noreturn]] void failWriting(const QString &path, const QString &why)
{
    throw SourceError(path, 0, 0, QStringLiteral("cannot write: %1").arg(why));
}

} // namespace

DslImport importDsl(const QByteArray &bytes, const QString &file, const ProgressReport &progress)
{
    DslImport result;
    const QString text = decodeDsl(bytes, file, result.encoding, result.warnings);
    // Line breaks are removed first, so a file holding only blank lines counts as empty.
    if (isBlankLine(QString(text).remove(u'\n').remove(u'\r')))
        failFile(file, QStringLiteral("the file is empty"));

    Reader reader(file, result);
    reader.setProgress(progress);
    reader.read(text);
    std::vector<Card> cards = reader.takeCards();
    if (cards.empty())
        failFile(file, QStringLiteral("no card with a headword and a body: nothing to import"));
    result.cards = int(cards.size());
    result.headwords = 0;
    for (const Card &c : cards)
        result.headwords += int(c.headwords.size());

    // Guide, anecdote, banner and refused files are written empty, so the folder has every file
    // the layout expects; Writer then adds the word files.
    result.files[SourceLayout::Manifest] = manifest(file, reader).toUtf8();
    for (const QString &guide : SourceLayout::GuideFiles)
        result.files[guide] = QByteArray();
    result.files[SourceLayout::Anecdotes] = QByteArray();
    result.files[SourceLayout::Banners] = QByteArray();
    result.files[SourceLayout::Refused] = QByteArray();
    // Runs after the counts are taken, from the same cards.
    Writer(file, cards, result.warnings).write(result.files);
    return result;
}

DslImport importDslToFolder(const QString &path, const QString &dir, const ProgressReport &progress)
{
    QFile in(path);
    // The size is checked before readAll, so an oversized file is never read into memory.
    if (!QFileInfo(path).isFile() || !in.open(QIODevice::ReadOnly))
        failFile(path, QStringLiteral("cannot read file: %1").arg(in.errorString()));
    if (in.size() > MaxDslFileSize)
        failFile(path, QStringLiteral("larger than a DSL file may be (%1 MB)").arg(MaxDslFileSize / (1024 * 1024)));
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        failFile(path, QStringLiteral("cannot read file: %1").arg(in.errorString()));
    DslImport result = importDsl(bytes, path, progress);

    const QFileInfo target(dir);
    // The target may already exist only as an empty folder. Hidden entries count as content.
    if (target.exists()
        && !(target.isDir() && QDir(dir).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)))
        failFile(dir, QStringLiteral("already exists and is not an empty folder"));
    const QString parent = target.absolutePath();
    if (!QDir().mkpath(parent))
        failWriting(dir, QStringLiteral("cannot create %1").arg(parent));
    // The staging folder sits in the target's parent, so the final rename stays inside one folder.
    // If an exception leaves this function first, QTemporaryDir removes it.
    QTemporaryDir staging(QDir(parent).filePath(QStringLiteral(".brivela-import-XXXXXX")));
    if (!staging.isValid())
        failWriting(dir, staging.errorString());
    writeSourceFiles(result.files, staging.path());

    // What the import writes must build.
    try {
        compileSource(staging.path());
    } catch (const SourceError &e) {
        // Paths in a build error are made relative to the staging folder, so the message names the
        // file inside the import and not the temporary path.
        const QString relative = QDir(staging.path()).relativeFilePath(e.file());
        throw SourceError(dir, 0, 0,
                          QStringLiteral("the imported folder does not build: %1")
                              .arg(SourceError(relative, e.line(), e.column(), e.message()).text()));
    }
    // An empty target folder is removed first, so the rename can take its name.
    if (target.exists() && !QDir().rmdir(dir))
        failWriting(dir, QStringLiteral("cannot replace the empty folder"));
    if (!QDir().rename(staging.path(), dir))
        failWriting(dir, QStringLiteral("cannot move %1 into place").arg(staging.path()));
    // Only after a successful rename is auto-removal turned off; otherwise the destructor would
    // delete the new folder.
    staging.setAutoRemove(false);
    return result;
}
