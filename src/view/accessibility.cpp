/*
 * Supplies accessible interfaces for the dictionary's own widgets through one factory, which Qt
 * asks each time it needs an interface for an object. The factory picks a class from the
 * class-name key Qt passes, together with an object name, a dynamic property or a dynamic cast. It
 * returns null for anything else, leaving that object to Qt's default handling. Each class wraps
 * its widget and reads the widget's current state on every query, so names, roles and states
 * follow changes such as a label gaining a click handler. markAsWebLink sets the property the
 * factory checks and drops any interface made before that property was set.
 */
#include "view/accessibility.h"

#include "view/descriptionpane.h"
#include "view/gifanimator.h"
#include "view/lettertabcontrol.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

namespace {

// A letter tab: a page tab named by its letter, selected while current.
class LetterTabAccessible : public QAccessibleWidget
{
public:
    explicit LetterTabAccessible(QToolButton *tab) : QAccessibleWidget(tab, QAccessible::PageTab) { }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return button()->text().trimmed();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        s.selected = button()->isChecked();
        s.focusable = true;
        // Reported as focused only when this tab is the checked one and the window's focus widget
        // is control(), two parents above the button. The buttons themselves need not hold the
        // focus.
        s.focused = s.selected && button()->window()->focusWidget() == control();
        return s;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name == pressAction())
            button()->click();
    }

private:
    QToolButton *button() const { return static_cast<QToolButton *>(widget()); }
    // Relies on the button's parent being the strip and the strip's parent being the tab control;
    // any other nesting returns a different widget.
    QWidget *control() const { return button()->parentWidget()->parentWidget(); }
};

// The letter tab control holds the page's widgets as well as the strip of
// tabs, which stands above them: the strip is read first all the same.
class LetterTabControlAccessible : public QAccessibleWidget
{
public:
    explicit LetterTabControlAccessible(LetterTabControl *control) : QAccessibleWidget(control, QAccessible::Pane) { }

    // child() and indexOfChild() both rebuild the same reordered list, so an index one returns is
    // always found again by the other. Each query walks all of the base's children.
    QAccessibleInterface *child(int index) const override
    {
        const QList<QAccessibleInterface *> all = children();
        return index >= 0 && index < all.size() ? all.at(index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return int(children().indexOf(const_cast<QAccessibleInterface *>(child)));
    }

private:
    QList<QAccessibleInterface *> children() const
    {
        QList<QAccessibleInterface *> all;
        for (int i = 0; i < QAccessibleWidget::childCount(); ++i)
            all.append(QAccessibleWidget::child(i));
        QAccessibleInterface *strip
            = QAccessible::queryAccessibleInterface(static_cast<LetterTabControl *>(widget())->tabBar());
        // removeOne fails when the strip's interface is not among the base's children; the list
        // then keeps the base order and the strip is not added.
        if (all.removeOne(strip))
            all.prepend(strip);
        return all;
    }
};

// A run of description text, or a link: named by its text; a link can take
// the focus and be followed.
class DescriptionLabelAccessible : public QAccessibleWidget
{
public:
    explicit DescriptionLabelAccessible(DescriptionLabelWidget *label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    // The role is read on each query, so a label that gains or loses a click handler switches
    // between Link and StaticText without a new interface.
    QAccessible::Role role() const override { return label()->isLink() ? QAccessible::Link : QAccessible::StaticText; }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return label()->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (label()->isLink()) {
            s.linked = true;
            s.focusable = true;
            s.focused = label()->hasFocus();
        } else {
            s.readOnly = true;
        }
        return s;
    }

    QStringList actionNames() const override
    {
        // Plain text offers no actions, and doAction ignores any name it is given.
        return label()->isLink() ? QStringList {pressAction(), setFocusAction()} : QStringList {};
    }
    void doAction(const QString &name) override
    {
        if (!label()->isLink())
            return;
        if (name == pressAction())
            label()->activate();
        else if (name == setFocusAction())
            label()->setFocus(Qt::OtherFocusReason);
    }

private:
    DescriptionLabelWidget *label() const { return static_cast<DescriptionLabelWidget *>(widget()); }
};

// The description pane: a read-only document whose text is the page on show
// in reading order; its links are found among its descendants.
class DescriptionPaneAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit DescriptionPaneAccessible(DescriptionPaneWidget *pane) : QAccessibleWidget(pane, QAccessible::Document) { }

    // Exposing the text interface lets a screen reader read the page in ranges through text(start,
    // end) and characterCount, below.
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        // The value is the whole page text, rebuilt from the visible labels on every call.
        if (t == QAccessible::Value)
            return pane()->pageText();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        return s;
    }

    // Reading only: no selection and no caret of its own.
    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    // All selection and caret calls are empty or return zero, so a reader sees no selection and a
    // caret fixed at the start.
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }

    QString text(int startOffset, int endOffset) const override
    {
        const QString all = pane()->pageText();
        // Offsets are clamped into the text, and the end is never lower than the start. For a
        // 10-character page, text(-3, 50) gives all 10 characters and text(7, 2) gives an empty
        // string.
        startOffset = std::clamp(startOffset, 0, int(all.size()));
        endOffset = std::clamp(endOffset, startOffset, int(all.size()));
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(pane()->pageText().size()); }
    // No geometry is reported: character rectangles are empty and offsetAtPoint answers -1, so hit
    // testing finds no character.
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override { }
    // There are no text attributes; the reported span is empty, starting and ending at the offset
    // asked for.
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return {};
    }

private:
    DescriptionPaneWidget *pane() const { return static_cast<DescriptionPaneWidget *>(widget()); }
};

// A clickable animated picture (anecdote, banner, logo): a button named by
// its hint, which follows the banner as it rotates.
class PictureButtonAccessible : public QAccessibleWidget
{
public:
    explicit PictureButtonAccessible(GifAnimator *picture) : QAccessibleWidget(picture, QAccessible::Button) { }

    QString text(QAccessible::Text t) const override
    {
        // The name is the tool tip as it is at query time, so it follows whatever hint the picture
        // carries now.
        if (t == QAccessible::Name)
            return widget()->toolTip();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Focusable only when the widget accepts some kind of focus at all.
        s.focusable = widget()->focusPolicy() != Qt::NoFocus;
        return s;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        // The press action emits the picture's clicked signal directly; no mouse event is made.
        if (name == pressAction())
            emit static_cast<GifAnimator *>(widget())->clicked();
    }
};

// A label that stands for a web link (see markAsWebLink): a link whose
// action is the key that follows it.
class WebLinkLabelAccessible : public QAccessibleWidget
{
public:
    explicit WebLinkLabelAccessible(QLabel *label) : QAccessibleWidget(label, QAccessible::Link) { }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<QLabel *>(widget())->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.linked = true;
        return s;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name != pressAction())
            return;
        // sendEvent delivers the key press synchronously, so the label handles it before doAction
        // returns. Only a press is sent, with no matching release.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(widget(), &press);
    }
};

QAccessibleInterface *viewAccessibleFactory(const QString &key, QObject *object)
{
    // Only the tool button named letterTab gets the tab interface; other tool buttons fall through
    // to Qt's default.
    if (key == u"QToolButton" && object->objectName() == u"letterTab")
        return new LetterTabAccessible(static_cast<QToolButton *>(object));
    if (key == u"LetterTabControl")
        return new LetterTabControlAccessible(static_cast<LetterTabControl *>(object));
    // The strip is a plain QWidget, recognised by its object name and given a stock interface with
    // the PageTabList role.
    if (key == u"QWidget" && object->objectName() == u"letterTabBar")
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::PageTabList);
    if (key == u"QLabel") {
        // The dynamic cast is tried first, so a description label is never treated as a web link,
        // even when it carries the property.
        if (auto *label = dynamic_cast<DescriptionLabelWidget *>(object))
            return new DescriptionLabelAccessible(label);
        if (object->property("accessibleLink").toBool())
            return new WebLinkLabelAccessible(static_cast<QLabel *>(object));
    }
    if (key == u"DescriptionPaneWidget")
        return new DescriptionPaneAccessible(static_cast<DescriptionPaneWidget *>(object));
    if (key == u"GifAnimator")
        return new PictureButtonAccessible(static_cast<GifAnimator *>(object));
    // Returning null leaves the object to Qt's own interfaces.
    return nullptr;
}

} // namespace

void installViewAccessibility() { QAccessible::installFactory(viewAccessibleFactory); }

void markAsWebLink(QLabel *label)
{
    // Installs the factory first, so the property takes effect even when installViewAccessibility
    // was not called before.
    installViewAccessibility();
    // The property is set before the stale interface is dropped, so the next query goes through
    // the factory and gets a Link.
    label->setProperty("accessibleLink", true);
    // An interface made while the label was built knows nothing of this.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(label);
        made && made->role() != QAccessible::Link)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}
