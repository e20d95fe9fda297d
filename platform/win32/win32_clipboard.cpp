// The clipboard's CF_UNICODETEXT. The text is rendered only when a program
// asks for it (delayed rendering), which is how a paste knows that the IDE has
// taken it; Windows then keeps the rendered text after Quillbox has ended, so
// no helper process is needed.
#include "platform/clipboard.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

#include <cwchar>
#include <string>

namespace platform {
namespace {

struct ClipboardState {
    HWND window = nullptr;
    std::wstring text;       // the text of our last SetClipboardText, with no zero
    bool unrendered = false; // we own the clipboard and its text is not yet rendered
    int fetches = 0;
};

ClipboardState& State()
{
    static ClipboardState state;
    return state;
}

// The text as a movable global block with its terminating zero, which the
// clipboard then owns; nullptr when no memory is left.
HGLOBAL TextBlock(const std::wstring& text)
{
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (block == nullptr)
        return nullptr;
    void* data = GlobalLock(block);
    if (data == nullptr) {
        GlobalFree(block);
        return nullptr;
    }
    std::wmemcpy(static_cast<wchar_t*>(data), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    return block;
}

// Hands the text to the clipboard, which must be open (by us or by the
// program that asked for it).
void Render()
{
    ClipboardState& state = State();
    if (HGLOBAL block = TextBlock(state.text)) {
        if (SetClipboardData(CF_UNICODETEXT, block) == nullptr)
            GlobalFree(block);
    }
    state.unrendered = false;
}

LRESULT CALLBACK ClipboardWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ClipboardState& state = State();
    switch (message) {
    case WM_RENDERFORMAT:
        if (wParam == CF_UNICODETEXT && state.unrendered) {
            ++state.fetches;
            Render();
        }
        return 0;
    case WM_RENDERALLFORMATS:
        if (state.unrendered && OpenClipboard(window)) {
            if (GetClipboardOwner() == window)
                Render();
            CloseClipboard();
        }
        return 0;
    case WM_DESTROYCLIPBOARD: state.unrendered = false; return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

HWND ClipboardWindow()
{
    ClipboardState& state = State();
    if (state.window != nullptr)
        return state.window;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = ClipboardWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"QuillboxClipboard";
    RegisterClassW(&windowClass);
    state.window = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   windowClass.hInstance, nullptr);
    return state.window;
}

bool OwnsUnrenderedText()
{
    const ClipboardState& state = State();
    return state.unrendered && state.window != nullptr && GetClipboardOwner() == state.window;
}

} // namespace

QString ClipboardText()
{
    QString text;
    ReadClipboardText(text);
    return text;
}

bool ReadClipboardText(QString& text)
{
    // Larger texts are not copied into the program.
    constexpr std::size_t kMostCharacters = 32u * 1024 * 1024 / sizeof(wchar_t);
    text.clear();
    if (OwnsUnrenderedText()) {
        text = QString::fromStdWString(State().text);
        return true;
    }
    if (!OpenClipboard(ClipboardWindow()))
        return true; // no text can be had: the clipboard reads as empty
    bool known = true;
    if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* data = static_cast<const wchar_t*>(GlobalLock(block))) {
            // A block without its zero ends where the block does.
            const std::size_t most = GlobalSize(block) / sizeof(wchar_t);
            const std::size_t length = wcsnlen(data, most);
            if (length > kMostCharacters)
                known = false;
            else
                text = QString::fromWCharArray(data, static_cast<qsizetype>(length));
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    return known;
}

namespace {

// Another program keeps the clipboard open only while it reads or writes it,
// which may be the IDE reading our text: tried again for a moment, answering
// its requests meanwhile, before giving up.
bool OpenClipboardSoon(HWND window)
{
    constexpr int kAttempts = 50;
    constexpr int kPauseMs = 10;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (OpenClipboard(window))
            return true;
        WaitServingClipboard(kPauseMs);
    }
    return false;
}

} // namespace

bool SetClipboardText(const QString& text)
{
    HWND window = ClipboardWindow();
    if (window == nullptr || !OpenClipboardSoon(window))
        return false;
    ClipboardState& state = State();
    EmptyClipboard();
    state.text = text.toStdWString();
    state.fetches = 0;
    SetClipboardData(CF_UNICODETEXT, nullptr);
    state.unrendered = true;
    CloseClipboard();
    return true;
}

void WaitServingClipboard(int milliseconds)
{
    // Sent messages (the clipboard's WM_RENDERFORMAT) are handled while
    // waiting; posted ones stay queued for the program's own loop.
    timeBeginPeriod(1);
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(milliseconds > 0 ? milliseconds : 0);
    for (;;) {
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        const ULONGLONG now = GetTickCount64();
        if (now >= end)
            break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_SENDMESSAGE);
    }
    timeEndPeriod(1);
}

int ClipboardFetchCount()
{
    return State().fetches;
}

void KeepClipboardAfterExit()
{
    ClipboardState& state = State();
    if (!OwnsUnrenderedText() || !OpenClipboard(state.window))
        return;
    if (GetClipboardOwner() == state.window)
        Render();
    CloseClipboard();
}

bool IsClipboardKeeperInvocation(int, char**)
{
    return false;
}

int RunClipboardKeeper(int, char**)
{
    return 0;
}

} // namespace platform
