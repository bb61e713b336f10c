// Read-aheads that wait for the next statement sent: a read-ahead the server cannot answer
// leaves its values unread and fails none of the calls whose statements went with it.
#include <array>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "rdm_fixture.h"

using namespace rdmtest;

namespace {

class RdmReadAhead : public RdmTest {};

// The values a find looks for, by key.
std::array<char, 9> Code(const char* code) {
    std::array<char, 9> v{};
    std::memcpy(v.data(), code, std::strlen(code));
    return v;
}

// Items C1000 .. C1000+n-1 stored by the task, named name0 .. and with quantities 0 ...
void PutItems(RDM_TASK t, int n) {
    ASSERT_EQ(d_trbegin("fill", t), S_OKAY);
    LOCK_REQUEST w{kItem, 'w'};
    ASSERT_EQ(d_lock(1, &w, t, 0), S_OKAY);
    for (int i = 0; i < n; ++i) {
        Item it = MakeItem(("C100" + std::to_string(i)).c_str(), ("name" + std::to_string(i)).c_str(), 10 + i, i);
        ASSERT_EQ(d_fillnew(kItem, &it, t, 0), S_OKAY);
    }
    ASSERT_EQ(d_trend(t), S_OKAY);
}

// The codes of a walk along the code key from its first entry; the walk's end status in st.
std::vector<std::string> CodesWalked(RDM_TASK t, int& st) {
    std::vector<std::string> out;
    for (st = d_keyfrst(kCode, t, 0); st == S_OKAY; st = d_keynext(kCode, t, 0)) {
        Item it{};
        if ((st = d_recread(&it, t, 0)) != S_OKAY) break;
        out.emplace_back(it.code);
    }
    return out;
}

// The first entries of a walk asked for, and read, before a lock call of the task: the walk
// after it sees what another task committed before the call.
TEST_F(RdmReadAhead, AWalkAskedForBeforeALockCallSeesWhatWasCommittedBeforeIt) {
    RDM_TASK t = NewTask(), other = NewTask();
    ASSERT_NO_FATAL_FAILURE(PutItems(t, 3));
    ASSERT_EQ(rdm_walkahead(kCode, nullptr, 0, 10, t, 0), S_OKAY);
    char name[21] = "name1";
    ASSERT_EQ(d_keyfind(kName, name, t, 0), S_OKAY);   // the walk's read goes with it
    ASSERT_EQ(d_trbegin("add", other), S_OKAY);
    LOCK_REQUEST w{kItem, 'w'};
    ASSERT_EQ(d_lock(1, &w, other, 0), S_OKAY);
    Item it = MakeItem("C0999", "first");
    ASSERT_EQ(d_fillnew(kItem, &it, other, 0), S_OKAY);
    ASSERT_EQ(d_trend(other), S_OKAY);
    Sync(t);
    int st = S_OKAY;
    EXPECT_EQ(CodesWalked(t, st), (std::vector<std::string>{"C0999", "C1000", "C1001", "C1002"}));
    EXPECT_EQ(st, S_NOTFOUND);
}

// A walk asked for whose read the server cannot answer fails no other call: the walks asked
// with it take theirs, and it reads on its own, failing there.
TEST_F(RdmReadAhead, AWalkAskedForThatFailsLeavesTheOthersWhole) {
    if (!OnServer()) GTEST_SKIP() << "only the server sends a read-ahead with a later statement";
    RDM_TASK t = NewTask();
    ASSERT_NO_FATAL_FAILURE(PutItems(t, 3));
    Query("shop", "DROP TABLE k_0_1");
    LOCK_REQUEST r{kItem, 'r'};
    ASSERT_EQ(d_lock(1, &r, t, 0), S_OKAY);
    ASSERT_EQ(rdm_walkahead(kName, nullptr, 0, 10, t, 0), S_OKAY);
    ASSERT_EQ(rdm_walkahead(kCode, nullptr, 0, 10, t, 0), S_OKAY);
    int st = S_OKAY;
    EXPECT_EQ(CodesWalked(t, st), (std::vector<std::string>{"C1000", "C1001", "C1002"}));
    EXPECT_EQ(st, S_NOTFOUND);
    EXPECT_LT(d_keyfrst(kName, t, 0), 0);
    EXPECT_EQ(d_recfree(kItem, t, 0), S_OKAY);
}

struct Failing {
    const char* name;
    bool lockFirst;   // under a read lock taken before the read-aheads
};
void PrintTo(const Failing& f, std::ostream* os) { *os << f.name; }

class RdmFailingReadAhead : public RdmReadAhead, public ::testing::WithParamInterface<Failing> {};

TEST_P(RdmFailingReadAhead, LeavesTheFindsAfterItWhole) {
    if (!OnServer()) GTEST_SKIP() << "only the server sends a read-ahead with a later statement";
    RDM_TASK t = NewTask();
    ASSERT_EQ(d_trbegin("fill", t), S_OKAY);
    LOCK_REQUEST w{kItem, 'w'};
    ASSERT_EQ(d_lock(1, &w, t, 0), S_OKAY);
    for (int i = 0; i < 3; ++i) {
        Item it = MakeItem(("C100" + std::to_string(i)).c_str(), ("name" + std::to_string(i)).c_str(), 10 + i, i);
        ASSERT_EQ(d_fillnew(kItem, &it, t, 0), S_OKAY);
    }
    ASSERT_EQ(d_trend(t), S_OKAY);
    // The names' key table is gone from under the task: a read-ahead by name fails.
    Query("shop", "DROP TABLE k_0_1");
    LOCK_REQUEST r{kItem, 'r'};
    if (GetParam().lockFirst) { ASSERT_EQ(d_lock(1, &r, t, 0), S_OKAY); }
    char name[21] = "name1";
    const std::array<char, 9> code = Code("C1001"), other = Code("C1002");
    ASSERT_EQ(rdm_keyprefetch(kName, name, 1, t, 0), S_OKAY);
    ASSERT_EQ(rdm_keyprefetch(kCode, code.data(), 1, t, 0), S_OKAY);
    if (!GetParam().lockFirst) { ASSERT_EQ(d_lock(1, &r, t, 0), S_OKAY); }
    for (const auto& [value, qty] : {std::pair{code, 1}, std::pair{other, 2}}) {
        ASSERT_EQ(d_keyfind(kCode, value.data(), t, 0), S_OKAY) << value.data();
        Item it{};
        ASSERT_EQ(d_recread(&it, t, 0), S_OKAY);
        EXPECT_EQ(it.qty, qty);
    }
    ASSERT_EQ(d_recfree(kItem, t, 0), S_OKAY);
}

INSTANTIATE_TEST_SUITE_P(Cases, RdmFailingReadAhead,
                         ::testing::Values(Failing{"the lock taken before", true}, Failing{"the lock taken after", false}),
                         [](const ::testing::TestParamInfo<Failing>& info) {
                             return std::string(info.param.lockFirst ? "LockFirst" : "LockAfter");
                         });

}  // namespace
