#include "app/program.h"

#include "app/application.h"
#include "app/brivela.h"
#include "app/errorreport.h"
#include "app/singleinstance.h"
#include "view/skin.h"

int runBrivela(int argc, char **argv)
{
    // Before anything else: a second copy only wakes the first one and ends,
    // without a window and without reading the word base.
    SingleInstanceGuard guard(QStringLiteral("Brivela"));
    if (guard.AlreadyRunning())
        return 0;

    BrivelaApplication app(argc, argv);
    try {
        applySkin(app);

        TBrivela window;
        QObject::connect(&window, &TBrivela::terminateRequested, &app, &QCoreApplication::quit, Qt::QueuedConnection);
        guard.listen([&window] { window.restoreWindow(); });
        window.show();
        app.exec();
        guard.ReleaseInstanceMutex();
    } catch (...) {
        guard.ReleaseInstanceMutex();
        showErrorReport(currentExceptionMessage());
    }
    return 0;
}
