// The clipboard's text is rendered when another program asks for it, and that
// program's fetch is counted; Quillbox's own reads are not.
#include "platform/clipboard.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

// The clipboard as another Windows program reads it.
QByteArray FetchedByAnotherProgram()
{
    QProcess reader;
    reader.start(QStringLiteral(QUILLBOX_BINARY_DIR "/clipboard-text.exe"), {});
    if (!reader.waitForStarted(30000))
        return "<not started>";
    // It waits on our window's answer: served while it runs.
    for (int waited = 0; reader.state() != QProcess::NotRunning && waited < 60000; waited += 10) {
        platform::WaitServingClipboard(10);
        reader.waitForFinished(0);
    }
    return reader.readAllStandardOutput();
}

TEST(Win32Clipboard, TextIsRenderedForTheProgramThatAsks)
{
    const QString text = QStringLiteral("XIncludeFile \"C:\\Lib\\Caf\u00e9.pbi\"\r\n");
    ASSERT_TRUE(platform::SetClipboardText(text));
    EXPECT_EQ(platform::ClipboardText(), text);
    EXPECT_EQ(platform::ClipboardFetchCount(), 0);

    EXPECT_EQ(FetchedByAnotherProgram(), text.toUtf8());
    EXPECT_EQ(platform::ClipboardFetchCount(), 1);
    // Once rendered the text is the system's: read again without another render.
    EXPECT_EQ(FetchedByAnotherProgram(), text.toUtf8());
    EXPECT_EQ(platform::ClipboardFetchCount(), 1);

    ASSERT_TRUE(platform::SetClipboardText(QString()));
    EXPECT_EQ(platform::ClipboardFetchCount(), 0);
    EXPECT_EQ(FetchedByAnotherProgram(), QByteArray());
}

} // namespace
