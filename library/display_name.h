// Names and paths from the disk as text for the user, whatever their bytes.
#pragma once

#include <QString>
#include <string_view>

namespace library {

// UTF-8 where the bytes are UTF-8; any other byte is read as Windows-1252
// (where names that are not UTF-8 mostly come from), so that no name shows
// as a row of replacement marks.
QString DisplayName(std::string_view bytes);

} // namespace library
