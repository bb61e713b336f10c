// A light database of the last level converted, then used through the program's invoice and
// finance services: the invoices read back with their totals, the payments settle them, every
// invoice's customer and item product exist, and a new invoice is stored on a converted pad.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/sys/literal.h"
#include "tests/tervix/db/engine/dbtest.h"
#include "tests/tervix/modules/felugyelet/fixture.h"
#include "tests/tervix/modules/felugyelet/lightfixture.h"
#include "tervix/db/records/anyag.h"
#include "tervix/db/records/partner.h"
#include "tervix/db/records/szamla.h"
#include "tervix/modules/felugyelet/dklconverter.h"
#include "tervix/services/DBWPenzugy.h"
#include "tervix/services/DBWSzamla.h"

namespace {

// Takes a light company through its whole path in one test: a raw light database is written,
// converted into the fixture's session, and then read and extended with the ordinary services of
// that same session. The lookups by key go straight to the engine, so they also check the
// converted data apart from the services.
class LightEndToEnd : public FelugyeletFixture {
protected:
    // Finds the module's company number first, because the session addresses a database by module
    // and company together. A database that is already open is reused; otherwise it is opened
    // here.
    RDMDb* Db(int module) {
        int companies[kModuleCount] = {};
        session->moduleCompanies(companies, 1);
        RDMDb* db = session->getModuleDb(module, companies[module]);
        return db ? db : session->openModuleDb(module, companies[module]);
    }
};

TEST_F(LightEndToEnd, ConvertedCompanyWorksThroughTheServices) {
    const std::string light = dir / "light";
    {
        // The inner block ends the writer before the conversion: its destructor closes the engine
        // session that holds these files.
        LightDbWriter w(light, 3);
        w.user(4, "anna", "alma1");
        w.company({{210, "Light Kft."}, {100, "12345678241"}});
        // The trailing blank matters: the converted invoice names this customer as AB_, so the
        // code is rewritten on the way, and the partner record must follow it.
        w.customer({{24, "AB "}, {31, "Elso"}});
        w.customer({{24, "CD"}, {31, "Masodik"}});
        w.paymentMethod(2, "Atutalas", 8);
        w.product({" P1 ", "Csavar", "db", 100, 27, 0, 0, 0, 0, 0, 0});
        w.product({"P2", "Anya", "db", 10, 27, 0, 0, 0, 0, 0, 0});
        w.pad({1, 3, "Harmas", "A", 0, ""});
        w.invoice({1, 3, 1, "AB ", 2, 20080110, 0}, {{1, " P1 ", 27, "db", 2, 100}, {2, "P2", 27, "db", 1, 10}});
        w.invoice({1, 3, 2, "CD", 2, 20080111, 0}, {{1, "P2", 27, "db", 3, 10}});
        w.payment(1, 3, 1, 1, 20080201, 100, "B-1");
        w.payment(1, 3, 1, 2, 20080202, 50, "B-2");
    }
    DKLConverter conv;
    DKLConverter::Lines log;
    conv.setLog(&log);
    ASSERT_TRUE(conv.Convert(*session, light.c_str())) << (log.empty() ? "" : log.back().str());

    DBWSzamla invoices(session.get());
    ASSERT_TRUE(invoices.AttachSession());
    using namespace dbrec::szamla;
    struct Expected { int32_t serial; const char* customer; double gross; size_t lines; };
    // Gross totals at 27 % VAT: invoice 1 is (2 * 100 + 1 * 10) * 1.27 = 266.70, invoice 2 is 3 *
    // 10 * 1.27 = 38.10.
    for (const Expected& e : {Expected{1, "AB_", 266.70, 2}, Expected{2, "CD", 38.10, 1}}) {
        SCOPED_TRACE(e.serial);
        auto fej = VecStore::of<szamlafej_rec>(SZAMLAFEJ);
        auto tetelek = VecStore::of<szamlatetel_rec>(SZAMLATETEL);
        ASSERT_EQ(invoices.ReadSzamla(fej.get(), tetelek.get(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                      {1, 3, e.serial}, 0),
                  0);
        ASSERT_EQ(fej->rows.size(), 1u);
        const szamlafej_rec h = fej->row<szamlafej_rec>(0);
        EXPECT_STREQ(h.vevokod, e.customer);
        EXPECT_NEAR(h.ertek, e.gross, 1e-9);
        ASSERT_EQ(tetelek->rows.size(), e.lines);
        // The customer and every product of the invoice exist under the codes it names.
        partner_rec p{};
        // Looks up the code read back from the invoice, not the one written, so a code rewritten
        // differently in the two places fails here.
        EXPECT_EQ(Db(11)->findRead(12006, h.vevokod, &p), S_OKAY);
        for (size_t i = 0; i < e.lines; ++i) {
            arutorzs_rec a{};
            const szamlatetel_rec t = tetelek->row<szamlatetel_rec>(i);
            EXPECT_EQ(Db(7)->findRead(2006, t.arukod, &a), S_OKAY) << t.arukod;
        }
    }

    // The payments settle invoice 1 and nothing of invoice 2.
    DBWPenzugy finance(session.get());
    ASSERT_TRUE(finance.AttachSession());
    struct Paid { int32_t serial; double paid; };
    for (const Paid& c : {Paid{1, 150}, Paid{2, 0}}) {
        // Starts at -1 so that a call leaving it untouched is not taken for the expected 0 of
        // invoice 2; invoice 1 gets 100 + 50 = 150.
        double paid = -1, paid2 = 0;
        char currency[5] = {};
        int32_t latest = 0;
        finance.SumSzamlaKiegyenlites(paid, currency, paid2, latest, 1, 3, c.serial, false);
        EXPECT_DOUBLE_EQ(paid, c.paid) << c.serial;
    }

    // A new invoice on the converted pad takes the serial after the converted ones.
    szamlafej_rec h{};
    h.allomanyjelleg = 1;
    h.allomanykod = 3;
    std::strcpy(h.vevokod, "CD");
    h.kelt = h.teljesites = h.hatarido = 20080301;
    szamlatetel_rec t{};
    t.allomanyjelleg = 1;
    t.allomanykod = 3;
    t.tetelsorszam = 1;
    std::strcpy(t.arukod, "P2");
    t.mennyiseg = 1;
    t.kialar = 10;
    auto fej = VecStore::of<szamlafej_rec>(SZAMLAFEJ, {h});
    auto tetelek = VecStore::of<szamlatetel_rec>(SZAMLATETEL, {t});
    auto ceg = VecStore::of<szlaceg_rec>(SZLACEG, {szlaceg_rec{}});
    auto penz = VecStore::of<szlapenzkontir_rec>(SZLAPENZKONTIR);
    auto anyag = VecStore::of<szlaanyagkontir_rec>(SZLAANYAGKONTIR);
    int32_t serial = 0;
    ASSERT_EQ(invoices.InsertSzamla(*fej, *tetelek, nullptr, *ceg, nullptr, *penz, *anyag, serial, true), 0);
    szamlafej_rec stored{};
    // Pad kind 1, pad 3, serial 3: the converted pad already holds serials 1 and 2.
    const int32_t key[3] = {1, 3, 3};
    EXPECT_EQ(Db(6)->findRead(16046, key, &stored), S_OKAY);
}

}  // namespace
