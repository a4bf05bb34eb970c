// The real program, started the way its main() starts it, with one addition
// for the tests that run it as a process: every modal dialog is accepted a
// while after it shows (BRIVELA_AUTOCLOSE_DIALOGS_MS, 300 ms when unset), and
// "dialog closed: caption: text" goes to standard error, so that a test sees
// what the program showed and the program runs on unattended.
#include "app/program.h"
#include "dialogautocloser.h"

#include <QCoreApplication>

namespace {

constexpr int kDefaultDelayMs = 300;

// Runs as soon as the program has made its application object.
void installDialogCloser()
{
    bool ok = false;
    int delayMs = qEnvironmentVariableIntValue("BRIVELA_AUTOCLOSE_DIALOGS_MS", &ok);
    if (!ok || delayMs < 0)
        delayMs = kDefaultDelayMs;
    auto *closer = new DialogAutoCloser(delayMs, QCoreApplication::instance());
    closer->setEcho(true);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installDialogCloser)

int main(int argc, char **argv) { return runBrivela(argc, argv); }
