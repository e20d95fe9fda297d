// CodeViewer on preview files that are empty, binary, huge or wrongly encoded: each shows what it can.
#include "highlight/highlighter.h"
#include "viewer/code_viewer.h"
#include "tests/noise_bytes.h"
#include "tests/viewer/view_access.h"
#include "tests/viewer/viewer_fixture.h"

#include <Qsci/qsciscintillabase.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::string_literals;
using Base = QsciScintillaBase;
using viewer_test::Document;
using viewer_test::Send;

std::string NoiseBytes(std::size_t size)
{
    return test_support::NoiseBytes(size, 12345);
}

struct PreviewCase {
    const char* name;
    std::string bytes;
    std::string shown;
};

class CodeViewerBadInput : public viewer_test::ViewerFixture {
protected:
    void SetUp() override
    {
        ViewerFixture::SetUp();
        // Block words, so that big files have blocks to collapse.
        WritePrefs("[Folding]\nStart_1 = Procedure\nStart_2 = If\nEnd_1 = EndProcedure\nEnd_2 = EndIf\n");
        viewer_ = MakeViewer();
        control_ = Highlighter::ViewControl(viewer_->GetViewId());
        ASSERT_NE(control_, nullptr);
    }

    std::string WriteSource(const std::string& bytes) { return ViewerFixture::WriteSource("preview.pb", bytes); }

    // Loaded, locked, caret at the top.
    void ExpectShown(const char* name)
    {
        EXPECT_NE(Send(control_, Base::SCI_GETREADONLY), 0) << name;
        EXPECT_EQ(Send(control_, Base::SCI_GETCURRENTPOS), 0) << name;
    }

    std::unique_ptr<CodeViewer> viewer_;
    Base* control_ = nullptr;
};

TEST_F(CodeViewerBadInput, StrangeFilesShowTheirReadableText)
{
    const std::string replacement = "\xEF\xBF\xBD";
    const PreviewCase cases[] = {
        {"empty", "", ""},
        {"bare byte-order mark", "\xEF\xBB\xBF", ""},
        // Without a mark the bytes are the ANSI code page; NUL ends a line like CR and LF.
        {"binary", "\x00\x01\xFF\x80\r\x7F"s, "\r\n\x01\xC3\xBF\xE2\x82\xAC\r\n\x7F\r\n"},
        {"UTF-16 with an odd byte count",
         "\xFF\xFE"
         "a\x00"
         "b"s,
         "a" + replacement + "\r\n"},
        {"UTF-16 big-endian cut inside a pair", "\xFE\xFF\x00z\xD8\x3D"s, "z" + replacement + "\r\n"},
        {"invalid UTF-8 after the mark",
         "\xEF\xBB\xBF"
         "a\xC3(\xFF\xED\xA0\x80\n",
         "a" + replacement + "(" + replacement + replacement + replacement + replacement + "\r\n"},
        {"invalid UTF-8 without a mark is ANSI", "\xC3(", "\xC3\x83(\r\n"},
        {"UTF-32 with a value beyond Unicode", "\x00\x00\xFE\xFF\x00\x11\x00\x00"s, replacement + "\r\n"},
    };
    for (const PreviewCase& c : cases) {
        ASSERT_TRUE(viewer_->LoadFile(WriteSource(c.bytes))) << c.name;
        EXPECT_EQ(Document(control_), c.shown) << c.name;
        ExpectShown(c.name);
    }
}

TEST_F(CodeViewerBadInput, FiftyMegabytesLoadWhole)
{
    constexpr std::size_t kSize = 50u << 20;
    // Folded source lines, and noise of every byte value (NULs, lone CRs, broken sequences).
    const std::string block = "Procedure P()\n  If a = 1 ; c\n  EndIf\nEndProcedure\n";
    std::string source;
    source.reserve(kSize + block.size());
    while (source.size() < kSize)
        source += block;
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"source lines", std::move(source)}, {"noise", NoiseBytes(kSize)}};
    for (const auto& c : cases) {
        ASSERT_TRUE(viewer_->LoadFile(WriteSource(c.bytes))) << c.name;
        const long length = Send(control_, Base::SCI_GETTEXTLENGTH);
        EXPECT_GE(length, static_cast<long>(kSize) / 2) << c.name;
        // The view's text always ends its last line.
        EXPECT_EQ(Send(control_, Base::SCI_GETCHARAT, static_cast<unsigned long>(length - 1)), '\n') << c.name;
        ExpectShown(c.name);
    }
    // A small file afterwards replaces it all.
    ASSERT_TRUE(viewer_->LoadFile(WriteSource("x\n")));
    EXPECT_EQ(Document(control_), "x\r\n");
}

TEST_F(CodeViewerBadInput, FilesThatAreNotRegularShowEmptyAtOnce)
{
    const std::string fifo = home_.filePath(QStringLiteral("pipe.pb")).toStdString();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string link = home_.filePath(QStringLiteral("link.pb")).toStdString();
    ASSERT_EQ(::symlink(fifo.c_str(), link.c_str()), 0);
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        // Nobody writes into the pipe: a plain open would wait for good.
        {"named pipe", fifo},
        {"link to a named pipe", link},
        {"endless device", "/dev/zero"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(viewer_->LoadFile(WriteSource("x = 1\n"))) << c.name;
        EXPECT_FALSE(viewer_->LoadFile(c.path)) << c.name;
        EXPECT_EQ(Document(control_), "") << c.name;
        EXPECT_NE(Send(control_, Base::SCI_GETREADONLY), 0) << c.name;
    }
}

// The last line of a preview that shows only the start of its file.
std::string LastLine(Base* control)
{
    const long lines = Send(control, Base::SCI_GETLINECOUNT);
    const std::string all = Document(control);
    const auto from =
        static_cast<std::size_t>(Send(control, Base::SCI_POSITIONFROMLINE, static_cast<unsigned long>(lines - 1)));
    return all.substr(from);
}

TEST_F(CodeViewerBadInput, HugeFilesShowTheirStartAndSaySo)
{
    constexpr std::size_t kShown = 64u << 20;
    const std::string line = "x = 1 ; a line of 32 bytes....\n";
    std::string source;
    source.reserve(kShown + line.size());
    while (source.size() <= kShown)
        source += line;
    const std::string big = WriteSource(source);
    source = std::string();
    // 2 GB of NUL bytes, each a line end, that take no disk.
    const std::string sparse = ViewerFixture::WriteSource("sparse.pb", "");
    ASSERT_EQ(::truncate(sparse.c_str(), off_t{2} << 30), 0);
    // Real code, then line ends without end.
    std::string mixed;
    for (int i = 0; i < 100000; ++i)
        mixed += "Procedure P()\n  If a = 1 ; c\n  EndIf\nEndProcedure\n";
    mixed += std::string(8u << 20, '\n');
    const struct {
        const char* name;
        std::string path;
        std::string notice;
        long leastLines; // in the view, the notice included
        long mostLines;
    } cases[] = {
        {"source over 64 MB", big, "; Quillbox shows only the first 64.0 MB of this file.",
         static_cast<long>(kShown / line.size()) + 1, static_cast<long>(kShown / line.size()) + 2},
        // Each NUL would be a line: the lines end long before the 64 MB.
        {"2 GB of NULs", sparse, "", 2, 1 << 17},
        {"line ends after code", ViewerFixture::WriteSource("mixed.pb", mixed), "", 400001, 1 << 20},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(viewer_->LoadFile(c.path)) << c.name;
        const long lines = Send(control_, Base::SCI_GETLINECOUNT);
        EXPECT_GE(lines, c.leastLines) << c.name;
        EXPECT_LE(lines, c.mostLines) << c.name;
        const std::string last = LastLine(control_);
        EXPECT_EQ(last.rfind("; Quillbox shows only the first ", 0), 0u) << c.name << ": " << last;
        if (!c.notice.empty())
            EXPECT_EQ(last, c.notice) << c.name;
        ExpectShown(c.name);
    }
}

} // namespace
