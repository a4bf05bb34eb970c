#include "interop/dslexport.h"

#include "dict/caption.h"
#include "inspect.h"
#include "interop/cardtext.h"
#include "interop/exportfiles.h"
#include "text/cp1251.h"
#include "wordbase/wordbase.h"

#include <QStringEncoder>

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
    void text(QByteArrayView text) override { m_content += escaped(fromCp1251(text), u"[]{}~<>@"); }
    void link(QByteArrayView linkText, int32_t id, QByteArrayView) override
    {
        const QString text = escaped(fromCp1251(linkText), u"[]{}~<>@");
        // A link to no headword (or to the smiley guide) has no DSL form: its text stays.
        if (id >= 0 && id < m_wordCount && !text.trimmed().isEmpty())
            m_content += QStringLiteral("[ref]") + text + QStringLiteral("[/ref]");
        else
            m_content += text;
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
    QString m_line;
};

} // namespace

QByteArray exportDsl(const WordBase &fields, QStringList &notes, const ProgressReport &progress)
{
    const TDictionary &dictionary = fields.FDictionary;

    // Lines joined by CR LF, encoded as they come rather than gathered first.
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    QByteArray dsl;
    bool first = true;
    const auto add = [&](const QString &line) {
        if (!first)
            dsl += encoder.encode(u"\r\n");
        first = false;
        dsl += encoder.encode(line);
    };
    add(QStringLiteral("#NAME \"Brivela (edition %1)\"").arg(fields.FEdition));
    add(QStringLiteral("#INDEX_LANGUAGE \"Russian\""));
    add(QStringLiteral("#CONTENTS_LANGUAGE \"Russian\""));
    add(QString());
    int unused = 0;
    int emptyCaptions = 0;
    BodyLine body(dictionary.WordCount(), add);
    const CardWalk walk(dictionary);
    for (int32_t d = 0; d < dictionary.DescCount(); ++d) {
        if (progress)
            progress(d, dictionary.DescCount());
        QStringList headwords;
        for (const TDictWord *w : cardHeadwords(dictionary, d)) {
            const QString line = headwordLine(w->Caption());
            if (QString(line).remove(QStringLiteral("{[']}")).remove(QStringLiteral("{[/']}")).isEmpty())
                ++emptyCaptions;
            else
                headwords += line;
        }
        if (headwords.isEmpty()) {
            ++unused;
            continue;
        }
        for (const QString &headword : headwords)
            add(headword);
        walk.walk(d, body);
        add(QString());
    }

    noteLeftOut(fields, QStringLiteral("DSL"), notes);
    if (unused > 0)
        notes += QStringLiteral("%1 descriptions that no headword uses: left out").arg(unused);
    if (emptyCaptions > 0)
        notes += QStringLiteral("%1 headwords with an empty caption: left out").arg(emptyCaptions);
    return dsl;
}
