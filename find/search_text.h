// The searchable text of one file: owned when read from the file, or a view
// into the mapped cache file it came from, which it then keeps mapped.
#pragma once

#include "platform/mapped_file.h"

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace find {

class SearchText {
public:
    SearchText() = default;
    SearchText(std::string text) : owned_(std::move(text)) {} // NOLINT: a text is a search text
    SearchText(std::shared_ptr<const platform::MappedFile> mapping, std::string_view view)
        : mapping_(std::move(mapping)), view_(view)
    {}

    std::string_view View() const { return mapping_ ? view_ : std::string_view(owned_); }
    operator std::string_view() const { return View(); } // NOLINT
    std::size_t size() const { return View().size(); }
    // Memory this text holds of its own; a mapped one shares its file's.
    std::size_t OwnedBytes() const { return owned_.capacity(); }

    bool operator==(const SearchText& other) const { return View() == other.View(); }
    friend std::ostream& operator<<(std::ostream& out, const SearchText& text) { return out << text.View(); }

private:
    std::string owned_;
    std::shared_ptr<const platform::MappedFile> mapping_;
    std::string_view view_;
};

} // namespace find
