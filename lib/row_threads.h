// A table's wave numbers in chunks, each started afresh as its first row
// alone would be, run on several threads. The chunks do not depend on the
// number of threads, and each is computed the same way on any of them, so
// the table is the same to the bit for one thread or many.
#pragma once
#include <atomic>
#include <cstddef>
#include <functional>

namespace msw::detail {

// Rows of a chunk, for rows of at most `basis` functions. A chunk's first
// row is solved directly and its decay roots start from no earlier root,
// which costs about ten carried rows of a thin film, one of a thick one:
// 256 rows keep that to about 4 % where rows are cheap (up to 24
// functions); where they are dear, 32 rows (4 % at 1 µm) give a long
// table's threads chunks enough to balance.
constexpr size_t chunk_rows(int basis) { return basis > 24 ? 32 : 256; }

// What a chunk calls between its steps: throws when the call is to end.
using stop_check = std::function<void()>;

// Runs chunk(c, check) for every c in [0, chunks) on up to `threads` threads,
// the caller's among them (one where no thread can be started). check()
// calls poll (where given), throws msw::error (interrupted) once *stop is
// set, and ends a chunk whose rows an earlier chunk's failure has made void.
// Rethrows the failure of the lowest chunk that failed: the one a single
// thread, in order, meets first.
// Calls the check of the chunk this thread is running, if any: for the
// iterations inside a row (Newton's steps, the eigenvectors' refinement),
// so that a stop ends even a row that takes seconds.
void look_for_stop();

void run_chunks(size_t chunks, int threads, const std::atomic<bool>* stop, const std::function<void()>& poll,
                const std::function<void(size_t, const stop_check&)>& chunk);

}  // namespace msw::detail
