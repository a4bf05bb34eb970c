// The program on the desktop: every picture it takes from its resources comes
// drawn at 1x and 2x, and the application object names the menu entry and the
// window class that the installed brivela.desktop expects.
#include "app/application.h"

#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QSettings>
#include <QTest>

class TestDesktop : public QObject
{
    Q_OBJECT

private slots:
    void picturesAtTwiceTheSize_data();
    void picturesAtTwiceTheSize();
    void applicationIconSizes();
    void matchesDesktopEntry();
};

void TestDesktop::picturesAtTwiceTheSize_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("size");
    for (const char *name : {"exit", "smiley", "acronym", "extensions", "users", "about", "feedback"})
        for (const int size : {16, 32})
            QTest::addRow("%s-%d", name, size)
                << QStringLiteral(":/icons/%1-%2.png").arg(QLatin1String(name)).arg(size) << size;
    QTest::newRow("search") << QStringLiteral(":/pictures/search.png") << 16;
    QTest::newRow("logo") << QStringLiteral(":/pictures/brivela.png") << 64;
}

// On a 200 % screen the icon hands out the picture drawn at twice the size,
// not the small one blown up. QIcon adds name@2x.png by itself when the
// application runs at that scale (see main below).
void TestDesktop::picturesAtTwiceTheSize()
{
    QFETCH(QString, path);
    QFETCH(int, size);
    const QImage small(path);
    QCOMPARE(small.size(), QSize(size, size));
    QString largePath = path;
    largePath.insert(largePath.lastIndexOf(u'.'), QLatin1String("@2x"));
    const QImage large(largePath);
    QCOMPARE(large.size(), QSize(2 * size, 2 * size));

    const QPixmap shown = QIcon(path).pixmap(QSize(size, size), qApp->devicePixelRatio());
    QCOMPARE(shown.devicePixelRatio(), 2.0);
    QCOMPARE(shown.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
             large.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

// Task bars, window switchers and tray hosts ask for their own sizes; each is
// drawn.
void TestDesktop::applicationIconSizes()
{
    const QIcon icon = QApplication::windowIcon();
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QPixmap pixmap = icon.pixmap(QSize(size, size), 1.0);
        QCOMPARE(pixmap.size(), QSize(size, size));
        const QImage drawn(QStringLiteral(":/appicon/%1x%1/apps/brivela.png").arg(size));
        QCOMPARE(pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
}

// The desktop finds the menu entry by the desktop file name, and on X11 matches
// the window's class, which Qt takes from the application name, with the
// entry's StartupWMClass.
void TestDesktop::matchesDesktopEntry()
{
    const QString path = QStringLiteral(BRIVELA_PACKAGING_DIR "/brivela.desktop");
    QSettings entry(path, QSettings::IniFormat);
    entry.beginGroup(QStringLiteral("Desktop Entry"));
    QCOMPARE(QGuiApplication::desktopFileName() + QLatin1String(".desktop"), QFileInfo(path).fileName());
    QCOMPARE(entry.value(QStringLiteral("StartupWMClass")).toString(), QCoreApplication::applicationName());
    QCOMPARE(entry.value(QStringLiteral("Icon")).toString(), QGuiApplication::desktopFileName());
    QCOMPARE(entry.value(QStringLiteral("Exec")).toString(), QStringLiteral("brivela"));
}

int main(int argc, char **argv)
{
    // The program as it runs on a 200 % screen.
    qputenv("QT_SCALE_FACTOR", "2");
    BrivelaApplication app(argc, argv);
    TestDesktop test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktop.moc"
