// Starting programs: only executable regular files start, and a started program is nobody's zombie.
// Opening the desktop's way: an opener that gives up after its start is heard of.
#include "platform/shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

void WriteScript(const QString& path, const QByteArray& body, bool executable)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body);
    file.close();
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        permissions |= QFile::ExeOwner;
    file.setPermissions(permissions);
}

// The ids of this process's child processes, as the kernel lists them.
QByteArray Children()
{
    QByteArray all;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(QCoreApplication::applicationPid());
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks + QLatin1Char('/') + task + QStringLiteral("/children"));
        if (children.open(QIODevice::ReadOnly))
            all += children.readAll().trimmed();
    }
    return all;
}

TEST(StartProgram, StartsOnlyExecutableRegularFiles)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString marker = folder.filePath(QStringLiteral("ran"));
    const QByteArray body = "touch '" + marker.toUtf8() + "'\n";
    WriteScript(folder.filePath(QStringLiteral("plain.sh")), body, false);
    struct Case {
        const char* name;
        QString path;
    };
    const Case refused[] = {
        {"empty path", QString()},
        {"missing file", folder.filePath(QStringLiteral("missing"))},
        {"folder (it has execute permission)", folder.path()},
        {"file without execute permission", folder.filePath(QStringLiteral("plain.sh"))},
    };
    for (const Case& c : refused)
        EXPECT_FALSE(platform::StartProgram(QFile::encodeName(c.path).toStdString())) << c.name;

    const QString program = folder.filePath(QStringLiteral("tool \"1\".sh"));
    WriteScript(program, body, true);
    EXPECT_TRUE(platform::StartProgram(QFile::encodeName(program).toStdString()));
    // The starter reaps its own middle process before returning.
    EXPECT_EQ(Children(), QByteArray());
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(marker) && clock.elapsed() < 20000)
        QThread::msleep(10);
    EXPECT_TRUE(QFile::exists(marker));
}

// The opener is our child until it ends: once the kernel lists no child of
// ours, it has been reaped and whatever its end set going is queued.
void RunEventsUntilNoChildIsLeft()
{
    QElapsedTimer clock;
    clock.start();
    while (!Children().isEmpty() && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
}

TEST(OpenWithDesktop, AnOpenerThatGivesUpIsHeardOfAndOneThatOpensIsNot)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(folder.path()));
    const QString asked = folder.filePath(QStringLiteral("asked"));
    struct Case {
        const char* name;
        QByteArray end;
        bool told;
    };
    const Case cases[] = {
        {"no application for it", "exit 3", true},
        {"the action failed", "exit 4", true},
        {"the file is missing", "exit 2", true},
        {"killed", "kill -KILL $$", true},
        {"opened", "exit 0", false},
    };
    for (const Case& c : cases) {
        QFile::remove(asked);
        WriteScript(folder.filePath(QStringLiteral("xdg-open")),
                    "printf '%s' \"$1\" > '" + asked.toUtf8() + "'\n" + c.end + "\n", true);
        int told = 0;
        EXPECT_TRUE(platform::OpenWithDesktop("https://quillbox.example.org/?a=1", [&told] { ++told; })) << c.name;
        RunEventsUntilNoChildIsLeft();
        EXPECT_EQ(told, c.told ? 1 : 0) << c.name;
        QFile file(asked);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << c.name;
        EXPECT_EQ(file.readAll(), QByteArray("https://quillbox.example.org/?a=1")) << c.name;
    }
    qputenv("PATH", savedPath);
}

} // namespace
