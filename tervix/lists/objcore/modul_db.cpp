/*
 * Opens a module database and waits while others hold it, measuring with a clock and pause that
 * can be swapped. The limit of the wait also becomes the task's lock time-out.
 */
#include "tervix/lists/objcore/modul_db.h"

#include <chrono>
#include <thread>

#include "optbase/optset.h"

namespace {
struct Clock {
    std::function<long long()> now;
    std::function<void(int)> pause;
};

long long realNow() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void realPause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

Clock& retryClock() {
    static Clock c{realNow, realPause};
    return c;
}
}  // namespace

void SetModulDbClock(std::function<long long()> nowMs, std::function<void(int)> pauseMs) {
    retryClock().now = nowMs ? std::move(nowMs) : std::function<long long()>(realNow);
    retryClock().pause = pauseMs ? std::move(pauseMs) : std::function<void(int)>(realPause);
}

long BiltoObj::GetUserId() { return GetOPTSETLong(5); }

int MODUL_DB::Open() {
    long limit = GetOPTSETLong(15);
    Clock& c = retryClock();
    long long start = c.now();
    bool busy = false;
    bool open = false;
    for (;;) {
        open = OpenAttempt() == 1;
        if (open) break;
        // One busy answer is enough: a later failure of another kind is still retried until the
        // limit. With a limit of 2, 1999 ms count as 1 second and go on, while 2000 ms end the
        // wait.
        if (rdm_busy(Status())) busy = true;
        // Whole seconds since the first attempt, truncated.
        long long elapsed = (c.now() - start) / 1000;
        if (!busy || elapsed >= limit) break;
        // A pause between the attempts lets the other workstation finish instead of spinning.
        c.pause(kBusyRetryPauseMs);
    }
    if (!open) open = OpenAttempt() == 1;
    if (RDXTask* t = Task()) {
        // The time-out call must not hide why the open failed, so the open's status is put back.
        int16_t keep = Status();
        t->timeout(static_cast<int16_t>(limit));
        setStatus(keep);
    }
    return open ? 1 : 0;
}

void null_error_handler(ROMErrInfo&) {}
