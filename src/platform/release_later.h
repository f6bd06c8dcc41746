#pragma once

#include <functional>
#include <memory>
#include <utility>

// What a closing plan leaves behind (its bars, its table's texts) is freed on a thread of the
// work pool, so that the window goes at once: freeing half a million heap blocks of a large plan
// took most of the time of closing it. Only objects that nobody reaches any more are handed over,
// and their destruction touches nothing but what they own and what is shared thread-safely
// (counted strings, fonts and slot pools take their locks).
//
// On a pool without helpers the objects go at once, in the caller's thread. Wait() returns once
// everything handed over so far is freed; the pool's end frees what is left before the program
// ends.
//
// The heap keeps what a closed plan freed for the next allocations: the reading threads' heaps
// alone hold over a hundred megabytes after a plan of 100,000 bars. ReturnFreedMemory asks for
// it to go back to the system once the releases are done, on the releasing thread, so that
// closing does not wait for it.
class TKX_ReleaseLater
{
public:
    // Runs the release on the program's pool, after the releases handed over before it.
    static void Run(std::function<void()> release);
    // The object goes on the pool's thread.
    template <typename T> static void Free(T &&object)
    {
        // The job holds the only reference: a copy kept here could be the last to go, and
        // would free the object in the caller's thread after all.
        auto held = std::make_shared<std::decay_t<T>>(std::forward<T>(object));
        Run([held = std::move(held)]() mutable { held.reset(); });
    }
    // Blocks until every release handed over so far has run.
    static void Wait();
    // Releases handed over and not yet run.
    static int Pending();
    // Once the releases handed over so far (and those handed over before they are done) have
    // run, the heap gives the pages it holds free back to the system. Asked again before that,
    // it is done once. Wait() returns after it.
    static void ReturnFreedMemory();
};
