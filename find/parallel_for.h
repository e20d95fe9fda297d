// The one parallel for-loop of the find index: its builds, its cache and its searches all share out work through it.
#pragma once

#include <cstddef>
#include <functional>

namespace find {

// Runs work(from, to) over [0, count) in chunks of at most chunk items, on
// the calling thread and on one QThreadPool whose threads wait for work
// between calls (a keystroke's search is over in well under a millisecond,
// less than starting threads takes). Chunks are handed out from a shared
// counter, so a core another program keeps busy holds up only its chunk.
// Returns when every chunk is done. The calling thread works through the
// chunks itself and waits only for those already begun, so a loop may run
// inside another loop's work even when every thread of the pool is taken.
void ParallelFor(std::size_t count, std::size_t chunk,
                 const std::function<void(std::size_t from, std::size_t to)>& work);

} // namespace find
