// The fields the invoice datasets derive from reused members, and what writing a row puts
// back: the header's printed marker, cancellation flags, accounting date and final-invoice key;
// the pad's settings in its audit members, its bit sets and its packed key; the item's filler
// text; the company's SWIFT code; the print modes' effect bits and base type; the stores and
// row operations that fill them.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <string>

#include "platform/sys/literal.h"
#include "recordbytes.h"
#include "testdatasets.h"
#include "tervix/db/datasets/biltosys/devizacds.h"
#include "tervix/db/datasets/param/arformacds.h"
#include "tervix/db/datasets/param/fizetesimodcds.h"
#include "tervix/db/datasets/szamla/nyomtatasimodcds.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/szamla/szamlafejcds.h"
#include "tervix/db/datasets/szamla/szamlatetelcds.h"
#include "tests/packedvalue.h"
#include "tests/casename.h"

using namespace dstest;

namespace {

// ---- invoice header ----

struct HeaderCase {
    // The raw members of the stored record. In sztornirozva bit 0 means invalidated and bit 1
    // final-invoiced. at261 goes into arformakod, which holds either a price form code or an
    // accounting date as yyyymmdd.
    int16_t nyomtatva, sztornirozva;
    int32_t at261;
    // shown
    bool nyomtatott, ervenytelenitve, vegszamlazva;
    const char* szamvitelitelj;
    // set in the row before writing (-1: as shown)
    int setNyomtatott, setErvenytelenitve, setVegszamlazva;
    // stored
    int16_t nyomtatvaOut, sztornirozvaOut;
    int32_t at261Out;
};

// Each case makes one round trip: a raw record in, the derived fields checked, some of them
// changed, and the record read out again.
class HeaderFlags : public ::testing::TestWithParam<HeaderCase> {};

// A negative value leaves the field untouched, which is different from setting it to false.
void SetFlag(TBooleanField* f, int v) {
    if (v >= 0) f->SetAsBoolean(v != 0);
}

TEST_P(HeaderFlags, ReadAndWritten) {
    const HeaderCase& c = GetParam();
    TDBWSzamlafejCDS ds(nullptr);
    ds.CreateDataSet();
    auto r = Zeroed<szamlafej_rec>();
    r.nyomtatva = c.nyomtatva;
    r.sztornirozva = c.sztornirozva;
    r.arformakod = c.at261;
    AppendRecord(ds, r);
    EXPECT_EQ(ds.nyomtatott->AsBoolean(), c.nyomtatott);
    EXPECT_EQ(ds.ervenytelenitve->AsBoolean(), c.ervenytelenitve);
    EXPECT_EQ(ds.vegszamlazva->AsBoolean(), c.vegszamlazva);
    EXPECT_EQ(FieldText(ds.szamvitelitelj), c.szamvitelitelj);
    ds.Edit();
    SetFlag(ds.nyomtatott, c.setNyomtatott);
    SetFlag(ds.ervenytelenitve, c.setErvenytelenitve);
    SetFlag(ds.vegszamlazva, c.setVegszamlazva);
    ds.Post();
    auto out = Store(ds);
    // ASSERT rather than EXPECT, as the optional is dereferenced right below.
    ASSERT_TRUE(out);
    EXPECT_EQ(Val(out->nyomtatva), c.nyomtatvaOut);
    EXPECT_EQ(Val(out->sztornirozva), c.sztornirozvaOut);
    EXPECT_EQ(Val(out->arformakod), c.at261Out);
}

// Traced for sztornirozva: 3 shows both flags, and writing it back stores 1, so invalidation wins
// over final-invoiced. 6 is bits 1 and 2; bit 2 is dropped and 2 is stored. Dates are tested
// around their limits: 19700101 is kept, 19691231 and 30000101 are not, and 20260230 fails because
// February has no such day.
INSTANTIATE_TEST_SUITE_P(
    Szamlafej, HeaderFlags,
    ::testing::Values(
        // a printed marker stays while printed, clears when not, becomes 1 when newly printed
        HeaderCase{3, 0, 20261214, true, false, false, "2026.12.14", -1, -1, -1, 3, 0, 20261214},
        HeaderCase{3, 0, 20261214, true, false, false, "2026.12.14", 0, -1, -1, 0, 0, 20261214},
        HeaderCase{0, 0, 20261214, false, false, false, "2026.12.14", 1, -1, -1, 1, 0, 20261214},
        // both flags set store 1, which reads back as invalidated only
        HeaderCase{0, 0, 0, false, false, false, "(null)", -1, 1, 1, 0, 1, 0},
        HeaderCase{0, 3, 0, false, true, true, "(null)", -1, -1, -1, 0, 1, 0},
        HeaderCase{0, 6, 0, false, false, true, "(null)", -1, -1, -1, 0, 2, 0},
        // bits above bit 1 are no flags
        HeaderCase{0, 4, 0, false, false, false, "(null)", -1, -1, -1, 0, 0, 0},
        // no accounting date: a price form code, a date before 1970, past 3000 or impossible;
        // an empty date is stored as 0
        HeaderCase{0, 0, 5, false, false, false, "(null)", -1, -1, -1, 0, 0, 0},
        HeaderCase{0, 0, 19691231, false, false, false, "(null)", -1, -1, -1, 0, 0, 0},
        HeaderCase{0, 0, 30000101, false, false, false, "(null)", -1, -1, -1, 0, 0, 0},
        HeaderCase{0, 0, 20260230, false, false, false, "(null)", -1, -1, -1, 0, 0, 0},
        HeaderCase{0, 0, 19700101, false, false, false, "1970.01.01", -1, -1, -1, 0, 0, 19700101}),
    [](const auto& info) {
        const auto& p = info.param;
        // Several cases start from the same raw values and differ only in what is set, so the
        // index is needed to keep the names unique.
        return casename::Make(info.index, p.nyomtatva, p.sztornirozva, p.at261);
    });

// Four members serve two fields each: arformakod and szamvitelitelj, gyujtoperiodus and vegjelleg,
// ismetles and vegallomany, ismtetelszam and vegtetelszam. When a row is written, the second field
// of each pair decides and a value put into the first is ignored.
TEST(HeaderMembers, DerivedFieldsWinOverTheMembersTheyLiveIn) {
    TDBWSzamlafejCDS ds(nullptr);
    ds.CreateDataSet();
    auto r = Zeroed<szamlafej_rec>();
    r.arformakod = 20261201;
    r.gyujtoperiodus = -2;  // signed shorts
    r.ismetles = 300;
    r.ismtetelszam = 123456;
    AppendRecord(ds, r);
    EXPECT_EQ(ds.vegjelleg->AsInteger(), -2);
    EXPECT_EQ(ds.vegallomany->AsInteger(), 300);
    EXPECT_EQ(ds.vegtetelszam->AsInteger(), 123456);
    ds.Edit();
    // These four must all be lost. The 3 would otherwise replace the cleared date, and the nines
    // would replace the final-invoice key.
    ds.arformakod->SetAsInteger(3);
    ds.gyujtoperiodus->SetAsInteger(9);
    ds.ismetles->SetAsInteger(9);
    ds.ismtetelszam->SetAsInteger(9);
    ds.vegallomany->SetAsInteger(12);
    ds.szamvitelitelj->Clear();
    ds.Post();
    auto out = Store(ds);
    ASSERT_TRUE(out);
    EXPECT_EQ(Val(out->arformakod), 0) << "an empty accounting date is 0, never 18991230";
    EXPECT_EQ(Val(out->gyujtoperiodus), -2);
    EXPECT_EQ(Val(out->ismetles), 12);
    EXPECT_EQ(Val(out->ismtetelszam), 123456);
    // a final-invoice pad code that a short cannot hold is refused, not wrapped
    ds.Edit();
    // The member is a 16-bit short with a maximum of 32767. A wrapped 40000 would be -25536 and
    // point to another pad, so no record is produced at all.
    ds.vegallomany->SetAsInteger(40000);
    ds.Post();
    EXPECT_FALSE(Store(ds));
    // no current row: nothing
    TDBWSzamlafejCDS empty(nullptr);
    empty.CreateDataSet();
    EXPECT_FALSE(empty.readRecord(&r, 0));
}

TEST(HeaderRows, SearchStorePackedKeyTypeNamesAndOpenAmounts) {
    TDBWSzamlafejCDS ds(nullptr);
    ds.CreateDataSet();
    SzamlafejKeresesStore store(&ds);
    const struct {
        int kind, code, serial, type, payment;
        double value, paid;
    } rows[] = {{1, 5, 1, 4, 1, 1270, 0}, {1, 5, 2, 0, 2, 500, 600}, {2, 17, 1, 9, 3, 100, 40}};
    // The tag passed to receive tells the record type: 0 adds a header row, 1 puts the paid
    // amounts into the row just added. The paid record therefore has to follow its own header.
    // Each call must leave the dataset posted.
    for (const auto& row : rows) {
        auto r = Zeroed<szamlafej_rec>();
        r.allomanyjelleg = row.kind;
        r.allomanykod = row.code;
        r.tetelszam = row.serial;
        r.nyomtatasmodkod = row.type;
        r.fizmodkod = row.payment;
        r.ertek = row.value;
        ASSERT_TRUE(store.receive(&r, 0));
        SzamlafejFizetve paid{row.paid, row.paid / 400};
        ASSERT_TRUE(store.receive(&paid, 1));
        EXPECT_EQ(ds.State(), dsBrowse);
    }
    // An unknown tag is refused and adds no row, which the count below confirms.
    EXPECT_FALSE(store.receive(&rows[0], 7));
    ASSERT_EQ(ds.RecordCount(), 3);

    TDBWNyomtatasimodCDS types(nullptr);
    types.CreateDataSet();
    auto t = Zeroed<nyomtatasimod_rec>();
    t.nyomtatasimodkod = 4;
    DS_SET_TEXT(t, nev, "Számla"_cp);
    AppendRecord(types, t);
    t.nyomtatasimodkod = 8;
    // A second type, added only so that the types stand on a row the fill has to return to.
    AppendRecord(types, t);  // the types' row: 8

    TDBWFizetesimodCDS methods(nullptr);
    // For payment methods rogzitesido carries the method's type. Method 3, used by the last header
    // row, is left out on purpose.
    methods.CreateDataSet();
    auto m = Zeroed<fizetesimod_rec>();
    m.fizetesimodkod = 1;
    m.rogzitesido = 1;  // type 1: paid at once
    AppendRecord(methods, m);
    m.fizetesimodkod = 2;
    m.rogzitesido = 2;
    AppendRecord(methods, m);

    // Stands on the middle row, so that both a walk ending on the last row and one stopping on the
    // first would be noticed.
    ds.FindKey({Variant(1), Variant(5), Variant(2)});
    SyncSzamlafejAllomanyAzon(&ds, 2);
    TStringField* name = ds.szamlaszam;  // any text field as the target
    FillSzamlatipusNev(&ds, name, &types, 0);
    FillFizetesimodAdatok(&ds, ds.nettoertek, &methods, 0);
    EXPECT_EQ(ds.tetelszam->AsInteger(), 2) << "the walk returns to its row";
    EXPECT_EQ(types.nyomtatasimodkod->AsInteger(), 8) << "the types return to their row";
    const struct {
        const char* id;
        const char* type;
        const char* open;
        const char* paid;
    } want[] = {{"10005", "Számla"_cp, "0", "0"}, {"10005", "(null)", "-100", "600"}, {"20017", "???", "60", "40"}};
    ds.First();
    for (const auto& w : want) {
        EXPECT_EQ(FieldText(ds.allomany_id), w.id);
        EXPECT_EQ(FieldText(name), w.type);
        EXPECT_EQ(FieldText(ds.nettoertek), w.open);
        EXPECT_EQ(FieldText(ds.fizetve), w.paid);
        ds.Next();
    }
    // without payment methods every row shows what is still open, also an overpayment
    FillFizetesimodAdatok(&ds, ds.afaertek, nullptr, 0);
    ds.First();
    // Without the methods nobody knows that row 1 was paid at once, so its whole 1270 is open.
    EXPECT_EQ(FieldText(ds.afaertek), "1270");
}

// ---- invoice pad ----

struct PadCase {
    // Raw values of rogzitette, rogzitesdatum, rogzitesido and azonnalnyomtat. The first three
    // hold either audit data or the settings szamlaszamforma, arforma and bank; the fourth holds
    // the type with the currency flag in bit 0.
    int32_t at0, at4, at8;
    int16_t at97;
    int setTombtipus;  // -1: as read
    int setDevizas;
    // shown
    int szamlaszamforma, arforma, bank, tombtipus;
    bool devizas;
    // stored
    int32_t at0Out, at4Out, at8Out;
    int16_t at97Out;
};

class PadSettings : public ::testing::TestWithParam<PadCase> {};

TEST_P(PadSettings, AuditMembersAndType) {
    const PadCase& c = GetParam();
    TDBWSzamlaallomanyCDS ds(nullptr);
    ds.CreateDataSet();
    auto r = Zeroed<szamlaallomany_rec>();
    r.rogzitette = c.at0;
    r.rogzitesdatum = c.at4;
    r.rogzitesido = c.at8;
    r.azonnalnyomtat = c.at97;
    AppendRecord(ds, r);
    EXPECT_EQ(ds.szamlaszamforma->AsInteger(), c.szamlaszamforma);
    EXPECT_EQ(ds.arforma->AsInteger(), c.arforma);
    EXPECT_EQ(ds.bank->AsInteger(), c.bank);
    EXPECT_EQ(ds.tombtipus->AsInteger(), c.tombtipus);
    EXPECT_EQ(ds.devizas->AsBoolean(), c.devizas);
    ds.Edit();
    if (c.setTombtipus >= 0) ds.tombtipus->SetAsInteger(c.setTombtipus);
    if (c.setDevizas >= 0) ds.devizas->SetAsBoolean(c.setDevizas != 0);
    // whatever the audit fields hold, the settings are written
    ds.audit.rogzitette->SetAsInteger(777);
    ds.audit.rogzitesido->SetAsInteger(103000);
    ds.Post();
    auto out = Store(ds);
    ASSERT_TRUE(out);
    EXPECT_EQ(Val(out->rogzitette), c.at0Out);
    EXPECT_EQ(Val(out->rogzitesdatum), c.at4Out);
    EXPECT_EQ(Val(out->rogzitesido), c.at8Out);
    EXPECT_EQ(Val(out->azonnalnyomtat), c.at97Out);
}

// A setting is accepted from 0 to 1000: 1000 is kept, 1001 and -1 read as 0, and so do a date or a
// time. The type traced: 7 splits into type 6 and currency true, and -3 into -4 and true, which
// join to the same numbers again. A typed 5 without currency loses bit 0 and is stored as 4; with
// currency it is 5.
INSTANTIATE_TEST_SUITE_P(
    Szamlaallomany, PadSettings,
    ::testing::Values(
        PadCase{12, 3, 117, 4, -1, -1, 12, 3, 117, 4, false, 12, 3, 117, 4},
        // audit values (a user, a date, a time) are no settings
        PadCase{1001, 20261216, 103000, 0, -1, -1, 0, 0, 0, 0, false, 0, 0, 0, 0},
        PadCase{-1, 1000, 0, 0, -1, -1, 0, 1000, 0, 0, false, 0, 1000, 0, 0},
        // the type without bit 0, the currency flag in it; a negative type keeps its bits
        PadCase{0, 0, 0, 7, -1, -1, 0, 0, 0, 6, true, 0, 0, 0, 7},
        PadCase{0, 0, 0, -3, -1, -1, 0, 0, 0, -4, true, 0, 0, 0, -3},
        // an odd type typed into the row does not turn the pad into a currency pad
        PadCase{0, 0, 0, 0, 5, 0, 0, 0, 0, 0, false, 0, 0, 0, 4},
        PadCase{0, 0, 0, 0, 5, 1, 0, 0, 0, 0, false, 0, 0, 0, 5}),
    [](const auto& info) {
        const auto& p = info.param;
        return casename::Make(info.index, p.at0, p.at4, p.at8, p.at97);
    });

TEST(PadCodes, CurrencyAndPeriodInFourBytes) {
    TDBWSzamlaallomanyCDS ds(nullptr);
    ds.CreateDataSet();
    const struct {
        const char* devizanem;  // "" leaves the field empty
        const char* idoszak;
        // Built with an explicit length, as a plain literal would end at the first zero byte and
        // the padding could not be compared.
        std::string at20, at16;
        const char* devizanemBack;
        const char* idoszakBack;
    } cases[] = {{"EUR", "2026", std::string("EUR\0", 4), "2026", "EUR", "2026"},
                 {"HUFX", "", "HUFX", std::string(4, '\0'), "HUFX", "(null)"},
                 {"", "Q1", std::string(4, '\0'), std::string("Q1\0\0", 4), "(null)", "Q1"}};
    for (const auto& c : cases) {
        ds.Append();
        if (*c.devizanem) ds.devizanem->SetAsString(c.devizanem);
        if (*c.idoszak) ds.idoszak->SetAsString(c.idoszak);
        ds.allomanykod->SetAsInteger(ds.RecordCount());
        ds.Post();
        auto out = Store(ds);
        ASSERT_TRUE(out);
        // modositasido and modositasdatum are integers in the record but carry text here, so they
        // are compared byte by byte.
        EXPECT_EQ(Hex(&out->modositasido, 4), Hex(c.at20.data(), 4)) << c.devizanem;
        EXPECT_EQ(Hex(&out->modositasdatum, 4), Hex(c.at16.data(), 4)) << c.idoszak;
        ds.Edit();
        // The stored record is written into the row it came from, which completes the round trip.
        // An empty member must come back as null, not as an empty text.
        ds.writeRecord(&*out, 0);
        ds.Post();
        EXPECT_EQ(FieldText(ds.devizanem), c.devizanemBack);
        EXPECT_EQ(FieldText(ds.idoszak), c.idoszakBack);
    }
    // a bank code that would read back as 0 is refused
    ds.Edit();
    // 1000 is the largest code that reads back as a setting, so 1001 would be lost silently. Store
    // returns no record instead.
    ds.bank->SetAsInteger(1001);
    ds.Post();
    EXPECT_FALSE(Store(ds));
}

TEST(PadCodes, FlagsOfBothBitSets) {
    TDBWSzamlaallomanyCDS ds(nullptr);
    ds.CreateDataSet();
    // The position in the array is the bit number, so the order of both lists has to match the
    // order of the bits.
    TBooleanField* const bits105[] = {ds.folyoszamlas, ds.folyamatostelj, ds.eszamla, ds.devizaafas,
                                      ds.osszesitendo, ds.azonnalinyomtatas, ds.raktarikonyveles, ds.kiegyenlites,
                                      ds.zarolt, ds.blokknyomtatas};
    TBooleanField* const bits101[] = {ds.kerekadoalap, ds.kerekafa, ds.kerekvegosszeg};
    for (int bit = 0; bit < 10; ++bit) {
        auto r = Zeroed<szamlaallomany_rec>();
        r.allomanykod = bit;
        // Adds bits 10 to 14, which belong to no field. They must neither show up in a flag nor
        // survive the write below. Bit 15 is left out, so the short stays positive.
        r.folyoszamlara = static_cast<int16_t>((1 << bit) | 0x7C00);  // bits above 9 are no flags
        r.kerekertek = static_cast<int16_t>((1 << (bit % 3)) | 0x0100);
        AppendRecord(ds, r);
        for (int i = 0; i < 10; ++i) EXPECT_EQ(bits105[i]->AsBoolean(), i == bit) << bit << " " << i;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(bits101[i]->AsBoolean(), i == bit % 3) << bit << " " << i;
        auto out = Store(ds);
        ASSERT_TRUE(out);
        EXPECT_EQ(Val(out->folyoszamlara), 1 << bit);
        EXPECT_EQ(Val(out->kerekertek), 1 << (bit % 3));
        EXPECT_EQ(ds.id->AsInteger(), bit + 1) << "the row number when read";
    }
}

// The packed key is kind x 10000 + code, so 3 and 12 give 30012. The code therefore has to stay
// between 0 and 9999. 9999 with kind 0 is the highest code tested, and 640000 a key whose code is
// 0.
TEST(PadKeys, PackedKeysAndRefusedCodes) {
    const struct {
        int kind, code, packed;
    } cases[] = {{1, 5, 10005}, {3, 12, 30012}, {0, 9999, 9999}, {64, 0, 640000}, {2, 17, 20017}};
    for (const auto& c : cases) {
        EXPECT_EQ(PackAllomanyAzon(c.kind, c.code), c.packed);
        int kind = -1, code = -1;
        SplitAllomanyAzon(c.packed, kind, code);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(code, c.code);
        int packed = 0;
        kind = c.kind;
        code = c.code;
        // Mode 2 packs kind and code into the first argument, mode 0 splits it back into them.
        // Both return the packed value. The variables are set again before each call, as the
        // function takes them by reference.
        EXPECT_EQ(ConvertAllomanyAzon(&packed, kind, code, 2), c.packed);
        EXPECT_EQ(packed, c.packed);
        kind = code = -1;
        EXPECT_EQ(ConvertAllomanyAzon(&packed, kind, code, 0), c.packed);
        EXPECT_EQ(kind * 10000 + code, c.packed);
    }
    int kind = 3, code = 3;
    // With no packed value to read, the result is 0 and the kind is reset, so the caller does not
    // go on with the old 3.
    EXPECT_EQ(ConvertAllomanyAzon(nullptr, kind, code, 1), 0);
    // 3 x 10000 + 12345 and 4 x 10000 + 2345 are both 42345, so splitting could not tell the two
    // pads apart. Such codes throw instead of being packed.
    EXPECT_EQ(kind, 0);
    // a code of 10000 or more would share its packed key with another pad (3, 12345 and 4, 2345)
    for (int bad : {10000, 12345, -1}) EXPECT_THROW(PackAllomanyAzon(3, bad), ERecordValueError) << bad;

    TDBWSzamlaallomanyCDS ds(nullptr);
    ds.CreateDataSet();
    // On a dataset without rows the call simply returns.
    SyncSzamlaallomanyAzon(&ds, 2);  // empty: nothing
    for (auto [k, c] : {std::pair{2, 17}, std::pair{1, 5}}) {
        ds.Append();
        ds.allomanyjelleg->SetAsInteger(k);
        ds.allomanykod->SetAsInteger(c);
        ds.Post();
    }
    SyncSzamlaallomanyAzon(&ds, 2);
    // Unlike the header's version, this walk does not go back to its starting row but ends after
    // the last one.
    EXPECT_TRUE(ds.Eof());
    ds.First();
    // The pad 1, 5 was added second but comes first, as the rows are ordered by kind and code.
    EXPECT_EQ(ds.id->AsInteger(), 10005);
    ds.Edit();
    // Mode 0 works the other way round: the typed id 40321 is split into kind 4 and code 321, and
    // the row is then found under its new key.
    ds.id->SetAsInteger(40321);
    ds.Post();
    SyncSzamlaallomanyAzon(&ds, 0);
    ASSERT_TRUE(ds.FindKey({Variant(4), Variant(321)}));
    // a pad whose code cannot be packed stops the walk before its row is touched
    ds.Edit();
    ds.allomanykod->SetAsInteger(10000);
    ds.Post();
    EXPECT_THROW(SyncSzamlaallomanyAzon(&ds, 2), ERecordValueError);
    // The exception must not leave the dataset in edit state, or the caller's next move would post
    // a half-changed row.
    EXPECT_EQ(ds.State(), dsBrowse);
}

TEST(PadLookups, RoundingCurrencyAndBankAccount) {
    TDBWSzamlaallomanyCDS pads(nullptr);
    pads.CreateDataSet();
    SzamlaallomanyCDSStore store(&pads);
    auto p = Zeroed<szamlaallomany_rec>();
    p.allomanyjelleg = 4;
    p.allomanykod = 2;
    // Bit 1 alone, so of the three rounding flags only the VAT's is set.
    p.kerekertek = 2;  // the VAT rounded to whole units
    // Type 0 with bit 0 set, which marks the pad as a currency pad. The currency code itself goes
    // into modositasido; its fourth byte is still 0 from Zeroed.
    p.azonnalnyomtat = 1;
    std::memcpy(&p.modositasido, "JPY", 3);
    ASSERT_TRUE(store.receive(&p, 0));
    auto address = Zeroed<szamlacim_rec>();
    DS_SET_TEXT(address, nev1, "11773016-01234567-00000000");
    // The address record goes to the pad received just before it, and its nev1 becomes that pad's
    // bank account number. The order of the two calls matters, because the address is filled in
    // without a pad key here.
    ASSERT_TRUE(store.receive(&address, dbrec::szamla::SZAMLACIM));
    EXPECT_FALSE(store.receive(&address, 10016));
    p.allomanyjelleg = 1;
    p.allomanykod = 5;
    // All three rounding bits, no currency flag and no code: the opposite of the first pad. The
    // record is reused, so each member that differs has to be set again.
    p.kerekertek = 7;
    p.azonnalnyomtat = 0;
    p.modositasido = 0;
    ASSERT_TRUE(store.receive(&p, 0));
    ASSERT_EQ(pads.RecordCount(), 2);
    ASSERT_TRUE(pads.FindKey({Variant(4), Variant(2)}));
    EXPECT_EQ(FieldText(pads.bankszamla), "11773016-01234567-00000000");

    SzamlatombKerekites k(&pads);
    LoadSzamlatombFlags(k, 4, 2);
    // The loaded values are decimals: 2 where the flag is off, 0 where it is set. Pad 4, 2 rounds
    // only the VAT to whole units, which gives 2, 0, 2. A pad that does not exist gives 0 for all
    // three.
    EXPECT_EQ((std::array<int, 3>{k.adoalap, k.afa, k.vegosszeg}), (std::array<int, 3>{2, 0, 2}));
    LoadSzamlatombFlags(k, 1, 5);
    EXPECT_EQ((std::array<int, 3>{k.adoalap, k.afa, k.vegosszeg}), (std::array<int, 3>{0, 0, 0}));
    LoadSzamlatombFlags(k, 9, 9);
    EXPECT_EQ((std::array<int, 3>{k.adoalap, k.afa, k.vegosszeg}), (std::array<int, 3>{0, 0, 0}));

    TDBWDevizaCDS currencies(nullptr);
    currencies.CreateDataSet();
    auto cur = Zeroed<deviza_rec>();
    DS_SET_TEXT(cur, mnbkod, "JPY");
    cur.valtasiegyseg = 100;
    AppendRecord(currencies, cur);
    SzamlatombDeviza d(&pads, &currencies);
    // Goes from the pad to its currency code and from there to the row with that mnbkod, which
    // supplies the exchange unit of 100. A pad without currency gets an empty code and the unit 1,
    // so dividing by the unit stays harmless.
    LoadSzamlatombDeviza(d, 4, 2);
    EXPECT_TRUE(d.devizas);
    EXPECT_EQ(d.devizanem, "JPY");
    EXPECT_EQ(d.valtasiegyseg, 100);
    LoadSzamlatombDeviza(d, 1, 5);
    EXPECT_FALSE(d.devizas);
    EXPECT_EQ(d.devizanem, "");
    EXPECT_EQ(d.valtasiegyseg, 1);
    // Loads the currency pad again, so that the failed lookup next has real values to reset.
    LoadSzamlatombDeviza(d, 4, 2);
    LoadSzamlatombDeviza(d, 8, 1);  // no such pad
    EXPECT_FALSE(d.devizas);
    EXPECT_EQ(d.valtasiegyseg, 1);
}

// ---- item filler ----

struct FillerCase {
    // The text is "afatipus;arforma;devnem". Parts missing at the end read as 0 or as an empty
    // code.
    std::string text;
    int afatipus, arforma;
    const char* devnem;
};

class ItemFiller : public ::testing::TestWithParam<FillerCase> {};

TEST_P(ItemFiller, TextToFields) {
    const FillerCase& c = GetParam();
    // Twelve zero bytes, like the member in the record. A text of exactly twelve characters leaves
    // no zero at the end, so the parser has to go by the length it is given.
    unsigned char filler[12] = {};
    std::memcpy(filler, c.text.data(), std::min<size_t>(c.text.size(), 12));
    TetelToltelek v = ParseTetelToltelek(filler, 12);
    EXPECT_EQ(v.afatipus, c.afatipus) << c.text;
    EXPECT_EQ(v.arforma, c.arforma) << c.text;
    EXPECT_EQ(v.devnem, c.devnem) << c.text;
}

// "1;2;ABCDEFG" keeps three characters of the currency code. 12345678901 is too large for an int
// and stops at 2147483647 instead of overflowing.
INSTANTIATE_TEST_SUITE_P(Toltelek, ItemFiller,
                         ::testing::Values(FillerCase{"27;1;EUR", 27, 1, "EUR"}, FillerCase{"5;0;X", 5, 0, "X"},
                                           FillerCase{"", 0, 0, ""}, FillerCase{"18", 18, 0, ""},
                                           FillerCase{"27;3", 27, 3, ""}, FillerCase{"27;3;;", 27, 3, ""},
                                           FillerCase{"1;2;ABCDEFG", 1, 2, "ABC"},
                                           FillerCase{"12345678901;", 2147483647, 0, ""}),
    [](const auto& info) {
        const auto& p = info.param;
        return casename::Make(info.index, p.text, p.afatipus, p.arforma);
    });

// The opposite direction: the fields are joined with semicolons, must leave room for a closing
// zero, and the rest is filled with zeros. "123;456;HUF" has 11 characters and just fits; with
// 1234 it has 12 and the record is refused instead of being cut.
TEST(ItemFiller, FieldsToTwelveBytes) {
    TDBWSzamlatetelCDS ds(nullptr);
    ds.CreateDataSet();
    const struct {
        int afatipus, arforma;
        const char* devnem;
        std::string bytes;  // empty: refused
    } cases[] = {{27, 1, "EUR", std::string("27;1;EUR\0\0\0\0", 12)},
                 {5, 0, "X", std::string("5;0;X\0\0\0\0\0\0\0", 12)},
                 {0, 0, "", std::string("0;0;\0\0\0\0\0\0\0\0", 12)},
                 {123, 456, "HUF", std::string("123;456;HUF\0", 12)},
                 {1234, 456, "HUF", ""}};  // twelve characters leave no room for the zero byte
    int line = 0;
    for (const auto& c : cases) {
        ds.Append();
        ds.tetelsorszam->SetAsInteger(++line);
        ds.afatipus->SetAsInteger(c.afatipus);
        ds.arforma->SetAsInteger(c.arforma);
        if (*c.devnem) ds.devnem->SetAsString(c.devnem);
        ds.Post();
        auto out = Store(ds);
        ASSERT_EQ(out.has_value(), !c.bytes.empty()) << c.afatipus;
        // A refused row has no bytes to compare, so the remaining checks do not apply to it.
        if (!out) continue;
        EXPECT_EQ(Hex(out->toltelek, 12), Hex(c.bytes.data(), 12));
        // the same text through the row operation, into the record and into the field
        auto rec = Zeroed<szamlatetel_rec>();
        // Mode 0 writes the text into the record, mode 1 into the toltelek field, and mode 2 reads
        // the field back into the three values. The -9 set in between must be overwritten by mode
        // 2.
        SyncTetelToltelek(ds.toltelek, &rec, ds.afatipus, ds.arforma, ds.devnem, 0);
        EXPECT_EQ(Hex(rec.toltelek, 12), Hex(c.bytes.data(), 12));
        ds.Edit();
        SyncTetelToltelek(ds.toltelek, nullptr, ds.afatipus, ds.arforma, ds.devnem, 1);
        ds.afatipus->SetAsInteger(-9);
        SyncTetelToltelek(ds.toltelek, nullptr, ds.afatipus, ds.arforma, ds.devnem, 2);
        ds.Post();
        EXPECT_EQ(ds.afatipus->AsInteger(), c.afatipus);
    }
}

TEST(ItemRows, NetValuesAndLargestPriceFormDecimals) {
    TDBWSzamlatetelCDS ds(nullptr);
    ds.CreateDataSet();
    ds.Append();
    ds.mennyiseg->SetAsFloat(3);
    ds.kialar->SetAsFloat(0.125);
    // In modes 0 and 1 the net value is left alone, so it is still null.
    for (int mode : {0, 1}) {
        CalcTetelNetto(ds.nettoertek, ds.mennyiseg, ds.kialar, mode);
        EXPECT_TRUE(ds.nettoertek->IsNull()) << mode;
    }
    CalcTetelNetto(ds.nettoertek, ds.mennyiseg, ds.kialar, 3);
    // 3 x 0.125 can be held exactly by a double, so an exact comparison is enough, and any
    // rounding to 2 decimals would show.
    EXPECT_EQ(ds.nettoertek->AsFloat(), 0.375) << "not rounded";
    ds.Post();

    TDBWArformaCDS forms(nullptr);
    forms.CreateDataSet();
    for (auto [code, decimals] : {std::pair{1, 2}, std::pair{2, 4}, std::pair{3, 0}}) {
        auto f = Zeroed<arforma_rec>();
        f.arformakod = code;
        // The price form keeps its number of decimals in rogzitesido: 2, 4 and 0 for the forms 1,
        // 2 and 3.
        f.rogzitesido = decimals;
        AppendRecord(forms, f);
    }
    forms.First();
    EXPECT_EQ(MaxTetelArformaErtek(&ds, &forms), 0) << "no price form named";
    // Rows are added step by step, so each result is the largest over all items so far. Form 9
    // does not exist and adds nothing, form 3 has 0 decimals, form 1 raises the result to 2 and
    // form 2 to 4.
    const struct {
        int form;
        int expect;
    } steps[] = {{9, 0}, {3, 0}, {1, 2}, {2, 4}};
    int line = 1;
    for (const auto& s : steps) {
        ds.Append();
        ds.tetelsorszam->SetAsInteger(++line);
        ds.arforma->SetAsInteger(s.form);
        ds.Post();
        // The call walks the items to their end and looks up each price form, but puts the forms
        // back on their own row.
        EXPECT_EQ(MaxTetelArformaErtek(&ds, &forms), s.expect) << s.form;
        EXPECT_EQ(forms.arformakod->AsInteger(), 1) << "the price forms return to their row";
        EXPECT_TRUE(ds.Eof());
    }
}

// ---- company, print modes ----

TEST(CompanySwift, CutToItsMember) {
    TDBWSzlacegCDS ds(nullptr);
    ds.CreateDataSet();
    for (const char* swift : {"OTPVHUHBXXX", "ABCDEFGHIJKLMNOPQ", ""}) {
        ds.Append();
        ds.tetelszam->SetAsInteger(ds.RecordCount() + 1);
        if (*swift) ds.bankswift->SetAsString(swift);
        // tbszam is the member the SWIFT code is stored in, so this text must be replaced, even by
        // zeros when there is no SWIFT code.
        ds.tbszam->SetAsString("whatever");
        ds.Post();
        auto out = Store(ds);
        ASSERT_TRUE(out);
        // The member has 16 bytes and the last stays zero, so the 17-character text is cut to 15.
        std::string want = std::string(swift).substr(0, 15);
        EXPECT_EQ(std::string(out->tbszam), want);
        EXPECT_EQ(out->tbszam[15], 0);
        // Everything behind the text must be zero too, at two hex digits a byte, so no part of
        // "whatever" is left over.
        EXPECT_EQ(Hex(out->tbszam + want.size(), 16 - want.size()), std::string(2 * (16 - want.size()), '0'));
    }
}

TEST(PrintModes, EffectBitsAndBaseType) {
    const struct {
        // Bit 0 is the stock effect, bit 1 consignment and bit 2 reservation, so 5 sets the first
        // and the third. 0x7FF8 has bits 3 to 14 only: no flag shows, and 0 is written back.
        int16_t hatas;
        // One member with two readings: the print mode dataset returns it unchanged, while the
        // invoice type dataset takes it as the base type. 8 is accepted as one; 9, -1 and 103000
        // read as 0 and are stored as 0.
        int32_t at8;
        bool stock, consignment, reservation;
        int alaptipus;
        int16_t hatasOut;
        int32_t at8ModeOut, at8TypeOut;
    } cases[] = {{5, 103000, true, false, true, 0, 5, 103000, 0},
                 {0x7FF8, 8, false, false, false, 8, 0, 8, 8},
                 {2, -1, false, true, false, 0, 2, -1, 0},
                 {7, 9, true, true, true, 0, 7, 9, 0}};
    for (const auto& c : cases) {
        auto r = Zeroed<nyomtatasimod_rec>();
        r.hatas = c.hatas;
        r.rogzitesido = c.at8;
        TDBWNyomtatasimodCDS modes(nullptr);
        modes.CreateDataSet();
        AppendRecord(modes, r);
        EXPECT_EQ(modes.keszletcsokkentes->AsBoolean(), c.stock);
        EXPECT_EQ(modes.bizomanyosfeloldas->AsBoolean(), c.consignment);
        EXPECT_EQ(modes.foglalasfeloldas->AsBoolean(), c.reservation);
        auto out = Store(modes);
        ASSERT_TRUE(out);
        EXPECT_EQ(Val(out->hatas), c.hatasOut);
        EXPECT_EQ(Val(out->rogzitesido), c.at8ModeOut);

        // The same record goes through the second dataset, which shares the effect bits but
        // differs in how it treats rogzitesido.
        TDBWSzamlatipusCDS types(nullptr);
        types.CreateDataSet();
        AppendRecord(types, r);
        EXPECT_EQ(types.alaptipus->AsInteger(), c.alaptipus);
        out = Store(types);
        ASSERT_TRUE(out);
        EXPECT_EQ(Val(out->hatas), c.hatasOut);
        EXPECT_EQ(Val(out->rogzitesido), c.at8TypeOut);
    }
    TDBWSzamlatipusCDS types(nullptr);
    types.CreateDataSet();
    EXPECT_EQ(types.FieldByName("keszletcsokkentes")->DisplayLabel(), "Készlet."_a);
    EXPECT_EQ(TDBWNyomtatasimodCDS(nullptr).FieldByName("foglalasfeloldas")->DisplayLabel(), "Foglalás kezelés"_a);
    types.Append();
    // Reading turns such a value into 0, but a value typed into the row is not changed quietly:
    // the record is refused.
    types.alaptipus->SetAsInteger(9);  // would read back as 0
    types.Post();
    EXPECT_FALSE(Store(types));
}

}  // namespace
