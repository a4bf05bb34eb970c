#pragma once

// Registers the accessible interfaces of the dictionary's own widgets with
// Qt's accessibility framework: the letter tabs as a page-tab list, the
// description pane as one text with its links, and the clickable pictures as
// buttons named by their hints. Call once, before the first window is shown.
void installViewAccessibility();
