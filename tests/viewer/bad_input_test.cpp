// CodeViewer on preview files that are empty, binary, huge or wrongly encoded: each shows what it can.
#include "highlight/highlighter.h"
#include "viewer/code_viewer.h"
#include "tests/viewer/view_access.h"
#include "tests/viewer/viewer_fixture.h"

#include <Qsci/qsciscintillabase.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

using namespace std::string_literals;
using Base = QsciScintillaBase;
using viewer_test::Document;
using viewer_test::Send;

// Bytes of every value, the same on every run.
std::string NoiseBytes(std::size_t size)
{
    std::string bytes(size, '\0');
    std::uint32_t state = 12345;
    for (char& c : bytes) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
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

    // Loaded, locked, caret on the last line.
    void ExpectShown(const char* name)
    {
        EXPECT_NE(Send(control_, Base::SCI_GETREADONLY), 0) << name;
        const long lines = Send(control_, Base::SCI_GETLINECOUNT);
        EXPECT_EQ(Send(control_, Base::SCI_LINEFROMPOSITION, static_cast<unsigned long>(Send(control_, Base::SCI_GETCURRENTPOS))),
                  lines - 1)
            << name;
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
        {"UTF-16 with an odd byte count", "\xFF\xFE" "a\x00" "b"s, "a" + replacement + "\r\n"},
        {"UTF-16 big-endian cut inside a pair", "\xFE\xFF\x00z\xD8\x3D"s, "z" + replacement + "\r\n"},
        {"invalid UTF-8 after the mark", "\xEF\xBB\xBF" "a\xC3(\xFF\xED\xA0\x80\n", "a" + replacement + "(" + replacement + replacement + replacement + replacement + "\r\n"},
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

} // namespace
