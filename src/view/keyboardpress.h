#pragma once

class QKeyEvent;
class QWidget;

// Clickable labels (the description's links, the pictures under the list)
// take the keyboard focus; these two pieces make them behave like buttons.

// Enter, Return or Space without a modifier: the keys that press a focused
// clickable label.
bool isPressKey(const QKeyEvent &event);

// Draws the style's focus frame over a label that has the focus; only the
// keyboard or a screen reader gives such a label the focus.
void paintFocusFrame(QWidget &widget);
