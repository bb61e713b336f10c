// The partner-to-invoice copy: the buyer's fields of the invoice header from the partner, the
// billing-address fields from the partner's billing address, each target dataset's edit
// posted only when the copy began it.
#include "moduletest.h"
#include "tervix/db/datasets/partner/partnercds.h"
#include "tervix/db/datasets/partner/szlacimcds.h"
#include "tervix/db/datasets/szamla/szamlafejcds.h"
#include "tervix/services/DBWPartner.h"
#include "tervix/services/QzPartner.h"

namespace {

using namespace svctest;

// The result is filled by position: eleven header fields, then thirteen address fields. Both
// groups are the same pointer type, so a swapped pair still compiles and copies a value into the
// wrong column. The two groups also differ in order: the header has varos before iranyitoszam, the
// address the other way round.
SzamlaPartnerMezok Targets(TDataSet& head, TDataSet* address) {
    auto h = [&](const char* n) { return static_cast<TStringField*>(head.FieldByName(n)); };
    // A null address turns each of its thirteen targets into a null pointer, which is how the test
    // asks for a copy into the header alone.
    auto a = [&](const char* n) { return address ? static_cast<TStringField*>(address->FieldByName(n)) : nullptr; };
    return {h("vevonev"), h("varos"),     h("iranyitoszam"), h("utca"),      h("kerulet"),
            h("kozttipus"), h("hazszam"), h("epulet"),       h("lepcsohaz"), h("emelet"),
            h("ajto"),    a("nev1"),      a("nev2"),         a("iranyitoszam"), a("varos"),
            a("kerulet"), a("utca"),      a("kozttipus"),    a("hazszam"),   a("epulet"),
            a("lepcsohaz"), a("emelet"),  a("ajto"),         a("orszag")};
}

// Each dataset holds one posted blank row and rests in browse state, so the copy has a row to
// write to but must begin the edit itself unless the test has called Edit first.
struct Invoice {
    Invoice() {
        head.CreateDataSet();
        head.Append();
        head.Post();
        address.CreateDataSet();
        address.Append();
        address.Post();
    }
    TDBWSzamlafejCDS head{nullptr};
    TDBWSzamlacimCDS address{nullptr};
};

// City and country differ from those in AnAddress, so a value taken from the wrong source shows up
// in the comparisons.
partner_rec APartner() {
    partner_rec p;
    DBWPartner::NewPartnerRecord(p);
    SVC_TEXT(p, partnerkod, "AB001");
    SVC_TEXT(p, partnernev, "Alfa Kft");
    SVC_TEXT(p, varos, "Szeged");
    SVC_TEXT(p, iranyitoszam, "6720");
    SVC_TEXT(p, utca, "Kossuth");
    SVC_TEXT(p, ajto, "4");
    SVC_TEXT(p, orszag, "Ausztria");
    return p;
}

szlacim_rec AnAddress() {
    szlacim_rec a{};
    SVC_TEXT(a, partnerkod, "AB001");
    SVC_TEXT(a, nev1, "Alfa Szamla");
    SVC_TEXT(a, varos, "Pecs");
    SVC_TEXT(a, orszag, "Magyarorszag");
    return a;
}

TEST(QzPartnerCopy, BuyerAndBillingAddressFromThePartner) {
    QzPartner op(nullptr, 42);
    EXPECT_EQ(op.adat(), 42);
    struct Case {
        bool withPartner, withAddress, headEditing;
    } cases[] = {{true, true, false}, {true, false, false}, {false, false, false}, {true, true, true}};
    // Fresh datasets are built for each case, so no value or edit state carries over. The third
    // case leaves both sources empty: the copy still returns true and the targets read as empty
    // strings.
    for (const Case& c : cases) {
        TDBWPartnerCDS partner(nullptr);
        TDBWSzlacimCDS address(nullptr);
        partner.CreateDataSet();
        address.CreateDataSet();
        if (c.withPartner) AddRow(partner, APartner());
        if (c.withAddress) AddRow(address, AnAddress());
        Invoice inv;
        // An edit opened here belongs to the caller. The copy writes into it and must leave it
        // open, which the state check below tells by dsEdit instead of dsBrowse.
        if (c.headEditing) inv.head.Edit();
        EXPECT_TRUE(op.CopyPartnerToSzamla(&partner, &address, Targets(inv.head, &inv.address)));
        EXPECT_EQ(inv.head.State(), c.headEditing ? dsEdit : dsBrowse);
        EXPECT_EQ(inv.address.State(), dsBrowse);
        EXPECT_EQ(inv.head.FieldByName("vevonev")->AsString(), c.withPartner ? "Alfa Kft" : "");
        EXPECT_EQ(inv.head.FieldByName("varos")->AsString(), c.withPartner ? "Szeged" : "");
        EXPECT_EQ(inv.head.FieldByName("ajto")->AsString(), c.withPartner ? "4" : "");
        EXPECT_EQ(inv.address.nev1->AsString(), c.withAddress ? "Alfa Szamla" : "");
        EXPECT_EQ(inv.address.varos->AsString(), c.withAddress ? "Pecs" : "");
        // the country comes from the billing address only
        EXPECT_EQ(inv.address.orszag->AsString(), c.withAddress ? "Magyarorszag" : "");
    }
    // without a billing-address target the address is not copied
    TDBWPartnerCDS partner(nullptr);
    TDBWSzlacimCDS address(nullptr);
    AddRow(partner, APartner());
    AddRow(address, AnAddress());
    Invoice inv;
    // The source address has a row to give here, so the empty nev1 below comes from the null
    // targets and not from missing data.
    EXPECT_TRUE(op.CopyPartnerToSzamla(&partner, &address, Targets(inv.head, nullptr)));
    EXPECT_EQ(inv.head.FieldByName("vevonev")->AsString(), "Alfa Kft");
    EXPECT_EQ(inv.address.nev1->AsString(), "");
}

}  // namespace
