// Reads of the system database service: the catalogue by company, rights, currencies, the
// postal-code search by town, the built-in code lists and the size of a module database.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/vcl/dbclient.h"
#include "servicetest.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/services/DBWBiltosys.h"

namespace {

using namespace svctest;
using namespace dbrec::biltosys;

// Checks the lists and lookups that the system database service offers, against small tables with
// known rows. The fixture fills the catalogue, users, rights and postal codes; a test passes a
// collecting store to a read method, then compares the result code and the collected rows. Rows go
// in out of key order, so a sorted result has to come from the read itself. Code lists and
// rounding choices need no stored rows, and the size test works on files in a folder of its own.
adatbazis_rec Entry(int modul, int kod, int ceg, int jog) {
    adatbazis_rec a{};
    a.modulkod = modul;
    a.adatbaziskod = kod;
    a.cegkod = ceg;
    a.defaultjogkod = jog;
    return a;
}

jogosultsag_rec Right(int modul, int kod, int user, int jog) {
    jogosultsag_rec r{};
    r.modulkod = modul;
    r.adatbaziskod = kod;
    r.felhasznalokod = user;
    r.jogkod = jog;
    return r;
}

irszam_rec Town(const char* megye, const char* irsz, const char* helyseg) {
    irszam_rec r{};
    SVC_TEXT(r, megye, megye);
    SVC_TEXT(r, irszam, irsz);
    SVC_TEXT(r, helyseg, helyseg);
    return r;
}

class BiltosysReadTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        // the fixture holds {1, 1} of company 1 with default right 7
        put<adatbazis_rec>(biltosys, ADATBAZIS, {Entry(7, 3, 3, 1), Entry(6, 1, 1, 15), Entry(6, 3, 3, 3)});
        felhasznalo_rec anna{}, bela{};
        anna.felhasznalokod = 1;
        SVC_TEXT(anna, rovidnev, "anna");
        bela.felhasznalokod = 2;
        SVC_TEXT(bela, rovidnev, "bela");
        put<felhasznalo_rec>(biltosys, FELHASZNALO, {anna, bela});
        // User 1 has three rights, stored in module order 6, 1, 7, and user 2 has one that must
        // not appear among them.
        put<jogosultsag_rec>(biltosys, JOGOSULTSAG,
                             {Right(6, 1, 1, 7), Right(1, 1, 1, 3), Right(6, 1, 2, 15), Right(7, 3, 1, 63)});
        put<irszam_rec>(irszam, dbrec::irszam::IRSZAM,
                        {Town("Pest", "1011", "Budapest"), Town("Pest", "2040", "Budaörs"_cp),
                         Town("Pest", "1031", "Óbuda"_cp), Town("Baranya", "7600", "Pécs"_cp),
                         Town("Pest", "2000", "Szentendre")});
        svc = std::make_unique<DBWBiltosys>(&session);
    }
    std::unique_ptr<DBWBiltosys> svc;
};

TEST_F(BiltosysReadTest, CatalogueByCompany) {
    // Company 0 and -1 both select the whole catalogue. A company without entries is no error: 9
    // gives result 0 and no rows.
    struct Case {
        int ceg;
        std::vector<std::pair<int, int>> entries;  // {module, database} in key order
    } cases[] = {
        {0, {{1, 1}, {6, 1}, {6, 3}, {7, 3}}},
        {-1, {{1, 1}, {6, 1}, {6, 3}, {7, 3}}},
        {3, {{6, 3}, {7, 3}}},  // by company (duplicates of one company in no fixed order)
        {1, {{1, 1}, {6, 1}}},
        {9, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ceg);
        auto got = CollectOf<adatbazis_rec>(ADATBAZIS);
        EXPECT_EQ(svc->ReadAdatbazisok(*got, c.ceg), 0);
        std::vector<std::pair<int, int>> entries;
        for (size_t i = 0; i < got->rows.size(); ++i) {
            auto a = got->row<adatbazis_rec>(i);
            entries.emplace_back(a.modulkod, a.adatbaziskod);
        }
        std::vector<std::pair<int, int>> expect = c.entries;
        // Only the whole catalogue has a fixed order to check; for a single company both sides are
        // sorted so that just the contents count.
        if (c.ceg > 0) {
            std::sort(entries.begin(), entries.end());
            std::sort(expect.begin(), expect.end());
        }
        EXPECT_EQ(entries, expect);
    }
}

TEST_F(BiltosysReadTest, RightsOfAUserAndDefaultRightsOfTheCatalogue) {
    auto mine = CollectOf<jogosultsag_rec>(JOGOSULTSAG);
    // The upper-case name must find the user stored as "anna".
    EXPECT_EQ(svc->ReadJogosultsagok(*mine, "ANNA", true), 0);
    // The count is asserted because the row accesses below rely on it.
    ASSERT_EQ(mine->rows.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(mine->row<jogosultsag_rec>(i).felhasznalokod, 1);
    EXPECT_EQ(mine->row<jogosultsag_rec>(0).modulkod, 1) << "in module order";
    EXPECT_EQ(mine->row<jogosultsag_rec>(2).jogkod, 63);

    auto none = CollectOf<jogosultsag_rec>(JOGOSULTSAG);
    // An unknown user gives 2, unlike an unknown company, which gives 0 with an empty list.
    EXPECT_EQ(svc->ReadJogosultsagok(*none, "nincs", true), 2);
    EXPECT_TRUE(none->rows.empty());

    auto defaults = CollectOf<jogosultsag_rec>(JOGOSULTSAG);
    EXPECT_EQ(svc->ReadAdatbazisJogosultsagok(*defaults), 0);
    ASSERT_EQ(defaults->rows.size(), 4u);
    // Each catalogue entry comes back as a right for user 0 with the entry's default. Module 6,
    // database 1 shows 15, the default, and not the 7 that user 1 holds there.
    int expect[][3] = {{1, 1, 7}, {6, 1, 15}, {6, 3, 3}, {7, 3, 1}};
    for (size_t i = 0; i < 4; ++i) {
        auto r = defaults->row<jogosultsag_rec>(i);
        EXPECT_EQ(r.modulkod, expect[i][0]);
        EXPECT_EQ(r.adatbaziskod, expect[i][1]);
        EXPECT_EQ(r.jogkod, expect[i][2]);
        EXPECT_EQ(r.felhasznalokod, 0);
        EXPECT_EQ(r.rogzitette, 0);
    }
}

TEST_F(BiltosysReadTest, PostalCodesByTheStartOfTheTown) {
    // Matching ignores letter case, accented letters included, and is tied to the start of the
    // name: "BUDA" finds Budapest and Budaörs but not Óbuda, which only contains it. No match
    // still returns 0, and an empty text selects all five towns.
    struct Case {
        const char* text;
        std::vector<std::string> towns;
    } cases[] = {
        {"BUDA", {"Budapest", "Budaörs"_cp}},
        {"buda", {"Budapest", "Budaörs"_cp}},
        {"Budap", {"Budapest"}},
        {"PÉCS"_cp, {"Pécs"_cp}},
        {"óbu"_cp, {"Óbuda"_cp}},
        {"x", {}},
        {"", {"Budapest", "Budaörs"_cp, "Óbuda"_cp, "Pécs"_cp, "Szentendre"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto got = CollectOf<irszam_rec>(dbrec::irszam::IRSZAM);
        EXPECT_EQ(svc->ReadIrszamok(*got, c.text, true), 0);
        std::vector<std::string> towns;
        for (size_t i = 0; i < got->rows.size(); ++i) towns.push_back(got->row<irszam_rec>(i).helyseg);
        // Both sides are sorted the same way, so neither the order of the read nor the byte order
        // of accented letters affects the result.
        std::sort(towns.begin(), towns.end());
        std::vector<std::string> expect = c.towns;
        std::sort(expect.begin(), expect.end());
        EXPECT_EQ(towns, expect);
    }
}

TEST_F(BiltosysReadTest, CompaniesCurrenciesAndCollectionTypesInKeyOrder) {
    ceg_rec c1{}, c2{};
    c1.cegkod = 2;
    c2.cegkod = 1;
    put<ceg_rec>(biltosys, CEG, {c1, c2});
    deviza_rec huf{}, eur{}, usd{};
    SVC_TEXT(huf, mnbkod, "HUF");
    SVC_TEXT(eur, mnbkod, "EUR");
    SVC_TEXT(usd, mnbkod, "USD");
    // Stored as HUF, USD, EUR; in key order EUR comes first and USD last.
    put<deviza_rec>(biltosys, DEVIZA, {huf, usd, eur});
    gyujtotipus_rec t5{}, t1{};
    t5.gyujtotipuskod = 5;
    t1.gyujtotipuskod = 1;
    put<gyujtotipus_rec>(biltosys, GYUJTOTIPUS, {t5, t1});

    auto cegek = CollectOf<ceg_rec>(CEG);
    EXPECT_EQ(svc->ReadCegek(*cegek), 0);
    ASSERT_EQ(cegek->rows.size(), 2u);
    EXPECT_EQ(cegek->row<ceg_rec>(0).cegkod, 1);
    auto devizak = CollectOf<deviza_rec>(DEVIZA);
    EXPECT_EQ(svc->ReadDevizak(*devizak, true), 0);
    ASSERT_EQ(devizak->rows.size(), 3u);
    EXPECT_STREQ(devizak->row<deviza_rec>(0).mnbkod, "EUR");
    EXPECT_STREQ(devizak->row<deviza_rec>(2).mnbkod, "USD");
    auto tipusok = CollectOf<gyujtotipus_rec>(GYUJTOTIPUS);
    EXPECT_EQ(svc->ReadGyujtotipusok(*tipusok), 0);
    ASSERT_EQ(tipusok->rows.size(), 2u);
    EXPECT_EQ(tipusok->row<gyujtotipus_rec>(1).gyujtotipuskod, 5);
}

TEST_F(BiltosysReadTest, BuiltInCodeLists) {
    Collect szintek(0, 48), allapotok(0, 48);
    EXPECT_EQ(svc->ListJogosultsagSzintek(szintek), 0);
    // Each level keeps the bits of the one before and adds the next: 7 is 3 + 4 and 15 is 7 + 8. A
    // higher level therefore includes the lower ones under a bit test.
    EXPECT_EQ(CodeRows(szintek), (std::vector<std::string>{"1 Olvasás"_cp, "3 Új"_cp, "7 Módosítás"_cp, "15 Írás"_cp,
                                                          "31 Operátor"_cp, "63 Rendszergazda"}));
    EXPECT_EQ(svc->ListFelhasznaloAllapotok(allapotok), 0);
    EXPECT_EQ(CodeRows(allapotok), (std::vector<std::string>{"0 Inaktív"_cp, "1 Aktív"_cp}));

    // The full list is the short one with the negative codes added at its end; the rows are
    // compared in the order they were filled.
    struct Case {
        bool all;
        std::vector<std::string> rows;
    } cases[] = {
        {false, {"100 alap", "0 egész"_cp, "1 1 tizedes", "2 2 tizedes", "3 3 tizedes", "4 4 tizedes"}},
        {true, {"100 alap", "0 egész"_cp, "1 1 tizedes", "2 2 tizedes", "3 3 tizedes", "4 4 tizedes", "-1 tízre"_cp,
                "-2 százra"_cp, "-3 ezerre"}},
    };
    for (const Case& c : cases) {
        TClientDataSet ds(nullptr);
        // The loop below reads by position, so the code must be field 0 and the name field 1, and
        // both must exist before CreateDataSet.
        NewIntegerField("kod", 0, &ds);
        NewStringField("nev", 44, &ds);
        ds.CreateDataSet();
        EXPECT_EQ(svc->FillKerekitesek(&ds, c.all), 0);
        std::vector<std::string> rows;
        // A row reads as code, space, name: "2 2 tizedes" is code 2 with the name "2 tizedes".
        for (ds.First(); !ds.Eof(); ds.Next())
            rows.push_back(std::to_string(ds.Fields(0)->AsInteger()) + " " + ds.Fields(1)->AsString().str());
        EXPECT_EQ(rows, c.rows) << c.all;
    }
}

TEST_F(BiltosysReadTest, SizeOfAModuleDatabase) {
    AnsiString folder = root + "/meret";
    ASSERT_TRUE(sys::ForceDirectories(folder));
    ASSERT_TRUE(sys::CopyFile(Shipped("cat/dbd/param.dbd"), folder + "/param.dbd", true));
    // One missing file makes the whole size 0, although param.dbd is already there and has a size
    // of its own.
    EXPECT_EQ(svc->GetAdatbazisMeret(folder, 1), 0) << "the data file is missing";
    // a sparse data file of 3 GiB: the size does not wrap at 32 bits
    const int64_t big = int64_t{3} << 30;
    int fd = ::open(sys::ToOsPath(folder + "/param.db3").c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    // Extends the empty file without writing data. The length is 3221225472, above the signed
    // 32-bit limit of 2147483647; kept in such an integer it would turn into -1073741824.
    ASSERT_EQ(::ftruncate(fd, big), 0);
    ::close(fd);
    // The size is the sum of the data file and the dictionary file, so the small .dbd has to be
    // added to the 3 GiB.
    EXPECT_EQ(svc->GetAdatbazisMeret(folder, 1), big + sys::FileSize(folder + "/param.dbd"));
    EXPECT_EQ(svc->GetAdatbazisMeret(folder, 99), 0) << "no file list";
}

}  // namespace
