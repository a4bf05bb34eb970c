#pragma once

#include "dict/pane.h"

#include <QFont>
#include <QHash>
#include <QLabel>
#include <QScrollArea>
#include <QSize>

#include <vector>

class DescriptionPaneWidget;

// The size a description label takes for its text, as QLabel computes it,
// remembered per text: a page repeats its spaces and common words, and
// measuring a text lays it out in full. One face and resolution at a time
// are remembered.
class LabelSizes
{
public:
    QSize of(const QLabel &label);

private:
    QFont m_font;
    int m_dpi = 0;
    QHash<QString, QSize> m_sizes;
};

// A text run or link of a description page: a plain-text QLabel that sizes
// itself to its text and reports clicks to its handler. A link also takes the
// keyboard focus by Tab, shows a focus frame then, and follows on Enter or Space.
class DescriptionLabelWidget : public QLabel, public DescriptionLabel
{
public:
    DescriptionLabelWidget(QWidget *content, LabelSizes &sizes);

    void setTransparent(bool on) override;
    void setLeft(int x) override;
    void setTop(int y) override;
    int left() const override { return x(); }
    int top() const override { return y(); }
    void setFontSize(int points) override;
    void setFontColor(const QColor &color) override;
    void setCaption(const QByteArray &text) override;
    void setTag(int tag) override { m_tag = tag; }
    int tag() const override { return m_tag; }
    void setHandCursor() override { setCursor(Qt::PointingHandCursor); }
    void setClickHandler(std::function<void(DescriptionLabel &)> handler) override;
    bool isLink() const { return bool(m_onClick); }
    // Follows the link as a click does; plain text does nothing.
    void activate();
    int width() const override { return QLabel::width(); }
    int height() const override { return QLabel::height(); }
    // The page this label belongs to is repainted whole as it is shown: the
    // repaint the label asks for when it is shown with it is then not needed.
    void setRepaintedWithPage() { m_repaintedWithPage = true; }

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Resizes the label to its text, as adjustSize() does.
    void fitText();

    LabelSizes &m_sizes;
    int m_tag = 0;
    bool m_pressed = false;
    bool m_repaintedWithPage = false;
    std::function<void(DescriptionLabel &)> m_onClick;
};

// The description pane: a scroll area whose content widget holds the labels
// of the page on show (and, hidden, those of the page before) at absolute
// positions.
class DescriptionPaneWidget : public QScrollArea, public DescriptionPane
{
    Q_OBJECT

public:
    explicit DescriptionPaneWidget(QWidget *parent = nullptr);
    ~DescriptionPaneWidget() override;

    int childCount() const override { return int(m_labels.size()); }
    bool isChildVisible(int index) const override;
    void hideChild(int index) override;
    void destroyChild(int index) override;
    DescriptionLabel *makeLabel() override;

    // Sizes the content to the visible labels, so that a long page scrolls,
    // and shows the page from its top. Called after a page has been laid out:
    // the content is hidden from the first change of a page until then.
    void pageShown();

    // The page on show as one text, in reading order: its lines, then the
    // synonyms block, a line break between rows and a blank between runs
    // that stand apart.
    QString pageText() const;
    // The links of the page on show, in reading order.
    QList<DescriptionLabelWidget *> pageLinks() const;

    DescriptionLabelWidget *label(int index) const { return m_labels.at(size_t(index)); }
    QWidget *content() const { return m_content; }

private:
    void holdPage();

    QWidget *m_content;
    LabelSizes m_labelSizes;
    std::vector<DescriptionLabelWidget *> m_labels;
};
