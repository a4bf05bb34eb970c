#include "sourcetext.h"

#include "text/cp1251.h"
#include "wordbase/wordbase.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace {

// The decoder puts this character where bytes were not UTF-8; decodeLine searches for it to find
// the fault's column.
constexpr char16_t kReplacement = 0xFFFD;
constexpr char16_t kByteOrderMark = 0xFEFF;

// Returns -1 for anything that is not a hex digit, so \x can test both of its digits with one
// check.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Bytes that an editor would not show as themselves; unpack writes them as escapes.
bool isHiddenByte(uint8_t b)
{
    // ASCII control bytes and DEL.
    if (b < 0x20 || b == 0x7F)
        return true;
    // 0x98 is unassigned in Windows-1251 and decodes to a C1 control character.
    const QString u = fromCp1251(QByteArrayView(reinterpret_cast<const char *>(&b), 1));
    // A byte that decodes into the C1 range U+0080 to U+009F counts as hidden.
    return u.at(0).unicode() >= 0x80 && u.at(0).unicode() < 0xA0;
}

// What every byte becomes in a source file, worked out once: escapeBytes and
// the scanner meet every byte of a word base.
struct ByteForms {
    // hidden drives the \xHH form; fixed marks the five bytes (backslash, tab, CR, LF, NUL) whose
    // escape never depends on the specials of escapeBytes.
    std::array<bool, 256> hidden {};
    std::array<bool, 256> fixed {}; // escaped the same whatever the specials
    std::array<QString, 256> escaped;
    // The Windows-1251 byte of each UTF-16 unit, or -1 when it has none.
    std::array<int16_t, 0x10000> byteOf;

    ByteForms()
    {
        // byteOf is filled by a round trip: each byte is decoded and encoded again, and only when
        // that gives exactly one byte does the UTF-16 unit map to it.
        byteOf.fill(-1);
        for (int b = 0; b < 256; ++b) {
            const char ch = char(b);
            hidden[size_t(b)] = isHiddenByte(uint8_t(b));
            fixed[size_t(b)] = true;
            switch (b) {
            case '\\':
                escaped[size_t(b)] = QStringLiteral("\\\\");
                break;
            case '\t':
                escaped[size_t(b)] = QStringLiteral("\\t");
                break;
            case '\r':
                escaped[size_t(b)] = QStringLiteral("\\r");
                break;
            case '\n':
                escaped[size_t(b)] = QStringLiteral("\\n");
                break;
            case 0:
                escaped[size_t(b)] = QStringLiteral("\\0");
                break;
            default:
                fixed[size_t(b)] = false;
                // Any other hidden byte becomes \x and two uppercase hex digits, e.g. 0x1B gives
                // "\x1B"; every remaining byte is written as its Windows-1251 character.
                escaped[size_t(b)] = hidden[size_t(b)] ? QStringLiteral("\\x")
                                                             + QString::number(b, 16).toUpper().rightJustified(2, u'0')
                                                       : fromCp1251(QByteArrayView(&ch, 1));
            }
            const QString character = fromCp1251(QByteArrayView(&ch, 1));
            qsizetype bad = -1;
            const QByteArray back = toCp1251(character, &bad);
            if (bad < 0 && back.size() == 1)
                byteOf[character.at(0).unicode()] = int16_t(uint8_t(back.at(0)));
        }
    }
};

// A function-local static: the table is built on the first call, and C++ makes that first
// initialisation happen once even across threads.
const ByteForms &byteForms()
{
    static const ByteForms forms;
    return forms;
}

bool isHidden(uint8_t b) { return byteForms().hidden[b]; }

// Decodes one line's bytes (without its LF). Throws SourceError when they are not UTF-8.
QString decodeLine(QByteArrayView bytes, int number, const QString &file)
{
    // A CRLF line ending therefore decodes the same as a bare LF.
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    // Stateless: each line is decoded on its own, so a broken sequence at the end of one line
    // cannot carry over into the next.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        // The column points at the first U+FFFD, or at the end of the line when there is none.
        const qsizetype bad = text.indexOf(QChar(kReplacement));
        fail({file, number, text, bad < 0 ? text.size() : bad}, QStringLiteral("not valid UTF-8"));
    }
    if (number == 1 && text.startsWith(QChar(kByteOrderMark)))
        text.remove(0, 1);
    return text;
}

} // namespace

// Lines are numbered from 1. A last line without an LF still counts, and a final LF adds no empty
// line: "a\nb" gives two lines, "a\n" one, and empty content none.
SourceLines splitSourceLines(const QByteArray &content, const QString &file)
{
    SourceLines lines;
    qsizetype start = 0;
    int number = 0;
    while (start < content.size()) {
        qsizetype end = content.indexOf('\n', start);
        const qsizetype next = end < 0 ? content.size() : end + 1;
        if (end < 0)
            end = content.size();
        ++number;
        lines.append({number, decodeLine(QByteArrayView(content.constData() + start, end - start), number, file)});
        start = next;
    }
    return lines;
}

QString tooLargeForAWordBase()
{
    // MaxWordBaseSize is shown in whole megabytes, using integer division.
    return QStringLiteral("larger than a word base may be (%1 MB)").arg(MaxWordBaseSize / (1024 * 1024));
}

void forEachSourceLine(const QString &path, const std::function<void(const SourceLine &)> &visit)
{
    QFile file(path);
    // A directory at the path also counts as missing, because the check comes before the file is
    // opened.
    if (!QFileInfo(path).isFile())
        fail(wholeFile(path), QStringLiteral("file is missing"));
    if (!file.open(QIODevice::ReadOnly))
        fail(wholeFile(path), QStringLiteral("cannot read file: %1").arg(file.errorString()));
    // Refused before it is read: no folder that unpack writes comes near it.
    if (file.size() > MaxSourceFileSize)
        fail(wholeFile(path), tooLargeForAWordBase());
    // Line by line, so that only one line is held as bytes and as text at a time.
    SourceLine line;
    for (;;) {
        // An empty result means the end of the file or a read error: an empty line still carries
        // its '\n'.
        QByteArray bytes = file.readLine();
        if (bytes.isEmpty())
            break;
        if (bytes.endsWith('\n'))
            bytes.chop(1);
        ++line.number;
        line.text = decodeLine(bytes, line.number, path);
        // The bytes are released before visit runs, so only the decoded text of the line stays in
        // memory.
        bytes = QByteArray();
        visit(line);
    }
    // The read loop ends the same way at the end of the file and on a read error; this check tells
    // the two apart.
    if (file.error() != QFileDevice::NoError)
        fail(wholeFile(path), QStringLiteral("cannot read file: %1").arg(file.errorString()));
}

// Best effort, for showing a line in a message: it returns a default SourceLine when the number is
// not positive, the file does not open, or the file has fewer lines; invalid UTF-8 is not reported
// here.
SourceLine sourceLineAt(const QString &path, int number)
{
    QFile file(path);
    SourceLine line;
    if (number <= 0 || !file.open(QIODevice::ReadOnly))
        return line;
    for (int n = 1; n <= number; ++n) {
        QByteArray bytes = file.readLine();
        if (bytes.isEmpty())
            return line;
        if (n == number) {
            if (bytes.endsWith('\n'))
                bytes.chop(1);
            if (bytes.endsWith('\r'))
                bytes.chop(1);
            QString text = QString::fromUtf8(bytes);
            if (n == 1 && text.startsWith(QChar(kByteOrderMark)))
                text.remove(0, 1);
            line = {number, text};
        }
    }
    return line;
}

QByteArray joinSourceLines(const QStringList &lines)
{
    QByteArray out;
    for (const QString &line : lines) {
        out += line.toUtf8();
        out += '\n';
    }
    return out;
}

// The column is 1-based and counts a surrogate pair as one column: in "a😀b", index 3 (the b) is
// column 3.
int columnAt(QStringView text, qsizetype index)
{
    int column = 1;
    for (qsizetype i = 0; i < index && i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++column;
    }
    return column;
}

LineScanner::LineScanner(const QString &file, const SourceLine &line, qsizetype start)
    : m_file(file), m_line(line), m_pos(start)
{
}

// Always throws, so callers can treat fail as not returning.
void fail(const SourcePlace &at, const QString &message) { throw SourceError(at.file, at.line, at.column(), message); }

// The fast path looks a single unit up in byteOf. Otherwise a surrogate pair is taken whole, so
// the message quotes the full character with its U+ code. On success m_pos moves past the
// character, and the result is marked as not escaped.
LineScanner::Char LineScanner::encode(qsizetype at)
{
    const QString &text = m_line.text;
    if (const int16_t byte = byteForms().byteOf[text.at(at).unicode()]; byte >= 0) {
        m_pos = at + 1;
        return {uint8_t(byte), false, at};
    }
    qsizetype length = 1;
    if (text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
        length = 2;
    const QString character = text.mid(at, length);
    qsizetype bad = -1;
    const QByteArray byte = toCp1251(character, &bad);
    if (bad >= 0 || byte.size() != 1) {
        const char32_t code
            = length == 2 ? QChar::surrogateToUcs4(text.at(at), text.at(at + 1)) : text.at(at).unicode();
        failAt(at, QStringLiteral("character \u00AB%1\u00BB (U+%2) cannot be stored in Windows-1251")
                       .arg(character, QString::number(uint(code), 16).toUpper().rightJustified(4, u'0')));
    }
    m_pos = at + length;
    return {uint8_t(byte.at(0)), false, at};
}

// A backslash is not treated as an escape here: it is encoded as a byte like any other character.
LineScanner::Char LineScanner::nextLiteral() { return encode(m_pos); }

LineScanner::Char LineScanner::next()
{
    const QString &text = m_line.text;
    const qsizetype at = m_pos;
    // Reads text.at(m_pos), so callers call this only while atEnd() is false, as readEscaped does.
    if (text.at(at) != u'\\')
        return encode(at);
    if (at + 1 >= text.size())
        failAt(at, QStringLiteral("a backslash at the end of the line: write \\\\ for a backslash"));
    const char16_t e = text.at(at + 1).unicode();
    uint8_t byte = 0;
    qsizetype length = 2;
    switch (e) {
    case '\\':
    case '[':
    case ']':
    case '(':
    case ')':
    case '#':
        byte = uint8_t(e);
        break;
    case 't':
        byte = '\t';
        break;
    case 's':
        byte = ' ';
        break;
    case 'r':
        byte = '\r';
        break;
    case 'n':
        byte = '\n';
        break;
    case '0':
        byte = 0;
        break;
    case 'x': {
        const int hi = at + 2 < text.size() ? hexValue(text.at(at + 2)) : -1;
        const int lo = at + 3 < text.size() ? hexValue(text.at(at + 3)) : -1;
        if (hi < 0 || lo < 0)
            failAt(at, QStringLiteral("\\x needs two hexadecimal digits"));
        byte = uint8_t(hi * 16 + lo);
        length = 4;
        break;
    }
    default:
        failAt(at, QStringLiteral("unknown escape \\%1").arg(text.at(at + 1)));
    }
    m_pos = at + length;
    return {byte, true, at};
}

// Reads a line from start on with escapes resolved; readLiteral below encodes every character as
// written.
QByteArray readEscaped(const QString &file, const SourceLine &line, qsizetype start)
{
    LineScanner scanner(file, line, start);
    QByteArray out;
    while (!scanner.atEnd())
        out.append(char(scanner.next().byte));
    return out;
}

QByteArray readLiteral(const QString &file, const SourceLine &line, qsizetype start)
{
    LineScanner scanner(file, line, start);
    QByteArray out;
    while (!scanner.atEnd())
        out.append(char(scanner.nextLiteral().byte));
    return out;
}

// Reverses LineScanner::next. A byte that is not fixed but appears in specials gets a backslash
// before it, e.g. '#' with specials "#" becomes "\#". Every other byte takes its form from the
// table.
QString escapeBytes(QByteArrayView bytes, QByteArrayView specials)
{
    const ByteForms &forms = byteForms();
    QString out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = uint8_t(ch);
        if (!forms.fixed[b] && specials.contains(ch)) {
            out += u'\\';
            out += QChar(b);
        } else {
            out += forms.escaped[b];
        }
    }
    return out;
}

// A tab does not count here, although it is among the hidden bytes.
bool hasHiddenBytes(QByteArrayView bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return c != '\t' && isHidden(uint8_t(c)); });
}

// Trailing spaces and tabs are always escaped, leading ones only when leading is set: "  a b "
// with leading set gives "\s\sa b\s".
QString protectEdgeBlanks(QString escaped, bool leading)
{
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    auto escape = [](QChar c) { return c == u' ' ? QStringLiteral("\\s") : QStringLiteral("\\t"); };
    qsizetype end = escaped.size();
    QString tail;
    while (end > 0 && blank(escaped.at(end - 1)))
        tail.prepend(escape(escaped.at(--end)));
    escaped.truncate(end);
    QString head;
    qsizetype begin = 0;
    while (leading && begin < escaped.size() && blank(escaped.at(begin)))
        head += escape(escaped.at(begin++));
    return head + escaped.mid(begin) + tail;
}

// Uses the default specials of escapeBytes and adds a quote mark on each side.
QString quoted(QByteArrayView bytes) { return u'"' + escapeBytes(bytes) + u'"'; }
