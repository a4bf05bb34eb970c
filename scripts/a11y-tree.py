#!/usr/bin/python3
"""Prints what a screen reader finds in a running Brivela over AT-SPI.

Start the program with the accessibility bus on, e.g. under Xvfb:
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 build/bin/brivela &
then run this script. It prints the accessible tree of the main window (role
and name, indented by depth; states in brackets where they matter), then the
description pane read as one text, and ends with status 1 when the program is
not found on the bus.
"""
import sys

import pyatspi

SHOWN_STATES = {
    pyatspi.STATE_SELECTED: "selected",
    pyatspi.STATE_FOCUSED: "focused",
    pyatspi.STATE_FOCUSABLE: "focusable",
}


def find_application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name and app.name.lower() == name:
            return app
    return None


def describe(node):
    states = node.getState()
    marks = [word for state, word in SHOWN_STATES.items() if states.contains(state)]
    text = "%s %r" % (node.getRoleName(), node.name)
    return text + (" [%s]" % ", ".join(marks) if marks else "")


def walk(node, depth, out):
    out.append("  " * depth + describe(node))
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, depth + 1, out)


def find_role(node, role):
    if node.getRole() == role:
        return node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        found = child is not None and find_role(child, role)
        if found:
            return found
    return None


def main():
    app = find_application("brivela")
    if app is None:
        print("brivela is not on the accessibility bus", file=sys.stderr)
        return 1
    lines = []
    walk(app, 0, lines)
    print("\n".join(lines))

    document = find_role(app, pyatspi.ROLE_DOCUMENT_FRAME)
    if document is not None:
        text = document.queryText()
        print("\ndescription text:")
        print(text.getText(0, text.characterCount))
    return 0


if __name__ == "__main__":
    sys.exit(main())
