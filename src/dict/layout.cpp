// Laying descriptions out on the pane and painting headword captions.
#include "dict/caption.h"
#include "dict/dictionary.h"
#include "dict/pane.h"

namespace {
constexpr int kLeftMargin = 10;
constexpr int kTopMargin = 10;
constexpr int kJustifyWidth = 290;
constexpr int kMinSpace = 5;
constexpr int kFontPoints = 10;
constexpr int kHeadingLeft = 40;
} // namespace

// This is zero until Place has made a label, so Layout must place an element before it reads the
// element's width.
int32_t TTextElement::Width() const { return FLabel ? FLabel->width() : 0; }

int32_t TTextElement::Height() const { return FLabel ? FLabel->height() : 0; }

void TTextElement::SetLeft(int x)
{
    if (FLabel)
        FLabel->setLeft(x);
}

void TTextElement::Place(DescriptionPane &pane, int x, int y)
{
    // Each call makes a fresh label, and the reset moves the weak reference onto it. The label
    // from an earlier Place stays on the pane, which owns it.
    FLabel.reset(pane.makeLabel());
    FLabel->setTransparent(true);
    FLabel->setLeft(x);
    FLabel->setTop(y);
    FLabel->setFontSize(kFontPoints);
    FLabel->setCaption(FText);
}

void TRefElement::Place(DescriptionPane &pane, int x, int y)
{
    TTextElement::Place(pane, x, y);
    // The word id rides in the label's tag, where the pane's link handler, which receives only the
    // label, can read it.
    FLabel->setTag(FWordId);
    FLabel->setFontColor(DictColors::Link);
    FLabel->setHandCursor();
    FLabel->setClickHandler(pane.linkClickHandler());
}

void TSpaceElement::Stretch(int &count, int &freeWidth)
{
    // Each call takes freeWidth / count, so the last space gets the rounding remainder: 91 px over
    // 3 spaces gives 30, 30 (61 / 2) and 31. A line already wider than kJustifyWidth still gets 5
    // px spaces, and freeWidth may go negative.
    int w = freeWidth / count;
    if (w < kMinSpace)
        w = kMinSpace;
    FWidth = w;
    freeWidth -= w;
    --count;
}

void TDescriptionLine::Layout(DescriptionPane &pane, int y)
{
    // The first pass places every element left to right, so that text labels exist and report
    // their widths.
    int x = kLeftMargin;
    for (const auto &e : FElements) {
        e->Place(pane, x, y);
        x += e->Width();
    }
    if (FJustify == 0)
        return;

    // The fixed width is the sum over the non-stretchable elements. The static_cast below relies
    // on spaces being the only stretchable kind.
    int fixed = 0;
    int count = 0;
    for (const auto &e : FElements) {
        if (e->Stretchable())
            ++count;
        else
            fixed += e->Width();
    }
    int freeWidth = kJustifyWidth - fixed;
    for (const auto &e : FElements)
        if (e->Stretchable())
            static_cast<TSpaceElement &>(*e).Stretch(count, freeWidth);

    // The second pass moves labels to their justified left edges. Spaces and indents only advance
    // x.
    x = kLeftMargin;
    for (const auto &e : FElements) {
        e->SetLeft(x);
        x += e->Width();
    }
}

int TDescriptionLine::Height() const
{
    int h = 0;
    for (const auto &e : FElements)
        h = std::max(h, int(e->Height()));
    return h;
}

void TWordDescription::ShowDescription(DescriptionPane &pane, int32_t shownWordId)
{
    // The page on show is only hidden: this may run inside the click handler of
    // one of its labels. The page before it is destroyed now.
    for (int i = pane.childCount() - 1; i >= 0; --i) {
        // Walking from the last index down keeps the indices not yet visited valid as children are
        // destroyed.
        if (pane.isChildVisible(i))
            pane.hideChild(i);
        else
            pane.destroyChild(i);
    }

    int y = kTopMargin;
    for (const auto &line : lines()) {
        line->Layout(pane, y);
        y += line->Height();
    }
    const Synonyms &links = synonyms();
    // The heading appears only when there are at least two links. The link to the word on show is
    // skipped, so it is never listed.
    if (links.size() < 2)
        return;

    DescriptionLabel *heading = pane.makeLabel();
    heading->setTransparent(true);
    heading->setLeft(kHeadingLeft);
    heading->setFontSize(kFontPoints);
    heading->setFontColor(DictColors::Heading);
    heading->setCaption(QByteArray("\xD1\xE8\xED\xEE\xED\xE8\xEC\xFB")); // "Синонимы"
    // The heading sits one heading height below the last line, leaving a blank gap, and the links
    // start one more height below it.
    const int h = heading->height();
    y += h;
    heading->setTop(y);
    y += h;
    for (const auto &link : links) {
        if (link->WordId() == shownWordId)
            continue;
        link->Place(pane, kLeftMargin, y);
        y += link->Height();
    }
}

void TDictWord::Draw(CaptionCanvas &canvas, const QRect &rect, int x, int y, bool selected) const
{
    // This is the colour for unstressed runs: the canvas's own, or SelectedText on a selected
    // item. It is also the colour the canvas is left with.
    QColor keep = canvas.fontColor();
    if (selected) {
        keep = DictColors::SelectedText;
        canvas.setFontColor(keep);
    }
    const CaptionCanvas::BrushStyle brush = canvas.brushStyle();
    canvas.setBrushStyle(CaptionCanvas::BrushStyle::Clear);

    const QColor accent = selected ? DictColors::SelectedAccent : DictColors::Accent;
    // Each run is painted at the running x, which then advances by the run's measured width;
    // stressed runs take the accent colour.
    caption::forEachRun(FCaption, [&](QByteArrayView run, bool stressed) {
        const QByteArray text = run.toByteArray();
        canvas.setFontColor(stressed ? accent : keep);
        canvas.textRect(rect, x, y, text);
        x += canvas.textWidth(text);
    });
    canvas.setFontColor(keep);
    canvas.setBrushStyle(brush);
}
