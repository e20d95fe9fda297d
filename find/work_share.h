// Work over a range of items, spread over every core by threads that stay alive between calls.
#pragma once

#include <cstddef>
#include <functional>

namespace find {

// Runs work(from, to) over [0, count) in chunks of at most chunk items, on
// the calling thread and on a pool of waiting threads. Chunks are handed out
// from a shared counter, so a core another program keeps busy holds up only
// its chunk. Returns when every chunk is done. A keystroke's search is over
// in well under a millisecond, which is less than starting threads takes.
void ShareOut(std::size_t count, std::size_t chunk, const std::function<void(std::size_t from, std::size_t to)>& work);

} // namespace find
