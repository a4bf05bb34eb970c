/*
 * Turns SIGTERM, SIGHUP and SIGINT into a quit of the Qt event loop. The handler only writes a
 * byte into a socket pair; a notifier on the other end wakes the loop, which drains the socket and
 * quits. The destructor puts back the default handlers and closes the pair.
 */
#include "app/quitonsignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
// The handler's end [0] and the loop's end [1]; one set per process.
int g_pipe[2] = {-1, -1};
} // namespace

QuitOnSignals::QuitOnSignals(QObject *parent) : QObject(parent)
{
    // A pair that is already open belongs to another instance, which then keeps handling the
    // signals; this one stays inert with no notifier, and its destructor does nothing.
    if (g_pipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitOnSignals::quit);

    struct sigaction action = {};
    action.sa_handler = &QuitOnSignals::onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume instead of failing.
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

QuitOnSignals::~QuitOnSignals()
{
    if (!m_notifier)
        return;
    for (const int signal : kSignals)
        std::signal(signal, SIG_DFL);
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void QuitOnSignals::onSignal(int)
{
    const char byte = 1;
    // Async-signal-safe; a full socket already holds a pending request.
    [[maybe_unused]] const auto written = ::write(g_pipe[0], &byte, 1);
}

void QuitOnSignals::quit()
{
    char bytes[16];
    // Draining every pending byte keeps the notifier from firing again for signals already
    // handled.
    while (::read(g_pipe[1], bytes, sizeof bytes) > 0) { }
    QCoreApplication::quit();
}
