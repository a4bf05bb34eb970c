/*
 * Watches every event in the application and, each time a modal QDialog is shown, starts a
 * one-shot timer that closes it after m_delayMs. When the timer fires, it records "caption" or
 * "caption: text" in m_closed and may print it to standard error. It then either clicks a button
 * of a message box or accepts the dialog.
 */
#include "dialogautocloser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

DialogAutoCloser::DialogAutoCloser(int delayMs, QObject *parent) : QObject(parent), m_delayMs(delayMs)
{
    // Installed on the application object, the filter sees the Show event of every widget before
    // the widget does.
    qApp->installEventFilter(this);
}

DialogAutoCloser::~DialogAutoCloser()
{
    // As a child of the application it goes after the application is gone.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool DialogAutoCloser::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto *dialog = qobject_cast<QDialog *>(watched);
    if (!dialog || !dialog->isModal())
        return false;
    // The QPointer turns null if the dialog is deleted before the timer fires. The timer is tied
    // to this object, so it never runs after the closer is gone.
    QPointer<QDialog> target(dialog);
    QTimer::singleShot(m_delayMs, this, [this, target] {
        if (!target || !target->isVisible())
            return;
        QString note = target->windowTitle();
        if (auto *box = qobject_cast<QMessageBox *>(target.data())) {
            note += QStringLiteral(": ") + box->text();
            m_closed.append(note);
            if (m_echo)
                std::fprintf(stderr, "dialog closed: %s\n", note.toUtf8().constData());
            // Clicking a button closes the message box with that button's result. Without a
            // default button, the first one is used. A box with no buttons falls through to
            // accept().
            QAbstractButton *button = box->defaultButton();
            if (!button && !box->buttons().isEmpty())
                button = box->buttons().constFirst();
            if (button) {
                button->click();
                return;
            }
        } else {
            m_closed.append(note);
            if (m_echo)
                std::fprintf(stderr, "dialog closed: %s\n", note.toUtf8().constData());
        }
        target->accept();
    });
    // Returning false passes the Show event on, so the dialog still appears.
    return false;
}
