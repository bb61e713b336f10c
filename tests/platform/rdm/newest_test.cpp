// What a task reads without a lock call while another task commits: never older bytes of a
// record than the task already received, and in a new user action what was committed before the
// action began. The files answer each read from the file; the server from read-aheads that
// must end where these rules say.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/sys/useraction.h"
#include "rdm_fixture.h"

using namespace rdmtest;

namespace {

class RdmNewest : public RdmTest {
protected:
    // Items C1000 .. C1002 named name0 .. name2, of the quantities 0 .. 2.
    void PutItems(RDM_TASK t) {
        ASSERT_EQ(d_trbegin("fill", t), S_OKAY);
        LOCK_REQUEST w{kItem, 'w'};
        ASSERT_EQ(d_lock(1, &w, t, 0), S_OKAY);
        for (int i = 0; i < 3; ++i) {
            Item it = MakeItem(("C100" + std::to_string(i)).c_str(), ("name" + std::to_string(i)).c_str(), 0, i);
            ASSERT_EQ(d_fillnew(kItem, &it, t, 0), S_OKAY);
        }
        ASSERT_EQ(d_trend(t), S_OKAY);
    }
    // Another task commits the quantity of C1001.
    void OtherSetsQty(int32_t qty) {
        RDM_TASK o = NewTask();
        ASSERT_EQ(d_trbegin("qty", o), S_OKAY);
        LOCK_REQUEST w{kItem, 'w'};
        ASSERT_EQ(d_lock(1, &w, o, 0), S_OKAY);
        char code[9] = "C1001";
        ASSERT_EQ(d_keyfind(kCode, code, o, 0), S_OKAY);
        Item it{};
        ASSERT_EQ(d_recread(&it, o, 0), S_OKAY);
        it.qty = qty;
        ASSERT_EQ(d_recwrite(&it, o, 0), S_OKAY);
        ASSERT_EQ(d_trend(o), S_OKAY);
    }
};

// The quantity of C1001 as each kind of read gives it (-1: not reached).
int32_t ByNameFind(RDM_TASK t) {
    char name[21] = "name1";
    Item it{};
    if (d_keyfind(kName, name, t, 0) != S_OKAY || d_recread(&it, t, 0) != S_OKAY) return -1;
    return it.qty;
}
int32_t ByCodeWalk(RDM_TASK t) {
    for (int st = d_keyfrst(kCode, t, 0); st == S_OKAY; st = d_keynext(kCode, t, 0)) {
        Item it{};
        if (d_recread(&it, t, 0) != S_OKAY) return -1;
        if (std::strcmp(it.code, "C1001") == 0) return it.qty;
    }
    return -1;
}
int32_t BySlotWalk(RDM_TASK t) {
    for (int st = d_recfrst(kItem, t, 0); st == S_OKAY; st = d_recnext(t, 0)) {
        Item it{};
        if (d_recread(&it, t, 0) != S_OKAY) return -1;
        if (std::strcmp(it.code, "C1001") == 0) return it.qty;
    }
    return -1;
}
int32_t ByQtyFind(RDM_TASK t) {
    for (int32_t q : {1, 50}) {
        Item it{};
        if (d_keyfind(kQty, &q, t, 0) == S_OKAY && d_recread(&it, t, 0) == S_OKAY) return it.qty;
    }
    return -1;
}

struct Read {
    const char* name;
    std::function<int32_t(RDM_TASK)> read;
};
const std::vector<Read>& Reads() {
    static const std::vector<Read> reads = {
        {"a find along the name key", ByNameFind},
        {"a walk along the code key", ByCodeWalk},
        {"a walk in storage order", BySlotWalk},
        {"a find along the quantity key", ByQtyFind},
    };
    return reads;
}

// Each kind of read but one first gives the old bytes; another task commits; then the one left
// reads for the first time (the newer read, of new bytes), and every read after it must give the
// new bytes too, however it was answered before the commit.
TEST_F(RdmNewest, NoReadIsOlderThanTheNewestBytesReceived) {
    for (const Read& newer : Reads()) {
        SCOPED_TRACE(newer.name);
        Destroy("shop");
        RDM_TASK t = NewTask();
        ASSERT_NO_FATAL_FAILURE(PutItems(t));
        Sync(t);
        for (const Read& r : Reads()) {
            if (&r == &newer) continue;
            ASSERT_EQ(r.read(t), 1) << r.name;
        }
        ASSERT_NO_FATAL_FAILURE(OtherSetsQty(50));
        ASSERT_EQ(newer.read(t), 50);
        for (const Read& r : Reads()) EXPECT_EQ(r.read(t), 50) << r.name << " after the newer read";
        for (RDM_TASK each : tasks) d_closetask(each);
        tasks.clear();
    }
}

// A read in a new user action, without any lock call, sees what was committed before the action
// began.
TEST_F(RdmNewest, ANewUserActionSeesWhatWasCommittedBeforeIt) {
    RDM_TASK t = NewTask();
    ASSERT_NO_FATAL_FAILURE(PutItems(t));
    sys::BeginUserAction();
    for (const Read& r : Reads()) ASSERT_EQ(r.read(t), 1) << r.name;
    ASSERT_NO_FATAL_FAILURE(OtherSetsQty(50));
    sys::BeginUserAction();
    for (const Read& r : Reads()) EXPECT_EQ(r.read(t), 50) << r.name;
}

}  // namespace
