// Turning the bytes of a source file into the text a preview shows: UTF-8, every line ended by CR LF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum class SourceEncoding { Ansi, Utf8, Utf16LittleEndian, Utf16BigEndian, Utf32BigEndian };

struct SourceMark {
    SourceEncoding encoding;
    std::size_t length; // bytes of the byte-order mark, skipped before decoding
};

// The encoding announced by the file's first bytes; marks are tried in the
// order FF FE, EF BB BF, FE FF, 00 00 FE FF, so FF FE 00 00 is UTF-16LE.
// Without a mark the file is in the ANSI code page.
SourceMark DetectSourceEncoding(std::string_view bytes);

// Decodes text in the ANSI code page, which only the platform knows.
using AnsiDecoder = std::string (*)(std::string_view ansi);

// Decodes a whole file, a file without a mark by decodeAnsi. A line ends at LF, CR LF, a lone CR, a NUL or the end
// of the file; every line comes out followed by CR LF, and nothing follows
// the last line end, so an empty file (or a bare mark) gives empty text.
// Broken sequences (invalid UTF-8, lone surrogates, a cut-off last unit)
// become U+FFFD, so the result is always valid UTF-8. Takes the bytes by
// value so that a caller can move a big file in and have it freed early.
std::string SourceTextFromBytes(std::string bytes, AnsiDecoder decodeAnsi);

// Counts, as a file's bytes come in, the lines SourceTextFromBytes makes of
// them, so that a preview can stop reading where its lines grow too dense.
class SourceLineCounter {
public:
    // start is the file's start read so far, longer at each call. Returns the
    // length of the part of it that ends at the first line end past minLines
    // lines where the lines so far average fewer than bytesPerLine bytes
    // (their line ends included), or 0 while there is no such line end.
    std::size_t Feed(std::string_view start, std::size_t minLines, std::size_t bytesPerLine);

private:
    bool unitKnown_ = false;
    bool bigEndian_ = false;
    std::size_t unit_ = 1; // bytes of one code unit
    std::size_t seen_ = 0; // bytes of start already counted
    std::size_t lines_ = 0;
    bool afterCr_ = false;
};
