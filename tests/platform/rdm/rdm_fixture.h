// A small shop database written by the tests, and a fixture that makes a temporary folder
// and opens tasks on it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/rdm/rdm.h"

namespace rdmtest {

inline const char* kShopSchema = R"(# test database
database shop
record item 0 64
  field 0 code char 0 9 unique
  field 1 name char 9 21 key
  field 2 price double 30 8 key
  field 3 qty long 38 4 key
  field 4 grp short 42 2
  compound 5 grpname key grp name:desc
  field 6 alias char 44 9 unique optional
  field 7 ref dbaddr 53 4
  field 8 flag byte 57 1
end
record order 1 24
  field 0 no long 0 4 unique
  field 1 amount long 4 4 key
  field 2 text char 8 16
end
record line 2 16
  field 0 no long 0 4 key
  field 1 qty long 4 4
  field 2 name char 8 8
end
set item_orders 0 item last order
set order_first 1 order first line
set order_sorted 2 order sorted:qty:desc,name line
set order_next 3 order next line
set all_items 4 system sorted:name item
)";

constexpr int kItem = 10000, kOrder = 10001, kLine = 10002;
constexpr int kCode = 0, kName = 1, kPrice = 2, kQty = 3, kGrpName = 5, kAlias = 6;
constexpr int kOrderNo = 1000, kAmount = 1001, kLineNo = 2000;
constexpr int kItemOrders = 20000, kOrderFirst = 20001, kOrderSorted = 20002, kOrderNext = 20003, kAllItems = 20004;

#pragma pack(push, 1)
struct Item {
    char code[9];
    char name[21];
    double price;
    int32_t qty;
    int16_t grp;
    char alias[9];
    uint32_t ref;
    uint8_t flag;
    char filler[6];
};
struct Order {
    int32_t no;
    int32_t amount;
    char text[16];
};
struct Line {
    int32_t no;
    int32_t qty;
    char name[8];
};
#pragma pack(pop)
static_assert(sizeof(Item) == 64 && sizeof(Order) == 24 && sizeof(Line) == 16);

inline Item MakeItem(const char* code, const char* name = "", double price = 0, int32_t qty = 0, int16_t grp = 0) {
    Item it;
    std::memset(&it, 0, sizeof it);
    // At most the field's length less its terminating zero; the rest stays zero.
    std::memcpy(it.code, code, std::min(std::strlen(code), sizeof it.code - 1));
    std::memcpy(it.name, name, std::min(std::strlen(name), sizeof it.name - 1));
    it.price = price;
    it.qty = qty;
    it.grp = grp;
    return it;
}

// The store of the tests: the embedded files, or the private database server that the test run
// started (scripts/pg-test-cluster) when RDM_TEST_PG names its state folder. Chosen before any
// task opens; forked children keep it.
inline bool OnServer() {
    static const bool server = [] {
        const char* state = std::getenv("RDM_TEST_PG");
        if (!state || !*state) return false;
        std::ifstream in(std::string(state) + "/host");
        std::string host;
        std::getline(in, host);
        if (host.empty()) {
            std::fprintf(stderr, "RDM_TEST_PG=%s: no running test cluster (scripts/pg-test-cluster start)\n", state);
            std::abort();
        }
        std::string name = "host=" + host + " dbname=tervix";
        return rdm_dbserver("pgsql", name.c_str(), "INTERNAL") == S_OKAY;
    }();
    return server;
}
inline const bool kServerChosen = OnServer();

// A user id of the test: on the server, which the test programs running at once share, each
// program's ids carry its process id (taken before any child is forked), so that no two programs
// meet on an id whatever folders their tasks name.
inline std::string Uid(const char* name) {
    static const std::string suffix = OnServer() ? "-" + std::to_string(getpid()) : std::string();
    return name + suffix;
}
inline const std::string kUidSuffixTaken = Uid("");

// Runs f in a child process; Join gives its exit code (f's result, 0 to 255), InChild both.
inline pid_t Spawn(const std::function<int()>& f) {
    pid_t pid = fork();
    if (pid == 0) _exit(f() & 0xFF);
    return pid;
}
inline int Join(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
inline int InChild(const std::function<int()>& f) { return Join(Spawn(f)); }

// Statuses that reached the error callback.
inline std::vector<int>& Errors() {
    static std::vector<int> v;
    return v;
}
inline void RecordError(int status, char* message) {
    Errors().push_back(status);
    if (std::getenv("RDM_TEST_MESSAGES")) std::fprintf(stderr, "engine: %d %s\n", status, message);
}

class RdmTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/rdmtestXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        WriteFile("shop.dbd", kShopSchema);
        Errors().clear();
    }
    void TearDown() override {
        for (RDM_TASK t : tasks) d_closetask(t);
        // Every database the test left is a plain SQLite file that the standard tool checks.
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
            if (e.path().extension() == ".db3") {
                EXPECT_EQ(Sqlite(e.path().string(), "PRAGMA integrity_check"), "ok\n") << e.path();
            }
        std::filesystem::remove_all(dir);
    }

    // What a shell command prints.
    static std::string Run(const std::string& cmd) {
        std::string out;
        if (FILE* p = popen(cmd.c_str(), "r")) {
            char buf[256];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
            pclose(p);
        }
        return out;
    }
    // What the standard sqlite3 tool prints for a statement on a file (opened read-only unless
    // the statement is to change it).
    static std::string Sqlite(const std::string& file, const std::string& sql, bool write = false) {
        auto quoted = [](const std::string& text) {
            std::string q = "'";
            for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
            return q + "'";
        };
        return Run(std::string("sqlite3 ") + (write ? "" : "-readonly ") + quoted(file) + " " + quoted(sql) + " 2>&1");
    }

    // What a statement on a database's tables gives, one value a line: through the sqlite3 tool
    // on its file, or through psql in its schema on the test server.
    std::string Query(const std::string& db, const std::string& sql, bool write = false) const {
        if (!OnServer()) return Sqlite(Path(db) + ".db3", sql, write);
        std::string hex;
        for (unsigned char c : Path(db)) {
            static const char* digits = "0123456789abcdef";
            hex += digits[c >> 4];
            hex += digits[c & 15];
        }
        std::ifstream in(std::string(std::getenv("RDM_TEST_PG")) + "/host");
        std::string host;
        std::getline(in, host);
        std::string psql = "psql -X -q -At -h '" + host + "' -d tervix ";
        std::string schema = Run(psql + "-c \"SELECT 'rdm_' || id FROM rdm_catalog WHERE path = '\\\\x" + hex + "'::bytea\"");
        while (!schema.empty() && schema.back() == '\n') schema.pop_back();
        std::string quoted;
        for (char c : sql) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return Run(psql + "-c 'SET search_path = " + schema + "' -c '" + quoted + "' 2>&1");
    }
    // Whether a database has a table of the engine's.
    bool HasTable(const std::string& db, const std::string& table) const {
        if (!OnServer()) return Query(db, "SELECT count(*) FROM sqlite_master WHERE name = '" + table + "'") == "1\n";
        return Query(db, "SELECT count(*) FROM pg_tables WHERE schemaname = current_schema() AND tablename = '" + table +
                             "'") == "1\n";
    }
    // Removes a database's stored data (not its schema file): it starts empty at its next open.
    void Destroy(const std::string& db) {
        RDM_TASK t = nullptr;
        ASSERT_EQ(d_opentask(&t), S_OKAY);
        EXPECT_EQ(d_destroy(Path(db).c_str(), t), S_OKAY);
        d_closetask(t);
    }
    // A lock call: on the server, a walk's read-ahead serves until the task's next lock or
    // transaction call, which makes it see what others committed before.
    static void Sync(RDM_TASK t, int db = 0) {
        LOCK_REQUEST r{kItem, 'r'};
        EXPECT_EQ(d_lock(1, &r, t, db), S_OKAY);
        EXPECT_EQ(d_recfree(kItem, t, db), S_OKAY);
    }

    void WriteFile(const std::string& name, const std::string& text) {
        std::ofstream(dir + "/" + name, std::ios::binary) << text;
    }
    std::string Path(const std::string& name) const { return dir + "/" + name; }

    // A new task with the error callback installed; optionally opens the database.
    RDM_TASK NewTask(const char* db = "shop", const char* mode = "s") {
        RDM_TASK t = nullptr;
        EXPECT_EQ(d_opentask(&t), S_OKAY);
        tasks.push_back(t);
        d_set_dberr(RecordError, t);
        if (db) {
            EXPECT_EQ(d_open(Path(db).c_str(), mode, t), S_OKAY);
        }
        return t;
    }

    // Record count of a type, by the storage-order scan.
    static int Count(RDM_TASK t, int rectype, int db = 0) {
        int n = 0;
        for (int st = d_recfrst(rectype, t, db); st == S_OKAY; st = d_recnext(t, db)) ++n;
        return n;
    }

    // The key values of a key, walked in key order, read from the records by one field.
    template <class T>
    static std::vector<T> Walk(RDM_TASK t, int keyField, bool backwards = false, int db = 0) {
        std::vector<T> out;
        int st = backwards ? d_keylast(keyField, t, db) : d_keyfrst(keyField, t, db);
        while (st == S_OKAY) {
            T v{};
            EXPECT_EQ(d_keyread(&v, t), S_OKAY);
            out.push_back(v);
            st = backwards ? d_keyprev(keyField, t, db) : d_keynext(keyField, t, db);
        }
        EXPECT_EQ(st, S_NOTFOUND);
        return out;
    }

    std::string dir;
    std::vector<RDM_TASK> tasks;
};

}  // namespace rdmtest
