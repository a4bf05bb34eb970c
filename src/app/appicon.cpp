/*
 * Builds one icon from a bundled PNG for each size, 16 to 256 pixels.
 */
#include "app/appicon.h"

QIcon applicationIcon()
{
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/appicon/%1x%1/apps/brivela.png").arg(size), QSize(size, size));
    return icon;
}
