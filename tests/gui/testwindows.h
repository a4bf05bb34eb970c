#pragma once

// Word bases written for the GUI tests, each into a folder of its own (the
// window reads the file it is given, and beside it what the user saved), and
// main windows opened on them.

#include "app/brivela.h"
#include "testwordbase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestWindows
{
public:
    const QTemporaryDir &dir() const { return m_dir; }

    // The path of a new folder's brivela.dat holding `file`.
    QString writeBase(const QByteArray &file)
    {
        const QString path = m_dir.filePath(QStringLiteral("base%1/brivela.dat").arg(++m_fileNumber));
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(file) != file.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    QString writeBase(const TestWordBase &base) { return writeBase(base.file()); }

    enum class Activation { Leave, Activate };
    // A shown window that has loaded `base`; made the active window first
    // when asked, as a user's click would.
    std::unique_ptr<TBrivela> open(const TestWordBase &base, Activation activation = Activation::Leave)
    {
        auto window = std::make_unique<TBrivela>(writeBase(base));
        window->show();
        if (activation == Activation::Activate)
            QApplication::setActiveWindow(window.get());
        if (!QTest::qWaitFor([&] { return window->isLoaded(); }, 5000))
            qWarning("the word base did not load");
        return window;
    }

private:
    QTemporaryDir m_dir;
    int m_fileNumber = 0;
};
