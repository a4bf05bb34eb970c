#include "interop/dslexport.h"

#include "inspect.h"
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

// A headword: '|' before a letter becomes DSL's stress, which a headword
// holds inside an unsorted part {...} so that it is not part of the index.
QString headwordLine(const QByteArray &caption)
{
    const QString text = fromCp1251(caption);
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'|') {
            if (i + 1 < text.size() && text.at(i + 1) != u'|')
                out += QStringLiteral("{[']}") + escaped(text.at(++i), u"{}()[]~@#<>^") + QStringLiteral("{[/']}");
            continue;
        }
        out += escaped(text.at(i), u"{}()[]~@#<>^");
    }
    // A line that starts with a blank is a body line in DSL.
    if (out.startsWith(u' ') || out.startsWith(u'\t'))
        out.prepend(u'\\');
    return out;
}

// A description line as a DSL body line, built element by element (a line
// may hold millions): the indents that open it become its margin.
class BodyLine
{
public:
    explicit BodyLine(int32_t wordCount) : m_wordCount(wordCount) { }

    void start()
    {
        m_indent = 0;
        m_opened = false;
        m_content.clear();
    }

    void add(const TDescriptionElement &e)
    {
        if (!m_opened && e.kind() == ElementKind::Indent) {
            ++m_indent;
            return;
        }
        m_opened = true;
        switch (e.kind()) {
        case ElementKind::Link: {
            const TRefElement &link = linkOf(e);
            const QString text = escaped(fromCp1251(link.Text()), u"[]{}~<>@");
            const int32_t id = link.WordId();
            // A link to no headword (or to the smiley guide) has no DSL form: its text stays.
            if (id >= 0 && id < m_wordCount && !text.trimmed().isEmpty())
                m_content += QStringLiteral("[ref]") + text + QStringLiteral("[/ref]");
            else
                m_content += text;
            break;
        }
        case ElementKind::Text:
            m_content += escaped(fromCp1251(textOf(e).Text()), u"[]{}~<>@");
            break;
        case ElementKind::Space:
            m_content += u' ';
            break;
        case ElementKind::Indent:
            m_content += u'\t';
            break;
        }
    }

    QString finish()
    {
        // Blanks at the start of a line would be read as its indentation.
        if (m_content.startsWith(u' ') || m_content.startsWith(u'\t'))
            m_content.prepend(u'\\');
        if (m_indent == 0)
            return m_content.isEmpty() ? QStringLiteral("\t[m0][/m]") : u'\t' + m_content;
        return QStringLiteral("\t[m%1]").arg(m_indent) + m_content + QStringLiteral("[/m]");
    }

private:
    int32_t m_wordCount;
    int m_indent = 0;
    bool m_opened = false;
    QString m_content;
};

} // namespace

QByteArray exportDsl(const WordBase &fields, QStringList &notes)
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
    BodyLine body(dictionary.WordCount());
    for (int32_t d = 0; d < dictionary.DescCount(); ++d) {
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
        dictionary.GetDescription(d)->forEachElement({[&](uint8_t) { body.start(); },
                                                      [&](const TDescriptionElement &e) { body.add(e); },
                                                      [&](bool) { add(body.finish()); }});
        add(QString());
    }

    int guideRows = 0;
    for (const StringList *guide : {&fields.FSmileys, &fields.FAcronyms, &fields.FUsers, &fields.FExtensions})
        guideRows += int(guide->count());
    notes += QStringLiteral("the guide tables (%1 rows), %2 anecdotes, %3 banners and %4 refused words are not "
                            "part of DSL: left out")
                 .arg(guideRows)
                 .arg(fields.FAnecdotes.size())
                 .arg(fields.FBanners.size())
                 .arg(fields.FRefusedWords.count());
    if (unused > 0)
        notes += QStringLiteral("%1 descriptions that no headword uses: left out").arg(unused);
    if (emptyCaptions > 0)
        notes += QStringLiteral("%1 headwords with an empty caption: left out").arg(emptyCaptions);
    return dsl;
}
