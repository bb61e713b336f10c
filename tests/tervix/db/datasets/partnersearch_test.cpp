// The partner search view filled from a partner and a system database through the engine: one
// row per partner with its billing address and bank, the computed name, address, e-mail,
// blocked and passive fields, and the partner part written back through the generic writer.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tervix/db/datasets/partner/partnercds.h"
#include "tervix/db/datasets/partner/partnerkeresescds.h"
#include "tervix/db/engine/dbwriters.h"
#include "tervix/db/engine/keymanip.h"
#include "tests/tervix/db/datasets/recordbytes.h"
#include "tests/tervix/db/datasets/stockdb.h"
#include "tests/packedvalue.h"

namespace {

using namespace dbrec::partner;

// Starts from a zeroed record, so each member not set here is 0 or empty. The address parts and
// the e-mail text are the same for each partner, and a test that needs another address overwrites
// them afterwards.
partner_rec Partner(const char* code, const char* name, int bank, int16_t aktiv, int16_t tiltott) {
    partner_rec r{};
    r.rogzitette = 4;
    DS_SET_TEXT(r, partnerkod, code);
    DS_SET_TEXT(r, partnernev, name);
    r.bankkod = bank;
    r.aktiv = aktiv;
    r.tiltott = tiltott;
    DS_SET_TEXT(r, utca, "Nádor"_cp);
    DS_SET_TEXT(r, kozttipus, "utca");
    DS_SET_TEXT(r, hazszam, "12");
    DS_SET_TEXT(r, lepcsohaz, "B");
    // The view shows this text as its email field, and the write-back test expects it to survive
    // an update that changes only the name.
    std::strcpy(r.toltelek, "iroda@kovacs.hu");
    return r;
}

// The view joins the two names with nothing between them and the two address lines with a comma
// and a blank. The expected texts therefore contain "Kovács ésTársa" and, for an empty second
// line, "Fő út 1., ".
szlacim_rec Address(const char* code, const char* n1, const char* n2, const char* c1, const char* c2) {
    szlacim_rec r{};
    DS_SET_TEXT(r, partnerkod, code);
    DS_SET_TEXT(r, nev1, n1);
    DS_SET_TEXT(r, nev2, n2);
    DS_SET_TEXT(r, cim1, c1);
    DS_SET_TEXT(r, cim2, c2);
    DS_SET_TEXT(r, iranyitoszam, "1051");
    DS_SET_TEXT(r, orszag, "HU");
    return r;
}

// SetUp fills the tables but leaves the view open and empty. Each test calls Fill first, and only
// then can Row or FindKey find a partner.
class PartnerSearch : public dstest::ShippedDbTest {
protected:
    PartnerSearch() : ShippedDbTest({"partner", "biltosys"}) {}
    void SetUp() override {
        ShippedDbTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it must be checked
        // here before dbs is indexed.
        if (HasFatalFailure()) return;
        // The indexes follow the order of the names given to the constructor: partner first,
        // biltosys second.
        partners = dbs[0];
        system = dbs[1];
        // Street, type and number are joined with blanks. The street has 25 characters and the
        // blank makes 26, so a cut at 30 leaves only "körú" of the type and drops the number and
        // the full stop.
        partner_rec longStreet = Partner("P0004", "Hosszú"_cp, 0, 1, 0);
        DS_SET_TEXT(longStreet, utca, "Szent István király körút"_cp);
        DS_SET_TEXT(longStreet, kozttipus, "körút"_cp);
        DS_SET_TEXT(longStreet, hazszam, "112/b");
        partner_rec empty = Partner("P0005", "Üres"_cp, 0, 1, 0);
        empty.utca[0] = empty.kozttipus[0] = empty.hazszam[0] = 0;
        // The bank codes cover three cases: 12 exists in the system database, 99 does not, and 0
        // means no bank. Tiltott takes the values 0, 2 and 1 in the first three partners.
        put(partners, PARTNER,
            std::vector<partner_rec>{Partner("P0001", "Kovács Kft."_cp, 12, 1, 0), Partner("P0002", "Blokkolt", 99, 0, 2),
                                     Partner("P0003", "Passzív"_cp, 0, 0, 1), longStreet, empty});
        put(partners, SZLACIM,
            std::vector<szlacim_rec>{Address("P0001", "Kovács és"_cp, "Társa"_cp, "Nádor utca 12."_cp, "IV. em."_cp),
                                     Address("P0002", "Blokkolt", "Bt.", "Fő út 1."_cp, "")});
        bank_rec b{};
        b.bankkod = 12;
        DS_SET_TEXT(b, banknev, "Első Bank Zrt."_cp);
        DS_SET_TEXT(b, varos, "Budapest");
        put(system, 10016, std::vector<bank_rec>{b});
        view.CreateDataSet();
    }

    // The key walk over the partners ends before the first row is joined, because the join gets
    // the same database handle and the walk must not depend on where it leaves the position. A
    // failing assertion leaves only Fill, and the calling test goes on.
    void Fill() {
        std::vector<partner_rec> found;
        partner_rec r;
        // Any status other than 0 ends the loop, an error as well as the end of the key. The row
        // count of 5 in the join test shows whether the walk was complete.
        for (int s = partners->keyFirst(K_PARTNER_PARTNERKOD); s == 0; s = partners->keyNext(K_PARTNER_PARTNERKOD)) {
            ASSERT_EQ(partners->recRead(r), 0);
            found.push_back(r);
        }
        CDSRecStore<partner_rec, PARTNER> store(&view);
        for (const partner_rec& p : found) ASSERT_EQ(ReadPartnerKeresesRow(partners, system, store, p), 0);
    }

    // Moves the view to the partner and returns the named fields as text, with "(null)" for a null
    // field. The lookup uses EXPECT because ASSERT cannot be used in a function that returns a
    // value, so after a miss the fields are still read from the current row.
    std::map<std::string, std::string> Row(const char* code, std::initializer_list<const char*> fields) {
        std::map<std::string, std::string> out;
        EXPECT_TRUE(view.FindKey({Variant(AnsiString(code))})) << code;
        for (const char* f : fields) out[f] = dstest::FieldText(view.FieldByName(f));
        return out;
    }

    // Copied from dbs and not released by this class.
    RDMDb* partners = nullptr;
    RDMDb* system = nullptr;
    TDBWPartnerKeresesCDS view{nullptr};
};

TEST_F(PartnerSearch, RowsJoinPartnerAddressAndBank) {
    Fill();
    EXPECT_EQ(view.RecordCount(), 5);
    EXPECT_EQ(view.FieldCount(), 57);
    EXPECT_EQ(view.FindField("lepcsohaz"), nullptr) << "the staircase is not part of the search row";
    using M = std::map<std::string, std::string>;
    const auto fields = {"partnernev", "szlacimnev", "szlacimcim", "szlacim_orszag", "email",   "tiltva",
                         "passziv",    "cim",        "banknev",    "bank_varos",     "bank_bankkod"};
    // The values of cim come from the partner record and those of szlacimcim from the billing
    // address, so both sources are seen side by side.
    EXPECT_EQ(Row("P0001", fields),
              (M{{"partnernev", "Kovács Kft."_cp}, {"szlacimnev", "Kovács ésTársa"_cp},
                 {"szlacimcim", "Nádor utca 12., IV. em."_cp}, {"szlacim_orszag", "HU"}, {"email", "iroda@kovacs.hu"},
                 {"tiltva", "False"}, {"passziv", "False"}, {"cim", "Nádor utca 12."_cp},
                 {"banknev", "Első Bank Zrt."_cp}, {"bank_varos", "Budapest"}, {"bank_bankkod", "12"}}));
    // a bank code the system database lacks and an empty second address line
    EXPECT_EQ(Row("P0002", {"tiltva", "passziv", "szlacimcim", "banknev", "tiltott"}),
              (M{{"tiltva", "True"}, {"passziv", "True"}, {"szlacimcim", "Fő út 1., "_cp}, {"banknev", "(null)"},
                 {"tiltott", "2"}}));
    // no billing address and bank code 0: those fields stay empty
    EXPECT_EQ(Row("P0003", {"tiltva", "szlacimnev", "szlacimcim", "nev1", "bank_bankkod"}),
              (M{{"tiltva", "True"}, {"szlacimnev", "(null)"}, {"szlacimcim", "(null)"}, {"nev1", "(null)"},
                 {"bank_bankkod", "(null)"}}));
    // the street address is cut at 30 characters; an empty one is two blanks and a full stop
    EXPECT_EQ(Row("P0004", {"cim"}), (M{{"cim", "Szent István király körút körú"_cp}}));
    EXPECT_EQ(Row("P0005", {"cim"}), (M{{"cim", "  ."}}));
}

// The search row and the partner dataset agree on the blocked state, and a partner blocked
// with tiltott 2 is stored blocked again.
TEST_F(PartnerSearch, BlockedStateAgreesWithThePartnerDataset) {
    Fill();
    // This dataset is loaded by its own select from the database and not from the view, so the
    // comparison below sets two separate ways of computing the flags against each other.
    TDBWPartnerCDS partner(nullptr);
    partner.CreateDataSet();
    CDSRecStore<partner_rec, PARTNER> into(&partner);
    // Seven bytes, the size given to ByteStructManipS. A code such as "P0001" takes five and its
    // NUL one, and the zeroed key leaves the last byte 0.
    struct Code {
        char text[7];
    };
    for (const char* code : {"P0001", "P0002", "P0003"}) {
        // Without this the rows of earlier passes would stay, and the fields read below could
        // belong to another partner.
        partner.EmptyDataSet();
        Code key{};
        std::strcpy(key.text, code);
        TypedSingleRecSelector<Code, PARTNER, K_PARTNER_PARTNERKOD, ByteStructManipS<7>> sel(key);
        ASSERT_EQ(SingleRecSelector::select(sel, into, false, partners), 0);
        ASSERT_TRUE(view.FindKey({Variant(AnsiString(code))}));
        EXPECT_EQ(partner.tiltva->AsBoolean(), view.tiltva->AsBoolean()) << code;
        EXPECT_EQ(partner.passziv->AsBoolean(), view.passziv->AsBoolean()) << code;

        // the partner part written back through the generic writer keeps the state
        partner.Edit();
        partner.partnernev->SetAsString("Új név"_a);
        partner.Post();
        CDSRecStore<partner_rec, PARTNER> source(&partner);
        ASSERT_EQ(update_rec(sel, source, true, nullptr, partners), 0);
        partner_rec stored{};
        ASSERT_EQ(partners->findRead(K_PARTNER_PARTNERKOD, key.text, &stored), 0);
        // The boolean tiltva is true for both 1 and 2, so only the raw number shows whether P0002
        // kept its 2 or was flattened to 1.
        EXPECT_EQ(Val(stored.tiltott), std::string(code) == "P0001" ? 0 : std::string(code) == "P0002" ? 2 : 1) << code;
        EXPECT_STREQ(stored.partnernev, "Új név"_cp);
        EXPECT_STREQ(stored.toltelek, "iroda@kovacs.hu");
    }
}

}  // namespace
