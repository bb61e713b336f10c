// How the screen actions of the round-trip tests are measured: the server's round trips of one
// action, and, for a benchmark that runs the same tests (bench/serverscreens), the action's
// time handed to its sink. The tests themselves judge round trips only.
#pragma once
#include <chrono>

#include "platform/rdm/rdm.h"

namespace screentrips {

using Sink = void (*)(const char* action, long long trips, double ms);

// Where the measured actions go besides the test's own judgement; none by default.
inline Sink& TheSink() {
    static Sink sink = nullptr;
    return sink;
}

// A measure from its making to its end (an action that starts in one place and ends in another,
// as the login from the program's start to the main window).
class Span {
public:
    Span() : t0_(std::chrono::steady_clock::now()), at_(rdm_server_round_trips()) {}
    // The round trips since the start; handed with the time to the sink when named.
    long long end(const char* name) const {
        const long long trips = rdm_server_round_trips() - at_;
        if (Sink s = TheSink(); s && name)
            s(name, trips, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0_).count());
        return trips;
    }

private:
    std::chrono::steady_clock::time_point t0_;
    long long at_;
};

// The round trips of `action`, handed with its time to the sink.
template <class F>
long long Measure(const char* name, F&& action) {
    const Span span;
    action();
    return span.end(name);
}

}  // namespace screentrips
