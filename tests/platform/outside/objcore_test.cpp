// The store classes over the engine: finds and walks by key, sets, long texts, group locks
// refused by another task, transactions and tasks opened shared and for one user.
#include <vector>

#include "outsidetest.h"
#include "tests/packedvalue.h"

namespace {

struct ErrorLog {
    std::vector<int> statuses;
    static void proc(ROMErrInfo& info) { static_cast<ErrorLog*>(info.data)->statuses.push_back(info.status); }
};

class ObjCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        name = tmp.makeDb("db", "outside");
        task = std::make_unique<DavekTask>("s");
        task->set_dberr(&ErrorLog::proc, &errors);
        ASSERT_EQ(task->ctbpath((std::string(TERVIX_SOURCE_DIR) + "/data").c_str()), 0);
        task->MakeCurrent();
        db = std::make_unique<StoreDb>(name.c_str(), &CurrentOutsideDb());
        ASSERT_EQ(db->Open(), 1) << db->Status();
        db->MakeCurrent();
        TransAction t(task.get());
        ASSERT_EQ(t.Begin("fill"), 0);
        const char* names[] = {"Alma", "Barack", "Citrom", "Dinnye", "Eper"};
        for (int i = 0; i < 5; ++i) {
            CIKK c;
            c.rec.kod = (i + 1) * 10;
            std::strcpy(c.rec.nev, names[i]);
            ASSERT_EQ(c.NewObj(), 0);
        }
        ASSERT_EQ(t.End(), 0);
    }
    void TearDown() override {
        db.reset();
        task.reset();
    }

    TempFolder tmp;
    AnsiString name;
    ErrorLog errors;
    std::unique_ptr<DavekTask> task;
    std::unique_ptr<StoreDb> db;
};

TEST_F(ObjCoreTest, FindThenNextAndPreviousInKeyOrder) {
    CIKK c(KeyObj(kCikkKod, nullptr));
    int32_t k = 30;
    EXPECT_EQ(c.Find(KeyObj(kCikkKod, &k, 4)), 0);
    EXPECT_STREQ(c.rec.nev, "Citrom");
    EXPECT_EQ(++c, 0);
    EXPECT_EQ(Val(c.rec.kod), 40);
    EXPECT_EQ(c[NavPrev], 0);
    EXPECT_EQ(c[NavPrev], 0);
    EXPECT_EQ(Val(c.rec.kod), 20);
    EXPECT_EQ(c[NavFirst], 0);
    EXPECT_EQ(Val(c.rec.kod), 10);
    EXPECT_EQ(c[NavPrev], 2);  // before the first

    // Absent: 2, standing on the next key.
    k = 25;
    EXPECT_EQ(c.Find(KeyObj(kCikkKod, &k, 4)), 2);
    EXPECT_EQ(Val(c.rec.kod), 30);
    EXPECT_EQ(++c, 0);
    EXPECT_EQ(Val(c.rec.kod), 40);
    k = 99;
    EXPECT_EQ(c.Find(KeyObj(kCikkKod, &k, 4)), 2);

    // By name, and walking to the end.
    CIKK n(KeyObj(kCikkNev, nullptr));
    EXPECT_EQ(n.Find(KeyObj(kCikkNev, "dinnye")), 0);  // the text order ignores letter case
    EXPECT_EQ(Val(n.rec.kod), 40);
    EXPECT_EQ(++n, 0);
    EXPECT_EQ(++n, 2);

    // A Find by another key walks on in that key's order; the object's own key by value.
    CIKK byCode(KeyObj(kCikkKod, nullptr));
    ASSERT_EQ(byCode.Find(KeyObj(kCikkNev, "Barack")), 0);
    EXPECT_EQ(++byCode, 0);
    EXPECT_STREQ(byCode.rec.nev, "Citrom");
    int32_t code = 50;
    CIKK own(KeyObj(kCikkKod, nullptr));
    EXPECT_EQ(own.Find(&code), 0);
    EXPECT_STREQ(own.rec.nev, "Eper");
    // Records of a type are walked forwards only.
    CIKK all;
    EXPECT_EQ(all[NavFirst], 0);
    EXPECT_EQ(all[NavPrev], 2);
    EXPECT_TRUE(errors.statuses.empty());
}

TEST_F(ObjCoreTest, WriteDeleteAndGotoDirect) {
    CIKK c(KeyObj(kCikkKod, nullptr));
    int32_t k = 20;
    ASSERT_EQ(c.Find(KeyObj(kCikkKod, &k, 4)), 0);
    DbAddr at = c.Addr();
    c.rec.menny = 7;
    ASSERT_EQ(c.Write(), 0);
    CIKK d;
    ASSERT_EQ(d.GotoDirect(at), 0);
    EXPECT_EQ(Val(d.rec.menny), 7);
    EXPECT_STREQ(d.rec.nev, "Barack");
    ASSERT_EQ(d.Delete(), 0);
    EXPECT_EQ(c.Find(KeyObj(kCikkKod, &k, 4)), 2);
    // A record type walk without key or set.
    CIKK all;
    int n = 0;
    for (int st = all[NavFirst]; st == 0; st = ++all) ++n;
    EXPECT_EQ(n, 4);
    // A duplicate unique key: the status, and no error procedure call for it.
    CIKK dup;
    dup.rec.kod = 10;
    EXPECT_EQ(dup.NewObj(), 3);
}

TEST_F(ObjCoreTest, SetsFromOwnerAndFromMember) {
    FEJ f1, f2;
    f1.rec.fejkod = 1;
    f2.rec.fejkod = 2;
    ASSERT_EQ(f1.NewObj(), 0);
    ASSERT_EQ(f2.NewObj(), 0);
    for (int i = 1; i <= 3; ++i) {
        SOR s;
        s.rec.fejkod = 2;
        s.rec.sorszam = i;
        ASSERT_EQ(s.NewObj(), 0);
        ASSERT_EQ(s.Connect(f2, kFejSor), 0);
    }
    SOR m(SetObj{kFejSor});
    EXPECT_EQ(m.FromOwner(f1, kFejSor), 2);  // an owner without members
    ASSERT_EQ(m.FromOwner(f2, kFejSor), 0);
    std::vector<int> seen;
    for (int st = 0; st == 0; st = m[NavNext]) seen.push_back(m.rec.sorszam);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    // An object made with a key walks the set after FromOwner.
    SOR keyed(KeyObj(2001, nullptr));
    ASSERT_EQ(keyed.FromOwner(f2, kFejSor), 0);
    EXPECT_EQ(keyed[NavNext], 0);
    EXPECT_EQ(Val(keyed.rec.sorszam), 2);
    ASSERT_EQ(m.FromOwner(f2, kFejSor), 0);
    ASSERT_EQ(m[NavNext], 0);  // stands on the second member
    FEJ owner;
    ASSERT_EQ(owner.FromMember(m, kFejSor), 0);
    EXPECT_EQ(Val(owner.rec.fejkod), 2);
    SOR loose;
    loose.rec.sorszam = 9;
    ASSERT_EQ(loose.NewObj(), 0);
    EXPECT_EQ(owner.FromMember(loose, kFejSor), 2);
}

TEST_F(ObjCoreTest, LongTextsSurviveAsSegments) {
    FEJ f;
    f.rec.fejkod = 5;
    ASSERT_EQ(f.NewObj(), 0);
    // Texts around the payload sizes: 23 bytes in segment 0, 29 in each later one.
    for (int len : {0, 1, 22, 23, 24, 52, 53, 300}) {
        std::string text;
        for (int i = 0; i < len; ++i) text += static_cast<char>('a' + i % 26);
        {
            VariLenText t(kFejMegj, db.get());
            t.SetOwner(&f, 0);
            t.SetText(text.data(), static_cast<long>(text.size()));
            ASSERT_EQ(t.Store(), 0) << len;
        }
        VariLenText back(kFejMegj, db.get());
        back.SetOwner(&f, 1);
        ASSERT_EQ(back.Length(), len);
        EXPECT_EQ(std::string(back.Buffer(), static_cast<size_t>(back.Length())), text);
    }
    // A text with accented letters (CP1250 bytes) comes back byte for byte.
    const char hu[] = "\xE1rv\xEDzt\xFBr\xF5 t\xFCk\xF6rf\xFAr\xF3g\xE9p";
    VariLenText t(kFejMegj, db.get());
    t.SetOwner(&f, 0);
    t.SetText(hu, -1);
    ASSERT_EQ(t.Store(), 0);
    VariLenText back(kFejMegj, db.get());
    back.SetOwner(&f, 1);
    EXPECT_EQ(std::string(back.Buffer(), static_cast<size_t>(back.Length())), hu);
}

TEST_F(ObjCoreTest, GroupLocksAreAllOrNothingAndRefusedWhileAnotherTaskWrites) {
    CIKK c;
    FEJ f;
    GroupLock g('r', &c, &f, nullptr);
    EXPECT_EQ(g.GetLockStatus(), 0);
    ASSERT_EQ(g.Lock(), 0);
    EXPECT_EQ(g.GetLockStatus(), 2);
    g.Unlock();
    EXPECT_EQ(g.GetLockStatus(), 0);

    // Another task holds a write lock on the items: the group is refused after its tries and
    // holds nothing, not even the header lock it could have had.
    DavekTask other("s");
    ASSERT_EQ(other.ctbpath((std::string(TERVIX_SOURCE_DIR) + "/data").c_str()), 0);  // the database's text order
    other.MakeCurrent();
    StoreDb odb(name.c_str(), nullptr);
    ASSERT_EQ(odb.Open(), 1);
    CIKK oc;
    oc.BindDb(&odb);
    FEJ of;
    of.BindDb(&odb);
    ASSERT_EQ(oc.Lock("w"), 0);
    EXPECT_EQ(oc.LockStatus(), 'w');
    g.SetTries(3);
    g.SetPause(1);
    EXPECT_EQ(g.Lock(), 5);
    EXPECT_EQ(g.GetLockStatus(), 5);
    EXPECT_EQ(of.Lock("w"), 0);  // the group's read lock on the headers was given back
    of.FreeLock();
    ASSERT_EQ(oc.FreeLock(), 0);
    EXPECT_EQ(oc.LockStatus(), 'f');
    // The list ends at its closing 0 or null, whichever way it is written.
    GroupLock zero('r', &c, &f, 0);
    EXPECT_EQ(zero.Count(), 2);
    GroupLock cut('r', &c, nullptr, &f);
    EXPECT_EQ(cut.Count(), 1);
    GroupLock again;
    again.AddRead(&c, &f, 0);
    EXPECT_EQ(again.Lock(), 0);
    EXPECT_EQ(again.GetLockStatus(), 2);
    EXPECT_NE(of.Lock("w"), 0);
    again.Unlock();
}

TEST_F(ObjCoreTest, TransactionsCommitAbortAndKeepWritesWhenLeftOpen) {
    EXPECT_FALSE(task->InTransaction());
    {
        TransAction t(task.get());
        ASSERT_EQ(t.Begin("abort"), 0);
        EXPECT_TRUE(task->InTransaction());
        CIKK c;
        c.rec.kod = 70;
        ASSERT_EQ(c.NewObj(), 0);
        EXPECT_EQ(t.Abort(), 0);
        EXPECT_FALSE(task->InTransaction());
        EXPECT_EQ(t.End(), 0);  // after Abort: nothing more
    }
    CIKK c(KeyObj(kCikkKod, nullptr));
    int32_t k = 70;
    EXPECT_EQ(c.Find(KeyObj(kCikkKod, &k, 4)), 2);
    EXPECT_FALSE(c.IsOk());
    {
        TransAction t(task.get());
        ASSERT_EQ(t.Begin("left open"), 0);
        CIKK n;
        n.rec.kod = 80;
        ASSERT_EQ(n.NewObj(), 0);
    }
    EXPECT_FALSE(task->InTransaction());  // the destructor ended it
    k = 80;
    EXPECT_EQ(c.Find(KeyObj(kCikkKod, &k, 4)), 0);
    EXPECT_TRUE(c.IsOk());
}

TEST_F(ObjCoreTest, DictionaryEntryAndInitialize) {
    DbEntry e;
    ASSERT_EQ(db->GetDbEntry(e), 0);
    EXPECT_EQ(e.recordCount, 4);
    EXPECT_EQ(e.setCount, 2);
    EXPECT_EQ(e.fileCount, 4 + 4);  // a data file per record type, a key file per key
    EXPECT_STREQ(e.name, "outside");
    ASSERT_EQ(db->initialize(), 0);
    CIKK all;
    EXPECT_EQ(all[NavFirst], 2);
}

TEST(DavekTaskTest, OneUserTaskKeepsOthersOutAndSharedTasksMeet) {
    TempFolder tmp;
    AnsiString name = tmp.makeDb("db", "outside");
    StoreDb* cell = nullptr;
    {
        DavekTask one("o");
        one.MakeCurrent();
        StoreDb a(name.c_str(), &cell);
        ASSERT_EQ(a.Open(), 1) << a.Status();
        DavekTask shared("s");
        shared.MakeCurrent();
        StoreDb b(name.c_str(), &cell);
        EXPECT_EQ(b.Open(), 0);
        EXPECT_NE(b.Status(), 0);
    }
    DavekTask s1("s"), s2("s");
    s1.MakeCurrent();
    StoreDb a(name.c_str(), &cell);
    ASSERT_EQ(a.Open(), 1);
    a.MakeCurrent();
    EXPECT_EQ(cell, &a);
    s2.MakeCurrent();
    StoreDb b(name.c_str(), &cell);
    EXPECT_EQ(b.Open(), 1) << b.Status();
    EXPECT_EQ(b.Task(), &s2);
    EXPECT_EQ(a.Close(), 1);
    EXPECT_EQ(a.IsOpen(), 0);
}

TEST(DavekTaskTest, AnErrorGoesToTheErrorProcedureAndAMissingDatabaseDoesNotOpen) {
    TempFolder tmp;
    ErrorLog log;
    DavekTask t("s");
    t.set_dberr(&ErrorLog::proc, &log);
    t.MakeCurrent();
    StoreDb* cell = nullptr;
    StoreDb db((tmp.path + "/none/nothing").c_str(), &cell);
    EXPECT_EQ(db.Open(), 0);
    EXPECT_LT(db.Status(), 0);
    ASSERT_FALSE(log.statuses.empty());
    EXPECT_EQ(log.statuses.back(), db.Status());
    EXPECT_EQ(t.timeout(3), 0);
    EXPECT_EQ(t.timeoutSeconds(), 3);
}

}  // namespace
