#pragma once

#include <QObject>
#include <QStringList>

// Accepts every modal dialog a given time after it is shown and notes its
// caption and text, so that tests can run through message boxes unattended.
// The program the process tests start (autoclosingprogram.cpp) installs one
// that also prints each closed dialog to standard error.
class DialogAutoCloser : public QObject
{
    Q_OBJECT

public:
    explicit DialogAutoCloser(int delayMs, QObject *parent = nullptr);
    ~DialogAutoCloser() override;

    void setEcho(bool on) { m_echo = on; }
    // "caption: text" of every dialog closed so far.
    const QStringList &closed() const { return m_closed; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_delayMs;
    bool m_echo = false;
    QStringList m_closed;
};
