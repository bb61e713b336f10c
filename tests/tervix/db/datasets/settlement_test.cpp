// The settlement rows of a customer read from a finance and an invoice database through the
// engine: the customer's payment documents walked by partner code, each row with its first
// line's amounts and counter-reference and the invoice it settles, the customers gathered
// once, and their names filled into the rows.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/penzugy/kiegyenlitesstore.h"
#include "tervix/db/engine/keymanip.h"
#include "tervix/db/engine/recselector.h"
#include "tervix/db/records/szamla.h"
#include "tests/tervix/db/datasets/recordbytes.h"
#include "tests/tervix/db/datasets/stockdb.h"

namespace {

using namespace dbrec::penzugy;

#pragma pack(push, 1)
// The bounds of the walk in ReadCustomer. Packing keeps tetelszam at offset 15 and the key at 19
// bytes; with default alignment they would be 16 and 20, and the layout would no longer be
// contiguous. The length of partnerkod must match the 7 given to ByteStructManipLLSL.
struct PartnerKey {
    int32_t bizjellegkod;
    int32_t bizadatbaziskod;
    char partnerkod[7];
    int32_t tetelszam;
};
#pragma pack(pop)

constexpr int kBefizetes = 8;  // payment documents
constexpr int kTomb = 3;       // the invoice pad, and the payment register of its invoices

// Stores the customer as both vevokod and partnerkod. The three leading numbers (1, kTomb, serial)
// are what Line puts in its counter-reference, so the two functions must change together.
szamlafej_rec Invoice(int serial, const char* number, const char* customer, const char* name, double value) {
    szamlafej_rec r{};
    r.allomanyjelleg = 1;
    r.allomanykod = kTomb;
    r.tetelszam = serial;
    DS_SET_TEXT(r, szamlaszam, number);
    DS_SET_TEXT(r, vevokod, customer);
    DS_SET_TEXT(r, vevonev, name);
    DS_SET_TEXT(r, partnerkod, customer);
    r.ertek = value;
    return r;
}

// The document number follows from the serial: 3 gives "PT-3". partnerkod is the member
// ReadCustomer selects by, and the three leading numbers are repeated in the document's line.
bizonylatfej_rec Payment(int serial, const char* partner, double value, int32_t date) {
    bizonylatfej_rec r{};
    r.bizjellegkod = kBefizetes;
    r.bizadatbaziskod = kTomb;
    r.tetelszam = serial;
    r.mozgasiranykod = 1;
    DS_SET_TEXT(r, bizonylatszam, ("PT-" + std::to_string(serial)).c_str());
    r.kiallitva = date;
    r.teljesitve = date;
    DS_SET_TEXT(r, partnerkod, partner);
    DS_SET_TEXT(r, mnbkod, "HUF");
    r.arfolyam = 1;
    r.ertek = value;
    r.allapot = 16;
    DS_SET_TEXT(r, szoveg, "Befizetés"_cp);
    DS_SET_TEXT(r, gyujtokod, partner);
    return r;
}

// Copies the head's identifying numbers and points to the invoice through the ellen members:
// invoiceSerial 41 means 1, kTomb, 41, as Invoice(41, ...) stores it. sordatum is filled on
// purpose, as the first test checks that it does not reach the row.
bizonylattetel_rec Line(const bizonylatfej_rec& head, int invoiceSerial, double net, double vat) {
    bizonylattetel_rec r{};
    r.bizjellegkod = head.bizjellegkod;
    r.bizadatbaziskod = head.bizadatbaziskod;
    r.tetelszam = head.tetelszam;
    r.tetelsorszam = 1;
    r.ft_alap = net;
    r.ft_afa = vat;
    r.ellenbizjellegkod = 1;
    r.ellenbizadatbaziskod = kTomb;
    r.ellentetelszam = invoiceSerial;
    r.ellensorkiegy = 1;
    r.sordatum = head.kiallitva;
    return r;
}

// Fills both databases anew for each test and leaves rows created but empty. The stores under test
// write into rows, so it must outlive them.
class Settlements : public dstest::ShippedDbTest {
protected:
    // The order counts: SetUp takes dbs[0] as finance and dbs[1] as invoices.
    Settlements() : ShippedDbTest({"penzugy", "szamla"}) {}
    void SetUp() override {
        ShippedDbTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that method alone; without this check
        // dbs[0] could be read from an empty vector.
        if (HasFatalFailure()) return;
        finance = dbs[0];
        invoices = dbs[1];
        put(invoices, dbrec::szamla::SZAMLAFEJ,
            std::vector<szamlafej_rec>{Invoice(41, "SZ-41", "P0001", "Kovács Kft."_cp, 5000),
                                       Invoice(42, "SZ-42", "P0001", "Kovács Kft."_cp, 3000),
                                       Invoice(50, "SZ-50", "P0002", "Nagy Bt.", 1000)});
        // payments: two of P0001 settle its invoices 41 and 42, one of P0002, and one of P0001
        // without lines; a fifth of P0001 settles an invoice the invoice database lacks
        ASSERT_TRUE(session.beginTrans("fill"));
        // A head with the data of its one line, if it has one.
        struct Doc {
            bizonylatfej_rec head;
            int invoice;  // 0: no line
            double net, vat;
        };
        // Payment 2 of P0002 lies between those of P0001, so a walk that ignored the partner would
        // show. Where an invoice exists, net and VAT add up to the head's value: 1574.8 + 425.2 =
        // 2000. Invoice 99 is not stored above.
        for (const Doc& d : {Doc{Payment(1, "P0001", 2000, 20240110), 41, 1574.8, 425.2},
                             Doc{Payment(2, "P0002", 1000, 20240111), 50, 787.4, 212.6},
                             Doc{Payment(3, "P0001", 3000, 20240112), 42, 2362.2, 637.8},
                             Doc{Payment(4, "P0001", 10, 20240113), 0, 0, 0},
                             Doc{Payment(5, "P0001", 7, 20240114), 99, 7, 0}}) {
            // The order of calls matters, as setOwner and connect name just the set and work on
            // the current record: the head just stored becomes the owner, then the line is stored
            // and joined to it.
            ASSERT_EQ(finance->fillNew(BIZONYLATFEJ, &d.head), 0);
            // Payment 4 ends here, as a head without a line.
            if (!d.invoice) continue;
            ASSERT_EQ(finance->setOwner(S_BIZONYLATFEJTETEL), 0);
            bizonylattetel_rec line = Line(d.head, d.invoice, d.net, d.vat);
            ASSERT_EQ(finance->fillNew(BIZONYLATTETEL, &line), 0);
            ASSERT_EQ(finance->connect(S_BIZONYLATFEJTETEL), 0);
        }
        ASSERT_TRUE(session.commitTrans());
        // Gives rows its fields and opens it, which the stores need before they can add to it.
        rows.CreateDataSet();
    }

    // The customer's payment documents of the register, walked by partner code.
    int ReadCustomer(const char* partner, KiegyenlitesFromBizonylatfejStore& store) {
        // The bounds differ in tetelszam alone, 0 to INT_MAX, so they span all documents of one
        // partner in register kTomb. For P0001 that takes in serials 1, 3, 4 and 5. The array
        // starts zeroed and at most six characters are copied, so the seventh byte always ends the
        // text.
        PartnerKey lower{kBefizetes, kTomb, {}, 0};
        std::strncpy(lower.partnerkod, partner, 6);
        PartnerKey upper = lower;
        upper.tetelszam = INT_MAX;
        TypedRecSelector<PartnerKey, BIZONYLATFEJ, K_BIZONYLATFEJ_PARTNER, ByteStructManipLLSL<7>> sel(lower, upper);
        // Walks the finance database and passes the records found to store, which looks up the
        // invoices through its own pointer. The tests take 0 as success.
        return RecSelector::select(sel, store, false, finance);
    }

    // Both point to databases that the base class closes in TearDown; they are not owned here.
    RDMDb* finance = nullptr;
    RDMDb* invoices = nullptr;
    TDBWKiegyenlitesCDS rows{nullptr};
};

// Reads one customer into rows and checks the amounts and invoices, then the customers gathered on
// the way, and last the names after a second reading of two customers.
TEST_F(Settlements, RowsOfOneCustomerWithTheirInvoices) {
    CDSRecStore<kiegyenlites_rec, 0> into(&rows);
    KiegyenlitesFromBizonylatfejStore store(&into, finance, invoices);
    ASSERT_EQ(ReadCustomer("P0001", store), 0);
    ASSERT_EQ(store.status(), 0);
    std::vector<std::string> got;
    // id numbers the rows, not the documents: row 2 is PT-3. FieldText is used for the fields
    // where a null has to be told apart from empty text.
    for (rows.First(); !rows.Eof(); rows.Next())
        got.push_back(rows.id->AsString().str() + " " + rows.bizonylatszam->AsString().str() + " " +
                      rows.ertek->AsString().str() + " " + dstest::FieldText(rows.szamlaszam) + " " +
                      rows.szamlaertek->AsString().str() + " " + rows.ft_alap->AsString().str() + "+" +
                      rows.ft_afa->AsString().str() + " " + rows.ellentetelszam->AsString().str() + " " +
                      rows.vevokod->AsString().str() + " " + dstest::FieldText(rows.kiallitva));
    // a document without lines and one whose invoice is missing still give rows
    EXPECT_EQ(got, (std::vector<std::string>{"1 PT-1 2000 SZ-41 5000 1574,8+425,2 41 P0001 2024.01.10",
                                             "2 PT-3 3000 SZ-42 3000 2362,2+637,8 42 P0001 2024.01.12",
                                             "3 PT-4 10 (null) 0 0+0 0 P0001 2024.01.13",
                                             "4 PT-5 7 (null) 0 7+0 99 P0001 2024.01.14"}));
    // The loop left the dataset at its end, so the checks below need the first row again, the one
    // that settles SZ-41.
    rows.First();
    EXPECT_EQ(rows.szamlajelleg->AsInteger(), 1);
    EXPECT_EQ(rows.szamlaallomany->AsInteger(), kTomb);
    EXPECT_EQ(rows.szamlasorszam->AsInteger(), 41);
    EXPECT_EQ(rows.szoveg->AsString(), AnsiString("Befizetés"_cp));
    EXPECT_EQ(dstest::FieldText(rows.sordatum), "(null)") << "the line date is not the row's";

    // each customer once, handed on as collection codes, and their names into the rows
    EXPECT_EQ(store.customers().RecordCount(), 1);
    // The receiving dataset must be created before handCustomers adds to it.
    TDBWGyujtokodCDS codes(nullptr);
    codes.CreateDataSet();
    CDSRecStore<gyujtokod_rec, 10002> codesIn(&codes);
    ASSERT_TRUE(store.handCustomers(codesIn));
    ASSERT_EQ(codes.RecordCount(), 1);
    EXPECT_EQ(codes.gyujtonev->AsString(), AnsiString("Kovács Kft."_cp));
    // Must come before the second reading, since remaking the dataset drops the four rows already
    // there.
    TStringField* name = NewStringField("VevonevFld", 31, &rows);  // the dataset is made again, empty
    CDSRecStore<kiegyenlites_rec, 0> again(&rows);
    KiegyenlitesFromBizonylatfejStore second(&again, finance, invoices);
    // Two readings through one store add up: four rows of P0001 and one of P0002, with id running
    // on to 5.
    ASSERT_EQ(ReadCustomer("P0001", second), 0);
    ASSERT_EQ(ReadCustomer("P0002", second), 0);
    // Comes after both readings, when the store has gathered both customers. Rows 3 and 4 found no
    // invoice but still get a name, because it is taken from the customers and not from the row's
    // invoice.
    FillKiegyenlitesVevoAdat(&rows, &second.customers(), name);
    std::vector<std::string> names;
    for (rows.First(); !rows.Eof(); rows.Next())
        names.push_back(rows.id->AsString().str() + " " + dstest::FieldText(name));
    EXPECT_EQ(names, (std::vector<std::string>{"1 Kovács Kft."_cp, "2 Kovács Kft."_cp, "3 Kovács Kft."_cp,
                                               "4 Kovács Kft."_cp, "5 Nagy Bt."}));
}

// P0001 has four documents that would each give a row; with a receiver that stops after one,
// exactly one may be stored.
TEST_F(Settlements, ReceiverRefusalEndsTheWalk) {
    // The second argument is the row limit that brings about the refusal.
    CDSRecStore<kiegyenlites_rec, 0> into(&rows, 1);
    KiegyenlitesFromBizonylatfejStore store(&into, finance, invoices);
    ReadCustomer("P0001", store);
    EXPECT_EQ(rows.RecordCount(), 1);
}

}  // namespace
