#pragma once

#include <QObject>

class QSocketNotifier;

// Ends the message loop when the process is asked to stop by a signal
// (SIGTERM when the session ends or a service manager stops it, SIGHUP when
// its terminal goes away, SIGINT for Ctrl+C), so that it shuts down as after
// closing its window: the windows are destroyed and the single-instance lock
// is released. A signal handler may only write to a pipe; the loop reads it.
class QuitOnSignals : public QObject
{
    Q_OBJECT

public:
    explicit QuitOnSignals(QObject *parent = nullptr);
    ~QuitOnSignals() override;

private:
    static void onSignal(int signal);
    void quit();

    QSocketNotifier *m_notifier = nullptr;
};
