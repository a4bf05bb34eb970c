#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>

namespace fuzzing {

// Qt needs an application object for its image plugins. The warning that an
// image exceeds the allocation limit is expected on hostile input: silenced.
inline void initQt(int *argc, char ***argv)
{
    static QCoreApplication *app = new QCoreApplication(*argc, *argv);
    (void)app;
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio.warning=false"));
}

// Where a target writes the folders it makes for every input: /dev/shm when
// there is one.
inline QString scratchRoot()
{
    return QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
}

} // namespace fuzzing
