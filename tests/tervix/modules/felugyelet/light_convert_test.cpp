// The light-edition converter on light databases written through the engine, converted into
// company 1 of a prepared data root.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>
#include <tuple>
#include <vector>

#include "platform/sys/literal.h"
#include "tests/tervix/modules/felugyelet/fixture.h"
#include "tests/tervix/modules/felugyelet/lightfixture.h"
#include "tervix/db/datasets/biltosys/passwordhash.h"
#include "tervix/db/datasets/work/nevcds.h"
#include "tervix/db/engine/rdmlocks.h"
#include "tervix/db/records/anyag.h"
#include "tervix/db/records/param.h"
#include "tervix/framework/services/utilities.h"
#include "tervix/db/records/szamla.h"
#include "tervix/db/records/partner.h"
#include "tervix/db/records/penzugy.h"
#include "tervix/modules/felugyelet/dklconverter.h"
#include "tervix/services/DBWAnyag.h"
#include "tervix/services/DBWParam.h"

namespace {

// One light database to write and what the converter must report about it. schema2 and schema3 are
// the expected answers of the converter's calls of the same names; level 2 sets the first alone
// and level 3 sets both. withParam decides whether the light parameter database is written at all,
// and hasLightParam must say the same.
struct LevelCase {
    const char* name;
    int level;
    bool withParam;
    bool schema2, schema3;
};

class LightLevel : public ::testing::TestWithParam<LevelCase> {
protected:
    TempDir dir;
};

TEST_P(LightLevel, OpensAndFindsItsLevel) {
    const LevelCase& c = GetParam();
    const std::string folder = dir / "light";
    {
        // The writer lives in a block of its own, so it is destroyed before the converter opens
        // the same folder. The company gets two names on purpose: the one at 0 is expected in the
        // summary at level 1 and the one at 210 from level 2 on, which shows which layout was
        // read.
        LightDbWriter w(folder, c.level, c.withParam);
        w.user(1, "anna", "abc");
        w.customer({{24, "V1"}, {31, "Vevo"}});
        w.customer({{24, "V2"}, {31, "Masik"}});
        w.company({{0, "Rovid Kft"}, {210, "Hosszu Kft"}});
    }
    DKLConverter conv;
    ASSERT_TRUE(conv.OpenLightDb(folder.c_str()));
    EXPECT_EQ(conv.schema2(), c.schema2);
    EXPECT_EQ(conv.schema3(), c.schema3);
    EXPECT_EQ(conv.hasLightParam(), c.withParam);
    conv.CloseLightDb();

    // The summary takes the folder again and is asked after CloseLightDb, on the same converter.
    // It therefore also shows that a converter can be used for a second light database once the
    // first is closed.
    DKLDbSummary summary;
    TNevCDS rows(nullptr);
    rows.CreateDataSet();
    DKLConverter::Lines log;
    conv.setLog(&log);
    ASSERT_TRUE(conv.SummarizeLight(folder.c_str(), summary, &rows));
    EXPECT_EQ(summary.text[DKLDbSummary::Nev].str(), c.schema2 ? "Hosszu Kft" : "Rovid Kft");
    // Level 3 adds one row to the six of the lower levels.
    EXPECT_EQ(rows.RecordCount(), c.schema3 ? 7 : 6);
    rows.First();
    // The rows are collected by name so that their order doesn't matter. The values are texts,
    // hence the comparison with "2" and not with 2. A row that is missing makes operator[] return
    // an empty text, so the comparison fails with a readable message.
    std::map<std::string, std::string> counts;
    while (!rows.Eof()) {
        counts[rows.nev->AsString().str()] = rows.rovidnev->AsString().str();
        rows.Next();
    }
    EXPECT_EQ(counts["Vevők száma"_cp], "2");
    EXPECT_EQ(counts["Felhasználók száma"_cp], "1");
    EXPECT_EQ(counts["Számlák száma"_cp], "0");
}

INSTANTIATE_TEST_SUITE_P(Levels, LightLevel,
                         ::testing::Values(LevelCase{"level1", 1, true, false, false},
                                           LevelCase{"level1_without_param", 1, false, false, false},
                                           LevelCase{"level2", 2, true, true, false},
                                           LevelCase{"level3", 3, true, true, true}),
                         [](const auto& i) { return std::string(i.param.name); });

// The folder was never created, so the conversion has to fail before it needs anything of the
// target, which is a session with nothing opened on it. One log line is expected here, not the two
// of a conversion that stops at a step (see ExpectStoppedAt).
TEST(LightOpen, MissingDatabaseIsReported) {
    TempDir dir;
    DKLConverter conv;
    DKLConverter::Lines log;
    conv.setLog(&log);
    DKYSession target;
    EXPECT_FALSE(conv.Convert(target, (dir / "nothing").c_str()));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].str(), std::string("Nem sikerült megnyitni a Light adatbázist!"_cp));
}

// Reads a fixed-width record field as text. The length is bounded by the array's size, so a field
// filled to its last byte without a terminator is still read correctly. N is deduced from the
// array type; a plain pointer doesn't compile here.
template <size_t N>
std::string txt(const char (&f)[N]) {
    return std::string(f, strnlen(f, N));
}

// Common ground of the conversion tests: the light folder stands beside the prepared data root of
// the base fixture, and the helpers seed the target, run the conversion and read the result back
// through the session that the converter was given.
class LightConvert : public FelugyeletFixture {
protected:
    std::string light() { return dir / "light"; }
    // Gives the database that serves a module for company 1. moduleCompanies fills in which
    // company's database each module uses, so the number passed on may differ from 1. A database
    // the session already has open is taken first and opened only if there is none. The module
    // number indexes the array unchecked, so it must be below kModuleCount.
    RDMDb* Db(int module) {
        int companies[kModuleCount] = {};
        session->moduleCompanies(companies, 1);
        RDMDb* db = session->getModuleDb(module, companies[module]);
        return db ? db : session->openModuleDb(module, companies[module]);
    }
    // Runs one conversion with a converter of its own, so nothing carries over between two runs in
    // a test except the session and the databases. The log belongs to the caller and outlives the
    // converter. The cash set is copied out whether or not the conversion succeeded. No converting
    // user is named here; LightKeptAdmin sets one and so doesn't use this helper.
    bool Run(DKLConverter::Lines& log, std::set<int32_t>* cash = nullptr) {
        DKLConverter conv;
        conv.setLog(&log);
        const bool ok = conv.Convert(*session, light().c_str());
        if (cash) *cash = conv.cashPaymentMethods();
        return ok;
    }
    // The texts of a key's records, each read by `text`.
    template <class R, class F>
    std::vector<std::string> Walk(RDMDb* db, int key, F text) {
        // The result is in the order of the key, which is why the tests can compare it with a
        // fixed list. The loop ends at the first status other than S_OKAY, so a read error along
        // the key shows up as a shorter list. Walking moves the current record of db, so a caller
        // that needs a certain record must find it again afterwards.
        std::vector<std::string> out;
        for (int st = db->keyFirst(key); st == S_OKAY; st = db->keyNext(key)) {
            R r{};
            EXPECT_EQ(db->recRead(r), S_OKAY);
            out.push_back(text(r));
        }
        return out;
    }
    // The log of a conversion stopped at a step: the step's line, then that nothing changed.
    static void ExpectStoppedAt(const DKLConverter::Lines& log, const char* step) {
        // The size is checked first because size() is unsigned and size() - 2 would wrap on a
        // shorter log. ASSERT_GE leaves this helper only; the calling test goes on after it.
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[log.size() - 2].str(), std::string("Nem sikerült a következő típusú adat rögzítése! - "_cp) + step);
        EXPECT_EQ(log.back().str(), std::string("A konvertálás hibával leállt, az adatbázisok változatlanok maradtak."_cp));
    }
    // A rate that exists in the target before the conversion. It serves two opposite checks:
    // CodeTables expects it gone, replaced by the light rates, and
    // NoLightParameterDatabaseKeepsTheRates expects it to be still there.
    void PutTargetRate() {
        arfolyam_rec a{};
        std::strcpy(a.mnbkod, "CHF");
        a.ervenyes = 20080101;
        a.vetel = 2;
        ASSERT_EQ(Db(1)->fillNew(10000, &a), S_OKAY);
    }
    // A partner that exists in the target before the conversion. A successful conversion must
    // remove it and a failed one must leave it. The code is copied without a length check, so it
    // has to fit partnerkod together with its terminator.
    void PutTargetPartner(const char* code) {
        partner_rec p{};
        std::strcpy(p.partnerkod, code);
        std::strcpy(p.partnernev, "Régi"_cp);
        ASSERT_EQ(Db(11)->fillNew(10012, &p), S_OKAY);
    }
    // A level-2 light database with three users, a company, customers and addresses.
    void WriteLevel2(bool duplicateCustomer = false) {
        // The user codes are out of order and the highest is 9, so an administrator added above
        // them gets 10. The 127 given to the second user comes out as right 63 in the target; the
        // two users without it come out with right 1.
        LightDbWriter w(light(), 2);
        w.user(4, "anna", "alma1");
        w.user(9, "bela", "korte", 127);
        w.user(2, "cili", "szilva");
        // The values are chosen for the changes they go through: the eleven digits of the tax
        // number become 12345678-2-41, and the three account parts of eight digits are joined into
        // one number of twenty-four. The short name at 0 differs from the one at 210, so a read of
        // the wrong field is noticed.
        w.company({{0, "Rovid"}, {100, "12345678241"}, {113, "OTP"}, {144, "11111111"}, {153, "22222222"},
                   {162, "33333333"}, {210, "Light Kft."}, {251, "Light Kereskedelmi Kft."}, {292, "Szeged"},
                   {333, "Fő utca 1."_cp}, {374, "6720"}, {390, "Magyarország"_cp}});
        // The blanks around the code are part of the test: " AB " is looked up later as "AB_", the
        // leading blank dropped and the trailing one turned into an underscore. The customer names
        // with a leading blank must lose it too.
        w.customer({{24, " AB "}, {31, " Első Vevő"_cp}, {62, "1011"}, {69, "Budapest"}, {100, "Rövid u. 2."_cp}, {144, "OTP"}});
        w.customer({{24, "CD"}, {31, "Második"_cp}, {100, "Hosszú Nevű Erdei Tisztás utca 12/B"_cp}, {144, "K&H"}});
        // This street has no word such as "utca" to split at and is too long for the target. The
        // address record written next carries the same code "EF" and a short street, which is to
        // be used in its place.
        w.customer({{24, "EF"}, {31, "Harmadik"}, {100, "Egy nagyon hosszu nevu hely amit nem lehet"}});
        w.address({{0, "EF"}, {7, " Harmadik Cím"_cp}, {89, "Pécs"_cp}, {130, "Tavasz u. 3."}, {171, "7621"}, {213, "x@y.hu"}});
        // A second customer with a code that is already there makes the partner step fail. That
        // step comes after the company and the users, so the failure finds work that has to be
        // undone.
        if (duplicateCustomer) w.customer({{24, "CD"}, {31, "Ugyanaz"}});
        w.formFile("devszla.ini", "[x]\n");
    }
};

// Follows one level-2 database through the form file, company, users, partners and collector
// codes. The bank codes connect the parts: the company's bank is numbered first and gets 1, the
// first customer has the same bank and gets 1 again, and the second customer's bank is new and
// gets 2.
TEST_F(LightConvert, CompanyUsersAndPartners) {
    WriteLevel2();
    PutTargetPartner("OLD");
    DKLConverter::Lines log;
    ASSERT_TRUE(Run(log)) << (log.empty() ? "" : log.back().str());

    // The form file.
    EXPECT_TRUE(std::filesystem::exists(root + "/FORM/devszla.ini"));

    // The company: long fields of level 2, the tax number grouped, the account joined, bank 1.
    ceg_rec ceg{};
    ASSERT_EQ(SystemDb()->recFirst(10017), S_OKAY);
    ASSERT_EQ(SystemDb()->recRead(ceg), S_OKAY);
    EXPECT_EQ(txt(ceg.cegnev), "Light Kft.");
    EXPECT_EQ(txt(ceg.hosszunev), "Light Kereskedelmi Kft.");
    EXPECT_EQ(txt(ceg.utca), std::string("Fő utca 1."_cp));
    EXPECT_EQ(txt(ceg.adoszam), "12345678-2-41");
    EXPECT_EQ(txt(ceg.bankszamla), "111111112222222233333333");
    EXPECT_EQ(ceg.bankkod, 1);

    // The users: 4, 9, 2 and the administrator 10; passwords only as hashes.
    struct U { int32_t code; const char* password; int32_t right; };
    // Code 10 is the highest light code plus one. Its password is null in the table because it has
    // none in the light data: with no converting user named, the new administrator starts with the
    // initial password. For each user the old password field must be all zero bytes and the hash
    // must accept the right password and refuse a wrong one, so a hash that accepts everything
    // fails too.
    for (const U& u : {U{4, "alma1", 1}, U{9, "korte", 63}, U{2, "szilva", 1}, U{10, nullptr, 63}}) {
        felhasznalo_rec r{};
        ASSERT_EQ(SystemDb()->findRead(6006, &u.code, &r), S_OKAY) << u.code;
        EXPECT_EQ(static_cast<int>(r.defaultjogkod), u.right) << u.code;
        for (unsigned char b : r.jelszo) EXPECT_EQ(b, 0) << u.code;
        jelszohash_rec h{};
        ASSERT_EQ(SystemDb()->findRead(18000, &u.code, &h), S_OKAY) << u.code;
        const AnsiString pwd = u.password ? AnsiString(u.password) : InitialAdminPassword();
        EXPECT_TRUE(pwhash::Verify(h.jelszohash, pwd.c_str())) << u.code;
        EXPECT_FALSE(pwhash::Verify(h.jelszohash, "rossz")) << u.code;
    }
    int32_t one = 1;
    felhasznalo_rec old{};
    EXPECT_NE(SystemDb()->findRead(6006, &one, &old), S_OKAY);  // the prepared "tervix" user is gone

    // The partners.
    RDMDb* p = Db(11);
    partner_rec r{};
    EXPECT_NE(p->findRead(12006, "OLD", &r), S_OKAY);
    char code[7] = "AB_";
    ASSERT_EQ(p->findRead(12006, code, &r), S_OKAY);
    EXPECT_EQ(txt(r.partnernev), std::string("Első Vevő"_cp));
    EXPECT_EQ(txt(r.utca), std::string("Rövid u. 2."_cp));
    EXPECT_EQ(static_cast<int>(r.bankkod), 1);
    EXPECT_EQ(txt(r.kozttipus), "");
    std::strcpy(code, "CD");
    ASSERT_EQ(p->findRead(12006, code, &r), S_OKAY);
    EXPECT_EQ(static_cast<int>(r.bankkod), 2);
    EXPECT_EQ(txt(r.utca), std::string("Hosszú Nevű Erdei Tisztás"_cp));
    EXPECT_EQ(txt(r.kozttipus), "utca");
    // The source is "12/B": the house number field holds just the 12, with the street name and the
    // word "utca" already split off into their own fields.
    EXPECT_EQ(txt(r.hazszam), "12");
    // EF: the address record's street (it fits) and its country; the filler text.
    std::strcpy(code, "EF");
    ASSERT_EQ(p->findRead(12006, code, &r), S_OKAY);
    EXPECT_EQ(txt(r.utca), "Tavasz u. 3.");
    EXPECT_EQ(txt(r.varos), std::string("Pécs"_cp));
    EXPECT_EQ(std::string(r.toltelek), "x@y.hu");
    szlacim_rec cim{};
    ASSERT_EQ(p->findRead(16000, code, &cim), S_OKAY);
    EXPECT_EQ(txt(cim.nev1), std::string("Harmadik Cím"_cp));

    // Collector codes of kind 5, one per customer.
    gyujtokod_rec g{};
    int n = 0;
    for (int st = Db(1)->keyFirst(2007); st == S_OKAY; st = Db(1)->keyNext(2007)) {
        ASSERT_EQ(Db(1)->recRead(g), S_OKAY);
        EXPECT_EQ(static_cast<int>(g.gyujtotipuskod), 5);
        ++n;
    }
    EXPECT_EQ(n, 3);
}

// The same long street as in WriteLevel2, but without an address record to replace it. The 42
// characters are cut to 30, in the middle of "amit", and nothing spills into the fields for the
// kind of street and the house number, which stay empty.
TEST_F(LightConvert, CutStreetStaysInItsField) {
    {
        LightDbWriter w(light(), 1);
        w.company({{0, "Light"}});
        w.customer({{24, "X"}, {100, "Egy nagyon hosszu nevu hely amit nem lehet"}});
    }
    DKLConverter::Lines log;
    ASSERT_TRUE(Run(log));
    partner_rec r{};
    char code[7] = "X";
    ASSERT_EQ(Db(11)->findRead(12006, code, &r), S_OKAY);
    EXPECT_EQ(txt(r.utca), std::string("Egy nagyon hosszu nevu hely am"));
    EXPECT_EQ(txt(r.kozttipus), "");
    EXPECT_EQ(txt(r.hazszam), "");
}

// A failing fourth step: the whole conversion is undone, so company 1 keeps its company record,
// its users (none with the light passwords) and its partners; the log says so.
TEST_F(LightConvert, FailingPartnerStepLeavesCompanyOneAsItWas) {
    // The duplicated customer code is the cause of the failure, and "OLD" is the witness: the step
    // clears the target's partners when it succeeds, so finding "OLD" again shows that the
    // clearing was undone as well.
    WriteLevel2(true);
    PutTargetPartner("OLD");
    ceg_rec before{};
    ASSERT_EQ(SystemDb()->recFirst(10017), S_OKAY);
    ASSERT_EQ(SystemDb()->recRead(before), S_OKAY);
    DKLConverter::Lines log;
    EXPECT_FALSE(Run(log));
    ExpectStoppedAt(log, "Partner");
    partner_rec r{};
    EXPECT_EQ(Db(11)->findRead(12006, "OLD", &r), S_OKAY);
    char code[7] = "AB_";
    EXPECT_NE(Db(11)->findRead(12006, code, &r), S_OKAY);
    ceg_rec ceg{};
    ASSERT_EQ(SystemDb()->recFirst(10017), S_OKAY);
    ASSERT_EQ(SystemDb()->recRead(ceg), S_OKAY);
    EXPECT_EQ(txt(ceg.cegnev), txt(before.cegnev));
    // Without this the comparison above would prove nothing if the prepared company already had
    // the light company's name.
    EXPECT_NE(txt(ceg.cegnev), "Light Kft.");
    // Codes 2, 4 and 9 are the light users and 10 is the administrator that a finished conversion
    // would add. None may be left, or a login with a light password would open a company that was
    // not converted.
    for (int32_t code : {2, 4, 9, 10}) {
        felhasznalo_rec u{};
        EXPECT_NE(SystemDb()->findRead(6006, &code, &u), S_OKAY) << code;
    }
    // The form file stays although the databases were put back: it is a copied file and doesn't
    // take part in the undoing of the transactions.
    EXPECT_TRUE(std::filesystem::exists(root + "/FORM/devszla.ini"));
}

// The target parameter database held by another task: the conversion stops at its first
// transaction and nothing is written.
TEST_F(LightConvert, LockedTargetParameterDatabase) {
    WriteLevel2();
    // A second session on the same data root plays the other task. Its write lock is taken inside
    // a transaction and held until the converter has given up, so the conversion meets it from its
    // first step, the company.
    DKYSession other;
    RDMDb* prm = OpenCompanyParamDb(other, root);
    ASSERT_NE(prm, nullptr);
    ASSERT_TRUE(other.beginTrans("masik"));
    RDMLocks held(prm, 'w', 10002, 0);
    ASSERT_TRUE(prm->lock(held));
    // Keeps the pause between two attempts at the held lock at one millisecond, so the test
    // doesn't sit through the normal waiting time.
    session->busyRetryPauseMs = 1;
    DKLConverter::Lines log;
    EXPECT_FALSE(Run(log));
    ExpectStoppedAt(log, "Ceg");
    // Let go only after the conversion and its log have been checked; freed earlier, the lock
    // might let a later attempt through. The transaction is ended before the databases and the
    // session are closed.
    prm->unlock(held);
    other.endTrans(true);
    other.closeAll();
    other.close();
}

// Payment methods, the cash set, currencies, rates and banks.
TEST_F(LightConvert, CodeTables) {
    {
        // The duplicate payment method 2 is not an error, unlike a duplicate customer: the first
        // record wins, so the result has the limit 8 and not 15. The list "1, 4,7x" tests the
        // reading of the cash methods: the blank is skipped, the letter after 7 is ignored, and 4
        // and 7 count although no such method exists in the light database.
        LightDbWriter w(light(), 2);
        w.paymentMethod(1, "Készpénz"_cp, 0);
        w.paymentMethod(2, "Átutalás"_cp, 8);
        w.paymentMethod(2, "Másik"_cp, 15);
        w.paramIni("[PARAMETEREK]\nKESZPENZES_FIZMODOK=1, 4,7x\n");
        w.currency("USD", "Dollár"_cp);
        w.currency("CHF", "Frank");
        w.rate("USD", 20080301, 1.5);
        // The banks have no table in the light data; they are gathered from the company first and
        // then from the customers. The company's bank gets 1, customer A's gets 2, and customer
        // B's is the company's again and adds no row.
        w.company({{113, "OTP"}});
        w.customer({{24, "A"}, {144, "K&H"}});
        w.customer({{24, "B"}, {144, "OTP"}});
    }
    PutTargetRate();
    DKLConverter::Lines log;
    std::set<int32_t> cash;
    ASSERT_TRUE(Run(log, &cash)) << (log.empty() ? "" : log.back().str());
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments. The same holds for the lists below.
    EXPECT_EQ(cash, (std::set<int32_t>{1, 4, 7}));
    // The last number is rogzitesido, which here carries whether the method is a cash one: 1 for
    // method 1, which is in the list of the ini file, and 0 for method 2, which is not.
    EXPECT_EQ((Walk<fizetesimod_rec>(Db(1), 4006, [](const fizetesimod_rec& f) {
                  return std::to_string(f.fizetesimodkod) + " " + txt(f.fizetesimodnev) + " " +
                         std::to_string(f.fizetesihatarido) + " " + std::to_string(f.rogzitesido);
              })),
              (std::vector<std::string>{"1 Készpénz 0 1"_cp, "2 Átutalás 8 0"_cp}));
    // The euro and the pound have no light record; the conversion adds them beside the two
    // currencies it was given. The rows come in the order of the currency code.
    EXPECT_EQ((Walk<deviza_rec>(SystemDb(), 1006, [](const deviza_rec& d) { return txt(d.mnbkod) + " " + txt(d.devizanev); })),
              (std::vector<std::string>{"CHF Frank", "EUR Euro", "GBP Angol font", "USD Dollár"_cp}));
    EXPECT_EQ((Walk<arfolyam_rec>(Db(1), 10, [](const arfolyam_rec& a) {
                  return txt(a.mnbkod) + " " + std::to_string(a.ervenyes) + " " + std::to_string(a.rogzitesido);
              })),
              (std::vector<std::string>{"USD 20080301 0"}));
    EXPECT_EQ((Walk<bank_rec>(SystemDb(), 16006, [](const bank_rec& b) { return std::to_string(b.bankkod) + " " + txt(b.banknev); })),
              (std::vector<std::string>{"1 OTP", "2 K&H"}));
    // The built-in rows.
    EXPECT_EQ((Walk<arforma_rec>(Db(1), 5006, [](const arforma_rec& a) { return std::to_string(a.arformakod) + " " + txt(a.arformanev); })),
              (std::vector<std::string>{"1 Nettó ár"_cp, "2 Bruttó ár"_cp}));
    EXPECT_EQ((Walk<cikkarforma_rec>(Db(7), 8006, [](const cikkarforma_rec& c) {
                  return std::to_string(c.arforma) + " " + std::to_string(c.netto);
              })),
              (std::vector<std::string>{"1 1", "2 0"}));
    EXPECT_EQ((Walk<nyomtatasimod_rec>(Db(6), 27006, [](const nyomtatasimod_rec& n) {
                  return std::to_string(n.nyomtatasimodkod) + " " + txt(n.fejlec) + " " + std::to_string(n.hatas);
              })),
              (std::vector<std::string>{"1 Számla 1"_cp, "2 Érvénytelenítő számla 1"_cp, "3 Proforma számla 0"_cp}));
    // The direction is read as a signed byte, so that an outgoing movement shows as -1 whatever
    // the signedness of the field. Code 4 is absent from the built-in rows.
    EXPECT_EQ((Walk<mozgasnem_rec>(Db(7), 22006, [](const mozgasnem_rec& m) {
                  return std::to_string(m.mozgasnemkod) + " " + txt(m.nev) + " " + std::to_string(static_cast<int8_t>(m.irany));
              })),
              (std::vector<std::string>{"1 Kiadás -1"_cp, "2 Bevételezés 1"_cp, "3 Eladás -1"_cp, "5 Vásárlás 1"_cp}));
}

// One light value and the target value that must follow from it. The values 1, 2 and 3 become 0, 1
// and 2, and an unknown one such as 7 becomes 0. A case with a light value other than 0 needs
// withParam, because the test writes the value through the writer's parameter database.
struct TaxKindCase {
    const char* name;
    int light;  // the light value, 0: no light record
    bool withParam;
    int expected;
};

class LightTaxKind : public LightConvert, public ::testing::WithParamInterface<TaxKindCase> {};

// The light kind of exchange rate for the tax becomes invoicing parameter 6007.
TEST_P(LightTaxKind, BecomesParameter6007) {
    const TaxKindCase& c = GetParam();
    DBWParam service(session.get());
    service.AttachSession(session.get());
    // The target starts at 5, a value that no light kind turns into. So an untouched parameter, as
    // expected without a light record or without a parameter database, can be told from one that
    // was set to 0.
    ASSERT_EQ(service.SetParamInt(5, 6, 7, false, Db(1)), S_OKAY);
    {
        LightDbWriter w(light(), 1, c.withParam);
        w.company({{0, "Ceg"}});
        if (c.light) {
            longparam_rec lp{};
            lp.kod = static_cast<int32_t>(DBWParam::PackKod(1, 3, 1));
            lp.ertek = c.light;
            ASSERT_EQ(w.param->fillNew(10011, &lp), S_OKAY);
        }
    }
    DKLConverter::Lines log;
    ASSERT_TRUE(Run(log)) << (log.empty() ? "" : log.back().str());
    int value = -1;
    ASSERT_EQ(service.GetParamInt(value, 6, 7, false, Db(1)), S_OKAY);
    EXPECT_EQ(value, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LightTaxKind,
                         ::testing::Values(TaxKindCase{"one", 1, true, 0}, TaxKindCase{"two", 2, true, 1},
                                           TaxKindCase{"three", 3, true, 2}, TaxKindCase{"other", 7, true, 0},
                                           TaxKindCase{"no_record", 0, true, 5},
                                           TaxKindCase{"no_param_db", 0, false, 5}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace

// The company step on its own (a whole conversion without a light company fails later, at the
// invoices, and is undone).
struct DKLConverterTestAccess {
    // Runs the steps a conversion takes up to the company: open, remember the path, lock, open the
    // target, convert. They depend on each other, and the chain of && stops at the first that
    // fails. The light database is closed on success and on failure alike once it was opened. The
    // struct stands between the two unnamed namespaces because a friend declaration elsewhere
    // couldn't name a type from inside them.
    static bool RunCompanyStep(DKLConverter& c, DKYSession& session, const AnsiString& light) {
        if (!c.OpenLightDb(light)) return false;
        c.lightPath_ = light;
        const bool ok = c.LockLightDb() && c.OpenTargetDbs(session) && c.ConvertCompany();
        c.CloseLightDb();
        return ok;
    }
};

namespace {

// A light database without a company record still hands over its tax-rate kind.
TEST_F(LightConvert, TaxKindWithoutALightCompany) {
    DBWParam service(session.get());
    service.AttachSession(session.get());
    ASSERT_EQ(service.SetParamInt(5, 6, 7, false, Db(1)), S_OKAY);
    {
        // The writer gets a tax kind of 3 and no company. The kind must still arrive, as 2 in
        // place of the preset 5, while the target's company record keeps its name.
        LightDbWriter w(light(), 1);
        longparam_rec lp{};
        lp.kod = static_cast<int32_t>(DBWParam::PackKod(1, 3, 1));
        lp.ertek = 3;
        ASSERT_EQ(w.param->fillNew(10011, &lp), S_OKAY);
    }
    ceg_rec before{};
    ASSERT_EQ(SystemDb()->recFirst(10017), S_OKAY);
    ASSERT_EQ(SystemDb()->recRead(before), S_OKAY);
    DKLConverter conv;
    ASSERT_TRUE(DKLConverterTestAccess::RunCompanyStep(conv, *session, light().c_str()));
    int value = -1;
    ASSERT_EQ(service.GetParamInt(value, 6, 7, false, Db(1)), S_OKAY);
    EXPECT_EQ(value, 2);
    ceg_rec after{};
    ASSERT_EQ(SystemDb()->recFirst(10017), S_OKAY);
    ASSERT_EQ(SystemDb()->recRead(after), S_OKAY);
    EXPECT_EQ(txt(after.cegnev), txt(before.cegnev)) << "no light company: the company record stays";
}

// Without a light parameter database the target's rates stay.
TEST_F(LightConvert, NoLightParameterDatabaseKeepsTheRates) {
    {
        // The third argument leaves out the light parameter database. CodeTables shows the other
        // side: there the same target rate is removed because the light database brings rates of
        // its own.
        LightDbWriter w(light(), 1, false);
        w.company({{0, "Light"}});
    }
    PutTargetRate();
    DKLConverter::Lines log;
    ASSERT_TRUE(Run(log)) << (log.empty() ? "" : log.back().str());
    EXPECT_EQ((Walk<arfolyam_rec>(Db(1), 10, [](const arfolyam_rec& a) { return txt(a.mnbkod); })),
              (std::vector<std::string>{"CHF"}));
}

// Products become a product, a warehouse-1 card, a selling price and a running total under their
// cleaned code; the stock documents become documents of the one warehouse "Raktár", an issue
// going out and a receipt coming in, so a re-post gives the light stock.
TEST_F(LightConvert, ProductsAndStockDocuments) {
    {
        LightDbWriter w(light(), 1);
        w.company({{0, "Light"}});
        // The two products differ in what decides the result. The values 1, 0 after the tax rate
        // give product kind 2 and price form 1 (net), and 0, 1 give kind 0 and price form 2
        // (gross). The next two, 3 and 1, become the running total's receipts and issues, 80 the
        // last purchase price and 90 the registered price of the warehouse card. The first has no
        // name, so its cleaned code is used as the name.
        w.product({" AB ", "", "db", 100, 27, 1, 0, 3, 1, 80, 90});
        w.product({"CD", " Csavar", "kg", 127, 5, 0, 1, 0, 0, 0, 0});
        // The second number is the kind: 2 is a receipt and 1 an issue. The prices are chosen so
        // that the document values are exact: 10 x 80 = 800 for the first, and 2.5 + 2 x 1.25 + 4
        // x 0.5 = 7 for the third. The fourth has no lines and must still arrive, with the value
        // 0.
        w.stockDoc(1, 2, 20080105, "BE-1", {{" AB ", 10, 80}});
        w.stockDoc(2, 1, 20080106, "KI-1", {{" AB ", 4, 0}});
        w.stockDoc(3, 2, 20080107, "BE-2", {{"CD", 1, 2.5}, {"CD", 2, 1.25}, {"CD", 4, 0.5}});
        w.stockDoc(4, 2, 20080108, "BE-3", {});
    }
    RDMDb* a = Db(7);
    {
        // A product and a warehouse 2 that were in the target before. Neither appears in the lists
        // compared below, so the step replaces the target's stock data and doesn't add to it.
        arutorzs_rec old{};
        std::strcpy(old.cikkszam, "OLD");
        ASSERT_EQ(a->fillNew(10002, &old), S_OKAY);
        raktar_rec w{};
        w.raktarkod = 2;
        ASSERT_EQ(a->fillNew(10000, &w), S_OKAY);
    }
    DKLConverter::Lines log;
    ASSERT_TRUE(Run(log)) << (log.empty() ? "" : log.back().str());

    // Products: the code cleaned, the code as the name of a nameless one, the product kind, the
    // price form of a gross price.
    EXPECT_EQ((Walk<arutorzs_rec>(a, 2006,
                                  [](const arutorzs_rec& r) {
                                      return txt(r.cikkszam) + "|" + txt(r.nev) + "|" + txt(r.mennyegyseg) + "|" +
                                             std::to_string(static_cast<int>(r.afakulcs)) + "|" +
                                             std::to_string(r.termek);
                                  })),
              (std::vector<std::string>{"AB_|AB_|db|27|2", "CD|Csavar|kg|5|0"}));
    EXPECT_EQ((Walk<raktartorzs_rec>(a, 4033,
                                     [](const raktartorzs_rec& r) {
                                         return std::to_string(r.raktarkod) + txt(r.cikkszam) + "|" +
                                                std::to_string(static_cast<int>(r.nyilvar)) + "|" +
                                                std::to_string(static_cast<int>(r.utolsoftar));
                                     })),
              (std::vector<std::string>{"1AB_|90|80", "1CD|0|0"}));
    EXPECT_EQ((Walk<eladasiar_rec>(a, 7004,
                                   [](const eladasiar_rec& r) {
                                       return txt(r.cikkszam) + "|" + std::to_string(r.arforma) + "|" +
                                              std::to_string(static_cast<int>(r.ar));
                                   })),
              (std::vector<std::string>{"AB_|1|100", "CD|2|127"}));
    EXPECT_EQ((Walk<halmozas_rec>(a, 17011,
                                  [](const halmozas_rec& r) {
                                      return txt(r.cikkszam) + "|" + std::to_string(r.mozgastipus) + "|" +
                                             std::to_string(static_cast<int>(r.bevetelmenny)) + "|" +
                                             std::to_string(static_cast<int>(r.kiadasmenny));
                                  })),
              (std::vector<std::string>{"AB_|1|3|1", "CD|1|0|0"}));

    // One warehouse.
    EXPECT_EQ((Walk<raktar_rec>(a, 6,
                                [](const raktar_rec& r) {
                                    // The text runs the fields together: warehouse 1, its name,
                                    // price type 5 and 2 decimals give "1Raktár52".
                                    return std::to_string(r.raktarkod) + txt(r.nev) + std::to_string(r.artipus) +
                                           std::to_string(r.tizedes);
                                })),
              (std::vector<std::string>{std::string("1Raktár"_cp) + "52"}));

    // The documents: number, movement code, direction, value, and their lines.
    std::vector<std::string> docs;
    for (int st = a->keyFirst(15024); st == S_OKAY; st = a->keyNext(15024)) {
        anyagfej_rec h{};
        ASSERT_EQ(a->recRead(h), S_OKAY);
        std::string d = std::to_string(h.tetelszam) + " " + std::to_string(h.mozgasnem) + " " +
                        std::to_string(static_cast<int8_t>(h.beki)) + " " + std::to_string(h.ertek) + " " +
                        txt(h.bizonylatszam) + " " + std::to_string(h.datum) + " " + txt(h.szoveg) + ":";
        // The walk through the lines makes each line the current record. The head's address is
        // therefore kept beforehand and set again afterwards. setOwner works on the current
        // record, so it has to come while the head is still current.
        DB_ADDR here{};
        a->crGet(&here);
        ASSERT_EQ(a->setOwner(20005), S_OKAY);
        for (int m = a->findFirstMember(20005); m == S_OKAY; m = a->findNextMember(20005)) {
            anyaglab_rec l{};
            ASSERT_EQ(a->recRead(l), S_OKAY);
            d += " " + std::to_string(l.tetelsorszam) + txt(l.cikkszam) + "x" + std::to_string(l.mozgas) + "@" +
                 std::to_string(l.mozgasiar) + "/" + std::to_string(l.datum);
        }
        a->crSet(&here);
        docs.push_back(d);
    }
    EXPECT_EQ(docs, (std::vector<std::string>{
                        "1 2 1 800.000000 BE-1 20080105 megjegyzes: 1AB_x10.000000@80.000000/20080105",
                        "2 1 -1 0.000000 KI-1 20080106 megjegyzes: 1AB_x4.000000@0.000000/20080106",
                        "3 2 1 7.000000 BE-2 20080107 megjegyzes: 1CDx1.000000@2.500000/20080107 "
                        "2CDx2.000000@1.250000/20080107 3CDx4.000000@0.500000/20080107",
                        "4 2 1 0.000000 BE-3 20080108 megjegyzes:"}));

    // A re-post of warehouse 1 gives the light stock.
    DBWAnyag svc(session.get());
    ASSERT_TRUE(svc.AttachSession());
    // The stock is asked for after the re-post, which builds it from the documents: 10 - 4 = 6 for
    // "AB_" and 1 + 2 + 4 = 7 for "CD". The light running total of 3 in and 1 out must not be
    // counted on top of them.
    ASSERT_EQ(svc.Ujrakonyveles(1, 0, 0, false, true), 0);
    double stock = 0;
    ASSERT_EQ(svc.GetKeszlet(1, "AB_", &stock, false), 0);
    EXPECT_DOUBLE_EQ(stock, 6);
    ASSERT_EQ(svc.GetKeszlet(1, "CD", &stock, false), 0);
    EXPECT_DOUBLE_EQ(stock, 7);
}

// Checks the two number helpers without a database. A rate may have a decimal comma or a decimal
// point and a leading blank; an empty text or one without a number gives 0.
TEST(LightNumbers, RateTextsAndLineGross) {
    struct Rate { const char* text; double value; };
    for (const Rate& r : {Rate{"1,25", 1.25}, Rate{"1.25", 1.25}, Rate{" 310,5", 310.5}, Rate{"", 0}, Rate{"abc", 0}})
        EXPECT_DOUBLE_EQ(DKLRateText(r.text, 10), r.value) << r.text;
    struct Line { double q, p, vat; bool wholeVat, roundNet, roundGross; double gross; };
    // The gross of one line of 1 x 10.3 at 27%: the tax is 2.781, so the gross is 13.081 and
    // rounds to 13.08. With the gross rounded it is 13; with the tax rounded to a whole 3 it is
    // 13.3. Rounding the net takes 10.5 up to 11, and a negative quantity gives the mirrored
    // result, -13.
    for (const Line& l : {Line{1, 10.3, 27, false, false, false, 13.08}, Line{1, 10.3, 27, false, false, true, 13},
                          Line{1, 10.3, 27, true, false, false, 13.3}, Line{1, 10.5, 0, false, true, false, 11},
                          Line{2, 1.1, 0.004, false, false, false, 2.2}, Line{-1, 10.3, 27, false, false, true, -13}})
        EXPECT_DOUBLE_EQ(DKLLineGross(l.q, l.p, l.vat, l.wholeVat, l.roundNet, l.roundGross), l.gross)
            << l.q << "x" << l.p << " " << l.vat;
}

// Pads and invoices: the new pad numbers, the pad options, bank data and notes; the invoices with
// their cleaned codes, gross values by the pad's and the cash rounding, the cancellation pair,
// the extra record's rate and addresses; the units in one spelling; the added pads.
TEST_F(LightConvert, PadsAndInvoices) {
    {
        LightDbWriter w(light(), 2);
        w.company({{210, "Light Kft."}});
        w.paramIni("[PARAMETEREK]\nKESZPENZES_FIZMODOK=1\n");
        w.paymentMethod(1, "Kp", 0);
        w.paymentMethod(2, "Atutalas", 8);
        // The pads' kind and number decide the new numbers. Kind 1 keeps 3 and 7, and the pad of
        // kind 2 with number 1 moves behind them as 1/8. The currency "huf" is expected to come
        // out empty and "EUR" to stay. The option 0x04 of pad 7 returns as the rounding value 4,
        // which then rounds the totals of its invoices.
        w.pad({1, 3, "Harmas", "A", 0x00, "huf"}, {"Tomb megjegyzes"});
        w.pad({1, 7, "Hetes", "B", 0x04, "EUR"});
        w.pad({2, 1, "Egyszeru", "C", 0x20, ""});
        w.textParam(static_cast<int32_t>(DBWParam::PackKod(1, 1, 1003)), "Erste");
        w.textParam(static_cast<int32_t>(DBWParam::PackKod(1, 2, 1003)), "12345678-87654321");
        // The last number links a cancellation pair: 15 says that invoice 12 was cancelled by 15,
        // and -12 in the next one that it cancels 12. Both are paid by the cash method 1, but they
        // are dated one day apart, 20080301 and 20080229, and only the later one is rounded. Its
        // lines are 13.08 and 2.79, which gives 16.00, while invoice 15 keeps 13.08.
        w.invoice({1, 3, 12, " AB ", 1, 20080301, 15}, {{1, " P1 ", 27, " DB ", 1, 10.3}, {2, "P2", 27, "db", 2, 1.1}},
                  {"Szamla megjegyzes"});
        w.invoice({1, 3, 15, "CD", 1, 20080229, -12, "Hosszú Nevű Erdei Tisztás utca 12/B"_cp},
                  {{1, "P1", 27, "Db", 1, 10.3}});
        w.invoice({1, 3, 16, "CD", 2, 20080305, 0}, {{1, "P1", 27, "db", 1, 10.3}});
        // Pad 7 rounds to whole amounts: 3 x 1.15 with 27% is 4.38 and becomes 4.00, and 1.27
        // becomes 1.00. The third invoice has no lines and must arrive with 0.00.
        w.invoice({1, 7, 1, "CD", 2, 20080110, 0}, {{1, "P1", 27, "db", 3, 1.15}});
        w.invoice({1, 7, 2, "CD", 2, 20080110, 0}, {{1, "P1", 27, "kg", 1, 1}});
        w.invoice({1, 7, 3, "CD", 2, 20080110, 0}, {});
        w.invoice({2, 1, 1, "CD", 2, 20080110, 0}, {{1, "P2", 0, "", 1, 5}});
        // The rate is a text in the extra record, written once with a comma and once with a point;
        // both must give 1.25. The empty one gives 1, not 0, as the head of invoice 7/3 shows. The
        // fields of the first record name an issuer and an address that must take the place of the
        // invoice's own.
        w.extra(1, 7, 1, "1,25", {{12, "Extra Kibocsato"}, {218, "Nev egy"}, {259, "Nev ketto"}, {382, "9999"}});
        w.extra(1, 7, 2, "1.25");
        w.extra(1, 7, 3, "");
    }
    DKLConverter::Lines log;
    ASSERT_TRUE(Run(log)) << (log.empty() ? "" : log.back().str());
    RDMDb* z = Db(6);

    // PackField4 turns the number in modositasido back into the currency text of up to four
    // characters, hence the buffer of five. The pads 8/1 and 64/1 have no light counterpart; the
    // conversion adds them. No further pad for simplified invoices appears, since the light pad of
    // kind 2 has already become 1/8.
    EXPECT_EQ((Walk<szamlaallomany_rec>(z, 15023,
                                        [](const szamlaallomany_rec& a) {
                                            char cur[5] = {};
                                            PackField4(a.modositasido, cur, sizeof cur);
                                            return std::to_string(a.allomanyjelleg) + "/" +
                                                   std::to_string(a.allomanykod) + " " + txt(a.szamlajel) + " " +
                                                   std::to_string(a.azonnalnyomtat) + " [" + cur + "] " +
                                                   std::to_string(a.kerekertek) + " " +
                                                   std::to_string(a.folyoszamlara) + " " + std::to_string(a.vevokod) +
                                                   " " + std::to_string(a.rogzitesido);
                                        })),
              (std::vector<std::string>{"1/3 A 2 [] 0 128 3 1", "1/7 B 3 [EUR] 4 128 7 0", "1/8 C 4 [] 0 0 0 0",
                                        "8/1 S1 2 [] 7 0 0 0", "64/1 P1 6 [] 7 0 0 0"}));
    // The pad's bank account, its note.
    szamlacim_rec acc{};
    // The key is kind, pad and invoice number. Invoice number 0 holds the pad's own data, here the
    // bank account that the text parameter with 1003 (kind 1, pad 3) supplied. The address of a
    // real invoice is read further down under its own number.
    const int32_t accKey[3] = {1, 3, 0};
    ASSERT_EQ(z->findRead(29016, accKey, &acc), S_OKAY);
    EXPECT_EQ(txt(acc.nev1), "12345678-87654321");
    szamlaallomany_rec pad3{};
    const int32_t padKey[2] = {1, 3};
    // This makes the pad the current record, which setOwner in the next step takes as the owner of
    // the notes.
    ASSERT_EQ(z->findRead(15023, padKey, &pad3), S_OKAY);
    ASSERT_EQ(z->setOwner(20014), S_OKAY);
    ASSERT_EQ(z->findFirstMember(20014), S_OKAY);
    szmegj_rec note{};
    ASSERT_EQ(z->recRead(note), S_OKAY);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(note.szegmens)), "Tomb megjegyzes");

    // The heads: customer, gross, kind of print, cancellation, currency and rate.
    std::vector<std::string> heads;
    for (int st = z->keyFirst(16046); st == S_OKAY; st = z->keyNext(16046)) {
        szamlafej_rec h{};
        ASSERT_EQ(z->recRead(h), S_OKAY);
        char gross[32];
        // The gross is printed with two decimals so that the expected texts show the rounded
        // amount, and a sum with a tiny binary remainder still compares equal.
        std::snprintf(gross, sizeof gross, "%.2f", h.ertek);
        std::string d = std::to_string(h.allomanykod) + "/" + std::to_string(h.tetelszam) + " " + txt(h.vevokod) +
                        " " + gross + " " + std::to_string(h.nyomtatasmodkod) + " " +
                        std::to_string(h.sztornirozva) + " " + std::to_string(h.stornosorszam) + " [" +
                        txt(h.mnbkod) + "] " + std::to_string(h.arfolyam) + " " + std::to_string(h.nyomtatva);
        DB_ADDR here{};
        z->crGet(&here);
        ASSERT_EQ(z->setOwner(20009), S_OKAY);
        for (int m = z->findFirstMember(20009); m == S_OKAY; m = z->findNextMember(20009)) {
            szamlatetel_rec t{};
            ASSERT_EQ(z->recRead(t), S_OKAY);
            d += " " + std::to_string(t.tetelsorszam) + txt(t.arukod) + ":" + txt(t.egysegnev);
        }
        z->crSet(&here);
        heads.push_back(d);
    }
    // Each line keeps its unit in its own spelling, with just the blanks removed: "DB", "db" and
    // "Db" all appear here. The spellings are brought together in the unit table alone, checked at
    // the end of the test.
    EXPECT_EQ(heads, (std::vector<std::string>{
                         "3/12 AB_ 16.00 1 1 15 [] 0.000000 1 1P1_:DB 2P2:db",
                         "3/15 CD 13.08 2 0 12 [] 0.000000 1 1P1:Db",
                         "3/16 CD 13.08 1 0 0 [] 0.000000 1 1P1:db",
                         "7/1 CD 4.00 1 0 0 [EUR] 1.250000 1 1P1:db",
                         "7/2 CD 1.00 1 0 0 [EUR] 1.250000 1 1P1:kg",
                         "7/3 CD 0.00 1 0 0 [EUR] 1.000000 1",
                         "8/1 CD 5.00 1 0 0 [] 0.000000 1 1P2:",
                     }));

    // The long street of invoice 15 split into its parts; the note of invoice 12.
    szamlafej_rec h15{};
    const int32_t k15[3] = {1, 3, 15};
    ASSERT_EQ(z->findRead(16046, k15, &h15), S_OKAY);
    EXPECT_EQ(txt(h15.utca), std::string("Hosszú Nevű Erdei Tisztás"_cp));
    EXPECT_EQ(txt(h15.kozttipus), "utca");
    szamlafej_rec h12{};
    const int32_t k12[3] = {1, 3, 12};
    ASSERT_EQ(z->findRead(16046, k12, &h12), S_OKAY);
    EXPECT_EQ(txt(h12.vevonev), "Vevo");
    ASSERT_EQ(z->setOwner(20012), S_OKAY);
    ASSERT_EQ(z->findFirstMember(20012), S_OKAY);
    ASSERT_EQ(z->recRead(note), S_OKAY);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(note.szegmens)), "Szamla megjegyzes");
    // Found again because the note read just above is now the current record. Without this step
    // setOwner would start from the note and not from the invoice head that owns the issuer.
    ASSERT_EQ(z->findRead(16046, k12, &h12), S_OKAY);
    ASSERT_EQ(z->setOwner(20017), S_OKAY);
    ASSERT_EQ(z->findFirstMember(20017), S_OKAY);
    szlaceg_rec issuer{};
    ASSERT_EQ(z->recRead(issuer), S_OKAY);
    EXPECT_EQ(txt(issuer.cegnev), "Kibocsato Kft");
    // The account parts are joined at a fixed width of eight characters: the last part is 333 and
    // is filled with five blanks, which gives 24 in all.
    EXPECT_EQ(txt(issuer.bankszamla), "1111111122222222333     ");

    // The extra record: the customer's name lines, the issuer from it.
    szamlacim_rec cim{};
    const int32_t k71[3] = {1, 7, 1};
    ASSERT_EQ(z->findRead(29016, k71, &cim), S_OKAY);
    EXPECT_EQ(txt(cim.nev1), "Nev egy");
    EXPECT_EQ(txt(cim.nev2), "Nev ketto");
    EXPECT_EQ(txt(cim.iranyitoszam), "9999");
    szamlafej_rec h71{};
    ASSERT_EQ(z->findRead(16046, k71, &h71), S_OKAY);
    ASSERT_EQ(z->setOwner(20017), S_OKAY);
    ASSERT_EQ(z->findFirstMember(20017), S_OKAY);
    ASSERT_EQ(z->recRead(issuer), S_OKAY);
    EXPECT_EQ(txt(issuer.cegnev), "Extra Kibocsato");

    // The units: "DB" in the spelling first met and no second "db"; "kg" and the other defaults.
    const auto units = Walk<anyagmegyseg_rec>(Db(7), 10000, [](const anyagmegyseg_rec& u) { return txt(u.egysegnev); });
    EXPECT_EQ(std::count(units.begin(), units.end(), "DB"), 1);
    EXPECT_EQ(std::count(units.begin(), units.end(), "db"), 0);
    EXPECT_EQ(std::count(units.begin(), units.end(), "kg"), 1);
    EXPECT_EQ(std::count(units.begin(), units.end(), std::string("mázsa"_cp)), 1);
    EXPECT_EQ(units.size(), 15u);
}

// The invoices need the light company: without it the invoice step fails and the conversion
// stops there.
TEST_F(LightConvert, NoLightCompanyStopsAtTheInvoices) {
    {
        // A pad but no invoice: the step fails on the missing company even though there is no
        // invoice to convert.
        LightDbWriter w(light(), 1);
        w.pad({1, 1, "Egyes", "A", 0, ""});
    }
    DKLConverter::Lines log;
    EXPECT_FALSE(Run(log));
    ExpectStoppedAt(log, "Szamla");
}

// A light dictionary that lays out a record type, key or set otherwise than the steps read it:
// a record longer than the buffer it is read into would overwrite the converter's memory. The
// database is refused by the summary and by the conversion, and company 1 stays as it was.
struct CraftedCase {
    const char* name;
    const char* file;  // under the light folder
    const char* from;
    const char* to;
};

class LightCrafted : public LightConvert, public ::testing::WithParamInterface<CraftedCase> {};

TEST_P(LightCrafted, DictionaryIsRefused) {
    const CraftedCase& c = GetParam();
    // The writer is destroyed when this returns, so the dictionary edited below is the finished
    // one.
    WriteLevel2();
    const std::string file = light() + "/" + c.file;
    std::stringstream all;
    all << std::ifstream(file).rdbuf();
    std::string text = all.str();
    const size_t at = text.find(c.from);
    // The changed text must really occur in the dictionary. If the writer's dictionary is ever
    // reworded, the test fails here with the text it looked for, and not later because an
    // unchanged database was accepted.
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, std::strlen(c.from), c.to);
    std::ofstream(file) << text;
    ceg_rec before{};
    ASSERT_EQ(SystemDb()->recFirst(10017), S_OKAY);
    ASSERT_EQ(SystemDb()->recRead(before), S_OKAY);

    // Two lines are looked for, in any place of the log: the reason, compared by its beginning
    // because what follows differs from case to case, and the general message that the database
    // could not be opened.
    auto refused = [](const DKLConverter::Lines& log) {
        bool layout = false, cannot = false;
        for (const AnsiString& l : log) {
            layout = layout || l.str().rfind("A Light adatbázis szerkezete nem megfelelő: "_cp, 0) == 0;
            cannot = cannot || l.str() == std::string("Nem sikerült megnyitni a Light adatbázist!"_cp);
        }
        return layout && cannot;
    };
    DKLConverter conv;
    DKLConverter::Lines log;
    conv.setLog(&log);
    DKLDbSummary summary;
    EXPECT_FALSE(conv.SummarizeLight(light().c_str(), summary, nullptr));
    EXPECT_TRUE(refused(log));
    DKLConverter::Lines convertLog;
    EXPECT_FALSE(Run(convertLog));
    EXPECT_TRUE(refused(convertLog));
    ceg_rec after{};
    ASSERT_EQ(SystemDb()->recFirst(10017), S_OKAY);
    ASSERT_EQ(SystemDb()->recRead(after), S_OKAY);
    EXPECT_EQ(txt(after.cegnev), txt(before.cegnev));
}

INSTANTIATE_TEST_SUITE_P(
    Dictionaries, LightCrafted,
    ::testing::Values(
        CraftedCase{"CompanyLonger", "szamla/szamla.dbd", "record lceg_rec 10 416", "record lceg_rec 10 616"},
        CraftedCase{"AddressLonger", "szamla/szamla.dbd", "record lvevocim_rec 12 263", "record lvevocim_rec 12 463"},
        CraftedCase{"CustomerKeyShorter", "szamla/szamla.dbd", "field 6 vevokod char 24 7 key", "field 6 vevokod char 24 6 key"},
        CraftedCase{"ItemsSetOfNotes", "szamla/szamla.dbd", "set lfejtetel_set 1 lszamlafej_rec last lszamlatetel_rec",
                    "set lfejtetel_set 1 lszamlafej_rec last lszamlamegj_rec"},
        CraftedCase{"UserLonger", "biltosys/biltosys.dbd", "record felhasznalo_rec 6 103", "record felhasznalo_rec 6 303"},
        CraftedCase{"RateLonger", "param/param.dbd", "record arfolyam_rec 0 49", "record arfolyam_rec 0 249"}),
    [](const auto& i) { return std::string(i.param.name); });

// Only pads of kind 1: a pad for simplified invoices follows the last one.
TEST_F(LightConvert, OnlyKindOnePadsGetTheSimplifiedPad) {
    {
        LightDbWriter w(light(), 1);
        w.company({{0, "Light"}});
        // The numbers 2 and 5 leave a gap. The added pad for simplified invoices gets 6, one above
        // the highest, and doesn't fill the gap at 3. It is added because no light pad of kind 2
        // exists; with one, as in PadsAndInvoices, that pad takes this place.
        w.pad({1, 2, "Kettes", "A", 0, ""});
        w.pad({1, 5, "Otos", "B", 0, ""});
    }
    DKLConverter::Lines log;
    ASSERT_TRUE(Run(log)) << (log.empty() ? "" : log.back().str());
    EXPECT_EQ((Walk<szamlaallomany_rec>(Db(6), 15023,
                                        [](const szamlaallomany_rec& a) {
                                            return std::to_string(a.allomanyjelleg) + "/" +
                                                   std::to_string(a.allomanykod) + " " + txt(a.szamlajel) + " " +
                                                   txt(a.nev);
                                        })),
              (std::vector<std::string>{"1/2 A Kettes", "1/5 B Otos", std::string("1/6 E1 Egyszerűsített számlák"_cp),
                                        std::string("8/1 S1 Szállítólevelek"_cp),
                                        std::string("64/1 P1 Proforma számlák"_cp)}));
}

// Payments: the holdings of every pad under the invoice step's numbers; at level 3 each payment
// settles its invoice under one invoice document and becomes a payment document numbered within
// its pad; a payment whose invoice is missing is logged and skipped, the others stored.
class LightPayments : public LightConvert, public ::testing::WithParamInterface<int> {};

// Runs on level 2 and level 3 with the same pads and invoices. Payments are written at level 3
// alone, so at level 2 the holdings must be there and the list of documents must be empty.
TEST_P(LightPayments, HoldingsAndPayments) {
    const int level = GetParam();
    {
        LightDbWriter w(light(), level);
        w.company({{0, "Light"}, {210, "Light"}});
        w.pad({1, 3, "Harmas", "A", 0, ""});
        w.pad({1, 7, "Hetes", "B", 0, "EUR"});
        w.pad({2, 1, "Egyszeru", "C", 0, ""});
        w.invoice({1, 3, 12, " AB ", 2, 20080110, 0}, {{1, "P1", 0, "db", 3, 100}});
        w.invoice({2, 1, 1, "CD", 2, 20080110, 0}, {{1, "P1", 0, "db", 1, 50}});
        if (level == 3) {
            // The three payments add up to the invoice: 3 x 100 without tax is 300, and 100 + 150
            // + 50 = 300. The fourth names invoice 99, which doesn't exist. The last belongs to
            // the pad 2/1, which the invoice step renumbers to 1/8.
            w.payment(1, 3, 12, 1, 20080201, 100, "B-1");
            w.payment(1, 3, 12, 2, 20080202, 150, "B-2");
            w.payment(1, 3, 12, 3, 20080203, 50, "B-3");
            w.payment(1, 3, 99, 1, 20080204, 10, "B-4");
            w.payment(2, 1, 1, 1, 20080205, 50, "B-5");
        }
    }
    DKLConverter::Lines log;
    ASSERT_TRUE(Run(log)) << (log.empty() ? "" : log.back().str());
    RDMDb* f = Db(2);
    // Every pad gives two holdings with the same number, one of kind 1 for the invoices and one of
    // kind 8 for the payments, so three pads make six rows. The pad with the currency EUR is
    // marked as a foreign currency one in both.
    EXPECT_EQ((Walk<bizadatbazis_rec>(f, 2017,
                                      [](const bizadatbazis_rec& b) {
                                          return std::to_string(b.bizjellegkod) + "/" +
                                                 std::to_string(b.bizadatbaziskod) + " " + txt(b.nev) + " " +
                                                 std::to_string(b.devizas) + txt(b.mnbkod);
                                      })),
              (std::vector<std::string>{"1/3 Harmas 0", "1/7 Hetes 1EUR", "1/8 Egyszeru 0", "8/3 Harmas 0",
                                        "8/7 Hetes 1EUR", "8/8 Egyszeru 0"}));
    std::vector<std::string> docs;
    for (int st = f->keyFirst(30); st == S_OKAY; st = f->keyNext(30)) {
        bizonylatfej_rec d{};
        ASSERT_EQ(f->recRead(d), S_OKAY);
        std::string t = std::to_string(d.bizjellegkod) + "/" + std::to_string(d.bizadatbaziskod) + "/" +
                        std::to_string(d.tetelszam) + " " + txt(d.partnerkod) + " " +
                        std::to_string(static_cast<int>(d.ertek)) + " " + txt(d.bizonylatszam) + " " +
                        std::to_string(d.kiallitva) + ":";
        DB_ADDR here{};
        f->crGet(&here);
        // Both sets belong to the same head, so the head is made current again after each of them;
        // otherwise the second setOwner would start from the last member of the first set.
        // Settlements are written with "w" and document lines with "l".
        for (int set : {20003, 20000}) {
            ASSERT_EQ(f->setOwner(set), S_OKAY);
            for (int m = f->findFirstMember(set); m == S_OKAY; m = f->findNextMember(set)) {
                if (set == 20003) {
                    kivezetes_rec k{};
                    ASSERT_EQ(f->recRead(k), S_OKAY);
                    t += " w" + std::to_string(k.kivezeteskod) + ">" + std::to_string(k.tetelszam) + "=" +
                         std::to_string(static_cast<int>(k.ft_ertek));
                } else {
                    bizonylattetel_rec l{};
                    ASSERT_EQ(f->recRead(l), S_OKAY);
                    t += " l" + std::to_string(l.ellenbizadatbaziskod) + "/" + std::to_string(l.ellentetelszam) + "=" +
                         std::to_string(static_cast<int>(l.ft_alap));
                }
            }
            f->crSet(&here);
        }
        docs.push_back(t);
    }
    // The program's side counts the payment documents.
    {
        DKLConverter conv;
        DKLDbSummary summary;
        TNevCDS rows(nullptr);
        rows.CreateDataSet();
        DKLConverter::Lines slog;
        conv.setLog(&slog);
        ASSERT_TRUE(conv.SummarizeTarget(*session, summary, &rows)) << (slog.empty() ? "" : slog.back().str());
        std::map<std::string, std::string> counts;
        for (rows.First(); !rows.Eof(); rows.Next()) counts[rows.nev->AsString().str()] = rows.rovidnev->AsString().str();
        // Five payments were written and one has no invoice, which leaves 4. The invoice documents
        // of the same database must not be counted among them.
        EXPECT_EQ(counts["Befizetések száma"_cp], level == 3 ? "4" : "0");
        EXPECT_EQ(counts["Számlák száma"_cp], "2");
    }
    if (level < 3) {
        EXPECT_TRUE(docs.empty());
        return;
    }
    // An invoice document takes its number and date from the first payment and its value from the
    // whole invoice. "w2>2=150" is its second settlement, pointing to payment document 2 of the
    // same pad, and "l3/12=150" in that document points back to invoice 3/12. The numbering starts
    // again with 1 in pad 8.
    EXPECT_EQ(docs, (std::vector<std::string>{
                        "1/3/12 AB_ 300 B-1 20080201: w1>1=100 w2>2=150 w3>3=50",
                        "1/8/1 CD 50 B-5 20080205: w1>1=50",
                        "8/3/1 AB_ 100 B-1 20080201: l3/12=100",
                        "8/3/2 AB_ 150 B-2 20080202: l3/12=150",
                        "8/3/3 AB_ 50 B-3 20080203: l3/12=50",
                        "8/8/1 CD 50 B-5 20080205: l8/1=50",
                    }));
    // Pos counts from 1 and returns 0 when nothing is found. The skipped payment must be mentioned
    // in one line, no more and no fewer.
    ASSERT_EQ(std::count_if(log.begin(), log.end(), [](const AnsiString& l) { return l.Pos("3/99") > 0; }), 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, LightPayments, ::testing::Values(2, 3),
                         [](const auto& i) { return "level" + std::to_string(i.param); });

// A target database whose last call found nothing (its handle keeps that status) still converts
// and still summarizes.
TEST_F(LightConvert, TargetHandlesLeftOnAFailedFindStillWork) {
    {
        LightDbWriter w(light(), 1);
        w.company({{0, "Light"}});
    }
    char code[17] = "NINCS";
    const int32_t pair[2] = {99, 99};
    // These searches are meant to fail. The session hands out the database it already has open, so
    // the converter meets the same handles with the failed status still on them. A step that reads
    // the status before its first own call would take it for an error.
    EXPECT_NE(Db(11)->keyFind(12006, code), S_OKAY);
    EXPECT_NE(Db(7)->keyFind(2006, code), S_OKAY);
    EXPECT_NE(Db(2)->keyFind(2017, pair), S_OKAY);
    EXPECT_NE(Db(6)->keyFind(15023, pair), S_OKAY);
    // Makes sure that the failed search did leave a status behind, since the test would otherwise
    // pass without testing anything.
    ASSERT_NE(Db(11)->getStatus(), 0);
    DKLConverter::Lines log;
    ASSERT_TRUE(Run(log)) << (log.empty() ? "" : log.back().str());
    // Puts a handle back into the failed state, because the conversion has used it since; the
    // summary has to cope with that as well.
    EXPECT_NE(Db(2)->keyFind(2017, pair), S_OKAY);
    DKLConverter conv;
    DKLDbSummary summary;
    EXPECT_TRUE(conv.SummarizeTarget(*session, summary, nullptr));
}

// The administrator who converts keeps its own login, password and rights: no user with the
// published initial password appears, whatever the light users' codes and names are.
struct KeptAdminCase {
    const char* name;
    std::vector<std::tuple<int32_t, const char*, const char*>> lightUsers;  // besides anna 4, bela 9, cili 2
    int32_t adminCode;                                                        // the administrator's code after it
};
// GoogleTest uses this to print the parameter. Without it a failing case would be shown as the raw
// bytes of the struct.
void PrintTo(const KeptAdminCase& c, std::ostream* os) { *os << c.name; }

class LightKeptAdmin : public LightConvert, public ::testing::WithParamInterface<KeptAdminCase> {};

// Sets up an administrator with a password and a right of its own, converts in its name, and then
// looks for it by name. The code may change, and the hash and the right must have moved along with
// it.
TEST_P(LightKeptAdmin, KeepsItsOwnCredentials) {
    const KeptAdminCase& c = GetParam();
    {
        LightDbWriter w(light(), 2);
        w.user(4, "anna", "alma1");
        w.user(9, "bela", "korte", 127);
        w.user(2, "cili", "szilva");
        for (const auto& [code, name, password] : c.lightUsers) w.user(code, name, password);
        w.company({{210, "Light Kft."}});
    }
    // The prepared administrator "tervix" (code 1) has set a password of its own and holds a right.
    const char* const own = "Sajat-7";
    int32_t one = 1;
    jelszohash_rec h{};
    ASSERT_EQ(SystemDb()->findRead(18000, &one, &h), S_OKAY);
    // The hash is written into the record that was just read, and recWrite then stores it over
    // that current record. No other record of the database may be read in between.
    ASSERT_TRUE(pwhash::Hash(own, h.jelszohash));
    ASSERT_EQ(SystemDb()->recWrite(&h), S_OKAY);
    jogosultsag_rec right{};
    // The module number 99 marks the right so that it can be found again after the conversion by
    // the number alone, whatever user code it has by then.
    right.modulkod = 99;
    right.felhasznalokod = 1;
    right.jogkod = 63;
    ASSERT_EQ(SystemDb()->fillNew(10008, &right), S_OKAY);

    DKLConverter conv;
    DKLConverter::Lines log;
    conv.setLog(&log);
    conv.setConvertingUser("tervix");
    ASSERT_TRUE(conv.Convert(*session, light().c_str())) << (log.empty() ? "" : log.back().str());

    char name[9] = "tervix";
    felhasznalo_rec admin{};
    ASSERT_EQ(SystemDb()->findRead(6007, name, &admin), S_OKAY);
    EXPECT_EQ(admin.felhasznalokod, c.adminCode);
    jelszohash_rec kept{};
    ASSERT_EQ(SystemDb()->findRead(18000, &c.adminCode, &kept), S_OKAY);
    EXPECT_TRUE(pwhash::Verify(kept.jelszohash, own));
    // No login of the installation opens with the published initial password.
    for (int st = SystemDb()->keyFirst(18000); st == S_OKAY; st = SystemDb()->keyNext(18000)) {
        jelszohash_rec any{};
        ASSERT_EQ(SystemDb()->recRead(any), S_OKAY);
        EXPECT_FALSE(pwhash::Verify(any.jelszohash, InitialAdminPassword().c_str())) << any.felhasznalokod;
    }
    // The right moved with the administrator.
    bool found = false;
    for (int st = SystemDb()->recFirst(10008); st == S_OKAY; st = SystemDb()->recNext()) {
        jogosultsag_rec r{};
        ASSERT_EQ(SystemDb()->recRead(r), S_OKAY);
        if (r.modulkod == 99) {
            EXPECT_EQ(r.felhasznalokod, c.adminCode);
            found = true;
        }
    }
    EXPECT_TRUE(found);
    // The light users are there with their own passwords.
    for (const auto& [code, who, password] : std::vector<std::tuple<int32_t, const char*, const char*>>{
             {4, "anna", "alma1"}, {9, "bela", "korte"}, {2, "cili", "szilva"}}) {
        jelszohash_rec u{};
        ASSERT_EQ(SystemDb()->findRead(18000, &code, &u), S_OKAY) << who;
        EXPECT_TRUE(pwhash::Verify(u.jelszohash, password)) << who;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Users, LightKeptAdmin,
    ::testing::Values(KeptAdminCase{"NoClash", {}, 1},
                      // a light user with the administrator's code: the administrator moves above them
                      KeptAdminCase{"LightUserWithTheAdministratorsCode", {{1, "dani", "meggy"}}, 10},
                      // a light user of the administrator's name, with the published password: not copied
                      KeptAdminCase{"LightUserOfTheAdministratorsName", {{12, "tervix", "kalmor"}}, 1},
                      KeptAdminCase{"LightUserOfTheAdministratorsNameAndCode", {{1, "TERVIX", "kalmor"}}, 1}),
    [](const ::testing::TestParamInfo<KeptAdminCase>& i) { return std::string(i.param.name); });

// A form file the light folder has but that cannot be copied fails the conversion by name, and
// the databases stay as they were.
struct FormFileCase {
    const char* name;
    const char* inTheWay;  // what stands in the target's place, below the data root
    bool folder;
};
void PrintTo(const FormFileCase& c, std::ostream* os) { *os << c.name; }

class LightFormFiles : public LightConvert, public ::testing::WithParamInterface<FormFileCase> {};

TEST_P(LightFormFiles, ThatCannotBeCopiedStopTheConversion) {
    const FormFileCase& c = GetParam();
    WriteLevel2();
    if (c.folder) {
        // The old entry has to go first: a directory can't be created where a file of that name
        // stands, and in the other branch a file can't be written where a directory stands.
        std::filesystem::remove(root + "/" + c.inTheWay);
        std::filesystem::create_directories(root + "/" + c.inTheWay);
    } else {
        std::filesystem::remove_all(root + "/FORM");
        std::ofstream(root + "/" + c.inTheWay) << "x";
    }
    DKLConverter::Lines log;
    EXPECT_FALSE(Run(log));
    bool named = false;
    // The file must be named in both cases, also when the obstacle is the FORM directory and not
    // the file itself, so that the user learns which form was not taken over.
    for (const AnsiString& line : log) named = named || line.str().find("devszla.ini") != std::string::npos;
    EXPECT_TRUE(named);
    int32_t one = 1;
    felhasznalo_rec admin{};
    EXPECT_EQ(SystemDb()->findRead(6006, &one, &admin), S_OKAY) << "the users stay as they were";
}

INSTANTIATE_TEST_SUITE_P(Targets, LightFormFiles,
                         ::testing::Values(FormFileCase{"AFolderOfTheFilesName", "FORM/devszla.ini", true},
                                           FormFileCase{"AFileOfTheFoldersName", "FORM", false}),
                         [](const ::testing::TestParamInfo<FormFileCase>& i) { return std::string(i.param.name); });

}  // namespace
