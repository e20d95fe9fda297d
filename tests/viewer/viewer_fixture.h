// The viewer tests' fixture: a home folder of their own, the IDE's preference file in it, and previews to load.
#pragma once

#include "highlight/highlighter.h"
#include "tests/viewer/view_access.h"
#include "viewer/code_viewer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace viewer_test {

class ViewerFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureKeywordTable(); }

    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        qputenv("HOME", home_.path().toUtf8());
        qunsetenv("PB_TOOL_Preferences");
    }

    // Writes a file of that name into the home folder; its path.
    std::string WriteSource(const char* name, const std::string& bytes)
    {
        const QString path = home_.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path.toStdString();
    }

    // The IDE's preference file, named by PB_TOOL_Preferences.
    void WritePrefs(const std::string& text)
    {
        qputenv("PB_TOOL_Preferences", QByteArray::fromStdString(WriteSource("ide.prefs", text)));
    }

    std::unique_ptr<CodeViewer> MakeViewer() { return NewCodeViewer(Highlighter::AnyViewId, &parent_, 0, 0, 400, 300); }

    QTemporaryDir home_;
    QWidget parent_;
};

} // namespace viewer_test
