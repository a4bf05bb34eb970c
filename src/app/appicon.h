#pragma once

#include <QIcon>

// The program's icon in every size the desktop menu has (16 to 256 px), for
// the windows and the notification area: task bars, window switchers and tray
// hosts each get it drawn at their own size rather than scaled.
QIcon applicationIcon();
