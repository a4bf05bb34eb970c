/*
 * Helpers for clickable labels. isPressKey is checked in keyPressEvent, and paintFocusFrame is
 * called at the end of paintEvent, after the label has drawn itself.
 */
#include "view/keyboardpress.h"

#include <QKeyEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QWidget>

bool isPressKey(const QKeyEvent &event)
{
    const int key = event.key();
    // The modifiers must equal NoModifier exactly, so Shift+Space or Ctrl+Enter do not press.
    return event.modifiers() == Qt::NoModifier
           && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space);
}

void paintFocusFrame(QWidget &widget)
{
    if (!widget.hasFocus())
        return;
    QStylePainter painter(&widget);
    QStyleOptionFocusRect frame;
    frame.initFrom(&widget);
    frame.state |= QStyle::State_KeyboardFocusChange;
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
}
