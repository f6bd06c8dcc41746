#pragma once

#include <cstddef>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

// Runs work(k) for every part k < count, all but the first on threads of their own, and returns
// when all are done. Where no thread can be had, the parts left run on this thread, so the work
// is always done whole.
template <typename Work> void RunParts(std::size_t count, const Work &work)
{
    std::vector<std::thread> threads;
    std::size_t k = 1;
    try {
        threads.reserve(count);
        for (; k < count; ++k)
            threads.emplace_back([&work, k] { work(k); });
    } catch (const std::system_error &) {
    } catch (const std::bad_alloc &) {
    }
    for (std::size_t rest = k; rest < count; ++rest)
        work(rest);
    work(0);
    for (std::thread &thread : threads)
        thread.join();
}
