// A table's wave numbers in chunks, each started afresh as its first row
// alone would be, run on several threads. The chunks do not depend on the
// number of threads, and each is computed the same way on any of them, so
// the table is the same to the bit for one thread or many.
#pragma once
#include <atomic>
#include <cstddef>
#include <functional>

namespace msw::detail {

// Rows of a chunk: enough that the one direct eigensolve at its start, and
// the few rows before five carried ones extrapolate the vectors, cost
// little beside the chunk's refined rows; few enough that a long table
// gives every thread several chunks to balance their costs.
constexpr size_t chunk_rows = 64;

// What a chunk calls between its steps: throws when the call is to end.
using stop_check = std::function<void()>;

// Runs chunk(c, check) for every c in [0, chunks) on up to `threads` threads,
// the caller's among them (one where no thread can be started). check()
// throws msw::error (interrupted) once *stop is set, and ends a chunk whose
// rows an earlier chunk's failure has made void. Rethrows the failure of the
// lowest chunk that failed: the one a single thread, in order, meets first.
void run_chunks(size_t chunks, int threads, const std::atomic<bool>* stop,
                const std::function<void(size_t, const stop_check&)>& chunk);

}  // namespace msw::detail
