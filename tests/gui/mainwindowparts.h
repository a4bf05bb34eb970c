#pragma once

// The main window's parts as the GUI tests reach them (by object name), what
// it shows, and typing into it as a user does.

#include "app/brivela.h"
#include "text/cp1251.h"
#include "view/descriptionpane.h"
#include "view/lettertabcontrol.h"

#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QTest>

// A file of tests/fixtures.
inline QByteArray fixture(const char *name)
{
    QFile f(QStringLiteral(BRIVELA_FIXTURES_DIR "/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return f.readAll();
}

// Types text key by key, as a user would (QTest::keyClicks takes only ASCII).
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

inline LetterTabControl *tabs(TBrivela &w) { return w.findChild<LetterTabControl *>(QStringLiteral("TeTabControl1")); }
inline QListView *list(TBrivela &w) { return w.findChild<QListView *>(QStringLiteral("TeListBox1")); }
inline QLineEdit *edit(TBrivela &w) { return w.findChild<QLineEdit *>(QStringLiteral("TeEdit1")); }
inline DescriptionPaneWidget *pane(TBrivela &w)
{
    return w.findChild<DescriptionPaneWidget *>(QStringLiteral("TeScrollBox1"));
}

// The caption of the selected letter tab; empty when none is.
inline QString currentTab(TBrivela &w)
{
    const int i = tabs(w)->currentIndex();
    return i < 0 ? QString() : fromCp1251(tabs(w)->tabs().at(i));
}

// The selected row of the word list; -1 when no row is selected.
inline int currentRow(TBrivela &w)
{
    const QModelIndex i = list(w)->currentIndex();
    return i.isValid() && list(w)->selectionModel()->isSelected(i) ? i.row() : -1;
}

// The labels of the page on show, in the order they were placed.
inline QList<DescriptionLabelWidget *> visibleLabels(TBrivela &w)
{
    QList<DescriptionLabelWidget *> out;
    for (int i = 0; i < pane(w)->childCount(); ++i)
        if (pane(w)->isChildVisible(i))
            out.append(pane(w)->label(i));
    return out;
}

// The first word of the description on show: the test bases start each
// description with its own word.
inline QString firstWord(TBrivela &w)
{
    const auto labels = visibleLabels(w);
    return labels.isEmpty() ? QString() : labels.first()->text();
}
