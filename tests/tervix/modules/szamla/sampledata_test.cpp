// The first start's sample data of "Minta Kft.": what a bookkeeper needs before the first invoice,
// and a data root that holds anything is left as it is.
#include <filesystem>
#include <fstream>

#include "szamlafixture.h"
#include "tests/packedvalue.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/records/anyag.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/param.h"
#include "tervix/db/records/penzugy.h"
#include "tervix/db/records/szamla.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/modules/szamla/szamlaallomanyform.h"

namespace szamlatest {
namespace {

// Walks the table in the order of one key. keyFirst and keyNext answer 0 as long as there is a
// record, and recRead fills a zeroed r from the current one. Any other answer ends the loop, so an
// empty table gives an empty vector; that is why the test asserts the size before it indexes.
template <class R>
std::vector<R> All(RDMDb* db, int keyField) {
    std::vector<R> out;
    for (int s = db->keyFirst(keyField); s == 0; s = db->keyNext(keyField)) {
        R r{};
        db->recRead(r);
        out.push_back(r);
    }
    return out;
}

TEST_F(SzamlaModuleTest, AFreshDataRootCanIssueAnInvoiceAtOnce) {
    int companies[kModuleCount] = {};
    // Entry m of the array is the company number under which module m's database is opened. The
    // common database is number 0 of company 0, and SetUp has already opened it, so getModuleDb is
    // enough for it below.
    session.moduleCompanies(companies, 1);
    RDMDb* param = session.openModuleDb(1, companies[1]);
    RDMDb* penzugy = session.openModuleDb(2, companies[2]);
    RDMDb* szamla = session.openModuleDb(6, companies[6]);
    RDMDb* anyag = session.openModuleDb(7, companies[7]);
    RDMDb* biltosys = session.getModuleDb(0, 0);
    ASSERT_TRUE(param && penzugy && szamla && anyag && biltosys);

    const auto rates = All<afatorzs_rec>(biltosys, dbrec::biltosys::K_AFATORZS_ERVENYES);
    ASSERT_EQ(rates.size(), 1u);
    EXPECT_EQ(Val(rates[0].ervenyes), 20120101);
    // Sorted first, so the check does not depend on which of the three fields holds which rate.
    std::vector<double> values{Val(rates[0].afa1), Val(rates[0].afa2), Val(rates[0].afa3)};
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, (std::vector<double>{5, 18, 27}));

    const auto methods = All<fizetesimod_rec>(param, dbrec::param::K_FIZETESIMOD_FIZETESIMODKOD);
    ASSERT_EQ(methods.size(), 3u);
    EXPECT_EQ(Val(methods[0].fizetesimodkod), 1);
    EXPECT_STREQ(methods[0].fizetesimodnev, "Készpénz"_cp);
    EXPECT_STREQ(methods[1].fizetesimodnev, "Átutalás"_cp);
    EXPECT_STREQ(methods[2].fizetesimodnev, "Bankkártya"_cp);

    const auto warehouses = All<raktar_rec>(anyag, dbrec::anyag::K_RAKTAR_RAKTARKOD);
    ASSERT_EQ(warehouses.size(), 1u);
    EXPECT_EQ(Val(warehouses[0].raktarkod), 1);

    const auto pads = All<szamlaallomany_rec>(szamla, dbrec::szamla::K_SZAMLAALLOMANY_AZON);
    ASSERT_EQ(pads.size(), 3u);
    // The pads come back by K_SZAMLAALLOMANY_AZON, so the kinds rise: pads[1] must be kind 8,
    // number 1, sign "S1". RemoveSampleData in the fixture deletes these same three pairs and has
    // to follow any change here.
    const char* signs[] = {"N1", "S1", "P1"};
    const int kinds[] = {1, 8, 64};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Val(pads[i].allomanyjelleg), kinds[i]);
        EXPECT_EQ(Val(pads[i].allomanykod), 1);
        EXPECT_STREQ(pads[i].szamlajel, signs[i]);
    }
    const auto registers = All<bizadatbazis_rec>(penzugy, dbrec::penzugy::K_BIZADATBAZIS_AZON);
    ASSERT_EQ(registers.size(), 1u);
    // The same pair, 8 and 1, that the pad "S1" carries.
    EXPECT_EQ(Val(registers[0].bizjellegkod), 8);
    EXPECT_EQ(Val(registers[0].bizadatbaziskod), 1);

    // The pads window shows the invoice pad with the year and the types the window writes.
    Start();
    module->Front()->CallFunc(sfSzamlaAllomanyok, nullptr);
    QApplication::processEvents();
    ASSERT_NE(SzamlaAllomanyForm, nullptr);
    // Three pads are stored, but the window opened this way is expected to list only the "N1" one.
    EXPECT_EQ(SzamlaAllomanyForm->list->RecordCount(), 1);
    EXPECT_EQ(SzamlaAllomanyForm->detail->szamlajel->AsString(), "N1");
    EXPECT_EQ(SzamlaAllomanyForm->detail->tombtipus->AsInteger(), 2);
    EXPECT_EQ(SzamlaAllomanyForm->cbTombtipus->Text(), "Normál"_a);
    EXPECT_FALSE(SzamlaAllomanyForm->detail->idoszak->AsString().IsEmpty());
}

// A plain TEST, because SzamlaModuleTest's SetUp would prepare a root of its own.
TEST(SampleDataTest, ARootHoldingDataGetsNothing) {
    const AnsiString dir = sys::MakePrivateTempFolder("mintaadat");
    const std::string root = S(dir) + "/adat";
    std::filesystem::create_directories(root);
    { std::ofstream(root + "/sajat.txt") << "meglévő"; }
    // The stream above is a temporary and closes at the end of its statement, so the file is
    // complete before the root is looked at.
    const DataRootPreparation p = PrepareDataRoot(AnsiString(root.c_str()), AnsiString(TERVIX_SOURCE_DIR) + "/data", "kalmor");
    EXPECT_TRUE(p.ok);
    // An occupied root is no error: ok stays true, and only created tells that nothing was made.
    // The folders are looked for on the disk as well, so the flag is not the only proof.
    EXPECT_FALSE(p.created);
    EXPECT_FALSE(std::filesystem::exists(root + "/biltosys"));
    EXPECT_FALSE(std::filesystem::exists(root + "/001"));
    sys::RemoveDirTree(dir);
}

}  // namespace
}  // namespace szamlatest
