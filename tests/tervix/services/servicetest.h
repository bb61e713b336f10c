// A temporary data root built through the engine from the shipped schemas: the system
// database, the postal-code database and one company's parameter database (company 1,
// catalogued), opened in a module database session; helpers that store records and a store
// that collects what a service hands over.
#pragma once
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/sys/files.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/engine/rdmlocks.h"
#include "tervix/db/engine/recstore.h"
#include "tervix/db/records/records.h"
#include "tests/tervix/db/engine/dbtest.h"
#include "tests/tervix/db/engine/serverrun.h"

namespace svctest {

inline AnsiString Shipped(const char* relative) { return AnsiString(TERVIX_SOURCE_DIR) + "/data/" + relative; }

// Collects the records it receives (as bytes), can refuse to begin, and hands its rows to the
// writers from the first: the database layer tests' store, with rows added by value.
class Collect : public VecStore {
public:
    using VecStore::VecStore;
    template <class R>
    void add(const R& r) {
        rows.emplace_back(reinterpret_cast<const char*>(&r), sizeof(R));
    }
};

template <class R>
std::unique_ptr<Collect> CollectOf(int type, const std::vector<R>& rows = {}) {
    auto c = std::make_unique<Collect>(type, static_cast<int>(sizeof(R)));
    for (const R& r : rows) c->add(r);
    return c;
}

// The texts of the code-list rows a service handed over, as "code text" lines.
inline std::vector<std::string> CodeRows(const Collect& c) {
    std::vector<std::string> out;
    for (const std::string& r : c.rows) {
        int32_t kod;
        std::memcpy(&kod, r.data(), 4);
        out.push_back(std::to_string(kod) + " " + std::string(r.data() + 4));
    }
    return out;
}

inline void SetText(char* member, size_t size, const char* text) {
    std::memset(member, 0, size);
    std::memcpy(member, text, strnlen(text, size - 1));
}
#define SVC_TEXT(rec, member, text) ::svctest::SetText((rec).member, sizeof((rec).member), text)

// Renames a table of a database file under the running engine, so that the engine's next use
// of it fails (a key table taken away and put back).
inline void RenameTable(const std::string& file, const char* from, const char* to) {
    sqlite3* c = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &c), SQLITE_OK);
    const std::string sql = std::string("ALTER TABLE ") + from + " RENAME TO " + to;
    EXPECT_EQ(sqlite3_exec(c, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(c);
    sqlite3_close(c);
}

class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        serverrun::FilesFirst();
        root = sys::MakePrivateTempFolder("services");
        ASSERT_FALSE(root.IsEmpty());
        RDMErrorLogPath() = root + "/log/rdmerr.log";
        makeDb("biltosys", "biltosys");
        makeDb("irszam", "irszam");
        makeDb("001/01/001", "param");
        ASSERT_TRUE(sys::CopyFile(Shipped("vista.ctb"), root + "/vista.ctb", true));
        // the catalogue entry of company 1's parameter database
        {
            RDMSession w;
            w.taskFilePath = root + "/vista.taf";
            ASSERT_TRUE(w.open());
            RDMDb* b = w.openDb((root + "/biltosys/biltosys").c_str(), nullptr, true);
            ASSERT_NE(b, nullptr);
            adatbazis_rec a{};
            a.modulkod = 1;
            a.adatbaziskod = 1;
            a.cegkod = 1;
            a.defaultjogkod = 7;
            SVC_TEXT(a, adatbazisnev, "param");
            SVC_TEXT(a, eleresiut, "001\\01\\001\\param");
            ASSERT_EQ(b->fillNew(10005, &a), 0);
            w.closeDb(b);
            w.close();
        }
        ASSERT_TRUE(serverrun::MoveToServer(root.c_str()));
        session.setup(root, "", "INTERNAL");
        session.busyRetryPauseMs = 1;
        ASSERT_TRUE(session.open());
        biltosys = session.openModuleDb(0, 0);
        ASSERT_NE(biltosys, nullptr);
        ASSERT_TRUE(session.loadCatalogue());
        irszam = session.openModuleDb(17, 0);
        ASSERT_NE(irszam, nullptr);
        param = session.openModuleDb(1, 1);
        ASSERT_NE(param, nullptr);
    }
    void TearDown() override {
        if (session.transDepth() > 0) session.abortTrans();
        session.closeAll();
        session.close();
        RDMErrorLogPath() = AnsiString();
        sys::RemoveDirTree(root);
    }
    void makeDb(const char* folder, const char* name) {
        AnsiString dir = root + "/" + folder;
        ASSERT_TRUE(sys::ForceDirectories(dir));
        ASSERT_TRUE(sys::CopyFile(Shipped("cat/dbd/") + name + ".dbd", dir + "/" + name + ".dbd", true));
    }
    // Makes company 1's database of the module from its shipped schema, catalogues it and opens
    // it in the session (null when any step fails).
    RDMDb* catalogue(int modul, const char* name) {
        char folder[32], path[64];
        std::snprintf(folder, sizeof folder, "001/%02d/001", modul);
        std::snprintf(path, sizeof path, "001\\%02d\\001\\%s", modul, name);
        makeDb(folder, name);
        adatbazis_rec a{};
        a.modulkod = modul;
        a.adatbaziskod = 1;
        a.cegkod = 1;
        a.defaultjogkod = 7;
        SVC_TEXT(a, adatbazisnev, name);
        SVC_TEXT(a, eleresiut, path);
        put(biltosys, 10005, std::vector<adatbazis_rec>{a});
        if (!session.loadCatalogue()) return nullptr;
        return session.openModuleDb(modul, 1);
    }
    // Stores records of one type in a transaction of their own.
    template <class R>
    void put(RDMDb* db, int type, const std::vector<R>& rows) {
        ASSERT_TRUE(session.beginTrans("fill"));
        for (const R& r : rows) ASSERT_EQ(db->fillNew(type, &r), 0);
        ASSERT_TRUE(session.commitTrans());
    }
    // Every record of a type, in stored order.
    template <class R>
    std::vector<R> recordsOf(RDMDb* db, int type) {
        std::vector<R> out;
        R r;
        for (int s = db->recFirst(type); s == 0; s = db->recNext()) {
            EXPECT_EQ(db->recRead(r), 0);
            out.push_back(r);
        }
        return out;
    }
    // How many records of a type the database holds.
    int countOf(RDMDb* db, int type) {
        int n = 0;
        for (int s = db->recFirst(type); s == 0; s = db->recNext()) ++n;
        return n;
    }
    // A second user's session on the same data root (for refused locks).
    std::unique_ptr<DKYSession> otherUser() {
        auto o = std::make_unique<DKYSession>();
        o->setup(root, "", "INTERNAL");
        o->busyRetryPauseMs = 1;
        EXPECT_TRUE(o->open());
        EXPECT_NE(o->openModuleDb(0, 0), nullptr);
        EXPECT_TRUE(o->loadCatalogue());
        EXPECT_NE(o->openModuleDb(1, 1), nullptr);
        return o;
    }

    AnsiString root;
    DKYSession session;
    RDMDb* biltosys = nullptr;
    RDMDb* irszam = nullptr;
    RDMDb* param = nullptr;
};

}  // namespace svctest
