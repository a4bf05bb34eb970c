#include "app/application.h"

#include "app/errorreport.h"

#include <QIcon>

BrivelaApplication::BrivelaApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Brivela"));
    // The display name is left to follow the application name: once set, Qt
    // appends it to every window title that does not end with it already.
    setOrganizationName(QStringLiteral("Quennic"));
    setWindowIcon(QIcon(QStringLiteral(":/pictures/brivela.png")));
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
