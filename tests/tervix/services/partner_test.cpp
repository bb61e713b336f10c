// The partner service: the search in each mode with its joined parts and activity filter,
// one partner read with its linked records, the check of a partner row, and the writers
// (create with merged sites and contacts, rename, delete with everything that hangs on the
// partner, import, name-key rebuild).
#include <string>
#include <vector>

#include "moduletest.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/partner/besorolascds.h"
#include "tervix/db/datasets/partner/partnercds.h"
#include "tervix/db/datasets/partner/partnerkeresescds.h"
#include "tervix/db/datasets/partner/szlacimcds.h"
#include "tervix/db/datasets/partner/telephelycds.h"
#include "tervix/db/engine/recselector.h"
#include "tervix/db/records/partner.h"
#include "tervix/framework/services/configdata.h"
#include "tervix/services/DBWPartner.h"
#include "tests/packedvalue.h"

namespace {

using namespace svctest;
using namespace dbrec::partner;

// Builds on the service's own blank row, so fields not passed here keep the defaults a newly
// created partner gets. Activity and bank code are then overwritten with the arguments: a plain
// call gives aktiv 1 and bankkod 0.
partner_rec Partner(const char* kod, const char* nev, const char* varos = "", int16_t aktiv = 1, int32_t bank = 0) {
    partner_rec p;
    DBWPartner::NewPartnerRecord(p);
    SVC_TEXT(p, partnerkod, kod);
    SVC_TEXT(p, partnernev, nev);
    SVC_TEXT(p, varos, varos);
    p.aktiv = aktiv;
    p.bankkod = bank;
    return p;
}

// The braces zero the whole record, so fields without an argument are stored empty. The code given
// here decides later whether a save accepts the address as the partner's own.
szlacim_rec Address(const char* kod, const char* nev1, const char* cim1 = "") {
    szlacim_rec a{};
    SVC_TEXT(a, partnerkod, kod);
    SVC_TEXT(a, nev1, nev1);
    SVC_TEXT(a, cim1, cim1);
    return a;
}

// Serves for contacts too: the tests add the same record type to the contact dataset, and both
// kinds end up as TELEPHELY records.
telephely_rec Site(const char* kod, int32_t number, const char* nev) {
    telephely_rec t{};
    t.telephelykod = number;
    SVC_TEXT(t, partnerkod, kod);
    SVC_TEXT(t, telephelynev, nev);
    return t;
}

// Type 5 is also what the create test reads back from the collection code the service writes
// itself, so rows made here match real mirrors.
gyujtokod_rec Mirror(const char* kod, const char* nev) {
    gyujtokod_rec g{};
    g.gyujtotipuskod = 5;
    SVC_TEXT(g, gyujtokod, kod);
    SVC_TEXT(g, gyujtonev, nev);
    return g;
}

// The rows a search delivered: per row the partner code and the part keys in the order given.
class SearchRows : public RecStore {
public:
    // The base is told the partner record and its size, although other parts arrive through
    // receive as well; the part key tells them apart.
    SearchRows() : RecStore(PARTNER, sizeof(partner_rec)) {}
    void startRow() override { open_ = Row{}; }
    // The code is taken from the partner part wherever it comes in the row, because the
    // billing-address search delivers the address first. A refused partner returns before its part
    // key is noted.
    bool receive(const void* record, int partKey) override {
        if (partKey == partnerkereses::kPartner) {
            const auto& p = *static_cast<const partner_rec*>(record);
            if (refuse == p.partnerkod) return false;
            open_.kod = p.partnerkod;
        }
        open_.parts.push_back(partKey);
        return true;
    }
    // A row counts only when it is closed with a non-zero status. A row dropped on the way
    // therefore does not show up in codes().
    bool finishRow(int status) override {
        if (status) rows.push_back(open_);
        return status != 0;
    }
    // Constantly true, so a refused part reads as "skip this partner" and not as a receiver that
    // has run out of rows. The skipping case at the end of the search test depends on it.
    bool hasRow() override { return true; }
    std::vector<std::string> codes() const {
        std::vector<std::string> out;
        for (const Row& r : rows) out.push_back(r.kod);
        return out;
    }
    struct Row {
        std::string kod;
        std::vector<int> parts;
    };
    std::vector<Row> rows;
    std::string refuse;  // a partner code whose part is refused

private:
    Row open_;
};

class PartnerService : public ModuleServiceTest {
protected:
    // The base set-up comes first and may fail fatally. A failed ASSERT leaves just the function
    // it stands in, so the check is needed to keep openModules from running on a half-built
    // fixture.
    void SetUp() override {
        ModuleServiceTest::SetUp();
        if (HasFatalFailure()) return;
        openModules({{11, "partner"}});
        partner = module(11);
    }
    // Partners stored directly, the name key only where asked.
    void store(const partner_rec& p, bool nameKey = true) {
        // Record and name key are written by separate calls in one transaction, the key after the
        // record it belongs to. Leaving the key out gives a partner the name search cannot find.
        // No collection code is written, so tests that need a mirror put it themselves.
        ASSERT_TRUE(session.beginTrans("fill"));
        ASSERT_EQ(partner->fillNew(PARTNER, &p), 0);
        if (nameKey) {
            ASSERT_EQ(partner->keyStore(K_PARTNER_PARTNERNEV), 0);
        }
        ASSERT_TRUE(session.commitTrans());
    }
    // Reads the records of one type in scan order until a non-zero status ends the loop. R must be
    // the struct that belongs to T, since nothing here checks the pair. Callers that index the
    // result rely on the scan order.
    template <class R, int T>
    std::vector<R> all(RDMDb* db) {
        std::vector<R> out;
        R r;
        for (int s = db->recFirst(T); s == 0; s = db->recNext()) {
            EXPECT_EQ(db->recRead(r), 0);
            out.push_back(r);
        }
        return out;
    }
    RDMDb* partner = nullptr;
};

TEST_F(PartnerService, SearchModesFiltersAndJoinedParts) {
    // The four partners differ in what the modes look at: AB002 and EF001 are inactive, AB001
    // alone has a bank, and CD001 has no name key. In name order the keyed ones come as Alfa,
    // Bela, Delta.
    store(Partner("AB001", "Alfa Kft", "Budapest", 1, 7));
    store(Partner("AB002", "Bela Bt", "Kiskunfelegyhaza", 0));
    store(Partner("CD001", "Cedrus Zrt", "Szeged", 1), false);
    store(Partner("EF001", "Delta Kft", "Kecskemet", 0));
    // The billing name of AB002 begins with Alfa while its partner name is Bela. A hit on AB002
    // for "alfa" thus proves that mode 16001 reads the address and not the partner.
    put(partner, SZLACIM, std::vector<szlacim_rec>{Address("AB001", "Alfa Szamla", "Fo utca 1"),
                                                   Address("AB002", "Alfaszam Bt", "Kossuth ter 2")});
    // Just AB001 and CD001 have both a mirror and a partner, which is why mode 2008 with an empty
    // text gives these two and leaves out AB002 and EF001.
    put(param, dbrec::param::GYUJTOKOD,
        std::vector<gyujtokod_rec>{Mirror("AB001", "Alfa Kft"), Mirror("CD001", "Cedrus Zrt"), Mirror("ZZ999", "Cel")});
    // The bank row must exist under the code AB001 carries, 7, for the joined bank part expected
    // further down.
    bank_rec bank{};
    bank.bankkod = 7;
    put(biltosys, dbrec::biltosys::BANK, std::vector<bank_rec>{bank});
    DBWPartner svc(&session);
    // Expected codes are compared in order, so a case checks the sequence as well as the
    // selection. Filter 1 keeps partners with aktiv 0: "AB" finds AB001 and AB002, and with filter
    // 1 AB002 remains. Filters 0 and 2 let both kinds through. Mode 12022 looks inside the town
    // without regard to case, so "KUNF" hits Kiskunfelegyhaza. No hit is still result 0, while the
    // unknown mode 4711 gives 2.
    struct Case {
        int mode;
        const char* text;
        int filter;
        int result;
        std::vector<std::string> codes;
    } cases[] = {
        {12006, "", 0, 0, {"AB001", "AB002", "CD001", "EF001"}},
        {12006, nullptr, 2, 0, {"AB001", "AB002", "CD001", "EF001"}},
        {12006, "AB", 0, 0, {"AB001", "AB002"}},
        {12006, "AB", 1, 0, {"AB002"}},
        {12006, "X", 0, 0, {}},
        // the name key was not stored for CD001
        {12011, "", 0, 0, {"AB001", "AB002", "EF001"}},
        {12011, "Ce", 0, 0, {}},
        {12011, "Al", 0, 0, {"AB001"}},
        {12011, "", 1, 0, {"AB002", "EF001"}},
        // a collection code without partner (ZZ999) is skipped
        {2008, "C", 0, 0, {"CD001"}},
        {2008, "", 0, 0, {"AB001", "CD001"}},
        {12022, "KUNF", 0, 0, {"AB002"}},
        {12022, "e", 1, 0, {"AB002", "EF001"}},
        {12022, "e", 0, 0, {"AB001", "AB002", "CD001", "EF001"}},
        {12022, "", 1, 0, {"AB002", "EF001"}},
        // the billing-address modes ignore the activity filter
        {16001, "alfa", 1, 0, {"AB001", "AB002"}},
        {16001, "ALFASZ", 0, 0, {"AB002"}},
        {16003, "kossuth", 0, 0, {"AB002"}},
        {4711, "A", 0, 2, {}},
        // a text that looks like a pattern or a statement is only a key bound
        {12006, "%", 0, 0, {}},
        {12011, "' OR 1=1 --", 0, 0, {}},
    };
    for (const Case& c : cases) {
        // A fresh receiver per case, since rows would otherwise pile up from one search to the
        // next.
        SearchRows rows;
        // One case passes a null text. The service takes it like an empty one, but streaming a
        // null char pointer is undefined, hence the replacement in the failure message.
        EXPECT_EQ(svc.KeresPartner(rows, c.mode, c.text, c.filter, true), c.result) << c.mode << " " << (c.text ? c.text : "null");
        EXPECT_EQ(rows.codes(), c.codes) << c.mode << " " << (c.text ? c.text : "null") << " filter " << c.filter;
    }
    // the parts of a row: partner, then billing address and bank; without either only the partner
    SearchRows rows;
    ASSERT_EQ(svc.KeresPartner(rows, 12006, "", 0, false), 0);
    ASSERT_EQ(rows.rows.size(), 4u);
    EXPECT_EQ(rows.rows[0].parts, (std::vector<int>{partnerkereses::kPartner, partnerkereses::kSzlacim, partnerkereses::kBank}));
    // Row 2 is CD001, which has no address and bank code 0. Missing joins leave their parts out
    // and do not drop the row.
    EXPECT_EQ(rows.rows[2].parts, (std::vector<int>{partnerkereses::kPartner}));
    SearchRows byAddress;
    // The space matters: "Alfa Sz" matches "Alfa Szamla" of AB001 but not "Alfaszam Bt" of AB002,
    // so one row is left to check.
    ASSERT_EQ(svc.KeresPartner(byAddress, 16001, "Alfa Sz", 0, false), 0);
    ASSERT_EQ(byAddress.rows.size(), 1u);
    // The address leads because this mode searches by it; partner and bank are joined afterwards.
    // Code that reads the parts must go by key and not by position.
    EXPECT_EQ(byAddress.rows[0].parts,
              (std::vector<int>{partnerkereses::kSzlacim, partnerkereses::kPartner, partnerkereses::kBank}));
    // a refused partner part on a receiver that still stands on a row skips the partner only
    SearchRows skipping;
    skipping.refuse = "AB002";
    ASSERT_EQ(svc.KeresPartner(skipping, 12006, "", 0, false), 0);
    EXPECT_EQ(skipping.codes(), (std::vector<std::string>{"AB001", "CD001", "EF001"}));
}

// Reaching the receiver's limit ends the search with success. The caller gets the first rows in
// code order and no error status that tells of the cut.
TEST_F(PartnerService, SearchStopsAtTheDatasetRowLimitAndFillsTheSearchView) {
    for (int i = 0; i < 80; ++i) {
        char kod[8];
        // Zero padding makes text order equal number order, P000 to P079, so the first row of the
        // cut result is known. Four characters and the terminator fit the buffer.
        std::snprintf(kod, sizeof kod, "P%03d", i);
        store(Partner(kod, "Nev"));
    }
    DBWPartner svc(&session);
    TDBWPartnerKeresesCDS view(nullptr);
    view.CreateDataSet();
    // The second argument is the row limit: of 80 matching partners, 50 arrive in the view.
    CDSRecStoreBase rows(&view, 50, PARTNER, sizeof(partner_rec));
    ASSERT_EQ(svc.KeresPartner(rows, 12006, "P", 0, true), 0);
    EXPECT_EQ(view.RecordCount(), 50);
    view.First();
    EXPECT_EQ(view.partnerkod->AsString(), "P000");
}

// Searching, reading, creating, deleting and the key rebuild all report 5 while another user holds
// the write lock on PARTNER. The same read succeeds once the lock is gone.
TEST_F(PartnerService, ReadLocksRefusedByAnotherUserGiveFive) {
    store(Partner("AB001", "Alfa"));
    // The lock lives as long as this handle, so it has to stay in a variable until the reset
    // below.
    auto held = holdWriteLock(11, PARTNER);
    DBWPartner svc(&session);
    SearchRows rows;
    EXPECT_EQ(svc.KeresPartner(rows, 12006, "", 0, true), 5);
    Collect one(PARTNER, sizeof(partner_rec));
    EXPECT_EQ(svc.GetPartner(one, "AB001", true), 5);
    TDBWPartnerCDS ds(nullptr);
    AddRow(ds, Partner("XY001", "Uj"));
    EXPECT_EQ(svc.InsertPartnerKapcs(&ds, nullptr, nullptr, nullptr, nullptr, true), 5);
    EXPECT_EQ(svc.DeletePartnerKapcs("AB001", true), 5);
    EXPECT_EQ(svc.PartnernevStore(), 5);
    held.reset();
    EXPECT_EQ(svc.GetPartner(one, "AB001", true), 0);
    // One partner left shows that the refused insert of XY001 and the refused delete of AB001 both
    // changed nothing.
    EXPECT_EQ(countOf(partner, PARTNER), 1);
}

// Three sites and two contacts are saved as five site records 1..5, the sites first; the
// partner is read back with its address, classifications and sites.
TEST_F(PartnerService, CreateMergesSitesAndContactsAndReadsThemBack) {
    TDBWPartnerCDS partners(nullptr);
    TDBWSzlacimCDS addresses(nullptr);
    TDBWPartnerbesorolasCDS classes(nullptr);
    TDBWTelephelyCDS sites(nullptr);
    TDBWUgyintezoCDS contacts(nullptr);
    AddRow(partners, Partner("AB001", "Alfa Kft", "Budapest"));
    AddRow(addresses, Address("AB001", "Alfa Szamla"));
    // Entered as 3, 1 on purpose: the read below must give 1 first, so the order comes from the
    // stored data and not from the dataset.
    for (int32_t k : {3, 1}) AddRow(classes, partnerbesorolas_rec{k, "AB001"});
    // The numbers 7, 2, 9 are out of order and have gaps. The save sorts by them and renumbers
    // from 1: Iroda 2 becomes 1, Raktar 7 becomes 2, Bolt 9 becomes 3.
    for (auto [n, nev] : {std::pair{7, "Raktar"}, {2, "Iroda"}, {9, "Bolt"}}) AddRow(sites, Site("AB001", n, nev));
    // Contact numbers 1 and 2 would collide with the site numbers in the same record type. They
    // continue after the sites instead, as 4 and 5.
    for (auto [n, nev] : {std::pair{1, "Kiss Anna"}, {2, "Nagy Bela"}}) AddRow(contacts, Site("AB001", n, nev));
    DBWPartner svc(&session);
    ASSERT_EQ(svc.InsertPartnerKapcs(&partners, &addresses, &classes, &sites, &contacts, true), 0);

    auto stored = all<telephely_rec, TELEPHELY>(partner);
    ASSERT_EQ(stored.size(), 5u);
    std::vector<std::pair<int, std::string>> got;
    for (const telephely_rec& t : stored) got.emplace_back(Val(t.telephelykod), t.telephelynev);
    EXPECT_EQ(got, (std::vector<std::pair<int, std::string>>{
                       {1, "Iroda"}, {2, "Raktar"}, {3, "Bolt"}, {4, "Kiss Anna"}, {5, "Nagy Bela"}}));
    // The create call is given no collection code; the service derives it from the partner, with
    // the partner name as its name.
    auto mirrors = all<gyujtokod_rec, dbrec::param::GYUJTOKOD>(param);
    ASSERT_EQ(mirrors.size(), 1u);
    EXPECT_EQ(Val(mirrors[0].gyujtotipuskod), 5);
    EXPECT_STREQ(mirrors[0].gyujtonev, "Alfa Kft");

    Collect p(PARTNER, sizeof(partner_rec)), a(SZLACIM, sizeof(szlacim_rec)),
        b(PARTNERBESOROLAS, sizeof(partnerbesorolas_rec)), s1(TELEPHELY, sizeof(telephely_rec)),
        s2(TELEPHELY, sizeof(telephely_rec));
    ASSERT_EQ(svc.ReadPartner(&p, &a, &b, &s1, &s2, "AB001", true), 0);
    EXPECT_EQ(p.rows.size(), 1u);
    EXPECT_EQ(a.rows.size(), 1u);
    ASSERT_EQ(b.rows.size(), 2u);
    EXPECT_EQ(Val(b.row<partnerbesorolas_rec>(0).besorolaskod), 1);
    // Both receivers get all five records. The read does not separate sites from contacts; a
    // caller that wants them apart has to split the rows itself.
    EXPECT_EQ(s1.rows.size(), 5u);
    EXPECT_EQ(s2.rows.size(), 5u);
    // the name key was stored: the name search finds the partner
    SearchRows rows;
    ASSERT_EQ(svc.KeresPartner(rows, 12011, "Alfa", 0, true), 0);
    EXPECT_EQ(rows.codes(), std::vector<std::string>{"AB001"});
}

// Missing linked records are no error: the read gives 0 and leaves those receivers empty. A
// missing partner gives 2 and delivers nothing. Receivers may be null where a part is not wanted.
TEST_F(PartnerService, ReadOfAPartnerWithoutLinkedRecordsAndOfAMissingOne) {
    store(Partner("AB001", "Alfa"));
    DBWPartner svc(&session);
    Collect p(PARTNER, sizeof(partner_rec)), a(SZLACIM, sizeof(szlacim_rec)),
        b(PARTNERBESOROLAS, sizeof(partnerbesorolas_rec)), s(TELEPHELY, sizeof(telephely_rec));
    EXPECT_EQ(svc.ReadPartner(&p, &a, &b, &s, nullptr, "AB001", false), 0);
    EXPECT_EQ(p.rows.size(), 1u);
    EXPECT_TRUE(a.rows.empty());
    EXPECT_TRUE(b.rows.empty());
    EXPECT_TRUE(s.rows.empty());
    Collect q(PARTNER, sizeof(partner_rec)), qa(SZLACIM, sizeof(szlacim_rec));
    EXPECT_EQ(svc.ReadPartner(&q, &qa, nullptr, nullptr, nullptr, "NINCS", true), 2);
    EXPECT_TRUE(q.rows.empty());
}

// An address row of another partner refuses the save, so nothing is stored with a success.
TEST_F(PartnerService, CreateRefusesAnAddressOfAnotherPartner) {
    TDBWPartnerCDS partners(nullptr);
    TDBWSzlacimCDS addresses(nullptr);
    AddRow(partners, Partner("AB001", "Alfa"));
    AddRow(addresses, Address("ZZ001", "Mas"));
    DBWPartner svc(&session);
    // The partner row by itself would be acceptable, so the zero counts below show that one
    // foreign address holds back the partner and its mirror too.
    EXPECT_EQ(svc.InsertPartnerKapcs(&partners, &addresses, nullptr, nullptr, nullptr, true), -100);
    EXPECT_EQ(countOf(partner, PARTNER), 0);
    EXPECT_EQ(countOf(partner, SZLACIM), 0);
    EXPECT_EQ(countOf(param, dbrec::param::GYUJTOKOD), 0);
    // the same code in another case is the partner's own address
    TDBWSzlacimCDS own(nullptr);
    // Codes are compared without regard to case when ownership is checked, so "ab001" passes for
    // AB001.
    AddRow(own, Address("ab001", "Sajat"));
    EXPECT_EQ(svc.InsertPartnerKapcs(&partners, &own, nullptr, nullptr, nullptr, true), 0);
    EXPECT_EQ(countOf(partner, SZLACIM), 1);
}

// A partner saved under a new code keeps one partner, its address, classifications, sites,
// discounts and mirror collection code, all under the new code.
TEST_F(PartnerService, RenameMovesEverythingToTheNewCode) {
    TDBWPartnerCDS partners(nullptr);
    TDBWSzlacimCDS addresses(nullptr);
    TDBWPartnerbesorolasCDS classes(nullptr);
    TDBWTelephelyCDS sites(nullptr);
    AddRow(partners, Partner("AB001", "Alfa"));
    AddRow(addresses, Address("AB001", "Alfa Szamla"));
    AddRow(classes, partnerbesorolas_rec{4, "AB001"});
    AddRow(sites, Site("AB001", 1, "Iroda"));
    DBWPartner svc(&session);
    ASSERT_EQ(svc.InsertPartnerKapcs(&partners, &addresses, &classes, &sites, nullptr, true), 0);
    // Discounts are put directly because the create call has no dataset for them. The CD001 row is
    // the control: it must keep its code through the rename.
    put(partner, KEDVEZMENY, std::vector<kedvezmeny_rec>{{"AB001", 1, 10, 5.0}, {"AB001", 2, 3, 7.5}, {"CD001", 1, 10, 1.0}});

    // Just the partner row gets the new code. Address, classification and site rows still say
    // AB001 when they are handed over, and the service has to move them to XY001 itself.
    partners.First();
    partners.Edit();
    partners.partnerkod->SetAsString("XY001");
    partners.partnernev->SetAsString("Alfa Uj");
    partners.Post();
    // The old code is passed separately because the dataset already holds the new one; without it
    // the stored partner could not be found. An address that still carries the old code counts as
    // the partner's own here and is not refused.
    ASSERT_EQ(svc.UpdatePartnerKapcs(&partners, &addresses, &classes, &sites, nullptr, "AB001", true), 0);

    // Exactly one row is demanded, so a copy left under AB001 fails as surely as a lost record.
    // The ASSERT leaves the lambda alone, which is enough to guard rows[0], and the remaining
    // checks still run.
    auto onlyUnderNewCode = [](const auto& rows, const char* what) {
        ASSERT_EQ(rows.size(), 1u) << what;
        EXPECT_STREQ(rows[0].partnerkod, "XY001") << what;
    };
    onlyUnderNewCode(all<partner_rec, PARTNER>(partner), "partner");
    onlyUnderNewCode(all<szlacim_rec, SZLACIM>(partner), "address");
    onlyUnderNewCode(all<partnerbesorolas_rec, PARTNERBESOROLAS>(partner), "classification");
    onlyUnderNewCode(all<telephely_rec, TELEPHELY>(partner), "site");
    auto gs = all<gyujtokod_rec, dbrec::param::GYUJTOKOD>(param);
    ASSERT_EQ(gs.size(), 1u);
    EXPECT_STREQ(gs[0].gyujtokod, "XY001");
    EXPECT_STREQ(gs[0].gyujtonev, "Alfa Uj");
    std::vector<std::string> discounts;
    for (const kedvezmeny_rec& k : all<kedvezmeny_rec, KEDVEZMENY>(partner))
        discounts.push_back(std::string(k.partnerkod) + "/" + std::to_string(k.kedvezmenytipus));
    // Sorted first, so the check does not depend on where the rename leaves the records in the
    // scan.
    std::sort(discounts.begin(), discounts.end());
    EXPECT_EQ(discounts, (std::vector<std::string>{"CD001/1", "XY001/1", "XY001/2"}));
    Collect sitesRead(TELEPHELY, sizeof(telephely_rec));
    ASSERT_EQ(svc.ReadPartner(nullptr, nullptr, nullptr, &sitesRead, nullptr, "XY001", true), 0);
    EXPECT_EQ(sitesRead.rows.size(), 1u);
}

TEST_F(PartnerService, RewriteCreatesAMissingMirrorAndRefusesATakenCode) {
    // Partners from store() have no mirror, which gives the first update its starting point: it
    // must create the collection code and not fail for lack of one to change.
    store(Partner("AB001", "Alfa"));
    store(Partner("CD001", "Cedrus"));
    DBWPartner svc(&session);
    TDBWPartnerCDS partners(nullptr);
    AddRow(partners, Partner("AB001", "Alfa Masik"));
    ASSERT_EQ(svc.UpdatePartnerKapcs(&partners, nullptr, nullptr, nullptr, nullptr, "AB001", true), 0);
    auto gs = all<gyujtokod_rec, dbrec::param::GYUJTOKOD>(param);
    ASSERT_EQ(gs.size(), 1u);
    EXPECT_STREQ(gs[0].gyujtonev, "Alfa Masik");
    // renaming onto a code another partner has fails and changes nothing
    TDBWPartnerCDS taken(nullptr);
    AddRow(taken, Partner("CD001", "Alfa"));
    // Here 3 means the new code is already taken. Both partners and the mirror of AB001 must come
    // through unchanged.
    EXPECT_EQ(svc.UpdatePartnerKapcs(&taken, nullptr, nullptr, nullptr, nullptr, "AB001", true), 3);
    EXPECT_EQ(countOf(partner, PARTNER), 2);
    // The outer parentheses are needed: the comma between the template arguments would otherwise
    // split the macro's arguments.
    EXPECT_STREQ((all<gyujtokod_rec, dbrec::param::GYUJTOKOD>(param)[0].gyujtokod), "AB001");
    // an address row of another partner is refused, the stored address stays
    put(partner, SZLACIM, std::vector<szlacim_rec>{Address("AB001", "Alfa Szamla")});
    TDBWSzlacimCDS foreign(nullptr);
    AddRow(foreign, Address("CD001", "Cedrus Szamla"));
    // CD001 is an existing partner this time, yet its address is refused just like that of an
    // unknown one. What counts is that it belongs to neither the old nor the new code.
    EXPECT_EQ(svc.UpdatePartnerKapcs(&partners, &foreign, nullptr, nullptr, nullptr, "AB001", true), -100);
    auto as = all<szlacim_rec, SZLACIM>(partner);
    ASSERT_EQ(as.size(), 1u);
    EXPECT_STREQ(as[0].nev1, "Alfa Szamla");
}

TEST_F(PartnerService, DeleteRemovesThePartnerWithEverythingThatHangsOnIt) {
    DBWPartner svc(&session);
    // Two partners with the same set of linked records: what remains after deleting AB001 must be
    // the set of CD001, so a delete that reaches too far fails as well as one that leaves
    // something behind.
    for (const char* kod : {"AB001", "CD001"}) {
        TDBWPartnerCDS partners(nullptr);
        TDBWSzlacimCDS addresses(nullptr);
        TDBWPartnerbesorolasCDS classes(nullptr);
        TDBWTelephelyCDS sites(nullptr);
        TDBWUgyintezoCDS contacts(nullptr);
        AddRow(partners, Partner(kod, "Nev"));
        AddRow(addresses, Address(kod, "Szamla"));
        // The code is a character array in the record, and a pointer variable cannot initialise it
        // in braces as a literal can. It is therefore set through the dataset field afterwards.
        AddRow(classes, partnerbesorolas_rec{1, {}});
        classes.First();
        classes.Edit();
        classes.FieldByName("partnerkod")->SetAsString(kod);
        classes.Post();
        AddRow(sites, Site(kod, 1, "Iroda"));
        AddRow(contacts, Site(kod, 1, "Kiss Anna"));
        ASSERT_EQ(svc.InsertPartnerKapcs(&partners, &addresses, &classes, &sites, &contacts, true), 0);
    }
    put(partner, KEDVEZMENY, std::vector<kedvezmeny_rec>{{"AB001", 1, 1, 5.0}, {"CD001", 1, 1, 5.0}});
    ASSERT_EQ(svc.DeletePartnerKapcs("AB001", true), 0);
    // One record of each type is left for CD001, but two of TELEPHELY, because its site and its
    // contact share that type.
    for (int type : {PARTNER, SZLACIM, PARTNERBESOROLAS, TELEPHELY, KEDVEZMENY})
        EXPECT_EQ(countOf(partner, type), type == TELEPHELY ? 2 : 1) << type;
    EXPECT_EQ(countOf(param, dbrec::param::GYUJTOKOD), 1);
    EXPECT_STREQ((all<partner_rec, PARTNER>(partner)[0].partnerkod), "CD001");
    // a code without partner: 0 and nothing changes
    EXPECT_EQ(svc.DeletePartnerKapcs("NINCS", true), 0);
    EXPECT_EQ(countOf(partner, PARTNER), 1);
}

// The mandatory-field headline is the handed-over text, or its key without texts.
TEST_F(PartnerService, CheckMessagesByFormMode) {
    DBWPartner svc(&session);
    ConfigData texts;
    texts.Open(root + "/partner.txr");
    // The stored text has quotes around it while the expected headline has none: reading the value
    // strips them.
    texts.WriteString("msg_mandatory_fields", "\"Kötelező mezők!\""_a);
    const AnsiString eszamlaMsg = "E-számlázáshoz kötelező az e-mail címet megadni!"_a;
    // Marks the cases whose message depends on the text source; the loop puts the current headline
    // in its place.
    const AnsiString mandatory = "<mandatory>";
    // Modes 4 and 8 check the row, mode 2 lets even an empty one pass. The detail names both
    // mandatory fields although one may be filled. With code, name and e-mail all missing, the
    // mandatory message wins over the e-mail one. "-" means the output was left untouched, whereas
    // the e-mail message sets the detail to empty.
    struct Case {
        const char* kod;
        const char* nev;
        bool eszamla;
        const char* email;
        int mode;
        bool ok;
        AnsiString message;
        AnsiString detail;
    } cases[] = {
        {"AB001", "Alfa", false, "", 4, true, "-", "-"},
        {"", "Alfa", false, "", 4, false, mandatory, "Partner kód, Partner név"_a},
        {"AB001", "", false, "", 8, false, mandatory, "Partner kód, Partner név"_a},
        {"", "", true, "", 4 | 8, false, mandatory, "Partner kód, Partner név"_a},
        {"AB001", "Alfa", true, "", 8, false, eszamlaMsg, ""},
        {"AB001", "Alfa", true, "a@b.hu", 4, true, "-", "-"},
        {"", "", true, "", 2, true, "-", "-"},
    };
    for (bool withTexts : {false, true}) {
        svc.messages = withTexts ? &texts : nullptr;
        const AnsiString headline = withTexts ? "Kötelező mezők!"_a : AnsiString("msg_mandatory_fields");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.kod) + "/" + c.nev + " " + std::to_string(c.mode) + (withTexts ? " (texts)" : ""));
            TDBWPartnerCDS ds(nullptr);
            AddRow(ds, Partner(c.kod, c.nev));
            ds.First();
            ds.Edit();
            // E-invoicing and e-mail are set through the dataset because Partner() takes no
            // argument for them.
            ds.eszamla->SetAsBoolean(c.eszamla);
            ds.email->SetAsString(c.email);
            ds.Post();
            AnsiString message = "-", detail = "-";
            EXPECT_EQ(svc.CheckPartner(&ds, message, detail, c.mode), c.ok);
            EXPECT_EQ(message, c.message == mandatory ? headline : c.message);
            EXPECT_EQ(detail, c.detail);
        }
    }
    // The service keeps a plain pointer, and texts, declared later, is destroyed before it.
    // Clearing the pointer keeps it from outliving the object.
    svc.messages = nullptr;
}

// Rows of the import: a partner part and a billing-address part.
class ImportRows : public RecStore {
public:
    ImportRows() : RecStore(PARTNER, sizeof(partner_rec)) {}
    bool receive(const void*, int) override { return true; }
    // Copies from the current row, so the cursor must stand on one; pos is not checked here. Any
    // key other than the partner's is answered with the address, and the caller's buffer must have
    // room for that struct.
    bool fillRecord(void* record, int partKey) override {
        if (partKey == partnerkereses::kPartner) std::memcpy(record, &rows[pos].first, sizeof(partner_rec));
        else std::memcpy(record, &rows[pos].second, sizeof(szlacim_rec));
        return true;
    }
    // The assignment comes before the comparison, so an empty list returns false at once. With two
    // rows, first gives true at 0, next true at 1, then false at 2, and hasRow is false from there
    // on.
    bool first() override { return (pos = 0) < rows.size(); }
    bool next() override { return ++pos < rows.size(); }
    bool hasRow() override { return pos < rows.size(); }
    std::vector<std::pair<partner_rec, szlacim_rec>> rows;
    size_t pos = 0;
};

TEST_F(PartnerService, ImportCreatesOrUpdatesWithCounts) {
    DBWPartner svc(&session);
    ImportRows in;
    in.rows = {{Partner("AB001", "Alfa"), Address("AB001", "Alfa Sz")}, {Partner("CD001", "Cedrus"), Address("", "Cedrus Sz")}};
    // Starting at -1 proves that the import writes both counters, the 0 for updated included.
    int created = -1, updated = -1;
    ASSERT_EQ(svc.ImportPartner(in, false, &created, &updated, true), 0);
    EXPECT_EQ(created, 2);
    EXPECT_EQ(updated, 0);
    EXPECT_EQ(countOf(param, dbrec::param::GYUJTOKOD), 2);
    auto as = all<szlacim_rec, SZLACIM>(partner);
    ASSERT_EQ(as.size(), 2u);
    EXPECT_STREQ(as[1].partnerkod, "CD001") << "an address part without code is the row's partner's";

    ImportRows again;
    again.rows = {{Partner("AB001", "Alfa Uj"), Address("AB001", "Alfa Uj Sz")}, {Partner("EF001", "Eta"), Address("EF001", "")}};
    // This run passes true and meets AB001 again: it is updated, and EF001 is created. The
    // counters start afresh, so created is 1 and not 3.
    ASSERT_EQ(svc.ImportPartner(again, true, &created, &updated, true), 0);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(updated, 1);
    EXPECT_EQ(countOf(partner, PARTNER), 3);
    // The address of EF001 has an empty name but is stored all the same, which makes three.
    EXPECT_EQ(countOf(partner, SZLACIM), 3);
    EXPECT_EQ(countOf(param, dbrec::param::GYUJTOKOD), 3);
    Collect p(PARTNER, sizeof(partner_rec));
    ASSERT_EQ(svc.GetPartner(p, "AB001", true), 0);
    EXPECT_STREQ(p.row<partner_rec>(0).partnernev, "Alfa Uj");
}

// The rebuild must add the two missing keys and cope with the one already there: CD001 appears
// once afterwards, not twice.
TEST_F(PartnerService, NameKeyRebuildMakesEveryPartnerFoundByName) {
    store(Partner("AB001", "Alfa"), false);
    store(Partner("CD001", "Cedrus"), true);
    store(Partner("EF001", "Alma"), false);
    DBWPartner svc(&session);
    SearchRows before;
    ASSERT_EQ(svc.KeresPartner(before, 12011, "", 0, true), 0);
    EXPECT_EQ(before.codes(), std::vector<std::string>{"CD001"});
    ASSERT_EQ(svc.PartnernevStore(), 0);
    SearchRows after;
    ASSERT_EQ(svc.KeresPartner(after, 12011, "", 0, true), 0);
    // The order is by name, Alfa, Alma, Cedrus, which puts EF001 before CD001. A result in code
    // order would mean the name key was not used.
    EXPECT_EQ(after.codes(), (std::vector<std::string>{"AB001", "EF001", "CD001"}));
}

TEST_F(PartnerService, BlankRowAndMovedContactRows) {
    DBWPartner svc(&session);
    TDBWPartnerCDS ds(nullptr);
    ds.CreateDataSet();
    CDSRecStore<partner_rec, PARTNER> rows(&ds);
    // The service delivers one blank row to the receiver, with aktiv already 1 and the code left
    // empty for the user to fill.
    ASSERT_EQ(svc.InitPartner(rows), 0);
    ASSERT_EQ(ds.RecordCount(), 1);
    partner_rec back{};
    ASSERT_TRUE(ds.readRecord(&back, 0));
    EXPECT_EQ(Val(back.aktiv), 1);
    EXPECT_STREQ(back.partnerkod, "");
    EXPECT_EQ(Val(back.bankkod), 0);

    TDBWTelephelyCDS sites(nullptr);
    TDBWUgyintezoCDS contacts(nullptr);
    // Created explicitly because no row is added to it here; the datasets filled through AddRow do
    // not need this.
    contacts.CreateDataSet();
    telephely_rec person = Site("AB001", 2, "Kiss Anna");
    // A contact is a site record with other meanings in its fields: "K" in the postcode marks it
    // as a contact, and the town holds the position, read back below as beosztas.
    SVC_TEXT(person, iranyitoszam, "K");
    SVC_TEXT(person, varos, "vezeto");
    AddRow(sites, Site("AB001", 1, "Iroda"));
    AddRow(sites, person);
    // The handler decides which rows move. The test sets no Filtered flag itself; the move uses
    // the handler and must leave filtering off afterwards.
    sites.OnFilterRecord = [](TDataSet* d, bool& accept) { accept = d->FieldByName("iranyitoszam")->AsString() == "K"; };
    DBWPartner::MoveRows(&contacts, &sites);
    EXPECT_FALSE(sites.Filtered());
    // With the filter off, the count covers every row still in the dataset, so 1 means the contact
    // was really taken out and not just hidden.
    ASSERT_EQ(sites.RecordCount(), 1);
    EXPECT_EQ(sites.telephelynev->AsString(), "Iroda");
    ASSERT_EQ(contacts.RecordCount(), 1);
    EXPECT_EQ(contacts.ugyintezonev->AsString(), "Kiss Anna");
    EXPECT_EQ(contacts.beosztas->AsString(), "vezeto");
    // The move keeps the number 2; renumbering happens at the save.
    EXPECT_EQ(contacts.ugyintezokod->AsInteger(), 2);
}

}  // namespace

namespace {

// Runs without the fixture, so no database is open. AttachSession still reports success on a null
// session; the missing database shows up in the methods themselves as -4.
TEST(PartnerServiceFrame, WithoutASessionEveryMethodFindsNoDatabase) {
    DBWPartner svc(nullptr);
    EXPECT_EQ(svc.GetPartnerDb(), nullptr);
    EXPECT_TRUE(svc.AttachSession());
    Collect c(PARTNER, sizeof(partner_rec));
    TDBWPartnerCDS partners(nullptr);
    AddRow(partners, Partner("AB001", "Alfa"));
    // Left without a value on purpose of the case: the import returns before there is anything to
    // count, and the test does not read them.
    int created, updated;
    EXPECT_EQ(svc.KeresPartner(c, 12006, "", 0, true), -4);
    EXPECT_EQ(svc.ReadPartner(&c, nullptr, nullptr, nullptr, nullptr, "AB001", true), -4);
    EXPECT_EQ(svc.GetPartner(c, "AB001", false), -4);
    EXPECT_EQ(svc.InsertPartnerKapcs(&partners, nullptr, nullptr, nullptr, nullptr, true), -4);
    // Even a null partner dataset gives -4, so the database is checked before the arguments are
    // looked at.
    EXPECT_EQ(svc.InsertPartnerKapcs(nullptr, nullptr, nullptr, nullptr, nullptr, true), -4);
    EXPECT_EQ(svc.UpdatePartnerKapcs(&partners, nullptr, nullptr, nullptr, nullptr, "AB001", false), -4);
    EXPECT_EQ(svc.DeletePartnerKapcs("AB001", true), -4);
    EXPECT_EQ(svc.ImportPartner(c, true, &created, &updated, true), -4);
    EXPECT_EQ(svc.PartnernevStore(), -4);
}

}  // namespace
