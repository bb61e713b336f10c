// The list query base on small companies: the statuses of its opens, the catalogue lock given
// back on every way out, the partner database, the heading and the company name.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "listtest.h"
#include "optbase/optset.h"
#include "platform/sys/literal.h"

using namespace listtest;

namespace {

// Runs the list query base against small temporary companies and checks its status, its locks and
// the texts it loads, then checks print task user ids and job names. ProbeQuery stands in for a
// real list: MakeQuery does the base's opens, and the Execute override only records that it was
// reached. Each QueryCase names a company, the module databases wanted and what a second task
// holds meanwhile. The fixture builds the catalogue, the test body takes the hold, runs the query
// and releases the hold, and CatalogueFree then tries the catalogue lock from a fresh task.
class ProbeQuery : public TModulQuery {
public:
    ProbeQuery(const AnsiString& root, long companyCode, long module, long code)
        : TModulQuery(nullptr, nullptr, root.c_str(), "JOB", nullptr) {
        // No hand-over file is written in these tests, so the run's company, module and database
        // code are set here directly.
        systemFolder = root;
        taskCtbPath = ShippedData();
        company = companyCode;
        moduleIndex = module;
        dbCode = code;
    }
    int Execute() override {
        executed = true;
        return 0;
    }
    bool executed = false;
};

// CatalogueWriteLocked shares the system database and locks one record type in it; the Busy values
// keep a whole database open in another task.
enum class Hold { Nothing, CatalogueWriteLocked, SystemBusy, ParamBusy, PartnerBusy };

struct QueryCase {
    const char* name;
    long company, module, code;
    bool param, partner;
    Hold hold;
    long status;
    bool partnerOpen;
};

// GoogleTest finds this by its name and prints the case's name in messages instead of the struct's
// raw bytes.
void PrintTo(const QueryCase& c, std::ostream* os) { *os << c.name; }

class QueryBaseTest : public ::testing::TestWithParam<QueryCase> {
protected:
    void SetUp() override {
        SetOPTSETLong(15, 0);  // a busy database is given up at once
        // A null schema gives a catalogue entry with no database behind it. Company 2 has a
        // parameter database but its entry has status -1, company 3 has the entry without the
        // database, and company 4 has no partner entry.
        data.Add({
            {1, 7, 0, 0, "001\\07\\000\\", "Anyag", nullptr},
            {1, 1, 0, 0, "001\\01\\000\\", "Param\xE9ter", "param"},
            {1, 11, 0, 0, "001\\11\\000\\", "Partner", "partner"},
            {2, 7, 1, 0, "002\\07\\001\\", "Anyag 2", nullptr},
            {2, 1, 1, -1, "002\\01\\001\\", "R\xE9gi param\xE9ter", "param"},
            {3, 7, 2, 0, "003\\07\\002\\", "Anyag 3", nullptr},
            {3, 1, 2, 0, "003\\01\\002\\", "Param\xE9ter 3", nullptr},
            {4, 7, 3, 0, "004\\07\\003\\", "Anyag 4", nullptr},
            {4, 1, 3, 0, "004\\01\\003\\", "Param\xE9ter 4", "param"},
        });
        // The literal is split because b and a are hex digits and would otherwise be read as part
        // of the \xF3 escape.
        data.AddCompany(1, "Pr\xF3" "ba Kft.");
    }
    void TearDown() override { SetOPTSETLong(15, 0); }

    // Whether another task can write-lock the catalogue now.
    bool CatalogueFree() {
        // Stays false if WithDb cannot open the database, so a failed open also counts as not
        // free.
        bool free = false;
        WithDb<ListDb::System>(data.root + "biltosys/biltosys", [&](StoreDb& db) {
            ADATBAZIS a;
            a.BindDb(&db);
            free = a.Lock("w") == 0;
            a.FreeLock();
        });
        return free;
    }
    Companies data;
};

TEST_P(QueryBaseTest, StatusLockAndDatabases) {
    const QueryCase& c = GetParam();
    // Stays empty for Nothing and CatalogueWriteLocked; the code below uses that to choose the
    // open mode and the database.
    AnsiString heldName;
    switch (c.hold) {
    case Hold::SystemBusy: heldName = data.root + "biltosys/biltosys"; break;
    case Hold::ParamBusy: heldName = data.root + "001/01/000/param"; break;
    case Hold::PartnerBusy: heldName = data.root + "001/11/000/partner"; break;
    default: break;
    }
    // Declared in order of dependence: the lock needs its database and the database its task. An
    // early return from an ASSERT destroys them in reverse, the same order as the resets at the
    // end.
    std::unique_ptr<DavekTask> other;
    std::unique_ptr<BILTOSYS_DB> otherDb;
    std::unique_ptr<ADATBAZIS> held;
    if (c.hold == Hold::CatalogueWriteLocked || !heldName.IsEmpty()) {
        other = std::make_unique<DavekTask>(heldName.IsEmpty() ? "s" : "o");
        other->ctbpath(ShippedData());
        other->MakeCurrent();
        // The system database class opens the parameter and partner databases too; only the open
        // itself matters here, as no record is read through it.
        otherDb = std::make_unique<BILTOSYS_DB>(
            (heldName.IsEmpty() ? data.root + "biltosys/biltosys" : heldName).c_str());
        ASSERT_EQ(otherDb->Open(), 1);
        if (c.hold == Hold::CatalogueWriteLocked) {
            held = std::make_unique<ADATBAZIS>();
            held->BindDb(otherDb.get());
            ASSERT_EQ(held->Lock("w"), 0);
        }
    }

    ProbeQuery q(data.root, c.company, c.module, c.code);
    q.needsParamDb = c.param;
    q.needsPartnerDb = c.partner;
    ASSERT_TRUE(q.isOK());
    EXPECT_EQ(q.MakeQuery(), c.status);
    EXPECT_EQ(q.GetClassStatus(), c.status);
    EXPECT_EQ(q.executed, c.status == 0);
    EXPECT_NE(q.QueryLock().GetLockStatus(), 2) << "the catalogue lock is still held";
    EXPECT_EQ(q.partnerDbOpen, c.partnerOpen);
    if (c.status == 0) {
        // rfind with position 0 tests for a prefix, so "Anyag 4" of company 4 passes as well.
        EXPECT_EQ(std::string(q.heading).rfind(c.module == 1 ? "Param\xE9ter" : "Anyag", 0), 0u) << q.heading;
        // Only company 1 has a company record, so the good run of company 4 must leave the name
        // empty.
        EXPECT_STREQ(q.companyName, c.company == 1 ? "Pr\xF3" "ba Kft." : "");
    }
    if (held) held->FreeLock();
    held.reset();
    otherDb.reset();
    other.reset();
    // The query object still exists here, so a free catalogue shows that MakeQuery gave the lock
    // back itself, without help from the destructor.
    EXPECT_TRUE(CatalogueFree());
}

// The last two columns are the expected status and partnerDbOpen. A partner database absent from
// the catalogue is no error, but one that is listed and busy is; a wanted parameter database that
// is out of use, missing or busy ends the run.
const QueryCase kQueryCases[] = {
    {"GoodRunWithParamAndPartner", 1, 7, 0, true, true, Hold::Nothing, 0, true},
    {"GoodRunWithoutModuleDatabases", 1, 7, 0, false, false, Hold::Nothing, 0, false},
    {"TheParamListUsesItsOwnDatabase", 1, 1, 0, true, false, Hold::Nothing, 0, false},
    {"NoPartnerDatabaseIsNoError", 4, 7, 3, true, true, Hold::Nothing, 0, false},
    {"ParamEntryOutOfUse", 2, 7, 1, true, false, Hold::Nothing, kListNoParamDb, false},
    {"ParamDatabaseMissing", 3, 7, 2, true, false, Hold::Nothing, kListParamDbFailed, false},
    {"OwnDatabaseNotInCatalogue", 1, 7, 9, true, false, Hold::Nothing, kNoModuleDatabase, false},
    {"CatalogueLockRefused", 1, 7, 0, true, true, Hold::CatalogueWriteLocked, kListLockRefused, false},
    {"SystemDatabaseBusy", 1, 7, 0, true, true, Hold::SystemBusy, kListSystemDbFailed, false},
    {"ParamDatabaseBusy", 1, 7, 0, true, true, Hold::ParamBusy, kListParamDbFailed, false},
    {"PartnerDatabaseBusy", 1, 7, 0, true, true, Hold::PartnerBusy, kListPartnerDbFailed, false},
};
// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, QueryBaseTest, ::testing::ValuesIn(kQueryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The list heads show the installation's registered user: its number and name come from its
// record, and stay empty without one.
TEST(QueryGlobalDataTest, TheRegisteredUserComesFromItsRecord) {
    for (bool registered : {true, false}) {
        SCOPED_TRACE(registered ? "registered" : "no record");
        Companies data;
        data.Add({{1, 7, 0, 0, "001\\07\\000\\", "Anyag", nullptr}});
        data.AddCompany(1, "Pr\xF3" "ba Kft.");
        if (registered) data.RegisteredUser(123, "Pr\xF3" "ba Bt.");
        ProbeQuery q(data.root, 1, 7, 0);
        ASSERT_EQ(q.MakeQuery(), 0);
        EXPECT_EQ(q.registeredNumber, registered ? 123 : 0);
        EXPECT_STREQ(q.registeredName, registered ? "Pr\xF3" "ba Bt." : "");
        EXPECT_STREQ(q.companyName, "Pr\xF3" "ba Kft.");
    }
}

TEST(QueryBaseMissingTest, NoSystemDatabaseGives501) {
    // The folder is made by hand because the Companies constructor would create the system
    // database.
    AnsiString root = sys::IncludeTrailingPathDelimiter(sys::MakePrivateTempFolder("lists"));
    ProbeQuery q(root, 1, 7, 0);
    EXPECT_EQ(q.MakeQuery(), kListSystemDbFailed);
    EXPECT_FALSE(q.executed);
    sys::RemoveDirTree(root);
}

TEST(PrintTaskTest, LockTimeoutAndUserIds) {
    PRINT_TASK task;
    EXPECT_EQ(task.SetTimeout(0x7fffffff), 0);
    EXPECT_EQ(task.Open(nullptr, nullptr, "LISTAZO", ShippedData(), 3, "", ""), 0);
    EXPECT_STREQ(task.userId.c_str(), "LISTAZO");
    // Without an id of its own a task gets one of "DBWLST0" to "DBWLST99".
    PRINT_TASK second;
    EXPECT_EQ(second.Open(nullptr, nullptr, "", ShippedData(), 3, "", ""), 0);
    EXPECT_EQ(std::string(second.userId.c_str()).rfind("DBWLST", 0), 0u) << second.userId.c_str();
}

// Lists that run at once in one installation, all started in the same second of one process,
// each get an id of their own: none is refused because another drew the same number.
TEST(PrintTaskTest, ListsRunningAtOnceEachGetAUserId) {
    const AnsiString folder = sys::IncludeTrailingPathDelimiter(sys::MakePrivateTempFolder("lists"));
    const AnsiString taf = folder + "vista.taf";
    std::vector<std::unique_ptr<PRINT_TASK>> tasks;
    std::set<std::string> ids;
    // The tasks stay open in the vector, so all 40 ids are in use together. Forty independent
    // draws from 100 numbers would almost surely repeat one.
    for (int i = 0; i < 40; ++i) {
        tasks.push_back(std::make_unique<PRINT_TASK>());
        EXPECT_EQ(tasks.back()->Open(taf.c_str(), nullptr, "", ShippedData(), 3, "", ""), 0) << "list " << i;
        const std::string id = tasks.back()->userId.c_str();
        EXPECT_EQ(id.rfind("DBWLST", 0), 0u) << id;
        EXPECT_TRUE(ids.insert(id).second) << id << " given twice";
    }
    // The tasks go before the folder that holds their common file.
    tasks.clear();
    sys::RemoveDirTree(folder);
}

// The job name of a list with a period: the period stays whole, a long title is cut at a word
// and never inside a parenthesis.
TEST(ListJobNameTest, ALongTitleGivesWayBeforeThePeriod) {
    // The 25-character Cimlista title stays whole with a 6-character period, 32 characters with
    // the underscore. With a 13-character period it would make 39, so the whole parenthesis goes,
    // together with the space before it.
    const struct {
        const char* title;
        const char* period;
        const char* name;
    } cases[] = {
        {"ÁFA tételes lista"_cp, "261201-261231", "ÁFA tételes lista_261201-261231"_cp},
        {"Cimlista (ZWECKFORM 3422)"_cp, "261201-261231", "Cimlista_261201-261231"_cp},
        {"Cimlista (ZWECKFORM 3422)"_cp, "261201", "Cimlista (ZWECKFORM 3422)_261201"_cp},
        {"Jövedéki nyilvántartás(kivonat)"_cp, "261201-261231", "Jövedéki_261201-261231"_cp},
        {"Számla összesítő lista szállítólevelekkel"_cp, "261201-261231", "Számla összesítő_261201-261231"_cp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(TModulRootQuery::TitleWithPeriod(c.title, c.period), c.name);
    }
}

}  // namespace
