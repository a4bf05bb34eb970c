#include "view/descriptionpane.h"

#include "text/cp1251.h"
#include "view/keyboardpress.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

namespace {
// Room left below and right of the last label when the page scrolls.
constexpr int kPageMargin = 10;

// The word base's lines are written to fit 290 px at 10 pt in a Windows sans
// font of about 6 px a letter; a narrow face keeps them within that width.
const QStringList kPageFonts = {QStringLiteral("Nimbus Sans Narrow"), QStringLiteral("Liberation Sans Narrow"),
                                QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")};
// Texts remembered before the sizes start over: the runs of ten pages of
// 2,000, a couple of megabytes at most.
constexpr qsizetype kMaxLabelSizes = 20000;
} // namespace

QSize LabelSizes::of(const QLabel &label)
{
    // Equal faces may still measure differently on a screen of another
    // resolution.
    const int dpi = label.logicalDpiY();
    if (label.font() != m_font || dpi != m_dpi) {
        m_sizes.clear();
        m_font = label.font();
        m_dpi = dpi;
    }
    const QString text = label.text();
    const auto known = m_sizes.constFind(text);
    if (known != m_sizes.cend())
        return *known;
    if (m_sizes.size() >= kMaxLabelSizes)
        m_sizes.clear();
    const QSize size = label.sizeHint();
    m_sizes.insert(text, size);
    return size;
}

DescriptionLabelWidget::DescriptionLabelWidget(QWidget *content, LabelSizes &sizes) : QLabel(content), m_sizes(sizes)
{
    // Word base text is shown as it is, never interpreted as markup.
    setTextFormat(Qt::PlainText);
    setMargin(0);
    setIndent(0);
    setWordWrap(false);
    setTransparent(true);
    // The pane's face, set here: under a stylesheet a child does not inherit it.
    setFont(content->font());
    // Polished and sized before it is first shown, which would otherwise
    // measure it again; the style may change its face.
    ensurePolished();
    fitText();
}

void DescriptionLabelWidget::fitText()
{
    const QSize size = m_sizes.of(*this);
    if (size.isValid())
        resize(size);
}

void DescriptionLabelWidget::setTransparent(bool on) { setAutoFillBackground(!on); }

void DescriptionLabelWidget::setLeft(int x) { move(x, y()); }

void DescriptionLabelWidget::setTop(int y) { move(x(), y); }

void DescriptionLabelWidget::setFontSize(int points)
{
    if (font().pointSize() == points)
        return;
    QFont f = font();
    f.setPointSize(points);
    setFont(f);
    fitText();
}

void DescriptionLabelWidget::setFontColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    setPalette(p);
}

void DescriptionLabelWidget::setCaption(const QByteArray &text)
{
    setText(fromCp1251(text));
    fitText();
}

void DescriptionLabelWidget::setClickHandler(std::function<void(DescriptionLabel &)> handler)
{
    m_onClick = std::move(handler);
    // Tab reaches a link, a mouse click does not give it the focus.
    setFocusPolicy(m_onClick ? Qt::TabFocus : Qt::NoFocus);
}

void DescriptionLabelWidget::activate()
{
    if (!m_onClick)
        return;
    // The page this link belongs to is about to be hidden: the pane keeps
    // the focus, so that Tab goes on into the new page.
    if (hasFocus())
        for (QWidget *w = parentWidget(); w; w = w->parentWidget())
            if (auto *pane = qobject_cast<DescriptionPaneWidget *>(w)) {
                pane->setFocus(Qt::OtherFocusReason);
                break;
            }
    m_onClick(*this);
}

bool DescriptionLabelWidget::event(QEvent *event)
{
    // A widget shown posts itself a repaint of its whole area. Thousands of
    // labels shown at once would each be repainted on their own, every one
    // looking for the opaque siblings above it; the page's own repaint covers
    // them instead.
    if (event->type() == QEvent::UpdateLater && m_repaintedWithPage) {
        m_repaintedWithPage = false;
        return true;
    }
    return QLabel::event(event);
}

void DescriptionLabelWidget::keyPressEvent(QKeyEvent *event)
{
    if (m_onClick && isPressKey(*event)) {
        event->accept();
        activate();
        return;
    }
    QLabel::keyPressEvent(event);
}

void DescriptionLabelWidget::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    paintFocusFrame(*this);
}

void DescriptionLabelWidget::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
    if (m_onClick)
        event->accept(); // a link takes its clicks; plain text lets them through
}

void DescriptionLabelWidget::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
    if (!m_onClick)
        return;
    event->accept();
    // The handler usually lays out a new page: this label is then hidden, and
    // only the next page destroys it, so it outlives the call.
    if (click)
        m_onClick(*this);
}

DescriptionPaneWidget::DescriptionPaneWidget(QWidget *parent) : QScrollArea(parent), m_content(new QWidget)
{
    m_content->setObjectName(QStringLiteral("descriptionPage"));
    setAccessibleName(QStringLiteral("Описание"));
    setFocusPolicy(Qt::StrongFocus); // the keyboard scrolls a long page
    QFont pageFont = font();
    pageFont.setFamilies(kPageFonts);
    pageFont.setPointSize(10);
    m_content->setFont(pageFont);
    setWidget(m_content);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_content->resize(viewport()->size());
}

DescriptionPaneWidget::~DescriptionPaneWidget() = default;

bool DescriptionPaneWidget::isChildVisible(int index) const { return !m_labels.at(size_t(index))->isHidden(); }

void DescriptionPaneWidget::holdPage()
{
    // Every label shown or hidden on a visible page looks for the widget under
    // the mouse among all its siblings, which grows with the square of the
    // page: a page is changed hidden and shown whole by pageShown().
    if (m_content->isHidden())
        return;
    // The focus would leave for the next widget of the window: like a link
    // followed by the keyboard, the pane keeps it, so that Tab goes on into
    // the new page.
    if (m_content->isAncestorOf(QApplication::focusWidget()))
        setFocus(Qt::OtherFocusReason);
    m_content->hide();
}

void DescriptionPaneWidget::hideChild(int index)
{
    holdPage();
    m_labels.at(size_t(index))->hide();
}

void DescriptionPaneWidget::destroyChild(int index)
{
    holdPage();
    DescriptionLabelWidget *label = m_labels.at(size_t(index));
    m_labels.erase(m_labels.begin() + index);
    delete label;
}

DescriptionLabel *DescriptionPaneWidget::makeLabel()
{
    holdPage();
    auto *label = new DescriptionLabelWidget(m_content, m_labelSizes);
    m_labels.push_back(label);
    label->show();
    return label;
}

void DescriptionPaneWidget::pageShown()
{
    QRect extent;
    for (const DescriptionLabelWidget *label : m_labels)
        if (!label->isHidden())
            extent |= label->geometry();
    const int w = extent.isEmpty() ? 0 : extent.right() + 1 + kPageMargin;
    const int h = extent.isEmpty() ? 0 : extent.bottom() + 1 + kPageMargin;

    // The content fills the view where the page is smaller, but never so much
    // that it forces a scroll bar the page itself does not need.
    const QSize full = maximumViewportSize();
    const int barWidth = verticalScrollBar()->sizeHint().width();
    const int barHeight = horizontalScrollBar()->sizeHint().height();
    bool needV = h > full.height();
    const bool needH = w > full.width() - (needV ? barWidth : 0);
    needV = needV || h > full.height() - (needH ? barHeight : 0);
    m_content->resize(std::max(w, full.width() - (needV ? barWidth : 0)),
                      std::max(h, full.height() - (needH ? barHeight : 0)));
    if (m_content->isHidden()) {
        m_content->show();
        m_content->update();
        // An opaque label is left out of its page's repaint: it keeps its own.
        for (DescriptionLabelWidget *label : m_labels)
            if (!label->isHidden() && !label->autoFillBackground() && !label->testAttribute(Qt::WA_OpaquePaintEvent))
                label->setRepaintedWithPage();
    }
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);

    // Labels join the focus chain where they are made, at its end: Tab from
    // the pane walks this page's links in reading order instead.
    QWidget *previous = this;
    for (DescriptionLabelWidget *link : pageLinks()) {
        setTabOrder(previous, link);
        previous = link;
    }
}

QList<DescriptionLabelWidget *> DescriptionPaneWidget::pageLinks() const
{
    QList<DescriptionLabelWidget *> links;
    for (DescriptionLabelWidget *label : m_labels)
        if (!label->isHidden() && label->isLink())
            links.append(label);
    return links;
}

QString DescriptionPaneWidget::pageText() const
{
    // The labels are made line by line, left to right, then the synonyms
    // block: the order they were made in is the reading order.
    QString text;
    const DescriptionLabelWidget *previous = nullptr;
    for (const DescriptionLabelWidget *label : m_labels) {
        if (label->isHidden())
            continue;
        if (previous && label->y() != previous->y())
            text += QLatin1Char('\n');
        else if (previous && label->x() > previous->geometry().right() + 1)
            text += QLatin1Char(' ');
        text += label->text();
        previous = label;
    }
    return text;
}
