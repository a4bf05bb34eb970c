#pragma once

#include <QFuture>
#include <QUnhandledException>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <type_traits>
#include <vector>

// Work that the exports spread over every core with QtConcurrent.

// The result of a task that QtConcurrent ran. What the task threw comes out
// as itself rather than wrapped in a QUnhandledException, so that its message
// reaches the user.
template <typename T> T taskResult(QFuture<T> &future)
{
    try {
        return future.result();
    } catch (const QUnhandledException &wrapped) {
        if (wrapped.exception())
            std::rethrow_exception(wrapped.exception());
        throw;
    }
}

// Runs `make(first, last)` for the stretches of `stretch` cards out of
// `count` on every core, and hands each result to `take(first, result)` on
// the calling thread, in card order. What `make` throws comes out at its
// stretch's turn, what `take` throws at once; either way no thread is left
// running `make` on what the caller goes on to free.
template <typename Make, typename Take>
void inStretches(int32_t count, int32_t stretch, const Make &make, const Take &take)
{
    using Result = std::invoke_result_t<const Make &, int32_t, int32_t>;
    std::vector<QFuture<Result>> made;
    struct WaitForAll {
        std::vector<QFuture<Result>> &made;
        ~WaitForAll()
        {
            for (QFuture<Result> &future : made) {
                try {
                    future.waitForFinished();
                } catch (...) { // what a later stretch threw: the first one is on its way out
                }
            }
        }
    } waitForAll {made};
    for (int32_t first = 0; first < count; first += stretch) {
        const int32_t last = std::min(count, first + stretch);
        made.push_back(QtConcurrent::run([&make, first, last] { return make(first, last); }));
    }
    for (size_t i = 0; i < made.size(); ++i) {
        Result result = taskResult(made[i]); // rethrows what `make` threw
        made[i] = {};
        take(int32_t(i) * stretch, result);
    }
}
