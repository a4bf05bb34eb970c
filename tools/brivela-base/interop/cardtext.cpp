#include "interop/cardtext.h"

#include "dict/caption.h"
#include "dict/dictionary.h"
#include "inspect.h"
#include "text/cp1251.h"

#include <algorithm>

namespace {

// Control characters would break a line of an index or drive a terminal.
QString withoutControls(QString text)
{
    for (QChar &c : text)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0))
            c = u' ';
    return text;
}

// Turns the elements of one line into a visitor's calls, holding back the
// leading indents until the first piece or the end of the line.
class LineWalker
{
public:
    LineWalker(const CardWalk &walk, CardVisitor &visitor) : m_walk(walk), m_visitor(visitor) { }

    void start()
    {
        m_indents = 0;
        m_opened = false;
    }

    void add(const TDescriptionElement &e)
    {
        if (!m_opened && e.kind() == ElementKind::Indent) {
            ++m_indents;
            return;
        }
        open();
        switch (e.kind()) {
        case ElementKind::Link: {
            const TRefElement &link = linkOf(e);
            m_visitor.link(fromCp1251(link.Text()), link.WordId(), m_walk.nameOf(link.WordId()));
            break;
        }
        case ElementKind::Text:
            m_visitor.text(fromCp1251(textOf(e).Text()));
            break;
        case ElementKind::Space:
            m_visitor.space();
            break;
        case ElementKind::Indent:
            m_visitor.indent();
            break;
        }
    }

    void finish()
    {
        open();
        m_visitor.lineEnds();
    }

private:
    void open()
    {
        if (!m_opened)
            m_visitor.lineStarts(m_indents);
        m_opened = true;
    }

    const CardWalk &m_walk;
    CardVisitor &m_visitor;
    int m_indents = 0;
    bool m_opened = false;
};

// Writes a card's lines in a style.
class StyledLines : public CardVisitor
{
public:
    StyledLines(const CardStyle &style, QString &out) : m_style(style), m_out(out) { }
    void lineStarts(int indents) override
    {
        for (int i = 0; i < indents; ++i)
            m_out += m_style.indent;
    }
    void text(const QString &text) override { m_out += m_style.text(text); }
    void link(const QString &text, int32_t, const QString &target) override { m_out += m_style.link(text, target); }
    void space() override { m_out += m_style.space; }
    void indent() override { m_out += m_style.indent; }
    void lineEnds() override { m_out += m_style.lineBreak; }

private:
    const CardStyle &m_style;
    QString &m_out;
};

} // namespace

QString headwordName(const TDictWord &word)
{
    return withoutControls(fromCp1251(caption::withoutMarks(word.Caption()))).trimmed();
}

QString stressedCaption(const TDictWord &word)
{
    QString out;
    caption::forEachRun(word.Caption(), [&](QByteArrayView run, bool stressed) {
        out += withoutControls(fromCp1251(run));
        if (stressed)
            out += QChar(0x0301); // a combining acute accent
    });
    return out.trimmed();
}

CardWalk::CardWalk(const TDictionary &dictionary) : m_dictionary(dictionary), m_byId(dictionary.wordsById())
{
    // Every link and every card asks for names: each is made once.
    m_names.reserve(m_byId.size());
    for (const TDictWord *word : m_byId)
        m_names.push_back(word ? headwordName(*word) : QString());
}

std::vector<CardHeadword> CardWalk::headwords(int32_t description) const
{
    std::vector<CardHeadword> result;
    for (const TDictWord *w : cardHeadwords(m_dictionary, description)) {
        const QString &name = nameOf(w->WordId());
        if (!name.isEmpty())
            result.push_back({w, name, stressedCaption(*w)});
    }
    return result;
}

int CardWalk::unnamedHeadwords(int32_t description) const
{
    const auto users = m_dictionary.headwordsOf(description);
    return int(
        std::count_if(users.begin(), users.end(), [](const TDictWord *w) { return headwordName(*w).isEmpty(); }));
}

CardWalk::LeftOut CardWalk::forEachCard(
    const ProgressReport &progress, const std::function<void(int32_t, const std::vector<CardHeadword> &)> &visit) const
{
    LeftOut left;
    for (int32_t d = 0; d < m_dictionary.DescCount(); ++d) {
        if (progress)
            progress(d, m_dictionary.DescCount());
        left.unnamed += unnamedHeadwords(d);
        const std::vector<CardHeadword> named = headwords(d);
        if (named.empty())
            ++left.unused;
        else
            visit(d, named);
    }
    return left;
}

const QString &CardWalk::nameOf(int32_t wordId) const
{
    static const QString none;
    if (wordId < 0 || size_t(wordId) >= m_names.size())
        return none;
    return m_names[size_t(wordId)];
}

void CardWalk::walk(int32_t description, CardVisitor &visitor) const
{
    LineWalker line(*this, visitor);
    m_dictionary.GetDescription(description)
        ->forEachElement({[&](uint8_t) { line.start(); }, [&](const TDescriptionElement &e) { line.add(e); },
                          [&](bool) { line.finish(); }});
}

QString cardText(const CardWalk &walk, int32_t description, const std::vector<CardHeadword> &headwords,
                 const CardStyle &style)
{
    QString out;
    if (!headwords.empty())
        out += style.text(headwords.front().caption);
    out += style.lineBreak + style.lineBreak;
    StyledLines lines(style, out);
    walk.walk(description, lines);
    if (headwords.size() >= 2) {
        out += style.lineBreak + style.text(QStringLiteral("Синонимы:")) + style.lineBreak;
        for (size_t i = 1; i < headwords.size(); ++i)
            out += style.link(headwords[i].name, headwords[i].name) + style.lineBreak;
    }
    return out;
}

CardStyle plainStyle()
{
    const auto text = [](const QString &text) { return withoutControls(text); };
    return {text, [=](const QString &linkText, const QString &) { return text(linkText); }, QStringLiteral(" "),
            QStringLiteral("    "), QStringLiteral("\n")};
}
