// The main road of an invoice on a temporary company: partner and products created through
// the services, stock received, an invoice issued and printed (stock down, printed, linked both
// ways), cancelled and the cancellation printed (stock back, linked to the original), and a
// failure in the second invoice of a run that leaves it unbooked and unprinted and the first whole.
#include "moduletest.h"
#include "qztest.h"
#include "tervix/db/datasets/partner/partnercds.h"
#include "tervix/db/records/partner.h"
#include "tervix/services/DBWPartner.h"

namespace {

using namespace qztest;

class EndToEnd : public QzTest {
protected:
    void SetUp() override {
        QzTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NE(catalogue(11, "partner"), nullptr);
        qz = std::make_unique<QzSzamlazas>(&session, 0);
    }
    void TearDown() override {
        qz.reset();
        QzTest::TearDown();
    }
    int print(int32_t first, int32_t last) {
        int counter = 0;
        return qz->NyomtatSzamla(SzamlaKulcs{1, 1, first}, last, counter, QzSzamlazas::kCsakUjat, 1, 0, true);
    }
    std::unique_ptr<QzSzamlazas> qz;
};

TEST_F(EndToEnd, IssuePrintCancelAndAFailedRun) {
    // partner, warehouse, products, pad
    DBWPartner partners(&session);
    TDBWPartnerCDS p(nullptr);
    partner_rec pr{};
    DBWPartner::NewPartnerRecord(pr);
    SVC_TEXT(pr, partnerkod, "V1");
    SVC_TEXT(pr, partnernev, "Vevő Kft."_cp);
    SVC_TEXT(pr, varos, "Szeged");
    svctest::AddRow(p, pr);
    ASSERT_EQ(partners.InsertPartnerKapcs(&p, nullptr, nullptr, nullptr, nullptr, true), 0);
    put(anyag, dbrec::anyag::RAKTAR, std::vector<raktar_rec>{Warehouse(1)});
    svctest::ImportRows products({{Item("A", "Alma"), Stock(0, "", 0), Barcode("", ""), {}},
                                  {Item("B", "Barack"), Stock(0, "", 0), Barcode("", ""), {}}});
    ASSERT_EQ(svc->ImportTermek(products, 1, false, 0, nullptr, nullptr, true), 0);
    receive({{"A", 10}, {"B", 5}});
    auto pad = svctest::CollectOf<szamlaallomany_rec>(SZAMLAALLOMANY, {[] {
        szamlaallomany_rec r = Pad(1, 1);
        r.raktarkod = 1;
        return r;
    }()});
    ASSERT_EQ(szsvc->InsertSzamlaallomany(*pad, "", true), 0);

    // an invoice for the partner, its buyer copied from the partner
    const int32_t s = issue({WLine("A", 3, 200), WLine("B", 2, 300), szamlatest::Line("", 0)});
    ASSERT_EQ(print(s, s), 0);
    EXPECT_DOUBLE_EQ(balanceOf(1, "A"), 7);
    EXPECT_DOUBLE_EQ(balanceOf(1, "B"), 3);
    EXPECT_EQ(int{invoice(s).nyomtatva}, 1);
    auto docs = documentsOf(s);
    ASSERT_EQ(docs.size(), 1u);
    const std::string ref = "R1-" + std::to_string(int32_t{docs[0].tetelszam});
    EXPECT_EQ(reference(s), ref);
    int32_t series = 0, number = 0;
    ASSERT_TRUE(QzSzamlazas::ParseKonyvelesRef(reference(s).c_str(), series, number));
    EXPECT_EQ(number, int32_t{docs[0].tetelszam});

    // cancel it: the cancelling invoice is filled, stored and printed
    Editing e({1, 1, 0}, {1, 1, s});
    {
        SzamlaallomanyCDSStore ps(e.tombok.get());
        ASSERT_EQ(szsvc->ReadSzamlaallomanyok(ps, 0, true), 0);
    }
    ASSERT_EQ(qz->FillSzamla(QzSzamlazas::kStorno, e.p), 0);
    int32_t storno = 0;
    ASSERT_EQ(e.insert(*szsvc, storno), 0);
    EXPECT_EQ(int{invoice(s).stornosorszam}, storno);
    EXPECT_TRUE(int{invoice(s).sztornirozva} & DBWSzamla::kSztornozott);
    EXPECT_EQ(int{invoice(storno).stornosorszam}, s);
    EXPECT_EQ(reference(storno), "");
    ASSERT_EQ(print(storno, storno), 0);
    EXPECT_DOUBLE_EQ(balanceOf(1, "A"), 10);
    EXPECT_DOUBLE_EQ(balanceOf(1, "B"), 5);
    EXPECT_EQ(documentsOf(storno).size(), 1u);
    EXPECT_EQ(reference(storno).substr(0, 3), "R1-");
    EXPECT_NE(reference(storno), ref);
    EXPECT_EQ(reference(s), ref);  // the original keeps its own document

    // a run of two whose second invoice would take more than the stock: the first is printed
    // and booked whole, the second neither
    const int32_t a = issue({WLine("A", 4)});
    const int32_t b = issue({WLine("B", 6)});
    const int before = documentCount();
    EXPECT_EQ(print(a, b), dbw::kRefused);
    EXPECT_EQ(int{invoice(a).nyomtatva}, 1);
    EXPECT_EQ(documentsOf(a).size(), 1u);
    EXPECT_EQ(reference(a).substr(0, 3), "R1-");
    EXPECT_EQ(int{invoice(b).nyomtatva}, 0);
    EXPECT_EQ(reference(b), "");
    EXPECT_TRUE(documentsOf(b).empty());
    EXPECT_EQ(documentCount(), before + 1);
    EXPECT_DOUBLE_EQ(balanceOf(1, "A"), 6);
    EXPECT_DOUBLE_EQ(balanceOf(1, "B"), 5);
}

}  // namespace
