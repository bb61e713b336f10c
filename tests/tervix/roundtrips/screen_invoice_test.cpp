// Round trips to the database server of the invoice screen's actions, through the real windows,
// on a company of a few hundred products and partners: a new invoice opened from the menu, a
// product looked up by its code in the entry row, a line added ("Új"), the save (F2) of a 10-line
// invoice and its print with the stock booking. Each action is counted the second time it is done
// (the first prepares the statements); a round trip per product, partner or line breaks its
// budget. Only on the server; the files have none.
#include <QApplication>
#include <QCheckBox>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "platform/rdm/rdm.h"
#include "platform/sys/codepage.h"
#include "platform/sys/literal.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/engine/rdmsession.h"
#include "tervix/db/records/anyag.h"
#include "tervix/db/records/partner.h"
#include "tervix/db/datasets/szamla/szamlafejcds.h"
#include "tervix/db/datasets/szamla/szamlatetelcds.h"
#include "tervix/forms/modulebinding.h"
#include "tervix/modules/keszlet/keszletmodule.h"
#include "tervix/modules/partner/partnermodule.h"
#include "tervix/modules/szamla/szamlanyomtatasform.h"
#include "tervix/services/DBWPartner.h"
#include "tests/tervix/modules/szamla/e2eszamla.h"
#include "tests/tervix/roundtrips/screentrips.h"

using namespace e2e;

namespace {

template <size_t N>
void Text(char (&to)[N], const std::string& utf8) {
    std::memset(to, 0, N);
    const std::string cp = sys::FromUtf8(utf8);
    std::memcpy(to, cp.data(), std::min(N - 1, cp.size()));
}

std::string Numbered(const char* prefix, int i) {
    char code[16];
    std::snprintf(code, sizeof code, "%s%04d", prefix, i);
    return code;
}

constexpr int kProducts = 300, kPartners = 300;

// An action of the invoice screen and the most round trips it may take.
struct Budget {
    const char* action;
    long long atMost;
    long long aim;
};

// A run of the actions: on a forint pad, or on a euro pad at a typed rate; the budgets are the
// counts reached, each action's aim beside it.
struct ScreenRun {
    const char* name;
    bool euro;
    Budget budgets[5];
};

void PrintTo(const ScreenRun& run, std::ostream* os) { *os << run.name; }

class ScreenInvoiceRoundTrips : public InvoicingRunFixture, public ::testing::WithParamInterface<ScreenRun> {
protected:
    // The products T0001.. with their stock records in "Központi raktár" and a consumer price,
    // and the partners V0001.., stored in one transaction each through the modules' databases.
    void Company() {
        RDMDb* stock = GetKeszletGuiModule()->GetDMod()->GetAnyag()->GetAnyagDb();
        ASSERT_NE(stock, nullptr);
        RDMSession* session = stock->GetSession();
        ASSERT_TRUE(session->beginTrans("fill"));
        for (int i = 1; i <= kProducts; ++i) {
            arutorzs_rec item{};
            Text(item.cikkszam, Numbered("T", i));
            Text(item.nev, "Termék " + std::to_string(i));
            Text(item.mennyegyseg, "db");
            item.afakulcs = i % 3 == 0 ? 5.0f : 27.0f;
            raktartorzs_rec r{};
            r.raktarkod = 1;
            std::memcpy(r.cikkszam, item.cikkszam, sizeof r.cikkszam);
            r.nyilvar = 100 + i;
            eladasiar_rec p{};
            p.raktarkod = 1;
            std::memcpy(p.cikkszam, item.cikkszam, sizeof p.cikkszam);
            p.arforma = 1;
            p.ar = 1000 + 10 * i;
            ASSERT_EQ(stock->fillNew(dbrec::anyag::ARUTORZS, &item), 0) << i;
            ASSERT_EQ(stock->fillNew(dbrec::anyag::RAKTARTORZS, &r), 0) << i;
            ASSERT_EQ(stock->fillNew(dbrec::anyag::ELADASIAR, &p), 0) << i;
        }
        ASSERT_TRUE(session->commitTrans());
        RDMDb* partners = GetPartnerGuiModule()->GetDMod()->GetPartner()->GetPartnerDb();
        ASSERT_NE(partners, nullptr);
        ASSERT_TRUE(partners->GetSession()->beginTrans("fill"));
        for (int i = 1; i <= kPartners; ++i) {
            partner_rec p;
            DBWPartner::NewPartnerRecord(p);
            Text(p.partnerkod, Numbered("V", i));
            Text(p.partnernev, "Vevő " + std::to_string(i) + " Kft.");
            Text(p.iranyitoszam, "6720");
            Text(p.varos, "Szeged");
            Text(p.utca, "Kárász");
            Text(p.kozttipus, "utca");
            Text(p.hazszam, std::to_string(i));
            ASSERT_EQ(partners->fillNew(dbrec::partner::PARTNER, &p), 0) << i;
        }
        ASSERT_TRUE(partners->GetSession()->commitTrans());
    }
    void road();

    // The round trips of `action`, kept with its name.
    template <class F>
    long long Count(const char* name, F&& action) {
        const long long n = screentrips::Measure(name, [&] {
            action();
            QApplication::processEvents();
        });
        RecordProperty(name, static_cast<int>(n));
        counts.push_back({name, n});
        return n;
    }
    std::vector<std::pair<std::string, long long>> counts;
};

TEST_P(ScreenInvoiceRoundTrips, EachActionStaysWithinItsBudget) {
    if (!serverrun::OnServer()) GTEST_SKIP() << "round trips are the server's";
    RunDay([this] { road(); });
}

void ScreenInvoiceRoundTrips::road() {
    ASSERT_EQ(std::string(rdm_dbserver_type()), "pgsql");
    ASSERT_NO_FATAL_FAILURE(FillOwnCompany(""));
    ASSERT_NO_FATAL_FAILURE(Company());
    // Stock of the ten products the invoices sell.
    std::vector<Received> received;
    std::vector<std::string> codes;
    for (int i = 0; i < 10; ++i) codes.push_back(Numbered("T", 11 + 17 * i));
    for (const std::string& c : codes) received.push_back({c.c_str(), "100", "500"});
    ASSERT_NO_FATAL_FAILURE(BookReceipt(received, ""));
    EXPECT_DOUBLE_EQ(Stock(codes[0].c_str()), 100);
    const bool euro = GetParam().euro;
    if (euro) {
        ASSERT_NO_FATAL_FAILURE(NewCurrencyPad("Euró számlák", "EUR"_a, "", [](TSzamlaAllomanyForm& pads) {
            if (!static_cast<QCheckBox*>(pads.chkRaktkonyv->Widget())->isChecked()) Tick(pads.chkRaktkonyv);
        }));
    }

    // Two invoices of ten lines, the second one's actions counted.
    for (int round = 0; round < 2; ++round) {
        const bool counted = round == 1;
        auto step = [&](const char* name, const std::function<void()>& action) {
            if (counted) Count(name, action);
            else action();
        };
        const std::string buyer = Numbered("V", 100 + round);
        step("open_new_invoice", [&] { ASSERT_TRUE(RunMenu(QZForm, "Új számla"_a)); });
        ASSERT_NE(SzamlaKeszitesForm, nullptr);
        TSzamlaKeszitesForm& inv = *SzamlaKeszitesForm;
        Type(inv.edVevoKod, buyer.c_str());
        ClickInto(inv.edVevoNev);
        ASSERT_EQ(U(inv.fej->vevonev->AsString()), "Vevő " + std::to_string(100 + round) + " Kft.") << lastBox();
        if (euro) {
            ASSERT_TRUE(Choose(inv.cbAllomany, "Euró számlák"_a));
            ASSERT_EQ(U(inv.fej->mnbkod->AsString()), "EUR") << lastBox();
            Type(inv.edArfolyam, "395,50");
        }
        for (size_t l = 0; l < codes.size(); ++l) {
            const bool measured = l == 1;  // the second line of the invoice
            auto lineStep = [&](const char* name, const std::function<void()>& action) {
                if (measured) step(name, action);
                else action();
            };
            lineStep("product_lookup", [&] {
                Type(inv.edArukod, codes[l].c_str());
                ClickInto(inv.edMennyiseg);
            });
            ASSERT_EQ(U(inv.edArunev->Text()), "Termék " + std::to_string(11 + 17 * l)) << lastBox();
            Type(inv.edMennyiseg, "2");
            lineStep("line_added", [&] { Click(inv.btnTetelsorAdd); });
            EXPECT_EQ(U(inv.edArukod->Text()), "") << "the line left the entry row " << lastBox();
        }
        if (counted) SaveShot(&inv, std::string("roundtrips_szamla_") + GetParam().name);
        step("save_10_lines", [&] { Key(inv.edArukod, Qt::Key_F2); });
        ASSERT_EQ(inv.getState(), esClean) << lastBox();
        std::string text;
        step("print_with_booking", [&] {
            Click(inv.btnNyomtatas);
            ASSERT_NE(SzamlaNyomtatasForm, nullptr) << lastBox();
            text = PrintedText();
        });
        ASSERT_FALSE(text.empty()) << lastBox();
        EXPECT_NE(text.find("Vevő " + std::to_string(100 + round) + " Kft."), std::string::npos) << text;
        for (size_t l = 0; l < codes.size(); ++l)
            EXPECT_TRUE(HasLine(text, {"Termék " + std::to_string(11 + 17 * l), "2", "db"})) << l << text;
        EXPECT_DOUBLE_EQ(Stock(codes[0].c_str()), 100 - 2 * (round + 1)) << "the print books the stock";
        EXPECT_TRUE(inv.fej->nyomtatott->AsBoolean()) << "the form shows the print mark";
        if (counted) SaveShot(&inv, std::string("roundtrips_szamla_nyomtatva_") + GetParam().name);
        if (SzamlaNyomtatasForm) SzamlaNyomtatasForm->Close();
        inv.Close();
        QApplication::processEvents();
    }

    std::string table;
    for (const auto& [name, n] : counts) table += name + "=" + std::to_string(n) + " ";
    std::printf("round trips: %s\n", table.c_str());
    for (const Budget& b : GetParam().budgets) {
        long long n = -1;
        for (const auto& [name, c] : counts)
            if (name == b.action) n = c;
        EXPECT_GE(n, 0) << b.action << " not counted";
        EXPECT_LE(n, b.atMost) << b.action << ": " << n << " round trips (aim " << b.aim << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pads, ScreenInvoiceRoundTrips,
    ::testing::Values(ScreenRun{"forint",
                                false,
                                {{"open_new_invoice", 21, 30},
                                 {"product_lookup", 5, 8},
                                 {"line_added", 6, 8},
                                 {"save_10_lines", 34, 80},
                                 {"print_with_booking", 114, 150}}},
                      ScreenRun{"euro",
                                true,
                                {{"open_new_invoice", 26, 30},
                                 {"product_lookup", 5, 8},
                                 {"line_added", 6, 8},
                                 {"save_10_lines", 34, 80},
                                 // 4 of them the seller check's own company and buyer reads
                                 // (the currency layout prints the EU tax number)
                                 {"print_with_booking", 125, 150}}}),
    [](const ::testing::TestParamInfo<ScreenRun>& info) { return std::string(info.param.name); });

}  // namespace
