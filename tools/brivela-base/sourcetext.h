#pragma once

#include "sourceerror.h"
#include "wordbase/wordbase.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <functional>

// Reading and writing the text of word base sources: UTF-8 files of lines whose
// characters become Windows-1251 bytes, literally or through backslash escapes.

// One line of a source file without its line end, with its 1-based number.
struct SourceLine {
    int number = 0;
    QString text;
};
using SourceLines = QList<SourceLine>;

// Splits UTF-8 file content into lines. Lines end at LF, and a CR right before
// the LF belongs to the line end; a final line end adds no empty line. Throws
// SourceError at the first byte that is not UTF-8.
SourceLines splitSourceLines(const QByteArray &content, const QString &file);

// The largest source file read. A byte of a word base takes at most four
// characters of source text (\xHH), and the syntax around the smallest items
// at most doubles that (an empty description of 2 bytes written "---" and
// "!255" takes 9), so a folder that unpack writes from any word base that
// loads has no file near this; the compiled word base is held to
// MaxWordBaseSize all the same.
inline constexpr qint64 MaxSourceFileSize = 8 * MaxWordBaseSize;

// Reads a source file line by line, handing each line to `visit`: only one
// line is held at a time. A file that cannot be read or is larger than
// MaxSourceFileSize is a SourceError, and so is a line that is not UTF-8.
void forEachSourceLine(const QString &path, const std::function<void(const SourceLine &)> &visit);

// The line `number` of a source file read again, to count the column of a
// fault found after the line was read; an empty line when it cannot be read.
SourceLine sourceLineAt(const QString &path, int number);

// The message for a source file or an output larger than a word base may be.
QString tooLargeForAWordBase();

// The UTF-8 content of a source file: every line followed by LF.
QByteArray joinSourceLines(const QStringList &lines);

// Whether a line holds nothing but spaces and TABs.
inline bool isBlank(QStringView text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == u' ' || c == u'\t'; });
}

// The 1-based column of the character at UTF-16 index `index`: a character
// outside the Basic Multilingual Plane counts as one.
int columnAt(QStringView text, qsizetype index);

// Where a fault stands: a file, a line (0 when the fault concerns the whole
// file or folder) and a UTF-16 index in the line's text. The column is counted
// only when a fault is reported: counting it for every link would cost time
// quadratic in the length of a line full of links. The text is shared, not copied.
struct SourcePlace {
    QString file;
    int line = 0;
    QString text;
    qsizetype index = 0;

    int column() const { return line > 0 ? columnAt(text, index) : 0; }
};

// The place of a fault of a whole file or folder, not of one of its lines.
inline SourcePlace wholeFile(const QString &path) { return {path, 0, {}, 0}; }

// The place of the character at UTF-16 index `index` of a line of `file`.
inline SourcePlace placeOf(const QString &file, const SourceLine &line, qsizetype index)
{
    return {file, line.number, line.text, index};
}

// The one way a fault in a source is reported: a SourceError at `at`.
[[noreturn]] void fail(const SourcePlace &at, const QString &message);

// Walks one source line from a start index, turning each character or escape
// into one Windows-1251 byte. Escapes: \\ \[ \] \( \) \# \t \s \r \n \0 \xHH.
class LineScanner
{
public:
    LineScanner(const QString &file, const SourceLine &line, qsizetype start = 0);

    struct Char {
        uint8_t byte;
        bool escaped; // written as an escape, so never a piece of syntax
        qsizetype at; // UTF-16 index where it starts in the line
    };

    bool atEnd() const { return m_pos >= m_line.text.size(); }
    qsizetype pos() const { return m_pos; }
    // The next character as it stands in the line (an escape shows as '\\').
    QChar peek() const { return m_line.text.at(m_pos); }
    void skip() { ++m_pos; }
    // Reads one character or escape; a bad escape or a character that
    // Windows-1251 cannot hold is a SourceError at its column.
    Char next();
    // Reads a character as it stands, with no escapes.
    Char nextLiteral();

    // The place of the character at UTF-16 index `index` of the line.
    SourcePlace placeAt(qsizetype index) const { return {m_file, m_line.number, m_line.text, index}; }

private:
    [[noreturn]] void failAt(qsizetype index, const QString &message) const { fail(placeAt(index), message); }
    Char encode(qsizetype at);

    const QString &m_file;
    const SourceLine &m_line;
    qsizetype m_pos;
};

// The bytes of the line from `start` on, with escapes.
QByteArray readEscaped(const QString &file, const SourceLine &line, qsizetype start = 0);
// The bytes of the line from `start` on, taken literally.
QByteArray readLiteral(const QString &file, const SourceLine &line, qsizetype start = 0);

// Source text for bytes, the inverse of readEscaped: escapes the backslash,
// every character in `specials`, and every byte that would not show as itself
// in an editor (CR, LF, NUL, TAB, other control characters).
QString escapeBytes(QByteArrayView bytes, QByteArrayView specials = {});

// Whether the text holds a byte that escapeBytes writes as an escape because
// an editor would not show it (CR, LF, NUL and other control characters; not TAB).
bool hasHiddenBytes(QByteArrayView bytes);

// Writes spaces and TABs at the ends of escaped text as \s and \t, which
// editors do not strip and key = value lines do not skip.
QString protectEdgeBlanks(QString escaped, bool leading = true);

// Quoted UTF-8 text of Windows-1251 bytes for messages.
QString quoted(QByteArrayView bytes);
