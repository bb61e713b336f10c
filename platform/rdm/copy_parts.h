// The parts of a copy between the engine's stores that the copy of an open database shares
// with the copy of a whole one (copy.cpp, copy_open.cpp); not for callers of the engine.
#pragma once

#include <functional>
#include <string>

#include "platform/rdm/copy.h"
#include "platform/rdm/rdm.h"
#include "platform/rdm/schema.h"

namespace rdm::copyparts {

// The text of the last error of a copy's task on this thread, with the engine's reason (a
// server's refusal, say): a failure of the copy names it.
inline std::string& LastError() {
    thread_local std::string text;
    return text;
}
inline void KeepError(int status, char* message) {
    LastError() = std::to_string(status) + " " + (message ? message : "");
}

// A task of one store, closed when it goes out of scope; the store the process used before is
// chosen again afterwards. Its errors' texts are kept (LastError).
class StoreTask {
public:
    StoreTask(const Store& s, const std::string& ctbFolder) {
        Store before = CurrentStore();
        UseStore(s);
        status_ = d_opentask(&task_);
        UseStore(before);
        if (status_ == S_OKAY) d_set_dberr(KeepError, task_);
        if (status_ == S_OKAY && !ctbFolder.empty()) status_ = d_ctbpath(ctbFolder.c_str(), task_);
    }
    ~StoreTask() {
        if (task_) d_closetask(task_);
    }
    StoreTask(const StoreTask&) = delete;
    StoreTask& operator=(const StoreTask&) = delete;
    RDM_TASK task() const { return task_; }
    int status() const { return status_; }

private:
    RDM_TASK task_ = nullptr;
    int status_ = S_OKAY;
};

// The records of every type of the source's database srcDb (its first by default) written at
// their addresses into the target's first one (with the optional keys the source stored), then
// the set memberships in order. Failures name the database (base) in result.problems. progress
// (when given) gets the name of each record type and set before it is read.
using PartProgress = std::function<void(const std::string&)>;
int CopyRecords(RDM_TASK src, RDM_TASK dst, const Schema& schema, const std::string& base, CopyResult& result,
                const PartProgress& progress = {}, int srcDb = 0);
int CopySets(RDM_TASK src, RDM_TASK dst, const Schema& schema, const std::string& base, CopyResult& result,
             const PartProgress& progress = {}, int srcDb = 0);

}  // namespace rdm::copyparts
