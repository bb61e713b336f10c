// Invoice searches within one pad by search kind, the amount tolerance, the invoice-kind rule
// and the built-in code lists, and the user-defined invoice types.
#include "moduletest.h"
#include "szamlatest.h"
#include "tervix/db/records/partner.h"
#include "tervix/db/engine/rdmlocks.h"
#include "tervix/services/dbwframe.h"
#include "tests/packedvalue.h"
#include "tests/tervix/szamlatipuscases.h"

namespace {

using namespace szamlatest;
using svctest::Collect;
using svctest::CollectOf;

// A stored header as the searches see it.
struct Fej {
    // The serial within pad 1/1. Each search result is checked as a list of these numbers.
    int32_t tetelszam;
    int32_t teljesites;
    const char* vevokod;
    const char* partnerkod;
    const char* vevonev;
    double ertek;
    // The search for cancelled invoices picks the value 1 alone, so row 3 with its 3 has to stay
    // out.
    int16_t sztornirozva;
    // Non-zero when the document names another one. Rows 4 and 5 both do, but only row 4 is a
    // canceller that still stands.
    int32_t stornosorszam;
    int32_t tipus;  // the rogzitesido slot
};

// The amounts sit on and beside the edges of the search for 5000, whose tolerance is 1000: 4001
// and 5999 are inside, while 4000 and 6000 are exactly on the bounds and stay out. The buyer codes
// and names mix upper and lower case to show that the comparisons ignore it.
const Fej kFejek[] = {
    {1, 20100301, "AB1", "P01", "Alfa Kft.", 4001, 0, 0, 1},
    {2, 20100305, "AB2", "P02", "alfa bt.", 5999, 1, 0, 1},
    {3, 20100310, "AC1", "P01", "Béta Zrt."_cp, 4000, 3, 0, 2},
    {4, 20100310, "BX", "Q1", "Gamma", 6000, 0, 2, 5},
    {5, 20100320, "ab3", "P03", "Alfa Kft.", -5000, 1, 7, 1},
    {6, 20100401, "Z9", "Q2", "Delta", 50000, 0, 0, 3},
};

class SzamlaSearch : public svctest::ModuleServiceTest {
protected:
    void SetUp() override {
        ModuleServiceTest::SetUp();
        // A fatal assertion in a called function returns from that function only, so each step has
        // to be checked before the next one uses what it opened.
        if (HasFatalFailure()) return;
        openModules({{6, "szamla"}, {11, "partner"}});
        if (HasFatalFailure()) return;
        szamla = module(6);
        svc = std::make_unique<DBWSzamla>(&session);
        // The second pad exists so that the tests can show one pad's search staying clear of the
        // other. The cancellers test also fills it with headers of its own.
        put(szamla, SZAMLAALLOMANY, std::vector<szamlaallomany_rec>{Pad(1, 1), Pad(1, 2)});
        std::vector<partner_rec> partners;
        // Two partners are near misses: NONE has a matching name but no invoice, and AB is a mere
        // prefix of the codes AB1, AB2 and ab3. A partner-name search that took the code as a
        // prefix would give AB three invoices.
        for (auto [kod, nev] : std::vector<std::pair<const char*, const char*>>{
                 {"AB1", "Alfa Kft."}, {"AC1", "Alfa Bt."}, {"BX", "Gamma"}, {"NONE", "Alfa Nincs"}, {"AB", "Omega"}}) {
            partner_rec p{};
            SVC_TEXT(p, partnerkod, kod);
            SVC_TEXT(p, partnernev, nev);
            partners.push_back(p);
        }
        ASSERT_TRUE(session.beginTrans("fill"));
        for (const partner_rec& p : partners) {
            // The record and its partner-name key are stored by separate calls, both inside the
            // one transaction.
            ASSERT_EQ(module(11)->fillNew(dbrec::partner::PARTNER, &p), 0);
            ASSERT_EQ(module(11)->keyStore(dbrec::partner::K_PARTNER_PARTNERNEV), 0);
        }
        ASSERT_TRUE(session.commitTrans());
        std::vector<szamlafej_rec> rows;
        std::vector<szamlacim_rec> cims;
        for (const Fej& f : kFejek) {
            szamlafej_rec h = Header(1, 1, f.tetelszam, f.vevonev);
            h.teljesites = f.teljesites;
            SVC_TEXT(h, vevokod, f.vevokod);
            SVC_TEXT(h, partnerkod, f.partnerkod);
            h.ertek = f.ertek;
            h.sztornirozva = f.sztornirozva;
            h.stornosorszam = f.stornosorszam;
            // a canceller that is not cancelled itself is of the cancelling kind
            if (f.sztornirozva == 0 && f.stornosorszam != 0) h.nyomtatasmodkod = DBWSzamla::kErvenytelenito;
            // The search by invoice type compares this value: "1" finds serials 1, 2 and 5.
            h.rogzitesido = f.tipus;
            rows.push_back(h);
            szamlacim_rec a{};
            a.allomanyjelleg = 1;
            a.allomanykod = 1;
            a.tetelszam = f.tetelszam;
            // Odd serials carry the buyer's name in the first name line, even ones in the second.
            // A search for "alfa" therefore needs both lines: it finds 1 and 5 through nev1, and 2
            // through nev2.
            SVC_TEXT(a, nev1, f.tetelszam % 2 ? f.vevonev : "Más"_cp);
            SVC_TEXT(a, nev2, f.tetelszam % 2 ? "" : f.vevonev);
            cims.push_back(a);
        }
        // an invoice of another pad that no search of pad 1 may return
        szamlafej_rec other = Header(1, 2, 1, "Alfa Kft.");
        // The values are chosen to match many searches at once: the code AB1, the amount 5000, the
        // cancelled status and a date inside the tested range. Only the pad number keeps this row
        // out.
        SVC_TEXT(other, vevokod, "AB1");
        other.ertek = 5000;
        other.sztornirozva = 1;
        other.teljesites = 20100305;
        rows.push_back(other);
        put(szamla, SZAMLAFEJ, rows);
        put(szamla, SZAMLACIM, cims);
    }
    void TearDown() override {
        // The service was built on a pointer to the session, so it goes before the base class
        // takes the session down.
        svc.reset();
        ModuleServiceTest::TearDown();
    }

    // Runs one search on pad 1/1 and returns the serials in the order they were delivered, so
    // comparing the result checks the order as well as the selection. The checks inside are
    // non-fatal because a fatal one cannot be used in a function that returns a value.
    std::vector<int32_t> search(int mod, const char* text, int expected = 0) {
        auto got = CollectOf<szamlafej_rec>(SZAMLAFEJ);
        EXPECT_EQ(svc->KeresSzamla(*got, mod, 1, 1, text, false), expected) << mod << " " << text;
        std::vector<int32_t> out;
        for (size_t i = 0; i < got->rows.size(); ++i) {
            szamlafej_rec h = got->row<szamlafej_rec>(i);
            // Catches a row of pad 1/2 even where its serial would look right, since both pads
            // have a serial 1.
            EXPECT_EQ(Val(h.allomanykod), 1);
            out.push_back(Val(h.tetelszam));
        }
        return out;
    }
    RDMDb* szamla = nullptr;
    std::unique_ptr<DBWSzamla> svc;
};

TEST_F(SzamlaSearch, EachKindSelectsItsHeadersOfThePad) {
    struct Case {
        int mod;
        // The text is read according to the kind. For serials, "3" means from 3 upwards, "-2" the
        // last two, and "-50" all six because there are fewer than fifty. For delivery dates a
        // single date is a lower bound, and a pair includes both ends. The upper end 99999999999
        // does not fit in 32 bits and still has to act as no limit.
        const char* text;
        // Listed in delivery order, which is not always serial order: the code search "A" gives 1,
        // 2, 5, 3 because AB1, AB2 and ab3 come before AC1.
        std::vector<int32_t> serials;
        // Zero even when nothing matches. An empty buyer name is the one case here that is
        // refused, with 2.
        int status = 0;
    } cases[] = {
        {DBWSzamla::kKeresSzamlatipus, "1", {1, 2, 5}},
        {DBWSzamla::kKeresErtek, "5000", {1, 2}},  // above 4000 and below 6000
        {DBWSzamla::kKeresErtek, "-5000", {5}},
        {DBWSzamla::kKeresErtek, "50000", {6}},
        {DBWSzamla::kKeresVevonev, "alfa", {1, 2, 5}},
        {DBWSzamla::kKeresVevonev, "BéTA"_cp, {3}},
        {DBWSzamla::kKeresVevonev, "", {}, 2},  // nothing ran
        {DBWSzamla::kKeresSztornozott, "", {2, 5}},  // status exactly 1, not 3
        {DBWSzamla::kKeresSztornozo, "", {4}},       // a canceller that is not cancelled itself
        {DBWSzamla::kKeresSorszam, "3", {3, 4, 5, 6}},
        {DBWSzamla::kKeresSorszam, "", {1, 2, 3, 4, 5, 6}},
        {DBWSzamla::kKeresSorszam, "-2", {5, 6}},
        {DBWSzamla::kKeresSorszam, "-50", {1, 2, 3, 4, 5, 6}},
        {DBWSzamla::kKeresTeljesites, "20100305-20100310", {2, 3, 4}},
        {DBWSzamla::kKeresTeljesites, "20100310", {3, 4, 5, 6}},
        {DBWSzamla::kKeresTeljesites, "20100305-99999999999", {2, 3, 4, 5, 6}},
        // codes compare case-insensitively, in the key's order
        {DBWSzamla::kKeresVevokod, "AB", {1, 2, 5}},
        {DBWSzamla::kKeresVevokod, "A", {1, 2, 5, 3}},
        {DBWSzamla::kKeresVevokod, "", {1, 2, 5, 3, 4, 6}},
        // by partner name through the buyer code: Alfa Bt. (AC1) before Alfa Kft. (AB1)
        {DBWSzamla::kKeresPartnernev, "alfa", {3, 1}},
        {DBWSzamla::kKeresPartnernev, "Gam", {4}},
        {DBWSzamla::kKeresPartnernev, "Nincs", {}},
        // partner AB has no invoice: those of AB1, AB2 and ab3 belong to other partners
        {DBWSzamla::kKeresPartnernev, "Omega", {}},
        {DBWSzamla::kKeresPartnerkod, "P01", {1, 3}},
        {DBWSzamla::kKeresPartnerkod, "Q", {4, 6}},
        {DBWSzamla::kKeresCimnev, "alfa", {1, 2, 5}},  // either name line
        {DBWSzamla::kKeresCimnev, "más"_cp, {2, 4, 6}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(search(c.mod, c.text, c.status), c.serials) << c.mod << " '" << c.text << "'";
}

TEST_F(SzamlaSearch, SearchTextIsOnlyAKeyBoundNeverAPattern) {
    // Each text would find rows if it were treated as a pattern or pasted into a statement: "A%"
    // would match every code starting with A. Taken literally, none is the start of a stored code
    // or name, so the result is empty with status 0.
    for (const char* text : {"%", "A%", "' OR 1=1 --", "_B*", "AB1234567890"}) {
        EXPECT_EQ(search(DBWSzamla::kKeresVevokod, text), std::vector<int32_t>{}) << text;
        EXPECT_EQ(search(DBWSzamla::kKeresVevonev, text), std::vector<int32_t>{}) << text;
    }
}

TEST_F(SzamlaSearch, UnknownKindReturnsTwoAndLeavesTheStoreUntouched) {
    for (int mod : {0, 16003, 29004, -1}) EXPECT_EQ(search(mod, "A", 2), std::vector<int32_t>{}) << mod;
}

TEST_F(SzamlaSearch, RefusedReadLockGivesFive) {
    // The address-name search reads headers and addresses, so a write lock on either type refuses
    // it. The serial search is tried only against the header lock.
    for (int type : {SZAMLAFEJ, SZAMLACIM}) {
        // The lock lasts until the end of this pass, so only one type is held at a time.
        auto held = holdWriteLock(6, type);
        EXPECT_EQ(search(DBWSzamla::kKeresCimnev, "alfa", 5), std::vector<int32_t>{}) << type;
        if (type == SZAMLAFEJ) {
            EXPECT_EQ(search(DBWSzamla::kKeresSorszam, "", 5), std::vector<int32_t>{});
        }
    }
    {
        auto held = holdWriteLock(11, dbrec::partner::PARTNER);
        EXPECT_EQ(search(DBWSzamla::kKeresPartnernev, "alfa", 5), std::vector<int32_t>{});
    }
    // With the locks gone the same service answers again, so a refusal leaves nothing behind that
    // blocks later reads.
    EXPECT_EQ(search(DBWSzamla::kKeresSorszam, "5"), (std::vector<int32_t>{5, 6}));
}

TEST(SzamlaErtekTures, FirstRowAboveTheAmountGivesTheTolerance) {
    struct Case {
        // The tolerance depends on the size of the amount and not its sign: -9999 gives 1000 as
        // 9999 would. Each limit belongs to the next step, so 999999 still gives 50000 and 1000000
        // already gives 500000. From 1000000000 up there is no step left and the result is 0.
        double ertek, tures;
    } cases[] = {
        {0, 1000},         {999.99, 1000},      {1000, 1000},        {-9999, 1000},       {10000, 9900},
        {99999, 9900},     {100000, 50000},     {-999999, 50000},    {1000000, 500000},   {9999999, 500000},
        {10000000, 20000000}, {999999999, 20000000}, {1000000000, 0}, {-5e9, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(DBWSzamla::ErtekTures(c.ertek), c.tures) << c.ertek;
}

TEST_F(SzamlaSearch, AmountOfNoToleranceRowSelectsNothing) {
    // The amount search takes values strictly between amount minus tolerance and amount plus
    // tolerance. With a tolerance of 0 no value can satisfy both bounds, yet the search still ends
    // with status 0.
    EXPECT_EQ(search(DBWSzamla::kKeresErtek, "1000000000"), std::vector<int32_t>{});
}

TEST(SzamlaTipusok, InvoiceKindRuleByPadKind) {
    struct Case {
        // The cases fix these pairs: pad kind 0 accepts even type 7, kind 64 takes 3 and refuses 0
        // and 1, and type 5 goes with kind 1 but not with 8.
        int tipus, jelleg;
        bool allowed;
    } cases[] = {
        {1, 0, true},  {7, 0, true},  {1, 1, true},  {2, 8, true},  {1, 64, false}, {3, 64, true},
        {3, 1, false}, {5, 1, true},  {5, 8, false}, {4, 1, false}, {0, 64, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DBWSzamla::IsSzamlatipusEngedelyezett(c.tipus, c.jelleg), c.allowed) << c.tipus << "/" << c.jelleg;
}

TEST_F(SzamlaSearch, CodeListsInTheirOrder) {
    using Rows = std::vector<std::string>;
    auto fajtak = [&](int jelleg) {
        auto c = CollectOf<dbw::CodeListRow>(0);
        EXPECT_EQ(svc->ListSzamlafajtak(*c, jelleg), 0);
        return svctest::CodeRows(*c);
    };
    EXPECT_EQ(fajtak(64), Rows{"3 Proforma"});
    EXPECT_EQ(fajtak(1), (Rows{"1 Normál"_cp, "2 Érvénytelenítő"_cp, "5 Helyesbítő"_cp}));
    // Pad kind 0 lists the four built-in types and nothing more, although the rule above would
    // also let a type such as 7 through.
    EXPECT_EQ(fajtak(0), (Rows{"1 Normál"_cp, "2 Érvénytelenítő"_cp, "3 Proforma", "5 Helyesbítő"_cp}));
    auto kategoriak = [&](int jelleg) {
        auto c = CollectOf<dbw::CodeListRow>(0);
        EXPECT_EQ(svc->ListAllomanyfajtak(*c, jelleg), 0);
        return svctest::CodeRows(*c);
    };
    // Here kind 0 yields an empty list with status 0, unlike the invoice types, where it yields
    // all of them.
    EXPECT_EQ(kategoriak(0), Rows{});
    EXPECT_EQ(kategoriak(8), (Rows{"2 Normál"_cp, "4 Egyszerűsített"_cp}));
    EXPECT_EQ(kategoriak(64), (Rows{"6 Proforma", "8 Előlegbekérő"_cp, "10 Ajánlat"_cp}));
    auto nyomtatas = CollectOf<dbw::CodeListRow>(0);
    EXPECT_EQ(svc->ListNyomtatasiTipusok(*nyomtatas), 0);
    // The expected order 1, 6, 12, 2, 5 is not numeric, so sorting the list by code would break
    // this check.
    EXPECT_EQ(svctest::CodeRows(*nyomtatas),
              (Rows{"1 Normál"_cp, "6 Blokknyomtató"_cp, "12 Devizás"_cp, "2 Jellemzővel"_cp, "5 Előnyomott"_cp}));

    // Without a session the list is refused with -4 before a row is delivered, although its
    // contents are built in.
    DBWSzamla none(nullptr);
    auto c = CollectOf<dbw::CodeListRow>(0);
    EXPECT_EQ(none.ListSzamlafajtak(*c, 0), -4);
    EXPECT_TRUE(c->rows.empty());
}

TEST_F(SzamlaSearch, UserInvoiceTypesWhoseBaseKindThePadAllows) {
    std::vector<nyomtatasimod_rec> types;
    // Stored out of order to show that the result comes back by code. The base kind decides who
    // sees a type: pad kind 1 gets 30 (base 1) and 20 (base 5), kind 64 gets only 10 (base 3), and
    // 40 with base 9 appears for kind 0 alone.
    for (auto [kod, alap] : std::vector<std::pair<int, int>>{{30, 1}, {10, 3}, {20, 5}, {40, 9}}) {
        nyomtatasimod_rec r{};
        r.nyomtatasimodkod = kod;
        r.rogzitesido = alap;
        types.push_back(r);
    }
    put(szamla, NYOMTATASIMOD, types);
    auto codes = [&](int jelleg) {
        auto got = CollectOf<nyomtatasimod_rec>(NYOMTATASIMOD);
        EXPECT_EQ(svc->ReadSzamlatipusok(*got, jelleg, true), 0);
        std::vector<int32_t> out;
        for (size_t i = 0; i < got->rows.size(); ++i) out.push_back(Val(got->row<nyomtatasimod_rec>(i).nyomtatasimodkod));
        return out;
    };
    EXPECT_EQ(codes(0), (std::vector<int32_t>{10, 20, 30, 40}));
    EXPECT_EQ(codes(1), (std::vector<int32_t>{20, 30}));
    EXPECT_EQ(codes(64), (std::vector<int32_t>{10}));
}

// "Érvénytelenítő számlák" lists the documents whose kind's base type cancels: a correction
// names the invoice it corrects too and is not listed, a user type of the cancelling base is.
TEST_F(SzamlaSearch, CancellersByTheBaseTypeOfTheirKind) {
    std::vector<nyomtatasimod_rec> types;
    std::vector<szamlafej_rec> rows;
    std::vector<int32_t> expected;
    // Pad 1/2 already has serial 1 from SetUp, so the new headers are numbered from 11.
    int32_t serial = 10;
    for (const szamlatipuscases::Kind& k : szamlatipuscases::kKinds) {
        // A zero userBase marks a kind that needs no stored type record; the others get one naming
        // their base.
        if (k.userBase) {
            nyomtatasimod_rec t{};
            t.nyomtatasimodkod = k.kod;
            t.rogzitesido = k.userBase;
            types.push_back(t);
        }
        szamlafej_rec h = Header(1, 2, ++serial, k.name);
        h.nyomtatasmodkod = k.kod;
        // Set for corrections as well as cancellers, so a search that looked only at this field
        // would list too many.
        h.stornosorszam = k.names;
        rows.push_back(h);
        if (k.cancels) expected.push_back(serial);
    }
    put(szamla, NYOMTATASIMOD, types);
    put(szamla, SZAMLAFEJ, rows);
    auto got = CollectOf<szamlafej_rec>(SZAMLAFEJ);
    ASSERT_EQ(svc->KeresSzamla(*got, DBWSzamla::kKeresSztornozo, 1, 2, "", false), 0);
    std::vector<int32_t> serials;
    for (size_t i = 0; i < got->rows.size(); ++i) serials.push_back(Val(got->row<szamlafej_rec>(i).tetelszam));
    EXPECT_EQ(serials, expected);
}

}  // namespace
