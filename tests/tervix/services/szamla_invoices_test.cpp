// Invoices: the next serial of a pad, the parts stored with a header, cancellation and final
// marks, replacing and erasing, the print counter, the stock link, reading one invoice and
// the locks of the writers.
#include "szamlatest.h"
#include "tervix/services/dbwframe.h"
#include "tervix/db/datasets/szamla/szamlafejcds.h"
#include "tervix/db/datasets/szamla/szamlatetelcds.h"

namespace {

using namespace szamlatest;
using svctest::Collect;
using svctest::CollectOf;

// Drives the invoice service on a database holding real pads and invoices, and checks both the
// returned status and the records left behind. A pad is stored first, because an insert reads it
// for the start number and the number's form; invoices then go in through the service and are read
// back from the database. The statuses met here are 0 for done, 2 for not found, 3 for a key
// already taken, 5 for a refused lock, -4 for no database and kRefused for a broken rule. In
// several tests a step or table case starts from what the one before left, so their order is part
// of the expectation.
class SzamlaInvoices : public SzamlaTest {
protected:
    // How many lines the invoice has.
    int linesOf(int jelleg, int kod, int32_t serial) {
        int n = 0;
        // Scans the whole table instead of asking the service, so the count also shows lines that
        // a read by invoice key would miss. The record is zeroed for each row, so nothing of the
        // previous row can be counted again.
        for (int s = szamla->recFirst(SZAMLATETEL); s == 0; s = szamla->recNext()) {
            szamlatetel_rec t{};
            szamla->recRead(t);
            if (t.allomanyjelleg == jelleg && t.allomanykod == kod && t.tetelszam == serial) ++n;
        }
        return n;
    }
    // The number of records of every invoice part, for "nothing changed" checks.
    std::vector<int> census() {
        std::vector<int> out;
        // The expected vectors below follow this order: headers, lines, addresses, company data,
        // notes, payment links, stock links, and last the records that only the erase test
        // creates. A type added here needs a further number in each of them.
        for (int t : {SZAMLAFEJ, SZAMLATETEL, SZAMLACIM, SZLACEG, SZMEGJ, SZLAPENZKONTIR, SZLAANYAGKONTIR, SZAMLADEVADAT})
            out.push_back(countOf(szamla, t));
        return out;
    }
};

// A start number counts only while the pad is empty and only if it is positive: 0 and -4 both give
// 1. Once invoices exist the largest serial plus one wins, even below the start number, so start
// 100 with serial 5 stored gives 6.
TEST_F(SzamlaInvoices, NextSerialStartsAtTheStartNumberAndFollowsTheLargest) {
    struct Case {
        int32_t kezdo;
        std::vector<int32_t> existing;
        int32_t expected;
    } cases[] = {
        {0, {}, 1},
        {10, {}, 10},
        {-4, {}, 1},
        {10, {57}, 58},
        {0, {3, 57}, 58},
        {100, {5}, 6},
    };
    int kod = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Each case has a pad of its own, so the invoices of one case cannot raise the next serial
        // of another.
        ++kod;
        putPads({Pad(1, kod, {.kezdo = c.kezdo})});
        // A header that brings its own serial is stored under it, while the returned counter stays
        // at the pad's start number, or 1 when that is not positive. In the case {3, 57} both
        // inserts return 1, although 3 is already stored when 57 arrives.
        for (int32_t s : c.existing) ASSERT_EQ(issue(Header(1, kod, s)), c.kezdo > 0 ? c.kezdo : 1);
        EXPECT_EQ(issue(Header(1, kod)), c.expected);
        szamlafej_rec h = header(1, kod, c.expected);
        ASSERT_EQ(int32_t{h.tetelszam}, c.expected);
        char number[17];
        // The expected text comes from the service's own formatter, so this checks that the insert
        // passes it the right pad values and serial. The layout itself is checked against literal
        // numbers in the dataset and update tests.
        DBWSzamla::FormatSzamlaszam(number, 1, "N", c.expected, "2010", 1, kod, 2);
        EXPECT_STREQ(h.szamlaszam, number);
    }
    // a pad that does not exist stops the insert with the status of its read
    int32_t serial = 0;
    Invoice inv;
    inv.add(Header(1, 99));
    EXPECT_EQ(inv.insert(*svc, serial), 2);
    EXPECT_TRUE(serials(1, 99).empty());
}

TEST_F(SzamlaInvoices, APadAtTheLargestSerialRefusesTheNextInvoice) {
    putPads({Pad(1, 1), Pad(1, 2)});
    // An explicit serial one below the limit brings the pad to its end without filling it. The
    // next insert must still succeed, as kUtolso itself is a usable serial; only the one after it
    // has no number left.
    issue(Header(1, 1, DBWSzamla::kUtolso - 1));
    ASSERT_EQ(issue(Header(1, 1)), DBWSzamla::kUtolso);
    issue(Header(1, 2, 7));
    const std::vector<int> before = census();
    // the next serial would not fit: refused, with none of its parts stored
    Invoice inv;
    inv.add(Header(1, 1));
    int32_t serial = -1;
    EXPECT_EQ(inv.insert(*svc, serial), dbw::kRefused);
    EXPECT_EQ(census(), before);
    EXPECT_EQ(serials(1, 1), (std::vector<int32_t>{DBWSzamla::kUtolso - 1, DBWSzamla::kUtolso}));
    // Pad 2 shows that the refusal concerns the full pad alone: it still holds only 7, and its
    // next invoice gets 8.
    EXPECT_EQ(serials(1, 2), (std::vector<int32_t>{7}));
    EXPECT_EQ(issue(Header(1, 2)), 8);
}

TEST_F(SzamlaInvoices, EveryPartIsStoredWithItsHeaderAndLinesWaitForTheirOwn) {
    putPads({Pad(1, 3, {.kezdo = 20})});
    Invoice inv;
    // lines without a key belong to the header being stored; a line with the key of the
    // second header row (as read: serial 0 is no key) waits for it
    inv.add(Header(1, 3), {Line("A1", 1), Line("A2", 2)});
    // The first header has no serial and takes 20, the pad's start number, with lines A1 and A2.
    // B1 carries the key 1/3/30, which ends the first invoice's lines; the second header then
    // takes B1 and the keyless B2 behind it.
    inv.add(Header(1, 3, 30), {Line("B1", 1, 1, 3, 30), Line("B2", 1)});
    int32_t serial = 0;
    ASSERT_EQ(inv.insert(*svc, serial), 0);
    EXPECT_EQ(serial, 21);  // the counter after the last row
    EXPECT_EQ(serials(1, 3), (std::vector<int32_t>{20, 30}));
    EXPECT_EQ(linesOf(1, 3, 20), 2);
    EXPECT_EQ(linesOf(1, 3, 30), 2);

    auto fej = CollectOf<szamlafej_rec>(SZAMLAFEJ);
    auto tetelek = CollectOf<szamlatetel_rec>(SZAMLATETEL);
    auto cim = CollectOf<szamlacim_rec>(SZAMLACIM);
    auto ceg = CollectOf<szlaceg_rec>(SZLACEG);
    auto megj = CollectOf<szmegj_rec>(SZMEGJ);
    auto penz = CollectOf<szlapenzkontir_rec>(SZLAPENZKONTIR);
    auto anyag = CollectOf<szlaanyagkontir_rec>(SZLAANYAGKONTIR);
    ASSERT_EQ(svc->ReadSzamla(fej.get(), tetelek.get(), cim.get(), ceg.get(), megj.get(), penz.get(), anyag.get(),
                              {1, 3, 30}, 0),
              0);
    ASSERT_EQ(tetelek->rows.size(), 2u);
    EXPECT_STREQ(tetelek->row<szamlatetel_rec>(0).arukod, "B1");
    // B2 came without a key. It receives the serial of its header, 30, and its line number counts
    // within the invoice, so it is 2 and not 4.
    EXPECT_EQ(int32_t{tetelek->row<szamlatetel_rec>(1).tetelsorszam}, 2);
    EXPECT_EQ(int32_t{tetelek->row<szamlatetel_rec>(1).tetelszam}, 30);
    EXPECT_EQ(int32_t{cim->row<szamlacim_rec>(0).tetelszam}, 30);
    EXPECT_STREQ(ceg->row<szlaceg_rec>(0).cegnev, "Eladó Bt."_cp);
    // the note store is the note of every header row it is given with
    EXPECT_EQ(megj->rows.size(), 2u);
    EXPECT_EQ(penz->rows.size(), 1u);
    EXPECT_EQ(anyag->rows.size(), 1u);
    // Two invoices with two lines each make 4 lines. The notes are 4 as well, because both note
    // rows are stored with both headers, while the address, company and link records go one to an
    // invoice.
    EXPECT_EQ(census(), (std::vector<int>{2, 4, 2, 2, 4, 2, 2, 0}));
}

// Passes client datasets through the store adapters in both directions: the service reads the
// header and lines from datasets and later fills empty ones. This covers the conversion between
// fields and records, which the tests with plain record stores don't touch.
TEST_F(SzamlaInvoices, FromTheInvoiceDatasetsAndBack) {
    putPads({Pad(1, 2, {.forma = 2, .szamlajel = "", .idoszak = "2026", .kezdo = 641})});
    TDBWSzamlafejCDS fej(nullptr);
    TDBWSzamlatetelCDS tetelek(nullptr);
    fej.CreateDataSet();
    tetelek.CreateDataSet();
    fej.Append();
    fej.FieldByName("allomanyjelleg")->SetAsInteger(1);
    fej.FieldByName("allomanykod")->SetAsInteger(2);
    fej.FieldByName("vevonev")->SetAsString("Vevő Kft."_a);
    fej.Post();
    // the form numbers its rows from 10 (its unique index); the service renumbers them from 1
    int sor = 10;
    for (const char* code : {"A1", "A2", "A3"}) {
        tetelek.Append();
        tetelek.FieldByName("tetelsorszam")->SetAsInteger(sor++);
        tetelek.FieldByName("arukod")->SetAsString(code);
        tetelek.FieldByName("mennyiseg")->SetAsFloat(2);
        tetelek.Post();
    }
    CDSRecStore<szamlafej_rec, SZAMLAFEJ> fejStore(&fej);
    CDSRecStore<szamlatetel_rec, SZAMLATETEL> tetelStore(&tetelek);
    // Only the company, payment and stock link stores of this invoice are used. Its header and
    // line stores stay out of the call, as those parts come from the datasets; the address and
    // note stores are passed as null, which the insert accepts.
    Invoice rest;
    rest.add(Header(1, 2));
    int32_t serial = 0;
    ASSERT_EQ(svc->InsertSzamla(fejStore, tetelStore, nullptr, *rest.ceg, nullptr, *rest.penz, *rest.anyag, serial,
                                true),
              0);
    EXPECT_EQ(serial, 641);

    TDBWSzamlafejCDS readFej(nullptr);
    TDBWSzamlatetelCDS readTetelek(nullptr);
    readFej.CreateDataSet();
    readTetelek.CreateDataSet();
    CDSRecStore<szamlafej_rec, SZAMLAFEJ> toFej(&readFej);
    CDSRecStore<szamlatetel_rec, SZAMLATETEL> toTetelek(&readTetelek);
    // Serial 0 with direction 0 asks for the pad's first invoice, here the only one, so the read
    // doesn't depend on the serial the insert reported.
    ASSERT_EQ(svc->ReadSzamla(&toFej, &toTetelek, nullptr, nullptr, nullptr, nullptr, nullptr, {1, 2, 0}, 0), 0);
    ASSERT_EQ(readFej.RecordCount(), 1);
    EXPECT_EQ(readFej.FieldByName("tetelszam")->AsInteger(), 641);
    // The number shows the last two digits of the pad's period 2026 and the serial 641 filled up
    // to six digits.
    EXPECT_EQ(readFej.FieldByName("szamlaszam")->AsString(), AnsiString("N2-26-000641"));
    EXPECT_EQ(readFej.FieldByName("vevonev")->AsString(), "Vevő Kft."_a);
    ASSERT_EQ(readTetelek.RecordCount(), 3);
    readTetelek.Last();
    EXPECT_EQ(readTetelek.FieldByName("tetelsorszam")->AsInteger(), 3);
    EXPECT_EQ(readTetelek.FieldByName("tetelszam")->AsInteger(), 641);
    EXPECT_EQ(readTetelek.FieldByName("arukod")->AsString(), AnsiString("A3"));
}

TEST_F(SzamlaInvoices, ReadFindsTheNeighbourOfAMissingSerial) {
    putPads({Pad(1, 1), Pad(1, 2)});
    for (int32_t s : {5, 8, 12}) issue(Header(1, 1, s));
    // An invoice in the neighbouring pad guards the edge of the search: going upward from 13 in
    // pad 1 must end at 12 and not run on into pad 2.
    issue(Header(1, 2, 1));
    // With direction 0 a serial must match exactly, except that 0 means the first invoice and
    // kUtolso the last; 6 is therefore not found. With 1 or -1 the nearest invoice on that side is
    // taken, so 6 gives 8 or 5. Where that side is empty the nearest on the other side answers: 13
    // upward gives 12, and 4 downward gives 5.
    struct Case {
        int32_t serial;
        int irany;
        int result;
        int32_t found;
    } cases[] = {
        {8, 0, 0, 8},         {0, 0, 0, 5},  {DBWSzamla::kUtolso, 0, 0, 12}, {6, 1, 0, 8}, {6, -1, 0, 5},
        {6, 0, 2, 0},         {13, 1, 0, 12}, {4, -1, 0, 5},                  {13, -1, 0, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.serial << " " << c.irany);
        auto fej = CollectOf<szamlafej_rec>(SZAMLAFEJ);
        auto tetelek = CollectOf<szamlatetel_rec>(SZAMLATETEL);
        EXPECT_EQ(svc->ReadSzamla(fej.get(), tetelek.get(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                  {1, 1, c.serial}, c.irany),
                  c.result);
        if (c.result == 0) {
            ASSERT_EQ(fej->rows.size(), 1u);
            EXPECT_EQ(int32_t{fej->row<szamlafej_rec>(0).tetelszam}, c.found);
            EXPECT_EQ(tetelek->rows.size(), 1u);
        } else {
            EXPECT_TRUE(fej->rows.empty());
        }
    }
    // a pad without invoices has no first and no last
    putPads({Pad(1, 3)});
    auto fej = CollectOf<szamlafej_rec>(SZAMLAFEJ);
    EXPECT_EQ(svc->ReadSzamla(fej.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {1, 3, 0}, 0), 2);
    EXPECT_EQ(svc->ReadSzamla(fej.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              {1, 3, DBWSzamla::kUtolso}, 0),
              2);

    // a refused read lock is 5
    auto other = otherInvoiceUser();
    RDMDb* theirs = other->getModuleDb(6, 0);
    RDMLocks hold(theirs);
    // The lock is on the lines, while the read below asks for the header alone. It is refused all
    // the same, so the read locks the line type whether or not a line store is given.
    hold.add('w', SZAMLATETEL);
    ASSERT_TRUE(theirs->lock(hold));
    EXPECT_EQ(svc->ReadSzamla(fej.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {1, 1, 5}, 0), 5);
    theirs->unlock(hold);
}

// Whether an invoice cancels is decided by the base type of its kind, not by the presence of a
// serial in stornosorszam: a correcting invoice names an earlier one in the same field and must
// leave it unmarked.
TEST_F(SzamlaInvoices, OnlyACancellingKindMarksTheInvoiceItNames) {
    // Two invoice types of the type list: 12 cancels (base type 2), 15 corrects (base type 5).
    std::vector<nyomtatasimod_rec> types;
    for (auto [kod, alap] : {std::pair{12, 2}, std::pair{15, 5}}) {
        nyomtatasimod_rec t{};
        t.nyomtatasimodkod = kod;
        // The base type is held in rogzitesido. The insert has to look it up there to treat kind
        // 12 like the built-in cancelling kind and 15 like the correcting one.
        t.rogzitesido = alap;
        SVC_TEXT(t, nev, "Saját"_cp);
        types.push_back(t);
    }
    put(szamla, NYOMTATASIMOD, types);
    struct Case {
        const char* what;
        int32_t kind;
        bool cancels;
    } cases[] = {
        {"cancelling kind", DBWSzamla::kErvenytelenito, true},
        {"correcting kind", DBWSzamla::kHelyesbito, false},
        {"own type of the cancelling base", 12, true},
        {"own type of the correcting base", 15, false},
    };
    int kod = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        putPads({Pad(1, ++kod)});
        szamlafej_rec original = Header(1, kod, 3);
        // A printed original lets the check below show that marking changes only the cancellation
        // fields and leaves the print counter at 1.
        original.nyomtatva = 1;
        issue(original);
        ASSERT_EQ(int32_t{header(1, kod, 3).tetelszam}, 3);
        szamlafej_rec second = Header(1, kod);
        second.nyomtatasmodkod = c.kind;
        second.stornosorszam = 3;
        const int32_t s = issue(second);
        ASSERT_EQ(s, 4);
        const szamlafej_rec after = header(1, kod, 3);
        EXPECT_EQ(int32_t{after.sztornirozva}, c.cancels ? DBWSzamla::kSztornozott : 0);
        // The field links both ways. On the new invoice 4 it names the invoice cancelled, 3; on
        // the cancelled invoice it receives the canceller's serial, 4. After a correction the old
        // invoice keeps 0.
        EXPECT_EQ(int32_t{after.stornosorszam}, c.cancels ? 4 : 0);
        EXPECT_EQ(int32_t{after.nyomtatva}, 1);
        // the new document keeps the serial it names either way
        EXPECT_EQ(int32_t{header(1, kod, 4).stornosorszam}, 3);
        EXPECT_EQ(int32_t{header(1, kod, 4).sztornirozva}, 0);
    }
}

TEST_F(SzamlaInvoices, CancellationAndFinalInvoiceMarks) {
    putPads({Pad(1, 3), Pad(1, 4), Pad(8, 4)});
    issue(Header(1, 3, 12));
    issue(Header(1, 4, 25));
    issue(Header(8, 4, 25));

    // a cancelling invoice marks the invoice it cancels
    szamlafej_rec storno = Header(1, 3);
    storno.nyomtatasmodkod = DBWSzamla::kErvenytelenito;
    storno.stornosorszam = 12;
    const int32_t s13 = issue(storno);
    ASSERT_EQ(s13, 13);
    szamlafej_rec cancelled = header(1, 3, 12);
    EXPECT_EQ(int32_t{cancelled.sztornirozva}, DBWSzamla::kSztornozott);
    EXPECT_EQ(int32_t{cancelled.stornosorszam}, 13);
    EXPECT_EQ(int32_t{header(1, 3, 13).stornosorszam}, 12);
    // marking it again for its own canceller succeeds; a second canceller is refused and
    // changes nothing; a missing invoice is 2
    EXPECT_EQ(svc->StornoSzamla(1, 3, 12, 1, 3, 13, true), 0);
    EXPECT_EQ(svc->StornoSzamla(1, 3, 12, 1, 3, 99, true), dbw::kRefused);
    EXPECT_EQ(int32_t{header(1, 3, 12).stornosorszam}, 13);
    EXPECT_EQ(svc->StornoSzamla(1, 3, 77, 1, 3, 99, true), 2);
    // a canceller of a missing invoice is not stored
    szamlafej_rec orphan = Header(1, 3);
    orphan.nyomtatasmodkod = DBWSzamla::kErvenytelenito;
    orphan.stornosorszam = 77;
    Invoice inv;
    inv.add(orphan);
    int32_t serial = 0;
    // The mark and the insert stand or fall together: status 2 from the missing invoice 77 becomes
    // the result of the insert, and serial 14 is not left behind in the pad.
    EXPECT_EQ(inv.insert(*svc, serial), 2);
    EXPECT_EQ(serials(1, 3), (std::vector<int32_t>{12, 13}));

    // a final invoice of a kind 1 pad settles the advance invoice and is stored without the
    // request; in another kind the fields are stored as they came
    struct Case {
        int jelleg;
        bool settles;
    } cases[] = {{1, true}, {8, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jelleg);
        szamlafej_rec fin = Header(c.jelleg, 4);
        // These three fields carry the request to settle an advance invoice: ismetles is the code
        // of its pad and ismtetelszam its serial with a minus sign, so 4 and -25 mean invoice
        // 1/4/25.
        fin.gyujtoperiodus = 1;
        fin.ismetles = 4;
        fin.ismtetelszam = -25;
        const int32_t s = issue(fin);
        szamlafej_rec stored = header(c.jelleg, 4, s);
        szamlafej_rec advance = header(1, 4, 25);
        if (c.settles) {
            EXPECT_EQ(int32_t{stored.gyujtoperiodus}, 0);
            EXPECT_EQ(int32_t{stored.ismetles}, 0);
            EXPECT_EQ(int32_t{stored.ismtetelszam}, 0);
            EXPECT_EQ(int32_t{advance.sztornirozva}, DBWSzamla::kVegszamlazott);
            EXPECT_EQ(int32_t{advance.gyujtoperiodus}, 1);
            EXPECT_EQ(int32_t{advance.ismetles}, 4);
            // Settling turns the link round. The request is cleared on the final invoice, and the
            // advance invoice now holds the final one's pad code 4 and its serial, 26, as a
            // positive number.
            EXPECT_EQ(int32_t{advance.ismtetelszam}, s);
        } else {
            EXPECT_EQ(int32_t{stored.gyujtoperiodus}, 1);
            EXPECT_EQ(int32_t{stored.ismetles}, 4);
            EXPECT_EQ(int32_t{stored.ismtetelszam}, -25);
            EXPECT_EQ(int32_t{advance.ismtetelszam}, 26);  // still the first final invoice's
        }
    }
    // settled once only: again by its own final invoice succeeds, by another one is refused
    EXPECT_EQ(svc->VegszamlazSzamla({1, 4, 25}, {1, 4, 26}, true), 0);
    EXPECT_EQ(svc->VegszamlazSzamla({1, 4, 25}, {1, 4, 90}, true), dbw::kRefused);
    EXPECT_EQ(int32_t{header(1, 4, 25).ismtetelszam}, 26);
    EXPECT_EQ(svc->VegszamlazSzamla({1, 4, 24}, {1, 4, 90}, true), 2);
}

TEST_F(SzamlaInvoices, EraseRemovesEveryPartInTheRangeAndKeepsThePadsAccount) {
    putPads({Pad(1, 1), Pad(1, 2)});
    // An address record with serial 0 belongs to the pad itself and not to an invoice. It shares
    // the table and the leading key parts with the invoices' addresses, so erasing the whole pad
    // has to step around it.
    szamlacim_rec own{};
    own.allomanyjelleg = 1;
    own.allomanykod = 1;
    put(szamla, SZAMLACIM, std::vector<szamlacim_rec>{own});
    for (int i = 0; i < 8; ++i) issue(Header(1, 1), {Line("A", 1), Line("B", 2)});
    issue(Header(1, 2));
    // a member record of the sets that only the erase touches
    {
        dbw::Long3 k{1, 1, 5};
        ASSERT_TRUE(session.beginTrans("fill"));
        // The find makes invoice 5 the current record, and setOwner takes it as the owner of the
        // set. Only then is the member created, because fillNew makes the new record current, and
        // connect links that one to the owner. Invoice 5 falls in the first range, so the last
        // census number is 0 from the first case on.
        ASSERT_EQ(szamla->keyFind(K_SZAMLAFEJ_AZON, &k), 0);
        ASSERT_EQ(szamla->setOwner(S_SZAMLAFEJSZAMLADEVADAT), 0);
        szamladevadat_rec dev{};
        ASSERT_EQ(szamla->fillNew(SZAMLADEVADAT, &dev), 0);
        ASSERT_EQ(szamla->connect(S_SZAMLAFEJSZAMLADEVADAT), 0);
        ASSERT_TRUE(session.commitTrans());
    }
    // The cases run on the same pad, each starting from what the one before left. A range that
    // meets no invoice, such as 9..20, still returns 0. The pair 0, 0 is no empty range but stands
    // for the whole pad, so it has to come last.
    struct Case {
        int32_t elso, utolso;
        std::vector<int32_t> left;
    } cases[] = {
        {5, 6, {1, 2, 3, 4, 7, 8}},
        {9, 20, {1, 2, 3, 4, 7, 8}},
        {8, DBWSzamla::kUtolso, {1, 2, 3, 4, 7}},
        {3, 2, {1, 2, 3, 4, 7}},  // a last serial below the first: nothing
        {0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.elso << ".." << c.utolso);
        EXPECT_EQ(svc->EraseSzamla(1, 1, c.elso, c.utolso, true), 0);
        EXPECT_EQ(serials(1, 1), c.left);
        const int n = static_cast<int>(c.left.size());
        // pad 2's invoice and pad 1's own address record stay
        EXPECT_EQ(census(), (std::vector<int>{n + 1, 2 * n + 1, n + 2, n + 1, n + 1, n + 1, n + 1, 0}));
    }
    dbw::Long3 k{1, 1, 0};
    EXPECT_EQ(szamla->keyFind(K_SZAMLACIM_AZON, &k), 0);
}

TEST_F(SzamlaInvoices, UpdateKeepsTheSerialAndRenumbersFromThePad) {
    putPads({Pad(1, 1)});
    issue(Header(1, 1), {Line("A", 1), Line("B", 1), Line("C", 1)});
    issue(Header(1, 1));
    // the pad's number form changes; the replaced invoice takes the new form
    szamlaallomany_rec pad = Pad(1, 1, {.forma = 5, .szamlajel = "KP", .idoszak = "2011"});
    auto row = CollectOf<szamlaallomany_rec>(SZAMLAALLOMANY, {pad});
    SzamlaallomanySelector sel(dbw::Long2{1, 1});
    ASSERT_EQ(svc->UpdateSzamlaallomany(*row, "", sel, true), 0);

    Invoice inv;
    inv.add(Header(1, 1, 1, "Új Vevő"_cp), {Line("X", 2)});
    ASSERT_EQ(inv.update(*svc), 0);
    szamlafej_rec h = header(1, 1, 1);
    EXPECT_STREQ(h.vevonev, "Új Vevő"_cp);
    EXPECT_STREQ(h.szamlaszam, "KP-2011-0001");
    // The three old lines are gone and the single new one is there: the old invoice is erased with
    // its parts and not merged with the new rows.
    EXPECT_EQ(linesOf(1, 1, 1), 1);
    EXPECT_EQ(serials(1, 1), (std::vector<int32_t>{1, 2}));
    // (the pad's bank-account record came with the pad's change)
    EXPECT_EQ(census(), (std::vector<int>{2, 2, 3, 2, 2, 2, 2, 0}));

    // two header rows: the second row's invoice was not erased, so its store fails on its key
    // and the whole replacement is undone
    const std::vector<int> before = census();
    Invoice two;
    two.add(Header(1, 1, 1, "Harmadik"), {Line("Y", 1)});
    two.add(Header(1, 1, 2, "Negyedik"), {Line("Z", 1, 1, 1, 2)});
    // By the time the second row fails with 3, invoice 1 has already been erased and stored again
    // as Harmadik. The old customer name and the unchanged census show that this finished part is
    // taken back too.
    EXPECT_EQ(two.update(*svc), 3);
    EXPECT_STREQ(header(1, 1, 1).vevonev, "Új Vevő"_cp);
    EXPECT_EQ(census(), before);

    // a row without a serial has no old invoice: nothing of the pad is erased
    Invoice fresh;
    fresh.add(Header(1, 1, 0, "Friss"));
    // Serial 0 must not reach the erase as a range, where 0, 0 means the whole pad. The row is
    // treated as a new invoice and gets the next serial, 3.
    ASSERT_EQ(fresh.update(*svc), 0);
    EXPECT_EQ(serials(1, 1), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_STREQ(header(1, 1, 3).vevonev, "Friss");
}

// Another user's lock on a single type is enough to refuse the whole operation, including types of
// which this invoice has no record. A type left out of the lock list would show here as a status
// other than 5.
TEST_F(SzamlaInvoices, UpdateLocksEveryTypeItErases) {
    putPads({Pad(1, 1)});
    issue(Header(1, 1));
    auto other = otherInvoiceUser();
    RDMDb* theirs = other->getModuleDb(6, 0);
    ASSERT_NE(theirs, nullptr);
    const std::vector<int> before = census();
    for (int type : {SZLAANYAGKONTIR, SZAMLADEVADAT, ISMSZLAPELDANY, ISMSZLAPARTNER, SZAMLAFEJ}) {
        SCOPED_TRACE(type);
        RDMLocks hold(theirs);
        // A read lock is the weakest hold and conflicts only with a writer, so the refusal shows
        // that the service asks for write access to the type.
        hold.add('r', type);
        ASSERT_TRUE(theirs->lock(hold));
        Invoice inv;
        inv.add(Header(1, 1, 1, "Más"));
        EXPECT_EQ(inv.update(*svc), 5);
        EXPECT_EQ(svc->EraseSzamla(1, 1, 0, 0, true), 5);
        // The lock has to be released before the next type is tried; otherwise the next refusal
        // could still come from this one.
        theirs->unlock(hold);
    }
    EXPECT_EQ(census(), before);
    EXPECT_STREQ(header(1, 1, 1).vevonev, "Vevő Kft."_cp);
}

TEST_F(SzamlaInvoices, PrintCounterAndLastPrinted) {
    putPads({Pad(1, 1, {.kezdo = 3}), Pad(1, 2, {.kezdo = 40}), Pad(1, 3)});
    for (int i = 0; i < 6; ++i) issue(Header(1, 1));  // 3..8
    issue(Header(1, 2));
    // The cases build on each other. The reported counter is that of the last invoice in the
    // range, not the highest: for 6 to kUtolso the invoices 6 and 7 reach 3, but invoice 8 is
    // printed for the first time and the result is 1. A reset puts the range back to 0, and a
    // range without invoices reports 0 with status 0.
    struct Case {
        int32_t elso, utolso;
        bool reset;
        int szamlalo;
        std::vector<int> counters;  // serials 3..8
    } cases[] = {
        {5, 7, false, 1, {0, 0, 1, 1, 1, 0}},
        {5, 7, false, 2, {0, 0, 2, 2, 2, 0}},
        {4, 5, false, 3, {0, 1, 3, 2, 2, 0}},
        {6, DBWSzamla::kUtolso, false, 1, {0, 1, 3, 3, 3, 1}},
        {5, 7, true, 0, {0, 1, 0, 0, 0, 1}},
        {20, 30, false, 0, {0, 1, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.elso << ".." << c.utolso);
        int szamlalo = -1;
        EXPECT_EQ(svc->SzamlaNyomtatva({1, 1, c.elso}, c.utolso, c.reset, szamlalo, true), 0);
        EXPECT_EQ(szamlalo, c.szamlalo);
        std::vector<int> got;
        for (int32_t s = 3; s <= 8; ++s) got.push_back(header(1, 1, s).nyomtatva);
        EXPECT_EQ(got, c.counters);
    }
    // The range open to kUtolso ended with pad 1 and did not count a print for the next pad's
    // invoice.
    EXPECT_EQ(int32_t{header(1, 2, 40).nyomtatva}, 0);

    // A pad with nothing printed is no error: it reports the start number minus one, 40 - 1 = 39,
    // or 0 without a start number, and date 0. Pad 4 does not exist and gives status 2, with both
    // outputs still set to 0, which the starting values of -1 make visible.
    struct Last {
        int kod;
        int result;
        int32_t serial, date;
    } last[] = {
        {1, 0, 8, header(1, 1, 8).kelt},
        {2, 0, 39, 0},  // none printed: the start number minus 1
        {3, 0, 0, 0},
        {4, 2, 0, 0},
    };
    for (const Last& l : last) {
        SCOPED_TRACE(l.kod);
        int32_t serial = -1, date = -1;
        EXPECT_EQ(svc->GetUtolsoNyomtatottSzamla(serial, date, 1, l.kod, true), l.result);
        EXPECT_EQ(serial, l.serial);
        EXPECT_EQ(date, l.date);
    }
}

TEST_F(SzamlaInvoices, FirstLastAndDateOfThePrecedingInvoice) {
    putPads({Pad(1, 1), Pad(1, 2), Pad(1, 3)});
    for (int32_t s : {4, 9, 11}) issue(Header(1, 1, s));
    issue(Header(1, 2, 1));
    int32_t first = -1, last = -1;
    EXPECT_EQ(svc->GetElsoUtolsoSzamla(&first, &last, 1, 1, true), 0);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(last, 11);
    // An empty pad answers with status 0 and both serials 0, so a caller has to look at the
    // serials to tell it from a pad with invoices.
    EXPECT_EQ(svc->GetElsoUtolsoSzamla(&first, &last, 1, 3, true), 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 0);
    // Serial 0 stands for an invoice yet to be written, so the date of the last one, 11, is
    // returned; for 11 it is the date of 9. The first invoice of a pad gets 0, also in pad 2,
    // where the preceding key belongs to pad 1. For the missing serial 5 the status is 2 and the
    // date keeps the caller's -1.
    struct Case {
        int kod;
        int32_t serial;
        int result;
        int32_t date;
    } cases[] = {
        {1, 0, 0, Header(1, 1, 11).kelt}, {1, 11, 0, Header(1, 1, 9).kelt}, {1, 4, 0, 0},
        {1, 5, 2, -1},                    {3, 0, 0, 0},                     {2, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kod * 100 + c.serial);
        int32_t date = -1;
        EXPECT_EQ(svc->GetSzamlaDatum(date, 1, c.kod, c.serial, true), c.result);
        EXPECT_EQ(date, c.date);
    }
}

TEST_F(SzamlaInvoices, StockLinkWrittenOnlyWhenThereIsSomethingToSay) {
    putPads({Pad(1, 1)});
    Invoice inv;
    inv.add(Header(1, 1, 1));
    inv.anyag->rows.clear();  // no stock posting stored with it
    int32_t serial = 0;
    ASSERT_EQ(inv.insert(*svc, serial), 0);
    auto read = [&] {
        auto r = CollectOf<szlaanyagkontir_rec>(SZLAANYAGKONTIR);
        int s = svc->ReadAnyagkontir(*r, {1, 1, 1}, true);
        return s == 0 ? std::string(r->row<szlaanyagkontir_rec>(0).anyagtetelszam) : "status " + std::to_string(s);
    };
    // Zeros create no record where there is none, so the first read still finds nothing. Once a
    // link exists it is overwritten, and then zeros are written as well: the last case leaves R0-0
    // instead of removing the record. The order of the cases matters for this.
    struct Case {
        int sorozat, szam;
        std::string text;
    } cases[] = {
        {0, 0, "status 2"},
        {3, 1200, "R3-1200"},
        {4, 7, "R4-7"},
        {0, 0, "R0-0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(svc->WriteAnyagkontir({1, 1, 1}, c.sorozat, c.szam, true, true), 0);
        EXPECT_EQ(read(), c.text);
    }
    // The later writes replaced the one record and added none beside it.
    EXPECT_EQ(countOf(szamla, SZLAANYAGKONTIR), 1);
    EXPECT_EQ(svc->WriteAnyagkontir({1, 1, 2}, 3, 1, true, true), 2);
    auto none = CollectOf<szlaanyagkontir_rec>(SZLAANYAGKONTIR);
    EXPECT_EQ(svc->ReadAnyagkontir(*none, {1, 1, 2}, true), 2);
}

TEST_F(SzamlaInvoices, WithoutTheFlagTheCallersTransactionDecides) {
    putPads({Pad(1, 1)});
    // The insert runs inside the transaction opened here and must not commit it. The abort of the
    // first round takes the invoice back, which is why the second round receives serial 1 again
    // and the pad ends with a single invoice.
    for (bool commit : {false, true}) {
        SCOPED_TRACE(commit);
        ASSERT_TRUE(session.beginTrans("Hivo"));
        Invoice inv;
        inv.add(Header(1, 1));
        int32_t serial = 0;
        ASSERT_EQ(inv.insert(*svc, serial, true), 0);
        EXPECT_EQ(serial, 1);
        ASSERT_TRUE(commit ? session.commitTrans() : session.abortTrans());
    }
    EXPECT_EQ(serials(1, 1), (std::vector<int32_t>{1}));
}

// Needs no data root, because each call has to stop at the missing database before it uses its
// arguments. The one store and the few output variables can therefore serve calls that expect
// quite different records.
TEST(SzamlaService, WithoutASessionEveryMethodFindsNoDatabase) {
    DBWSzamla s(nullptr);
    EXPECT_EQ(s.GetSzamlaDb(), nullptr);
    Invoice inv;
    Collect c(0, 400);
    int32_t a = 0, b = 0;
    int n = 0;
    SzamlaallomanySelector sel(dbw::Long2{1, 1});
    const int results[] = {
        s.ReadSzamla(&c, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {1, 1, 1}, 0),
        inv.insert(s, a),
        inv.update(s),
        s.EraseSzamla(1, 1, 0, 0, true),
        s.StornoSzamla(1, 1, 1, 1, 1, 2, true),
        s.VegszamlazSzamla({1, 1, 1}, {1, 1, 2}, true),
        s.SzamlaNyomtatva({1, 1, 1}, 1, false, n, true),
        s.WriteAnyagkontir({1, 1, 1}, 1, 1, true, true),
        s.ReadAnyagkontir(c, {1, 1, 1}, true),
        s.GetElsoUtolsoSzamla(&a, &b, 1, 1, true),
        s.GetSzamlaDatum(a, 1, 1, 0, true),
        s.GetUtolsoNyomtatottSzamla(a, b, 1, 1, true),
        s.ReadSzamlaallomanyok(c, 0, true),
        s.ReadSzamlaallomany(c, 1, 1, true),
        s.InsertSzamlaallomany(c, "", true),
        s.UpdateSzamlaallomany(c, "", sel, true),
        s.DeleteSzamlaallomany(sel, true),
        s.ReadAllomanyMegj(c, 1, 1, true),
        s.WriteAllomanyMegj(c, 1, 1, true),
        s.ReadSzallitoAdatok(c, 1, false, 1, 1, true),
        s.CountSzamlak(n, 1, 2010, true),
    };
    for (int r : results) EXPECT_EQ(r, -4);
    // The languages need no database; their receiver holds language rows.
    Collect nyelvek(0, sizeof(NyelvRow));
    EXPECT_EQ(s.ReadNyelvek(nyelvek), 0);
    EXPECT_EQ(nyelvek.rows.size(), 5u);
}

}  // namespace
