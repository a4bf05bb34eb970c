#include "interop/dslexport.h"

#include "dict/caption.h"
#include "inspect.h"
#include "interop/cardtext.h"
#include "interop/exportfiles.h"
#include "interop/tasks.h"
#include "text/cp1251.h"
#include "wordbase/wordbase.h"

#include <QBuffer>
#include <QStringEncoder>

#include <array>

namespace {

// Characters that DSL reads as markup, written with a backslash.
QString escaped(const QString &text, QStringView specials)
{
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        if (c.unicode() < 0x20 && c != u'\t') {
            out += u' '; // a line break or a control character would break the line
            continue;
        }
        if (c == u'\\' || specials.contains(c))
            out += u'\\';
        out += c;
    }
    return out;
}

// escaped(fromCp1251(...)) a byte at a time, through a table made from
// escaped() itself: a description's many small runs of text then cost no
// conversion and no string of their own.
class AnsiEscaper
{
public:
    explicit AnsiEscaper(QStringView specials)
    {
        for (int b = 0; b < 256; ++b) {
            const QString shown = escaped(QString(charFromCp1251(char(b))), specials);
            Entry &e = m_entries[size_t(b)];
            e.chars[0] = shown.at(0).unicode();
            e.chars[1] = shown.size() > 1 ? shown.at(1).unicode() : u'\0';
            e.size = uint8_t(shown.size());
        }
    }

    void append(QString &out, QByteArrayView ansi) const
    {
        const qsizetype start = out.size();
        out.resize(start + 2 * ansi.size()); // room for an escape before every character
        char16_t *begin = reinterpret_cast<char16_t *>(out.data());
        char16_t *p = begin + start;
        for (const char c : ansi) {
            const Entry &e = m_entries[uchar(c)];
            p[0] = e.chars[0];
            p[1] = e.chars[1];
            p += e.size;
        }
        out.truncate(p - begin);
    }

private:
    struct Entry {
        char16_t chars[2];
        uint8_t size;
    };
    std::array<Entry, 256> m_entries {};
};

// Characters a body line's text writes with a backslash.
const AnsiEscaper &bodyText()
{
    static const AnsiEscaper escaper(u"[]{}~<>@");
    return escaper;
}

// A headword: a stressed character becomes DSL's stress, which a headword
// holds inside an unsorted part {...} so that it is not part of the index. A
// stressed stress mark stays a plain mark, which reads back as the same.
QString headwordLine(const QByteArray &caption)
{
    QString out;
    caption::forEachRun(caption, [&](QByteArrayView run, bool stressed) {
        QString text = escaped(fromCp1251(run), u"{}()[]~@#<>^");
        if (stressed && run.front() != caption::StressMark)
            text = QStringLiteral("{[']}") + text + QStringLiteral("{[/']}");
        out += text;
    });
    // A line that starts with a blank is a body line in DSL.
    if (out.startsWith(u' ') || out.startsWith(u'\t'))
        out.prepend(u'\\');
    return out;
}

// A description line as a DSL body line, built piece by piece (a line may
// hold millions): the indents that open it become its margin.
class BodyLine : public CardVisitor
{
public:
    BodyLine(int32_t wordCount, std::function<void(const QString &)> finished)
        : m_wordCount(wordCount), m_finished(std::move(finished))
    {
    }

    void lineStarts(int indents) override
    {
        m_indent = indents;
        m_content.clear();
    }
    void text(QByteArrayView text) override { bodyText().append(m_content, text); }
    void link(QByteArrayView linkText, int32_t id, QByteArrayView) override
    {
        m_link.clear();
        bodyText().append(m_link, linkText);
        // A link to no headword (or to the smiley guide) has no DSL form: its text stays.
        const bool ref = id >= 0 && id < m_wordCount && !QStringView(m_link).trimmed().isEmpty();
        if (ref)
            m_content += QStringLiteral("[ref]");
        m_content += m_link;
        if (ref)
            m_content += QStringLiteral("[/ref]");
    }
    void space() override { m_content += u' '; }
    void indent() override { m_content += u'\t'; }
    void lineEnds() override
    {
        // Blanks at the start of a line would be read as its indentation.
        if (m_content.startsWith(u' ') || m_content.startsWith(u'\t'))
            m_content.prepend(u'\\');
        if (m_indent == 0)
            m_line = m_content.isEmpty() ? QStringLiteral("\t[m0][/m]") : u'\t' + m_content;
        else
            m_line = QStringLiteral("\t[m%1]").arg(m_indent) + m_content + QStringLiteral("[/m]");
        m_finished(m_line);
    }

private:
    int32_t m_wordCount;
    std::function<void(const QString &)> m_finished;
    int m_indent = 0;
    QString m_content;
    QString m_link;
    QString m_line;
};

} // namespace

void writeDsl(const WordBase &fields, QIODevice &out, QStringList &notes, const ProgressReport &progress)
{
    const TDictionary &dictionary = fields.FDictionary;

    // The header, then the cards' lines, each line after a CR LF.
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    out.write(encoder.encode(QStringLiteral("#NAME \"Brivela (edition %1)\"\r\n"
                                            "#INDEX_LANGUAGE \"Russian\"\r\n"
                                            "#CONTENTS_LANGUAGE \"Russian\"\r\n")
                                 .arg(fields.FEdition)));

    // The cards of a stretch, made on every core and encoded there.
    struct Stretch {
        QByteArray utf16;
        int unused = 0;
        int emptyCaptions = 0;
    };
    const CardWalk walk(dictionary);
    const auto make = [&](int32_t first, int32_t last) {
        Stretch stretch;
        QString text;
        const auto add = [&](const QString &line) {
            text += u"\r\n";
            text += line;
        };
        BodyLine body(dictionary.WordCount(), add);
        for (int32_t d = first; d < last; ++d) {
            QStringList headwords;
            for (const TDictWord *w : cardHeadwords(dictionary, d)) {
                const QString line = headwordLine(w->Caption());
                if (QString(line).remove(QStringLiteral("{[']}")).remove(QStringLiteral("{[/']}")).isEmpty())
                    ++stretch.emptyCaptions;
                else
                    headwords += line;
            }
            if (headwords.isEmpty()) {
                ++stretch.unused;
                continue;
            }
            for (const QString &headword : headwords)
                add(headword);
            walk.walk(d, body);
            add(QString());
        }
        stretch.utf16 = QStringEncoder(QStringConverter::Utf16LE).encode(text);
        return stretch;
    };
    int unused = 0;
    int emptyCaptions = 0;
    const int32_t count = dictionary.DescCount();
    constexpr int32_t kStretch = 512;
    inStretches(count, kStretch, make, [&](int32_t first, const Stretch &stretch) {
        if (progress)
            progress(first, count);
        out.write(stretch.utf16);
        unused += stretch.unused;
        emptyCaptions += stretch.emptyCaptions;
    });

    noteLeftOut(fields, QStringLiteral("DSL"), notes);
    if (unused > 0)
        notes += QStringLiteral("%1 descriptions that no headword uses: left out").arg(unused);
    if (emptyCaptions > 0)
        notes += QStringLiteral("%1 headwords with an empty caption: left out").arg(emptyCaptions);
}

QByteArray exportDsl(const WordBase &fields, QStringList &notes, const ProgressReport &progress)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writeDsl(fields, buffer, notes, progress);
    return buffer.data();
}
