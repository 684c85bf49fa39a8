// The chunks of a table on several threads, the first failure in k's order kept.
#include "row_threads.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "msw/error.h"

namespace msw::detail {

namespace {

// A chunk given up because an earlier one failed: its rows are not reported.
struct abandoned {};

// The check of the chunk running on this thread.
thread_local const stop_check* running = nullptr;

struct running_chunk {
    explicit running_chunk(const stop_check& c) { running = &c; }
    ~running_chunk() { running = nullptr; }
};

}  // namespace

void look_for_stop() {
    if (running) (*running)();
}

void run_chunks(size_t chunks, int threads, const std::atomic<bool>* stop, const std::function<void()>& poll,
                const std::function<void(size_t, const stop_check&)>& chunk) {
    constexpr size_t none = std::numeric_limits<size_t>::max();
    std::atomic<size_t> next{0}, failed{none};  // the next chunk to take; the lowest that failed
    std::vector<std::exception_ptr> failure(chunks);
    auto work = [&] {
        for (size_t c; (c = next.fetch_add(1)) < chunks;) {
            if (c > failed.load()) return;
            const stop_check check = [&, c] {
                if (poll) poll();
                if (stop && stop->load(std::memory_order_relaxed))
                    throw error(reason::interrupted, "", NAN, "interrupted");
                if (c > failed.load(std::memory_order_relaxed)) throw abandoned{};
            };
            try {
                const running_chunk now(check);
                check();
                chunk(c, check);
            } catch (const abandoned&) {
                return;
            } catch (...) {
                failure[c] = std::current_exception();
                for (size_t f = failed.load(); c < f && !failed.compare_exchange_weak(f, c);) {
                }
            }
        }
    };
    const size_t helpers = std::min<size_t>(chunks, (size_t)std::max(threads, 1)) - (chunks > 0);
    std::vector<std::thread> pool;
    pool.reserve(helpers);
    for (size_t t = 0; t < helpers; ++t) {
        try {
            pool.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // no more threads here: the others take their chunks
        }
    }
    work();
    for (std::thread& t : pool) t.join();
    if (failed.load() != none) std::rethrow_exception(failure[failed.load()]);
}

}  // namespace msw::detail
