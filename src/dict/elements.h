#pragma once

#include "dict/pane.h"

#include <QByteArray>

#include <cstdint>

// What an element is. Code outside the layout switches over it (without a
// default, so that the compiler names a kind left out).
enum class ElementKind { Text, Link, Space, Indent };

// One piece of a description line: a text run, a link, a space or an indent.
// Text runs and links become labels on the pane; spaces and indents only take
// room on their line.
class TDescriptionElement
{
public:
    explicit TDescriptionElement(ElementKind kind) : m_kind(kind) { }
    virtual ~TDescriptionElement() = default;
    TDescriptionElement(const TDescriptionElement &) = delete;
    TDescriptionElement &operator=(const TDescriptionElement &) = delete;

    ElementKind kind() const { return m_kind; }
    // Whether a justified line may widen the element.
    virtual bool Stretchable() const = 0;
    virtual int32_t Width() const = 0;
    // Puts the element on the pane with its left edge at x and its top at y.
    virtual void Place(DescriptionPane &pane, int x, int y) = 0;
    virtual int32_t Height() const = 0;
    // Moves a placed element to a new left edge.
    virtual void SetLeft(int x) = 0;

private:
    const ElementKind m_kind;
};

// An element of fixed width.
class TFixedElement : public TDescriptionElement
{
public:
    using TDescriptionElement::TDescriptionElement;
    bool Stretchable() const override { return false; }
};

// A run of text, shown as one label.
class TTextElement : public TFixedElement
{
public:
    explicit TTextElement(QByteArray text) : TTextElement(ElementKind::Text, std::move(text)) { }
    const QByteArray &Text() const { return FText; }
    // The label made by the latest Place; owned by the pane, and null once the
    // pane has destroyed it.
    DescriptionLabel *Label() const { return FLabel.get(); }

    int32_t Width() const override;
    void Place(DescriptionPane &pane, int x, int y) override;
    int32_t Height() const override;
    void SetLeft(int x) override;

protected:
    TTextElement(ElementKind kind, QByteArray text) : TFixedElement(kind), FText(std::move(text)) { }

    QByteArray FText;
    LabelRef FLabel;
};

// A link to a headword by word id (-1 opens the smiley guide).
class TRefElement : public TTextElement
{
public:
    TRefElement(int32_t wordId, QByteArray text) : TTextElement(ElementKind::Link, std::move(text)), FWordId(wordId) { }
    int32_t WordId() const { return FWordId; }
    void Place(DescriptionPane &pane, int x, int y) override;

private:
    int32_t FWordId;
};

// A space: 5 px, stretched on justified lines.
class TSpaceElement : public TDescriptionElement
{
public:
    TSpaceElement() : TDescriptionElement(ElementKind::Space) { }
    bool Stretchable() const override { return true; }
    int32_t Width() const override { return FWidth; }
    void Place(DescriptionPane &, int, int) override { }
    int32_t Height() const override { return 0; }
    void SetLeft(int) override { }
    // Takes its share of the free width of a justified line: the free width
    // divided among the stretchable elements still to be served, at least 5.
    void Stretch(int &count, int &freeWidth);

private:
    int32_t FWidth = 5;
};

// A fixed indent of 30 px (a TAB in the word base).
class TIdentElement : public TFixedElement
{
public:
    TIdentElement() : TFixedElement(ElementKind::Indent) { }
    int32_t Width() const override { return 30; }
    void Place(DescriptionPane &, int, int) override { }
    int32_t Height() const override { return 0; }
    void SetLeft(int) override { }
};

// The element as the class its kind names; only for an element of that kind.
inline const TTextElement &textOf(const TDescriptionElement &e)
{
    Q_ASSERT(e.kind() == ElementKind::Text || e.kind() == ElementKind::Link);
    return static_cast<const TTextElement &>(e);
}

inline const TRefElement &linkOf(const TDescriptionElement &e)
{
    Q_ASSERT(e.kind() == ElementKind::Link);
    return static_cast<const TRefElement &>(e);
}
