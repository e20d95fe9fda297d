// CodeViewer: one read-only preview of a PureBasic source, highlighted and folded like the user's IDE.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <string>

class QWidget;

// The PureBasic keywords the IDE shows in its keyword colour, lower case, one space apart.
extern const char* const kPureBasicKeywords;

class CodeViewer {
public:
    CodeViewer() = default;
    ~CodeViewer();
    CodeViewer(const CodeViewer&) = delete;
    CodeViewer& operator=(const CodeViewer&) = delete;

    // Reads the IDE's look, creates the highlighted view inside parent and
    // configures it; called once, by NewCodeViewer.
    void Create(int viewId, QWidget* parent, int x, int y, int width, int height);
    // Fills the look fields from the IDE's preference file (defaults when it is missing).
    void ReadIdePreferences();
    // Shows the file from its first line with every fold block collapsed;
    // false, and an empty view, when the file cannot be read.
    bool LoadFile(const std::string& path);
    std::int32_t GetViewId() const;
    // Frees the view and its highlighting state; later calls do nothing.
    void Release();

    std::int32_t ViewId = 0;
    // The Scintilla style number of each kind of token; fixed, since the
    // reference dumps and the IDE's look both name styles by these numbers.
    static constexpr std::int32_t StyleBasicKeyword = 1;
    static constexpr std::int32_t StyleComment = 2;
    static constexpr std::int32_t StyleString = 3;
    static constexpr std::int32_t StyleNumber = 4;
    static constexpr std::int32_t StyleSeparator = 5;
    static constexpr std::int32_t StyleOperator = 6;
    static constexpr std::int32_t StyleStructure = 7;
    static constexpr std::int32_t StyleConstant = 8;
    static constexpr std::int32_t StylePureKeyword = 9;
    static constexpr std::int32_t StyleCustomKeyword = 10;
    static constexpr std::int32_t StylePointer = 11;

    // Colours as the IDE stores them: 0xBBGGRR.
    std::int32_t OperatorColor = 0;
    std::int32_t NormalTextColor = 0;
    std::int32_t BasicKeywordColor = 0;
    std::int32_t NumberColor = 0;
    std::int32_t StringColor = 0;
    std::int32_t CommentColor = 0;
    std::int32_t SeparatorColor = 0;
    std::int32_t PureKeywordColor = 0;
    std::int32_t PointerColor = 0;
    std::int32_t StructureColor = 0;
    std::int32_t ConstantColor = 0;
    std::int32_t CustomKeywordColor = 0;
    std::int32_t CurrentLineColor = 0;
    std::int32_t BackgroundColor = 0;
    std::int32_t LineNumberColor = 0;
    std::int32_t LineNumberBackColor = 0;
    std::int32_t SelectionColor = 0;
    std::int32_t SelectionFrontColor = 0;

    QString EditorFontName;
    std::int32_t EditorFontSize = 0;
    std::int32_t EnableKeywordBolding = 0; // 1: keywords bold; any other value: not
    QString CustomKeywords;                // each word followed by one space
    QString FoldStartWords;
    QString FoldEndWords;

private:
    void RegisterKeywords();

    bool released_ = false;
};

// Makes a viewer with the given view id (or Highlighter::AnyViewId) at x, y,
// width, height inside parent.
std::unique_ptr<CodeViewer> NewCodeViewer(int viewId, QWidget* parent, int x, int y, int width, int height);
