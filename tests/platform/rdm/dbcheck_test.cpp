// The consistency check of a database, through the function and through the qzdbchk tool, on
// databases made through the engine and then damaged with the sqlite3 tool.
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <sstream>

#include "platform/rdm/check.h"
#include "platform/sys/process.h"
#include "rdm_fixture.h"

namespace rdmtest {
namespace {

// One row of the parameter table below. The name ends up in the test's name, so it must be unique
// and made of letters, digits or underscores. An empty sql leaves the database as built.
struct Damage {
    const char* name;
    // Statements of the sqlite3 tool run on the file; "page" overwrites a page instead.
    const char* sql;
    const char* finding;   // a text one of the findings holds; empty: none expected
};

class RdmCheckBase : public RdmTest {
protected:
    void SetUp() override {
        RdmTest::SetUp();
        // The skip returns from SetUp, so Build does not run on the server. TearDown still runs
        // after a skip, which is why it asks OnServer again.
        if (OnServer()) GTEST_SKIP() << "the check reads the embedded files";
        Build();
    }
    void TearDown() override {
        if (!OnServer() && damaged) std::filesystem::remove(Path("shop.db3"));   // not for the integrity check
        RdmTest::TearDown();
    }

    // Ten items in the system set, three orders of the first item, three lines of each order.
    void Build() {
        RDM_TASK t = NewTask();
        ASSERT_EQ(d_trbegin("build", t), S_OKAY);
        // Address of the first item, kept because each later d_fillnew moves the current record
        // away from it.
        DB_ADDR first = 0;
        for (int i = 1; i <= 10; ++i) {
            Item it = MakeItem(("c" + std::to_string(i)).c_str(), ("item " + std::to_string(i)).c_str(), i * 1.5, i,
                               static_cast<int16_t>(i % 3));
            ASSERT_EQ(d_fillnew(kItem, &it, t, 0), S_OKAY);
            ASSERT_EQ(d_connect(kAllItems, t, 0), S_OKAY);
            if (i == 1) {
                ASSERT_EQ(d_crget(&first, t, 0), S_OKAY);
            }
        }
        for (int o = 1; o <= 3; ++o) {
            // From the second round on, the current record is the last line stored, so the item
            // must be made current again before d_setor can take it as the owner.
            ASSERT_EQ(d_crset(&first, t, 0), S_OKAY);
            ASSERT_EQ(d_setor(kItemOrders, t, 0), S_OKAY);
            Order ord{};
            ord.no = o;
            ord.amount = o * 100;
            ASSERT_EQ(d_fillnew(kOrder, &ord, t, 0), S_OKAY);
            ASSERT_EQ(d_connect(kItemOrders, t, 0), S_OKAY);
            // The order just stored is still current here. It has to become the owner before the
            // first line is stored, since that line then becomes the current record.
            ASSERT_EQ(d_setor(kOrderFirst, t, 0), S_OKAY);
            for (int l = 1; l <= 3; ++l) {
                Line line{};
                // The third line of order 2 gets number 23. Lines are stored order by order, so
                // 2:1 to 2:3 belong to order 1:1, and the expected findings count on that.
                line.no = o * 10 + l;
                line.qty = l;
                ASSERT_EQ(d_fillnew(kLine, &line, t, 0), S_OKAY);
                ASSERT_EQ(d_connect(kOrderFirst, t, 0), S_OKAY);
            }
        }
        ASSERT_EQ(d_trend(t), S_OKAY);
        ASSERT_EQ(d_close(t), S_OKAY);
    }

    // Overwrites the file's middle page with bytes of no page.
    void OverwritePage() {
        int pageSize = std::stoi(Sqlite(Path("shop.db3"), "PRAGMA page_size"));
        int pages = std::stoi(Sqlite(Path("shop.db3"), "PRAGMA page_count"));
        // With at least 4 pages the middle one is index 2 or higher, counted from 0. The first
        // page, which holds SQLite's header and schema, thus stays readable and the file can still
        // be opened.
        ASSERT_GT(pages, 3);
        std::string junk(static_cast<size_t>(pageSize), '\x5a');
        // Opened without O_TRUNC, so that the pages around the overwritten one keep their
        // contents.
        int fd = ::open(Path("shop.db3").c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::pwrite(fd, junk.data(), junk.size(), static_cast<off_t>(pageSize) * (pages / 2)),
                  static_cast<ssize_t>(junk.size()));
        ::close(fd);
    }

    void Apply(const Damage& d) {
        if (std::string(d.sql) == "page") {
            OverwritePage();
        } else if (*d.sql) {
            ASSERT_EQ(Sqlite(Path("shop.db3"), d.sql, true), "");
        }
        // False for the row without sql, so the undamaged file stays for the base class's
        // integrity check.
        damaged = *d.sql != 0;
    }

    // What the tool prints and its exit code, with CTBPATH set to a folder.
    int Tool(const std::string& ctbFolder, std::vector<std::string>& starLines, std::string& out) {
        // The tool gets the folder through its environment, where CheckDatabase takes it as an
        // argument.
        int code = sys::RunCaptured({QZDBCHK_PROGRAM, "-a", Path("shop")}, {"CTBPATH=" + ctbFolder}, &out);
        std::istringstream in(out);
        // Lines with a star as their third character are findings. They are appended without
        // clearing the vector, so several calls can gather into one.
        for (std::string line; std::getline(in, line);)
            if (line.size() > 3 && line[2] == '*') starLines.push_back(line);
        return code;
    }

    // Tells whether one of the lines contains the text. An empty text would match any line, so the
    // parameterized test handles empty findings before calling it.
    static bool Holds(const std::vector<std::string>& lines, const std::string& text) {
        for (const std::string& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    // Makes TearDown delete the database file before the base class looks at it.
    bool damaged = false;
};

class RdmCheck : public RdmCheckBase, public ::testing::WithParamInterface<Damage> {};

TEST_P(RdmCheck, FindsTheDamage) {
    const Damage& d = GetParam();
    Apply(d);
    std::vector<std::string> findings;
    // Damage does not change the status: S_OKAY says that the check ran, and the findings say what
    // it met.
    ASSERT_EQ(rdm::CheckDatabase(Path("shop"), dir, findings), S_OKAY);
    std::string all;
    for (const std::string& f : findings) all += f + "\n";
    std::vector<std::string> stars;
    std::string out;
    int code = Tool(dir, stars, out);
    if (!*d.finding) {
        EXPECT_TRUE(findings.empty()) << all;
        EXPECT_EQ(code, 0) << out;
        EXPECT_TRUE(stars.empty()) << out;
        return;
    }
    EXPECT_TRUE(Holds(findings, d.finding)) << all;
    EXPECT_EQ(code, 1) << out;
    // One damage may lead to several findings, so the tool's count is compared with the function's
    // and not with 1.
    EXPECT_EQ(stars.size(), findings.size()) << out;
    EXPECT_TRUE(Holds(stars, d.finding)) << out;
}

// Expected addresses follow from Build: dba + 99 turns the entry of 1:1 into 1:100, where no order
// exists, as only three are stored.
INSTANTIATE_TEST_SUITE_P(
    Damages, RdmCheck,
    ::testing::Values(
        Damage{"Clean", "", ""},
        Damage{"KeyEntryDeleted", "DELETE FROM k_0_1 WHERE dba = (SELECT min(dba) FROM k_0_1)",
               "key item.name: record 0:1 has no entry"},
        Damage{"KeyEntryOfNoRecord", "INSERT INTO k_1_0 SELECT sk || x'00', dba + 99, key FROM k_1_0 LIMIT 1",
               "key order.no: entry of 1:100 has no record"},
        Damage{"KeyEntryDiffers", "UPDATE k_2_0 SET key = x'ffffffff' WHERE dba = (SELECT min(dba) FROM k_2_0)",
               "key line.no: entry of 2:1 differs from its record"},
        Damage{"SetMembersOwnerRemoved", "DELETE FROM r_1 WHERE slot = 1",
               "set order_first: member 2:1 has owner 1:1, which has no record"},
        Damage{"SetMemberRemoved", "DELETE FROM r_2 WHERE slot = 2", "set order_first: member 2:2 has no record"},
        // Two lines of the first order (owner 1:1, address 16777217) at one place.
        Damage{"SetPositionShared",
               "UPDATE s_1 SET pos = (SELECT pos FROM s_1 WHERE member = (SELECT min(member) FROM s_1 WHERE owner = "
               "16777217)) WHERE member = (SELECT max(member) FROM s_1 WHERE owner = 16777217)",
               "shares its position"},
        Damage{"RecordShortened", "UPDATE r_0 SET data = substr(data, 1, 30) WHERE slot = 4",
               "record item 0:4: length 30, its layout 64"},
        Damage{"KeyTableDropped", "DROP TABLE k_0_0", "key item.code: its table k_0_0 is missing"},
        Damage{"PageOverwritten", "page", "file integrity"}),
    [](const ::testing::TestParamInfo<Damage>& i) { return std::string(i.param.name); });

// The keys were built with no country table; a check against the shipped one says so.
TEST_F(RdmCheckBase, OtherCountryTableIsAFinding) {
    std::vector<std::string> stars;
    std::string out;
    // Nothing is damaged here, yet a finding of this kind also gives exit code 1.
    EXPECT_EQ(Tool(std::string(TERVIX_SOURCE_DIR) + "/data", stars, out), 1) << out;
    EXPECT_TRUE(Holds(stars, "another text order")) << out;
}

TEST_F(RdmCheckBase, DatabaseThatCannotBeOpenedExitsTwo) {
    std::vector<std::string> findings, stars;
    std::string out;
    // Set before the file is touched, so that TearDown removes it even if an assertion below ends
    // the test early.
    damaged = true;
    int fd = ::open(Path("shop.db3").c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    // The 18 bytes cover the 16-byte signature at the start of an SQLite file, so it is no longer
    // recognized as a database.
    ASSERT_EQ(::pwrite(fd, "no database at all", 18, 0), 18);
    ::close(fd);
    EXPECT_EQ(rdm::CheckDatabase(Path("shop"), dir, findings), S_NOFILE);
    EXPECT_EQ(Tool(dir, stars, out), 2) << out;
    std::filesystem::remove(Path("shop.db3"));
    EXPECT_EQ(Tool(dir, stars, out), 2) << out;
    // Covers both runs so far, as the vector is never cleared: failing to open is told by the exit
    // code, not as a finding.
    EXPECT_TRUE(stars.empty()) << out;
    EXPECT_FALSE(std::filesystem::exists(Path("shop.db3")));   // the check made no file
    std::filesystem::remove(Path("shop.dbd"));
    EXPECT_EQ(Tool(dir, stars, out), 2) << out;
}

}  // namespace
}  // namespace rdmtest
