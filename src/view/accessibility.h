#pragma once

// Registers the accessible interfaces of the dictionary's own widgets with
// Qt's accessibility framework: the letter tabs as a page-tab list, the
// description pane as one text with its links, and the clickable pictures as
// buttons named by their hints. Qt keeps the first interface it makes for a
// widget, and with the accessibility bus on it makes them as the widgets are
// built: call this before building any of them. Calling it again does nothing.
void installViewAccessibility();

class QLabel;

// Makes a label that follows a web link on Enter or Space known to a screen
// reader as a link; its press action sends it that key.
void markAsWebLink(QLabel *label);
