// Opening a database whose schema changed: keys built once whoever opens first, tables of keys
// the schema dropped removed, files of the old format rebuilt.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/rdm/copy.h"
#include "platform/rdm/storage.h"
#include "rdm_fixture.h"

using namespace rdmtest;

namespace {

class RdmOpening : public RdmTest {
protected:
    void Reschema(const std::string& from, const std::string& to) {
        auto p = schema.find(from);
        ASSERT_NE(p, std::string::npos) << from;
        schema.replace(p, from.size(), to);
        WriteFile("shop.dbd", schema);
    }
    std::string Rows(const std::string& table) { return Query("shop", "SELECT count(*) FROM " + table); }

    std::string schema = kShopSchema;
};

// A key added to a record type of 20 000 records, and four processes opening at once: the key
// is built once and holds exactly one entry per record.
TEST_F(RdmOpening, FourOpenersBuildANewKeyOnce) {
    constexpr int kRecords = 20000;
    {
        RDM_TASK t = NewTask();
        ASSERT_EQ(d_trbegin("fill", t), S_OKAY);
        for (int i = 0; i < kRecords; ++i) {
            Item it = MakeItem((std::string("c") + std::to_string(i)).c_str(), "n", 0, i, static_cast<int16_t>(i % 7));
            it.flag = static_cast<uint8_t>(i % 3);
            ASSERT_EQ(d_fillnew(kItem, &it, t, 0), S_OKAY);
        }
        ASSERT_EQ(d_trend(t), S_OKAY);
        d_closetask(t);
        tasks.clear();
    }
    Reschema("field 8 flag byte 57 1", "field 8 flag byte 57 1\n  compound 9 flagqty key flag qty");
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> pids;
    for (int i = 0; i < 4; ++i) {
        pid_t pid = fork();
        if (pid == 0) {
            char c;
            close(go[1]);
            if (read(go[0], &c, 1) != 0) _exit(1);   // all start when the pipe closes
            RDM_TASK t = nullptr;
            d_opentask(&t);
            if (d_open(Path("shop").c_str(), "s", t) != S_OKAY) _exit(2);
            int n = 0;
            for (int st = d_keyfrst(9, t, 0); st == S_OKAY; st = d_keynext(9, t, 0)) ++n;
            _exit(n == kRecords ? 0 : 3);
        }
        pids.push_back(pid);
    }
    close(go[0]);
    close(go[1]);
    for (pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_EQ(Rows("k_0_9"), std::to_string(kRecords) + "\n");
    EXPECT_EQ(Query("shop", "SELECT count(*) FROM (SELECT dba FROM k_0_9 GROUP BY dba HAVING count(*) > 1) AS twice"), "0\n");
}

// A key taken out of the schema loses its table; put back, it is built from the records as
// they are then.
TEST_F(RdmOpening, AKeyRemovedAndPutBackIsBuiltAfresh) {
    RDM_TASK t = NewTask();
    for (int32_t q : {1, 2, 3}) {
        Item it = MakeItem(std::to_string(q).c_str(), "n", 0, q);
        ASSERT_EQ(d_fillnew(kItem, &it, t, 0), S_OKAY);
    }
    d_close(t);
    Reschema("field 3 qty long 38 4 key", "field 3 qty long 38 4");
    ASSERT_EQ(d_open(Path("shop").c_str(), "s", t), S_OKAY);
    EXPECT_FALSE(HasTable("shop", "k_0_3"));
    ASSERT_EQ(d_keyfind(kCode, "2", t, 0), S_OKAY);
    ASSERT_EQ(d_delete(t, 0), S_OKAY);
    Item it = MakeItem("4", "n", 0, 4);
    ASSERT_EQ(d_fillnew(kItem, &it, t, 0), S_OKAY);
    d_close(t);
    Reschema("field 3 qty long 38 4", "field 3 qty long 38 4 key");
    ASSERT_EQ(d_open(Path("shop").c_str(), "s", t), S_OKAY);
    EXPECT_EQ(Walk<int32_t>(t, kQty), (std::vector<int32_t>{1, 3, 4}));
}

// A database closed and opened again by a task that stays connected (its user id registered),
// a key added to the schema meanwhile: a record stored after the second open is in the new key
// too, and the older one that the open built the key from.
TEST_F(RdmOpening, ARecordStoredAfterAReopenWithANewKeyIsInIt) {
    RDM_TASK t = NewTask(nullptr);
    ASSERT_EQ(d_dbuserid(Uid("reopener").c_str(), t), S_OKAY);
    ASSERT_EQ(d_open(Path("shop").c_str(), "s", t), S_OKAY);
    Item first = MakeItem("A1", "n", 0, 1, 3);
    ASSERT_EQ(d_fillnew(kItem, &first, t, 0), S_OKAY);
    ASSERT_EQ(d_close(t), S_OKAY);
    Reschema("field 4 grp short 42 2", "field 4 grp short 42 2 key");
    ASSERT_EQ(d_open(Path("shop").c_str(), "s", t), S_OKAY);
    Item second = MakeItem("A2", "n", 0, 2, 5);
    ASSERT_EQ(d_fillnew(kItem, &second, t, 0), S_OKAY);
    EXPECT_EQ(Walk<int16_t>(t, 4), (std::vector<int16_t>{3, 5}));
}

// Tables of a database not named in the engine's own form are left alone at the open, whatever
// their names hold: names written as SQL change nothing of another database of the task, and a
// key table of the engine's form that the schema no longer has still goes.
TEST_F(RdmOpening, TablesNamedAsStatementsAreLeftAlone) {
    WriteFile("other.dbd", kShopSchema);
    RDM_TASK t = NewTask("other");
    for (const char* code : {"a", "b", "c"}) {
        Item it = MakeItem(code);
        ASSERT_EQ(d_fillnew(kItem, &it, t, 0), S_OKAY);
    }
    ASSERT_EQ(d_iopen(Path("shop").c_str(), t), S_OKAY);
    ASSERT_EQ(d_close(t), S_OKAY);

    // The other database's record table as the shop's statements reach it: unqualified, the
    // table of the first file attached that has one; on the server, in the other's schema.
    std::string other = "r_0";
    if (OnServer()) {
        other = Query("other", "SELECT current_schema()");
        while (!other.empty() && other.back() == '\n') other.pop_back();
        other += ".r_0";
    }
    const std::string names[] = {
        "k_0_0;DELETE FROM " + other + ";--",   // its first statement drops a table that exists
        "k_zz;DELETE FROM " + other + ";--",
    };
    for (const std::string& name : names) EXPECT_EQ(Query("shop", "CREATE TABLE \"" + name + "\" (x INTEGER)", true), "");
    EXPECT_EQ(Query("shop", "CREATE TABLE k_0_77 (x INTEGER)", true), "");

    ASSERT_EQ(d_open(Path("other").c_str(), "s", t), S_OKAY);
    EXPECT_EQ(d_iopen(Path("shop").c_str(), t), S_OKAY);
    EXPECT_EQ(Count(t, kItem, 0), 3);
    EXPECT_EQ(Query("other", "SELECT count(*) FROM r_0"), "3\n");
    for (const std::string& name : names) EXPECT_TRUE(HasTable("shop", name)) << name;
    EXPECT_TRUE(HasTable("shop", "k_0_0"));
    EXPECT_FALSE(HasTable("shop", "k_0_77"));
    EXPECT_EQ(d_keyfind(kCode, "b", t, 1), S_NOTFOUND);
    EXPECT_TRUE(Errors().empty());
}

// A file of the old format (texts compared by collations of the engine's own) is rebuilt at its
// first open: the keys keep their entries, optional ones too, and the sets their members.
TEST_F(RdmOpening, AnOldFormatFileIsRebuilt) {
    WriteFile("old.dbd",
              "database old\n"
              "record item 0 16\n"
              "  field 0 code char 0 12 unique\n"
              "  field 1 qty long 12 4 key optional\n"
              "end\n"
              "set all 0 system sorted:code:desc item\n");
    sqlite3* c = nullptr;
    ASSERT_EQ(sqlite3_open(Path("old.db3").c_str(), &c), SQLITE_OK);
    auto bytes = [](void*, int n1, const void* a, int n2, const void* b) {
        int r = std::memcmp(a, b, static_cast<size_t>(std::min(n1, n2)));
        return r ? r : n1 - n2;
    };
    for (const char* name : {"rdm_C12", "rdm_L4", "rdm_C12d"})
        sqlite3_create_collation(c, name, SQLITE_UTF8, nullptr, bytes);
    ASSERT_EQ(sqlite3_exec(c,
                           "CREATE TABLE rdm_meta (name TEXT PRIMARY KEY, value TEXT);"
                           "INSERT INTO rdm_meta VALUES ('textorder', '0');"
                           "CREATE TABLE r_0 (slot INTEGER PRIMARY KEY, data BLOB NOT NULL);"
                           "CREATE TABLE k_0_0 (key TEXT NOT NULL COLLATE rdm_C12, dba INTEGER NOT NULL);"
                           "CREATE INDEX ik_0_0 ON k_0_0 (key, dba);"
                           "CREATE TABLE k_0_1 (key TEXT NOT NULL COLLATE rdm_L4, dba INTEGER NOT NULL);"
                           "CREATE INDEX ik_0_1 ON k_0_1 (key, dba);"
                           "CREATE TABLE s_0 (member INTEGER PRIMARY KEY, owner INTEGER NOT NULL, sk TEXT COLLATE rdm_C12d, pos INTEGER NOT NULL);"
                           "CREATE INDEX is_0 ON s_0 (owner, sk, pos);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    struct Rec {
        char code[12];
        int32_t qty;
    };
    sqlite3_stmt* rec = nullptr;
    sqlite3_stmt* key = nullptr;
    sqlite3_stmt* qty = nullptr;
    sqlite3_stmt* mem = nullptr;
    sqlite3_prepare_v2(c, "INSERT INTO r_0 VALUES (?1, ?2)", -1, &rec, nullptr);
    sqlite3_prepare_v2(c, "INSERT INTO k_0_0 VALUES (?1, ?2)", -1, &key, nullptr);
    sqlite3_prepare_v2(c, "INSERT INTO k_0_1 VALUES (?1, ?2)", -1, &qty, nullptr);
    sqlite3_prepare_v2(c, "INSERT INTO s_0 VALUES (?1, 0, ?2, ?1)", -1, &mem, nullptr);
    const char* codes[] = {"b", "c", "a"};
    for (int i = 0; i < 3; ++i) {
        Rec r{};
        std::strcpy(r.code, codes[i]);
        r.qty = -i;
        uint32_t dba = static_cast<uint32_t>(i + 1);
        sqlite3_bind_int(rec, 1, i + 1);
        sqlite3_bind_blob(rec, 2, &r, sizeof r, SQLITE_TRANSIENT);
        sqlite3_bind_text(key, 1, r.code, 12, SQLITE_TRANSIENT);
        sqlite3_bind_int64(key, 2, dba);
        sqlite3_bind_text(qty, 1, reinterpret_cast<const char*>(&r.qty), 4, SQLITE_TRANSIENT);
        sqlite3_bind_int64(qty, 2, dba);
        sqlite3_bind_int64(mem, 1, dba);
        sqlite3_bind_text(mem, 2, r.code, 12, SQLITE_TRANSIENT);
        for (sqlite3_stmt* s : {rec, key, qty, mem}) {
            if (s == qty && i == 1) continue;   // an optional entry not stored
            ASSERT_EQ(sqlite3_step(s), SQLITE_DONE);
            sqlite3_reset(s);
        }
    }
    for (sqlite3_stmt* s : {rec, key, qty, mem}) sqlite3_finalize(s);
    sqlite3_close(c);

    RDM_TASK t = NewTask("old");
    struct Code {
        char s[12];
    };
    std::vector<std::string> codesWalked;
    for (const Code& k : Walk<Code>(t, 0)) codesWalked.push_back(k.s);
    EXPECT_EQ(codesWalked, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Walk<int32_t>(t, 1), (std::vector<int32_t>{-2, 0}));
    std::vector<std::string> members;
    for (int st = d_findfm(20000, t, 0); st == S_OKAY; st = d_findnm(20000, t, 0)) {
        Rec r{};
        d_recread(&r, t, 0);
        members.push_back(r.code);
    }
    EXPECT_EQ(members, (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(Sqlite(Path("old.db3"), "SELECT count(*) FROM sqlite_master WHERE sql LIKE '%COLLATE%'"), "0\n");
    EXPECT_EQ(Sqlite(Path("old.db3"), "SELECT count(*) FROM k_0_0"), "3\n");
    EXPECT_TRUE(Errors().empty());
}

}  // namespace

namespace {

// The store's settings: a server name that carries a password, and a type the engine does not
// know, are refused when a task opens its first database; the store of tasks already open stays.
// The message of a refused name never repeats a password it holds (libpq's text of a name it
// cannot read quotes the part it stopped at); one without a password keeps libpq's reason.
std::string& LastMessage() {
    static std::string m;
    return m;
}
void RecordMessage(int status, char* message) {
    LastMessage() = message ? message : "";
    RecordError(status, message);
}

TEST_F(RdmOpening, BadServerSettingsAreRefusedAtTheOpen) {
    const rdm::Store before = rdm::CurrentStore();
    RDM_TASK open = NewTask();
    const struct {
        const char* type;
        const char* name;
        int settingStatus;
        int openStatus;
        const char* secret;   // never in the message (when given)
        const char* reason;   // in the message
    } cases[] = {
        {"pgsql", "host=/nincs password=titok", S_OKAY, S_NOLOCKCOMM, "titok", "password file"},
        {"pgsql", "postgresql://anna:titok@/tervix?host=/nincs", S_OKAY, S_NOLOCKCOMM, "titok", "password file"},
        {"pgsql", "host=/nincs sslpassword=Titok", S_OKAY, S_NOLOCKCOMM, "Titok", "sslpassword"},
        {"pgsql", "postgresql:///tervix?host=/nincs&sslpassword=Titok", S_OKAY, S_NOLOCKCOMM, "Titok", "sslpassword"},
        {"pgsql", "postgres://kati:Ti%zzok@db/tervix", S_OKAY, S_NOLOCKCOMM, "zzok", "bad server name"},
        {"pgsql", "host=db password='Ti tok", S_OKAY, S_NOLOCKCOMM, "Ti tok", "bad server name"},
        {"pgsql", "host=db sslpassword='Titok", S_OKAY, S_NOLOCKCOMM, "Titok", "bad server name"},
        {"pgsql", "host=db dbname='tervix", S_OKAY, S_NOLOCKCOMM, "", "unterminated quoted string"},
        {"oracle", "", S_INVLOCK, S_INVLOCK, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rdm_dbserver(c.type, c.name, "TCP"), c.settingStatus);
        RDM_TASK t = NewTask(nullptr);
        d_set_dberr(RecordMessage, t);
        Errors().clear();
        LastMessage().clear();
        EXPECT_EQ(d_open(Path("shop").c_str(), "s", t), c.openStatus);
        EXPECT_EQ(Errors(), std::vector<int>{c.openStatus});
        if (*c.secret) {
            EXPECT_EQ(LastMessage().find(c.secret), std::string::npos) << LastMessage();
        }
        EXPECT_NE(LastMessage().find(c.reason), std::string::npos) << LastMessage();
        EXPECT_EQ(Count(open, kItem), 0);   // the open task works on
    }
    rdm::UseStore(before);
    Errors().clear();
}

// A statement the server could not prepare (its table gone for the moment) fails its call with
// the server's status and is prepared again at its next use, which then works: a read, and a
// write inside a transaction whose other work stays.
TEST_F(RdmOpening, AStatementTheServerCouldNotPrepareIsPreparedAgain) {
    if (!OnServer()) GTEST_SKIP() << "statements are prepared on the server";
    {
        RDM_TASK t = NewTask();
        Item it = MakeItem("A1");
        ASSERT_EQ(d_fillnew(kItem, &it, t, 0), S_OKAY);
    }
    const struct {
        const char* name;
        const char* table;   // renamed away for the first try
        bool inTransaction;
        std::function<int(RDM_TASK)> call;
    } cases[] = {
        {"a find", "k_0_0", false, [](RDM_TASK t) { return d_keyfind(kCode, "A1", t, 0); }},
        {"a new record in a transaction", "r_2", true,
         [](RDM_TASK t) {
             Line l{};
             l.no = 5;
             return d_fillnew(kLine, &l, t, 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RDM_TASK t = NewTask();
        if (c.inTransaction) {
            ASSERT_EQ(d_trbegin("work", t), S_OKAY);
            LOCK_REQUEST w[] = {{kOrder, 'w'}, {kLine, 'w'}};
            ASSERT_EQ(d_lock(2, w, t, 0), S_OKAY);
            Order o{};
            o.no = 100;
            ASSERT_EQ(d_fillnew(kOrder, &o, t, 0), S_OKAY);
        }
        const std::string table = c.table;
        EXPECT_EQ(Query("shop", "ALTER TABLE " + table + " RENAME TO away", true), "");
        Errors().clear();
        EXPECT_EQ(c.call(t), S_SYSERR);
        EXPECT_EQ(Errors(), std::vector<int>{S_SYSERR});
        EXPECT_EQ(Query("shop", "ALTER TABLE away RENAME TO " + table, true), "");
        EXPECT_EQ(c.call(t), S_OKAY);
        if (c.inTransaction) {
            ASSERT_EQ(d_trend(t), S_OKAY);
            int32_t no = 100;
            EXPECT_EQ(d_keyfind(kOrderNo, &no, t, 0), S_OKAY);
            EXPECT_EQ(Count(t, kLine), 1);
        }
        d_closetask(t);
        tasks.pop_back();
    }
}

// TLS: a server elsewhere is asked for it (sslmode=require) unless the setting, PGSSLMODE or a
// service names the mode; a socket folder and this machine's loopback addresses are not.
TEST(RdmServerTls, AServerElsewhereIsAskedForTls) {
    const struct {
        const char* name;
        const char* net;
        const char* env;   // VAR=value, or empty
        const char* sslmode;   // what the options hold, or empty for none
    } cases[] = {
        {"dbsrv", "TCP", "", "require"},
        {"dbsrv:5433/iroda", "TCP", "", "require"},
        {"host=dbsrv user=iroda", "TCP", "", "require"},
        {"host=192.168.1.5", "TCP", "", "require"},
        {"host=localhost,dbsrv", "TCP", "", "require"},
        {"host=dbsrv hostaddr=127.0.0.1", "TCP", "", "require"},
        {"postgresql://iroda@dbsrv/tervix", "TCP", "", "require"},
        {"host=dbsrv sslmode=verify-full", "TCP", "", "verify-full"},
        {"host=dbsrv sslmode=disable", "TCP", "", "disable"},
        {"dbsrv", "TCP", "PGSSLMODE=verify-ca", ""},
        {"service=iroda", "TCP", "", ""},
        {"dbsrv", "TCP", "PGSERVICE=iroda", ""},
        {"", "TCP", "PGHOST=dbsrv", "require"},
        {"", "TCP", "PGHOST=/run/postgresql", ""},
        {"/run/postgresql", "TCP", "", ""},
        {"dbsrv", "INTERNAL", "", ""},
        {"", "TCP", "", ""},
        {"localhost:5432", "TCP", "", ""},
        {"host=127.0.0.1", "TCP", "", ""},
        {"host=::1", "TCP", "", ""},
        {"host=localhost hostaddr=10.0.0.7", "TCP", "", "require"},
        // Only addresses of 127.0.0.0/8 and ::1 are this machine's, not names that look like them.
        {"host=127.12.0.254", "TCP", "", ""},
        {"127.0.0.1:5433/iroda", "TCP", "", ""},
        {"host=0:0:0:0:0:0:0:1", "TCP", "", ""},
        {"host=127.example.com", "TCP", "", "require"},
        {"127.iroda.hu:5432", "TCP", "", "require"},
        {"host=127.0.0.1.nip.io", "TCP", "", "require"},
        {"host=dbsrv hostaddr=127.0.0.1x", "TCP", "", "require"},
        {"host=::1.example.com", "TCP", "", "require"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.env);
        std::string var, value;
        if (*c.env) {
            var = std::string(c.env).substr(0, std::string(c.env).find('='));
            value = std::string(c.env).substr(var.size() + 1);
            setenv(var.c_str(), value.c_str(), 1);
        }
        rdm::impl::PgOptions opts;
        std::string detail;
        bool asked = false;
        ASSERT_EQ(rdm::impl::PgConnectOptions(c.name, c.net, opts, detail, asked), S_OKAY) << detail;
        if (!var.empty()) unsetenv(var.c_str());
        std::string mode;
        for (const auto& [k, v] : opts)
            if (k == "sslmode") mode = v;
        EXPECT_EQ(mode, c.sslmode);
        EXPECT_EQ(asked, std::string(c.sslmode) == "require" && !std::strstr(c.name, "sslmode"));
    }
}

// The database: the name's, a service's or PGDATABASE's, else "tervix".
TEST(RdmServerTls, TheDatabaseIsTheNamesAServicesOrTheEnvironments) {
    const struct {
        const char* name;
        const char* pgdatabase;
        const char* dbname;   // what the options hold, or empty for none (libpq's own)
    } cases[] = {
        {"dbsrv", "", "tervix"},
        {"dbsrv/iroda", "", "iroda"},
        {"host=/run/postgresql dbname=iroda", "", "iroda"},
        {"/run/postgresql", "", "tervix"},
        {"/run/postgresql", "t42", ""},
        {"service=iroda", "", ""},
        {"host=dbsrv dbname=iroda", "t42", "iroda"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.pgdatabase);
        if (*c.pgdatabase) setenv("PGDATABASE", c.pgdatabase, 1);
        rdm::impl::PgOptions opts;
        std::string detail;
        bool asked = false;
        ASSERT_EQ(rdm::impl::PgConnectOptions(c.name, "TCP", opts, detail, asked), S_OKAY) << detail;
        unsetenv("PGDATABASE");
        std::string db;
        for (const auto& [k, v] : opts)
            if (k == "dbname") db = v;
        EXPECT_EQ(db, c.dbname);
    }
}

// A connection refused where TLS was asked for names the setting that says otherwise.
TEST_F(RdmOpening, ARefusedConnectionNamesTheTlsSetting) {
    const rdm::Store before = rdm::CurrentStore();
    static std::string message;
    ASSERT_EQ(rdm_dbserver("pgsql", "host=dbsrv hostaddr=127.0.0.1 port=1", "TCP"), S_OKAY);
    RDM_TASK t = nullptr;
    ASSERT_EQ(d_opentask(&t), S_OKAY);
    d_set_dberr([](int, char* m) { message = m; }, t);
    EXPECT_EQ(d_open(Path("shop").c_str(), "s", t), S_LMCERROR);
    d_closetask(t);
    rdm::UseStore(before);
    EXPECT_NE(message.find("sslmode=require"), std::string::npos) << message;
    EXPECT_NE(message.find("PGSSLMODE"), std::string::npos) << message;
}

}  // namespace
