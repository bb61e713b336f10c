// Shared pieces of the database layer tests: a temporary data root, databases made there from
// the schema fixtures of this folder, the test records and a store that collects or supplies
// records.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "platform/sys/files.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/engine/rdmlocks.h"
#include "tervix/db/engine/rdmsession.h"
#include "tervix/db/engine/recstore.h"

#pragma pack(push, 1)
struct tetel_rec {
    int32_t grp;
    int32_t num;
    char nev[17];
    int32_t ertek;
    int32_t opt;
    char megj[15];
};
struct fej_rec {
    int32_t fejkod;
    char megj[20];
};
struct sor_rec {
    int32_t fejkod;
    int32_t sorszam;
    int32_t menny;
};
struct al_rec {
    int32_t a;
    int32_t b;
};
struct grpnum_key {
    int32_t grp;
    int32_t num;
};
struct grpnev_key {
    int32_t grp;
    char nev[17];
};
#pragma pack(pop)
static_assert(sizeof(tetel_rec) == 48);

constexpr int kTetel = 10001, kFej = 10002, kSor = 10003, kAl = 10004;
constexpr int kNev = 1002, kErtek = 1003, kOpt = 1004, kGrpNum = 1005, kGrpNev = 1006;
constexpr int kFejKod = 2000, kSorszam = 3001;
constexpr int kFejSor = 20000, kSorAl = 20001;

inline tetel_rec Tetel(int grp, int num, const char* nev = "", int ertek = 0) {
    tetel_rec r{};
    r.grp = grp;
    r.num = num;
    std::strncpy(r.nev, nev, sizeof r.nev - 1);
    r.ertek = ertek;
    return r;
}

inline AnsiString Fixture(const char* name) { return AnsiString(TERVIX_TEST_DATA) + "/" + name; }

// A private folder under /tmp, removed with everything in it at the end of the test.
class TempRoot {
public:
    TempRoot() : path(sys::MakePrivateTempFolder("dblayer")) {}
    ~TempRoot() { sys::RemoveDirTree(path); }
    // Makes folder/name.dbd from a schema fixture; returns folder/name (the database's name).
    AnsiString makeDb(const AnsiString& folder, const char* name, const char* schema) const {
        AnsiString dir = path + "/" + folder;
        sys::ForceDirectories(dir);
        EXPECT_TRUE(sys::CopyFile(Fixture(schema), dir + "/" + name + ".dbd", true));
        return dir + "/" + name;
    }
    AnsiString path;
};

// Collects received records (as bytes) and supplies rows to the writers.
class VecStore : public RecStore {
public:
    VecStore(int type, int size) : RecStore(type, size) {}
    template <class R>
    static std::unique_ptr<VecStore> of(int type, std::vector<R> rows = {}) {
        auto s = std::make_unique<VecStore>(type, static_cast<int>(sizeof(R)));
        for (const R& r : rows) s->rows.emplace_back(reinterpret_cast<const char*>(&r), sizeof(R));
        return s;
    }
    template <class R>
    R row(size_t i) const {
        R r;
        std::memcpy(&r, rows.at(i).data(), sizeof(R));
        return r;
    }

    bool receive(const void* record, int) override {
        rows.emplace_back(static_cast<const char*>(record), static_cast<size_t>(recordSize_));
        return limit < 0 || static_cast<int>(rows.size()) < limit;
    }
    bool begin() override {
        ++begins;
        return !refuseBegin;
    }
    void end() override { ++ends; }
    bool first() override {
        pos = 0;
        return !rows.empty();
    }
    bool next() override { return ++pos < rows.size(); }
    bool hasRow() override { return pos < rows.size(); }
    bool fillRecord(void* record, int) override {
        if (pos >= rows.size()) return false;
        std::memcpy(record, rows[pos].data(), static_cast<size_t>(recordSize_));
        return true;
    }

    std::vector<std::string> rows;
    size_t pos = 0;
    int limit = -1;  // receive answers false once this many rows are held
    bool refuseBegin = false;
    int begins = 0;
    int ends = 0;
};

// A test with a temporary data root and an open session holding the test database "proba".
class DbTest : public ::testing::Test {
protected:
    void SetUp() override {
        RDMErrorLogPath() = root.path + "/log/rdmerr.log";
        name = root.makeDb("proba", "proba", "proba.dbd");
        open(session);
        db = session.openDb(name.c_str(), nullptr, true);
        ASSERT_NE(db, nullptr);
    }
    void TearDown() override {
        if (session.getStatus() == 0 && session.transDepth() > 0) session.abortTrans();
        session.close();
        RDMErrorLogPath() = AnsiString();
    }
    void open(RDMSession& s) {
        s.taskFilePath = root.path + "/vista.taf";
        s.busyRetryPauseMs = 1;
        ASSERT_TRUE(s.open()) << s.lastError.message.c_str() << " " << s.getStatus();
    }
    // A second task on the same database, as another user would have it.
    RDMDb* other(RDMSession& s) {
        open(s);
        RDMDb* d = s.openDb(name.c_str(), nullptr, true);
        EXPECT_NE(d, nullptr);
        return d;
    }
    void insert(const std::vector<tetel_rec>& rows) {
        ASSERT_TRUE(session.beginTrans("fill"));
        for (const auto& r : rows) ASSERT_EQ(db->fillNew(kTetel, &r), 0);
        ASSERT_TRUE(session.commitTrans());
    }
    // Whether another task can take this lock now (it frees it again at once).
    bool othersCanLock(RDMDb* o, char type, int item) {
        RDMLocks req(o);
        req.add(type, item);
        if (!o->lock(req)) return false;
        o->unlock(req);
        return true;
    }

    TempRoot root;
    AnsiString name;
    RDMSession session;
    RDMDb* db = nullptr;
};
