// Invoice pads: the printed invoice number of every number form, the pad list with bank
// accounts, creating, changing and deleting pads, notes, the seller block, the year's count
// and the invoice languages.
#include <fstream>
#include <tuple>

#include "szamlatest.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/szamla/szamlafejcds.h"
#include "tervix/db/datasets/szamla/szamlatetelcds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/services/QzSzamlazas.h"
#include "tervix/db/records/biltosys.h"
#include "tests/packedvalue.h"

namespace {

using namespace szamlatest;
using svctest::Collect;
using svctest::CollectOf;

// The buffer holds 16 characters and a terminator. It is filled with 'x' beforehand, so if
// FormatSzamlaszam left out the terminator, the result would run on into the filler, up to the 17
// bytes strnlen allows, and the comparison would fail.
std::string Number(int forma, const char* jel, int32_t serial, const char* year, int jelleg, int kod, int tipus) {
    char out[17];
    std::memset(out, 'x', sizeof out);
    DBWSzamla::FormatSzamlaszam(out, forma, jel, serial, year, jelleg, kod, tipus);
    return std::string(out, strnlen(out, sizeof out));
}

// Serial 641 of 2010 shows the layouts. Form 1 pads the serial to six digits and puts the
// two-digit year after a slash, form 2 puts that year before the serial, and form 3 takes the
// four-digit year and a four-digit serial. Forms 4 and 5 are forms 1 and 3 without the pad id. The
// unknown numbers 0 and 99 build form 1. An empty year drops its separator too.
TEST(FormatSzamlaszam, EveryFormPrefixAndYearText) {
    struct Case {
        int forma;
        const char* jel;
        int32_t serial;
        const char* year;
        // With an empty prefix the same tipus gives another letter under another jelleg: 2 is N
        // for kind 1, S for kind 8 and ? for kind 16, while 6 is ? for kind 1 and P for kind 64.
        int jelleg, kod, tipus;
        // A long number loses characters from its front, so the serial and year survive. Form 2
        // with "ABCDEF" and serial 1234567 makes "ABCDEF-10-1234567", 17 characters, and the A
        // goes. Pad id 123456789 makes 20 characters, so "N123" goes.
        const char* expected;
    } cases[] = {
        {1, "N", 641, "2010", 1, 1, 2, "N1-000641/10"},
        {2, "N", 641, "2010", 1, 1, 2, "N1-10-000641"},
        {3, "N", 641, "2010", 1, 1, 2, "N1-2010-0641"},
        {4, "N", 641, "2010", 1, 1, 2, "N-000641/10"},
        {5, "N", 641, "2010", 1, 1, 2, "N-2010-0641"},
        {0, "N", 641, "2010", 1, 1, 2, "N1-000641/10"},
        {99, "N", 641, "2010", 1, 1, 2, "N1-000641/10"},
        // no year text; a year text that is not a number goes in as text
        {2, "N", 641, "", 1, 1, 2, "N1-000641"},
        {2, "N", 641, "XY", 1, 1, 2, "N1-XY-000641"},
        {1, "N", 641, "XY", 1, 1, 2, "N1-000641/XY"},
        {3, "N", 641, "", 1, 1, 2, "N1-0641"},
        {4, "N", 641, "XY", 1, 1, 2, "N-000641/XY"},
        {5, "N", 641, "", 1, 1, 2, "N-0641"},
        {1, "N", 641, "2000", 1, 1, 2, "N1-000641/00"},
        // an empty prefix: a letter from the kind and category, then the pad id
        {1, "", 641, "2010", 1, 3, 4, "E3-000641/10"},
        {1, "", 641, "2010", 1, 3, 2, "N3-000641/10"},
        {1, "", 641, "2010", 1, 3, 6, "?3-000641/10"},
        {1, "", 641, "2010", 64, 7, 10, "A7-000641/10"},
        {1, "", 641, "2010", 64, 7, 6, "P7-000641/10"},
        {1, "", 641, "2010", 64, 7, 8, "L7-000641/10"},
        {1, "", 641, "2010", 64, 7, 12, "L7-000641/10"},
        {1, "", 641, "2010", 8, 2, 2, "S2-000641/10"},
        {1, "", 641, "2010", 8, 2, 4, "?2-000641/10"},
        {1, "", 641, "2010", 16, 2, 2, "?2-000641/10"},
        // a foreign-currency pad matches no category
        {1, "", 641, "2010", 1, 5, 3, "?5-000641/10"},
        // an empty prefix stays empty in forms 4 and 5; no prefix at all is "?"
        {4, "", 641, "2010", 1, 1, 2, "-000641/10"},
        {4, nullptr, 641, "2010", 1, 1, 2, "?-000641/10"},
        {1, nullptr, 641, "2010", 1, 1, 2, "N1-000641/10"},
        // two or more characters: without the pad id
        {1, "SZ", 641, "2010", 1, 9, 2, "SZ-000641/10"},
        {3, "ABCDEF", 641, "2010", 1, 9, 2, "ABCDEF-2010-0641"},
        // longer than 16: the last 16 characters
        {2, "ABCDEF", 1234567, "2010", 1, 1, 2, "BCDEF-10-1234567"},
        {1, "N", 641, "2010", 1, 123456789, 2, "456789-000641/10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Number(c.forma, c.jel, c.serial, c.year, c.jelleg, c.kod, c.tipus), c.expected);
    }
}

// Ties the sample texts offered for the forms to the formatter itself: each listed row is rebuilt
// from its own form number with prefix N, serial 641 and year 2010. A change to one side without
// the other fails here.
TEST(FormatSzamlaszam, TheListedExamplesAreWhatEachFormBuilds) {
    DBWSzamla s(nullptr);
    Collect rows(0, 48);
    ASSERT_EQ(s.ListSzamlaszamFormak(rows), 0);
    ASSERT_EQ(svctest::CodeRows(rows), (std::vector<std::string>{"1 N1-000641/10", "2 N1-10-000641", "3 N1-2010-0641",
                                                                 "4 N-000641/10", "5 N-2010-0641"}));
    for (const std::string& r : rows.rows) {
        // A row is raw bytes: the form number in the first four, then the sample as
        // zero-terminated text from byte 4. The number is copied out because the string's data
        // need not be aligned for an int32_t.
        int32_t forma;
        std::memcpy(&forma, r.data(), 4);
        EXPECT_EQ(Number(forma, "N", 641, "2010", 1, 1, 2), std::string(r.data() + 4));
    }
}

// Records every part a pad reader hands over: the part key, the pad key and the account text.
class PadRows : public RecStore {
public:
    PadRows() : RecStore(SZAMLAALLOMANY, sizeof(szamlaallomany_rec)) {}
    // Part 0 is a pad and starts a new row; another part is read as an address record and joins
    // the row of the pad before it. The reader must therefore hand over a pad first, as
    // rows.back() on an empty list is undefined.
    bool receive(const void* record, int part) override {
        if (part == 0) {
            szamlaallomany_rec p;
            std::memcpy(&p, record, sizeof p);
            rows.push_back(std::to_string(p.allomanyjelleg) + ":" + std::to_string(p.allomanykod));
        } else {
            szamlacim_rec a;
            std::memcpy(&a, record, sizeof a);
            // The part key is written even when the account text is empty. "8:1 10029=" thus means
            // a record with no text, and a bare "1:2" means no record came at all.
            rows.back() += " " + std::to_string(part) + "=" + a.nev1;
        }
        return true;
    }
    // Rows pile up over calls, so a test that reads the list again with the same object clears
    // them first.
    std::vector<std::string> rows;
};

class SzamlaPads : public SzamlaTest {};

// Two stores are inserted, one with an account text and one with none, then the list is read back
// by kind. Pads come back in order of kind and pad id.
TEST_F(SzamlaPads, ListByKindEachWithItsBankAccount) {
    auto pads = CollectOf<szamlaallomany_rec>(SZAMLAALLOMANY, {Pad(1, 1), Pad(1, 2)});
    ASSERT_EQ(svc->InsertSzamlaallomany(*pads, "11773016-11111111", true), 0);
    auto more = CollectOf<szamlaallomany_rec>(SZAMLAALLOMANY, {Pad(8, 1), Pad(64, 3)});
    // A null account still creates the account record for the store's first pad, only with an
    // empty text, which is why pad 8:1 lists as "10029=".
    ASSERT_EQ(svc->InsertSzamlaallomany(*more, nullptr, true), 0);
    // only the first pad of a store gets a bank-account record
    EXPECT_EQ(countOf(szamla, SZAMLACIM), 2);

    // Kinds 0 and -1 both list the pads of every kind. A kind without pads is no error: the call
    // returns 0 and hands over nothing.
    struct Case {
        int jelleg;
        std::vector<std::string> rows;
    } cases[] = {
        {1, {"1:1 10029=11773016-11111111", "1:2"}},
        {8, {"8:1 10029="}},
        {0, {"1:1 10029=11773016-11111111", "1:2", "8:1 10029=", "64:3"}},
        {-1, {"1:1 10029=11773016-11111111", "1:2", "8:1 10029=", "64:3"}},
        {2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jelleg);
        PadRows got;
        EXPECT_EQ(svc->ReadSzamlaallomanyok(got, c.jelleg, true), 0);
        EXPECT_EQ(got.rows, c.rows);
    }
}

TEST_F(SzamlaPads, ThePadDatasetShowsEachPadWithItsAccount) {
    // Pad 1/1 gets no account record and 1/2 does, so an account put on the wrong row would show.
    // Pad 8/1 is there to be left out by the read for kind 1.
    putPads({Pad(1, 1, {.forma = 3, .idoszak = "2026"}), Pad(1, 2), Pad(8, 1)});
    szamlacim_rec a{};
    a.allomanyjelleg = 1;
    a.allomanykod = 2;
    SVC_TEXT(a, nev1, "11773016-01234567");
    put(szamla, SZAMLACIM, std::vector<szamlacim_rec>{a});
    TDBWSzamlaallomanyCDS pads(nullptr);
    pads.CreateDataSet();
    SzamlaallomanyCDSStore store(&pads);
    ASSERT_EQ(svc->ReadSzamlaallomanyok(store, 1, true), 0);
    ASSERT_EQ(pads.RecordCount(), 2);
    ASSERT_TRUE(pads.FindKey({Variant(1), Variant(1)}));
    EXPECT_TRUE(pads.bankszamla->AsString().IsEmpty());
    EXPECT_EQ(pads.szamlaszamforma->AsInteger(), 3);
    EXPECT_EQ(pads.idoszak->AsString(), AnsiString("2026"));
    ASSERT_TRUE(pads.FindKey({Variant(1), Variant(2)}));
    EXPECT_EQ(pads.bankszamla->AsString(), AnsiString("11773016-01234567"));
}

// The pad list read into a plain pad store, as the invoice editing reads it: the address part
// that comes with a pad is not the pad's, so every pad keeps its own key and settings (only its
// bank account is left out), and an invoice of a foreign-currency pad is computed with the
// pad's decimals and currency.
TEST_F(SzamlaPads, ThePadListInAPlainStoreKeepsEveryPadWhole) {
    szamlaallomany_rec euro = Pad(1, 2, {.szamlajel = "E", .tombtipus = 3});
    // The pad's currency code is kept as text in the bytes of modositasido, terminator included;
    // LoadSzamlatombDeviza gives it back below as devizanem.
    std::memcpy(&euro.modositasido, "EUR", 4);
    putPads({Pad(1, 1), euro, Pad(1, 3, {.szamlajel = "K"})});
    std::vector<szamlacim_rec> accounts;
    // Only pads 1 and 2 get an account, so the list has pads followed by an address part as well
    // as one, pad 3, that is not.
    for (int kod : {1, 2}) {
        szamlacim_rec a{};
        a.allomanyjelleg = 1;
        a.allomanykod = kod;
        std::memset(a.nev1, '9', sizeof a.nev1 - 1);  // a long account: every byte of the name set
        // If an address part were stored as if it were a pad, these filler bytes would land in the
        // pad's fields and the comparison below would fail.
        std::memset(a.nev2, 0x7F, sizeof a.nev2 - 1);
        accounts.push_back(a);
    }
    put(szamla, SZAMLACIM, accounts);

    // The same list goes into both datasets. The one filled through SzamlaallomanyCDSStore, which
    // understands the address part, is the reference for the plain one.
    TDBWSzamlaallomanyCDS plain(nullptr), full(nullptr);
    plain.CreateDataSet();
    full.CreateDataSet();
    CDSRecStore<szamlaallomany_rec, SZAMLAALLOMANY> plainStore(&plain);
    SzamlaallomanyCDSStore fullStore(&full);
    ASSERT_EQ(svc->ReadSzamlaallomanyok(plainStore, 1, true), 0);
    ASSERT_EQ(svc->ReadSzamlaallomanyok(fullStore, 1, true), 0);
    ASSERT_EQ(plain.RecordCount(), 3);
    ASSERT_EQ(full.RecordCount(), 3);
    for (int kod : {1, 2, 3}) {
        SCOPED_TRACE(kod);
        ASSERT_TRUE(plain.FindKey({Variant(1), Variant(kod)}));
        ASSERT_TRUE(full.FindKey({Variant(1), Variant(kod)}));
        // Comparing by field index works because both datasets are of the same class. bankszamla
        // is skipped here and checked on its own, since the plain store has nowhere to take it
        // from.
        for (int i = 0; i < plain.FieldCount(); ++i) {
            TField* f = plain.Fields(i);
            if (f == plain.bankszamla) continue;
            EXPECT_EQ(f->AsString(), full.Fields(i)->AsString()) << f->FieldName.c_str();
        }
        EXPECT_TRUE(plain.bankszamla->IsNull());
    }

    // The flags are loaded from the plain dataset, so a pad damaged by the list read would give
    // the wrong decimals here.
    SzamlatombKerekites rounding(&plain);
    LoadSzamlatombFlags(rounding, 1, 2);
    EXPECT_EQ(std::tuple(rounding.adoalap, rounding.afa, rounding.vegosszeg), std::tuple(2, 2, 2));
    SzamlatombDeviza currency(&plain, nullptr);
    LoadSzamlatombDeviza(currency, 1, 2);
    EXPECT_TRUE(currency.devizas);
    EXPECT_EQ(currency.devizanem, AnsiString("EUR"));
    LocalCds<TDBWSzamlafejCDS> fej;
    LocalCds<TDBWSzamlatetelCDS> tetelek;
    fej->Append();
    fej->arfolyam->SetAsFloat(400);
    fej->Post();
    tetelek->Append();
    tetelek->tetelsorszam->SetAsInteger(1);
    tetelek->mennyiseg->SetAsFloat(1);
    tetelek->kialar->SetAsFloat(96.63);
    tetelek->afakulcs->SetAsFloat(27);
    tetelek->Post();
    // One item at 96.63 with 27% VAT gives 26.0901, rounded to 26.09 by the pad's two decimals. At
    // the rate of 400 that is 10436 forints. Rounding to whole units would have made the net value
    // 97.
    QzSzamlazas::SzamlaSzamitas(fej.get(), tetelek.get(), rounding, currency);
    EXPECT_DOUBLE_EQ(fej->nettoertek->AsFloat(), 96.63);
    EXPECT_DOUBLE_EQ(fej->afaertek->AsFloat(), 26.09);
    EXPECT_DOUBLE_EQ(fej->devafaertek->AsFloat(), 10436);  // the VAT in forints
}

// Follows pad 1/5 through its life in order, each step building on the records the last one left.
// Result 0 is success, 3 a key that already exists and 2 a pad that is not found.
TEST_F(SzamlaPads, CreateChangeAndDelete) {
    // an existing bank-account record is kept by the insert, which succeeds
    szamlacim_rec old{};
    // The account record is put in before its pad exists, so the insert meets a key already taken
    // and must still succeed, leaving the old text.
    old.allomanyjelleg = 1;
    old.allomanykod = 5;
    SVC_TEXT(old, nev1, "régi számla"_cp);
    put(szamla, SZAMLACIM, std::vector<szamlacim_rec>{old});
    auto pads = CollectOf<szamlaallomany_rec>(SZAMLAALLOMANY, {Pad(1, 5)});
    ASSERT_EQ(svc->InsertSzamlaallomany(*pads, "új"_cp, true), 0);
    PadRows got;
    ASSERT_EQ(svc->ReadSzamlaallomanyok(got, 1, true), 0);
    EXPECT_EQ(got.rows, (std::vector<std::string>{std::string("1:5 10029=") + "régi számla"_cp}));
    // a second insert of the same pad fails on its key and changes nothing
    EXPECT_EQ(svc->InsertSzamlaallomany(*pads, "más"_cp, true), 3);
    EXPECT_EQ(countOf(szamla, SZAMLAALLOMANY), 1);

    // the change rewrites the pad and its bank account (created when it is missing)
    szamlaallomany_rec changed = Pad(1, 5, {.forma = 3, .szamlajel = "KP"});
    auto row = CollectOf<szamlaallomany_rec>(SZAMLAALLOMANY, {changed});
    // The selector names the pad to change by kind and pad id; the record in the store carries the
    // new contents.
    SzamlaallomanySelector sel(dbw::Long2{1, 5});
    ASSERT_EQ(svc->UpdateSzamlaallomany(*row, "12345678-87654321", sel, true), 0);
    szamlaallomany_rec read{};
    TypedSingleRecStore<szamlaallomany_rec, SZAMLAALLOMANY> one(&read);
    ASSERT_EQ(svc->ReadSzamlaallomany(one, 1, 5, true), 0);
    // The number form set through .forma is read back from the field rogzitette.
    EXPECT_EQ(Val(read.rogzitette), 3);
    EXPECT_STREQ(read.szamlajel, "KP");
    got.rows.clear();
    ASSERT_EQ(svc->ReadSzamlaallomanyok(got, 1, true), 0);
    EXPECT_EQ(got.rows, (std::vector<std::string>{"1:5 10029=12345678-87654321"}));
    // The account's key is the pad's kind and id with 0 as the third part. keyFind makes that
    // record the current one and deleteRec removes the current record, so the find must succeed
    // first.
    dbw::Long3 ak{1, 5, 0};
    ASSERT_EQ(szamla->keyFind(K_SZAMLACIM_AZON, &ak), 0);
    ASSERT_EQ(szamla->deleteRec(), 0);
    ASSERT_EQ(svc->UpdateSzamlaallomany(*row, "99", sel, true), 0);
    got.rows.clear();
    ASSERT_EQ(svc->ReadSzamlaallomanyok(got, 1, true), 0);
    EXPECT_EQ(got.rows, (std::vector<std::string>{"1:5 10029=99"}));
    SzamlaallomanySelector missing(dbw::Long2{1, 6});
    EXPECT_EQ(svc->UpdateSzamlaallomany(*row, "99", missing, true), 2);

    // the note: replaced, read back
    auto note = CollectOf<szmegj_rec>(SZMEGJ, {szmegj_rec{{'a'}}, szmegj_rec{{'b'}}});
    // Two lines are written first and one line after them. A write that only overwrote from the
    // start would leave 'b' behind and the count would be 2.
    ASSERT_EQ(svc->WriteAllomanyMegj(*note, 1, 5, true), 0);
    auto shorter = CollectOf<szmegj_rec>(SZMEGJ, {szmegj_rec{{'c'}}});
    ASSERT_EQ(svc->WriteAllomanyMegj(*shorter, 1, 5, true), 0);
    auto readNote = CollectOf<szmegj_rec>(SZMEGJ);
    ASSERT_EQ(svc->ReadAllomanyMegj(*readNote, 1, 5, true), 0);
    ASSERT_EQ(readNote->rows.size(), 1u);
    EXPECT_EQ(readNote->rows[0][0], 'c');
    EXPECT_EQ(countOf(szamla, SZMEGJ), 1);
}

TEST_F(SzamlaPads, DeleteRemovesNoteAndAccountButNeverAPadWithInvoices) {
    putPads({Pad(1, 1), Pad(1, 2)});
    for (int kod : {1, 2}) {
        auto note = CollectOf<szmegj_rec>(SZMEGJ, {szmegj_rec{{'n'}}});
        ASSERT_EQ(svc->WriteAllomanyMegj(*note, 1, kod, true), 0);
        szamlacim_rec a{};
        a.allomanyjelleg = 1;
        a.allomanykod = kod;
        put(szamla, SZAMLACIM, std::vector<szamlacim_rec>{a});
    }
    ASSERT_EQ(issue(Header(1, 2)), 1);
    // Taken after the invoice is issued, so address records that issuing may add are already in
    // the baseline and the cases measure only what a deletion removes.
    const int addresses = countOf(szamla, SZAMLACIM);

    struct Case {
        int kod;
        int result;
        int pads, notes, addresses;
    } cases[] = {
        {3, 2, 2, 2, addresses},           // missing: nothing changes
        {2, -100, 2, 2, addresses},        // still has invoices: nothing removed
        {1, 0, 1, 1, addresses - 1},       // the pad, its note and its bank account
        {1, 2, 1, 1, addresses - 1},
    };
    // The cases run in order on the same data. Pad 1 goes in the third, so the fourth, the same
    // call again, finds it missing and returns 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kod);
        SzamlaallomanySelector sel(dbw::Long2{1, c.kod});
        EXPECT_EQ(svc->DeleteSzamlaallomany(sel, true), c.result);
        EXPECT_EQ(countOf(szamla, SZAMLAALLOMANY), c.pads);
        EXPECT_EQ(countOf(szamla, SZMEGJ), c.notes + 1);  // + the invoice's note
        EXPECT_EQ(countOf(szamla, SZAMLACIM), c.addresses);
    }
    // once its invoices are erased the pad goes
    ASSERT_EQ(svc->EraseSzamla(1, 2, 0, 0, true), 0);
    SzamlaallomanySelector sel(dbw::Long2{1, 2});
    // The call that gave -100 now succeeds. Zero addresses and notes show that neither the erased
    // invoice nor the pad left records behind.
    EXPECT_EQ(svc->DeleteSzamlaallomany(sel, true), 0);
    EXPECT_EQ(countOf(szamla, SZAMLAALLOMANY), 0);
    EXPECT_EQ(countOf(szamla, SZAMLACIM), 0);
    EXPECT_EQ(countOf(szamla, SZMEGJ), 0);
}

// A second user holds the pad records while this one tries to list, insert, delete and issue an
// invoice. Each call must give up with 5 instead of working on part of the data.
TEST_F(SzamlaPads, LockedPadsAreRefusedWithFiveAndNothingWritten) {
    putPads({Pad(1, 1)});
    auto other = otherInvoiceUser();
    RDMDb* theirs = other->getModuleDb(6, 0);
    ASSERT_NE(theirs, nullptr);
    RDMLocks hold(theirs);
    // A write lock shuts out readers as well, so even the plain listing is refused.
    hold.add('w', SZAMLAALLOMANY);
    ASSERT_TRUE(theirs->lock(hold));
    PadRows got;
    EXPECT_EQ(svc->ReadSzamlaallomanyok(got, 0, true), 5);
    auto pads = CollectOf<szamlaallomany_rec>(SZAMLAALLOMANY, {Pad(1, 2)});
    EXPECT_EQ(svc->InsertSzamlaallomany(*pads, "x", true), 5);
    SzamlaallomanySelector sel(dbw::Long2{1, 1});
    EXPECT_EQ(svc->DeleteSzamlaallomany(sel, true), 5);
    int32_t serial = 0;
    Invoice inv;
    inv.add(Header(1, 1));
    // Issuing an invoice needs the pad too, so the lock on the pads alone stops it before an
    // invoice header is written.
    EXPECT_EQ(inv.insert(*svc, serial), 5);
    // The counts are checked while the other user still holds the lock, so they show what the
    // refused calls left.
    EXPECT_EQ(countOf(szamla, SZAMLAALLOMANY), 1);
    EXPECT_EQ(countOf(szamla, SZAMLAFEJ), 0);
    theirs->unlock(hold);
}

// The block starts from the company record. A pad with its own account replaces the company's
// account number, and the foreign pad brings its own bank as well. The EU tax number is used only
// when it is asked for and the pad is a foreign one.
TEST_F(SzamlaPads, SellerBlockFromCompanyPadAndBank) {
    ceg_rec c{};
    c.cegkod = 1;
    c.bankkod = 7;
    // Longer than the field on purpose: the block is expected to carry the first 30 characters,
    // ending in "Korlátolt F".
    SVC_TEXT(c, cegnev, "Eladó Kereskedelmi Korlátolt Felelősségű Társaság"_cp);
    SVC_TEXT(c, varos, "Győr"_cp);
    SVC_TEXT(c, adoszam, "12345678-2-08");
    SVC_TEXT(c, euadoszam, "HU12345678");
    SVC_TEXT(c, bankszamla, "11111111-22222222");
    bank_rec b7{}, b9{};
    b7.bankkod = 7;
    SVC_TEXT(b7, banknev, "Hetes Bank");
    SVC_TEXT(b7, swift, "HETEHUHB");
    b9.bankkod = 9;
    SVC_TEXT(b9, banknev, "Kilences Bank");
    put(biltosys, dbrec::biltosys::CEG, std::vector<ceg_rec>{c});
    put(biltosys, dbrec::biltosys::BANK, std::vector<bank_rec>{b7, b9});
    szamlaallomany_rec foreign = Pad(1, 2, {.tombtipus = 3});
    // On this pad rogzitesido holds the bank code, here 9, which leads to Kilences Bank instead of
    // the company's bank 7.
    foreign.rogzitesido = 9;
    putPads({Pad(1, 1), foreign});
    szamlacim_rec account{};
    account.allomanyjelleg = 1;
    account.allomanykod = 2;
    SVC_TEXT(account, nev1, "33333333-44444444-55555555");
    put(szamla, SZAMLACIM, std::vector<szamlacim_rec>{account});

    struct Case {
        int kod;
        bool eu;
        const char *adoszam, *bankszamla, *banknev, *swift;
    } cases[] = {
        {1, false, "12345678-2-08", "11111111-22222222", "Hetes Bank", "HETEHUHB"},
        {1, true, "12345678-2-08", "11111111-22222222", "Hetes Bank", "HETEHUHB"},  // not a foreign pad
        {2, false, "12345678-2-08", "33333333-44444444-55555555", "Kilences Bank", ""},
        {2, true, "HU12345678", "33333333-44444444-55555555", "Kilences Bank", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kod * 10 + k.eu);
        auto block = CollectOf<szlaceg_rec>(SZLACEG);
        ASSERT_EQ(svc->ReadSzallitoAdatok(*block, 1, k.eu, 1, k.kod, true), 0);
        ASSERT_EQ(block->rows.size(), 1u);
        szlaceg_rec r = block->row<szlaceg_rec>(0);
        EXPECT_STREQ(r.cegnev, "Eladó Kereskedelmi Korlátolt F"_cp);
        EXPECT_STREQ(r.varos, "Győr"_cp);
        EXPECT_STREQ(r.adoszam, k.adoszam);
        EXPECT_STREQ(r.bankszamla, k.bankszamla);
        EXPECT_STREQ(r.banknev, k.banknev);
        // The bank's SWIFT code travels in tbszam. Bank 9 has none, so the field is empty and the
        // company bank's code does not take its place.
        EXPECT_STREQ(r.tbszam, k.swift);
    }
    // a missing pad or company hands nothing
    auto none = CollectOf<szlaceg_rec>(SZLACEG);
    EXPECT_EQ(svc->ReadSzallitoAdatok(*none, 1, false, 1, 3, true), 2);
    EXPECT_EQ(svc->ReadSzallitoAdatok(*none, 2, false, 1, 1, true), 2);
    EXPECT_TRUE(none->rows.empty());
}

// For kind 1 and 2010 the count is 3 invoices of pad 1 plus 2 of pad 2, which has no year: 5. For
// 2011 it is the same 2 plus 1 of pad 3: 3.
TEST_F(SzamlaPads, CountCoversThePadsOfTheYearAndThoseWithoutOne) {
    putPads({Pad(1, 1, {.idoszak = "2010", .kezdo = 100}), Pad(1, 2, {.idoszak = ""}),
             Pad(1, 3, {.idoszak = "2011"}), Pad(8, 1, {.idoszak = "2010"})});
    for (int i = 0; i < 3; ++i) issue(Header(1, 1));  // 100..102
    for (int i = 0; i < 2; ++i) issue(Header(1, 2));
    issue(Header(1, 3));
    issue(Header(8, 1));
    struct Case {
        int jelleg, ev, darab, result;
    } cases[] = {
        {1, 2010, 5, 0},  // the walk reaches kind 8
        {1, 2011, 3, 0},
        {8, 2010, 1, 2},  // the walk runs off the last pad
        {64, 2010, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jelleg * 10000 + c.ev);
        // Starting from -1 shows that the count is written even when the result is 2, as for kind
        // 64, where it becomes 0. A result of 2 here does not make the count invalid.
        int darab = -1;
        EXPECT_EQ(svc->CountSzamlak(darab, c.jelleg, c.ev, true), c.result);
        EXPECT_EQ(darab, c.darab);
    }
}

// Three reads under changing conditions: no file, a file with entries, and a file whose section is
// empty.
TEST_F(SzamlaPads, LanguagesFromTheFileOrBuiltInNumberedFromOne) {
    // Each call asks the service afresh, so the later ones must see the file as it stands by then.
    auto names = [&] {
        Collect rows(0, 48);
        EXPECT_EQ(svc->ReadNyelvek(rows), 0);
        std::vector<std::string> out;
        for (const std::string& r : rows.rows) {
            NyelvRow n;
            std::memcpy(&n, r.data(), sizeof n);
            out.push_back(std::to_string(n.kod) + " " + n.nev + " " + n.rovidnev);
        }
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"1 magyar magyar", std::string("2 ") + "német német"_cp,
                                                 "3 angol angol", "4 angol/magyar angol/magy",
                                                 std::string("5 ") + "német/magyar német/magy"_cp}));
    // An ofstream does not create directories, so the folder has to exist before the file is
    // opened.
    ASSERT_TRUE(sys::ForceDirectories(root + "/form"));
    {
        // The inner block closes the stream, and so flushes the file, before the next read.
        std::ofstream f((root + "/form/devszla.ini").str(), std::ios::binary);
        // Numbers follow the position within [NYELV], and the keys do not appear in the result.
        // The empty DE= still takes number 2, and the line in [ELSO] is passed over. The long name
        // is cut to 30 characters, and its short form to 10.
        f << "[ELSO]\r\nx=1\r\n[NYELV]\r\nHU=magyar\r\nDE=\r\nEN=English language of a very long name indeed\r\n";
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"1 magyar magyar", "2  ", "3 English language of a very lon English la"}));
    {
        std::ofstream f((root + "/form/devszla.ini").str(), std::ios::binary | std::ios::trunc);
        // A section without entries counts as no list, so the five built-in languages come back.
        f << "[NYELV]\r\n";
    }
    EXPECT_EQ(names().size(), 5u);
}

}  // namespace
