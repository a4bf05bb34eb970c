#include "app/application.h"

#include "app/appicon.h"
#include "app/errorreport.h"

BrivelaApplication::BrivelaApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Brivela"));
    // The display name is left to follow the application name: once set, Qt
    // appends it to every window title that does not end with it already.
    setOrganizationName(QStringLiteral("Quennic"));
    // Ties the windows to brivela.desktop: the Wayland app id, and the name a
    // desktop uses to find the program's menu entry and icon. On X11 the window
    // class is "brivela", "Brivela", matching the entry's StartupWMClass.
    setDesktopFileName(QStringLiteral("brivela"));
    setWindowIcon(applicationIcon());
}

bool BrivelaApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showErrorReport(currentExceptionMessage());
        return false;
    }
}
