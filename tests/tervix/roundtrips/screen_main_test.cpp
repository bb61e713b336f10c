// Round trips to the database server of the program's everyday screens on a company of an
// office's size (3 000 products, each with its stock record, running totals and a price in the
// central warehouse, nine in ten with a bar code) and nine users: the login up to the main window and the product list opened from the main menu.
// Counted in a second run of the program on the same data root, as a workstation logs in every
// morning (the first run changes the initial password and prepares the server's statements);
// each action within a budget that a round trip per product, or per module, would break. Only
// on the server; the files have none.
#include <QApplication>

#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/rdm/rdm.h"
#include "platform/sys/literal.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/records/anyag.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/modules/torzs/termekform.h"
#include "tervix/services/DBWAnyag.h"
#include "tervix/services/DBWBiltosys.h"
#include "tervix/modules/common/moduleshell.h"
#include "tests/tervix/modules/e2ehelpers.h"
#include "tests/tervix/modules/e2ewidgets.h"
#include "tests/tervix/roundtrips/screentrips.h"

namespace {

constexpr int kProducts = 3000;

// The products P0001 .. P3000, each in warehouse 1 with a stock record, its received quantity
// and a consumer price; all but every tenth with a bar code.
void FillProducts(RDMDb* stock) {
    for (int n = 1; n <= kProducts; ++n) {
        char code[17];
        std::snprintf(code, sizeof code, "P%04d", n);
        arutorzs_rec a{};
        std::strcpy(a.cikkszam, code);
        std::snprintf(a.nev, sizeof a.nev, "termek %04d", n);
        std::strcpy(a.mennyegyseg, "db");
        a.afakulcs = 27;
        ASSERT_EQ(stock->fillNew(dbrec::anyag::ARUTORZS, &a), 0) << code;
        raktartorzs_rec r{};
        r.raktarkod = 1;
        std::strcpy(r.cikkszam, code);
        r.nyilvar = 100 + n;
        ASSERT_EQ(stock->fillNew(dbrec::anyag::RAKTARTORZS, &r), 0) << code;
        eladasiar_rec p{};
        p.raktarkod = 1;
        std::strcpy(p.cikkszam, code);
        p.arforma = 1;
        p.ar = 127 + n;
        ASSERT_EQ(stock->fillNew(dbrec::anyag::ELADASIAR, &p), 0) << code;
        halmozas_rec h{};
        h.raktarkod = 1;
        std::strcpy(h.cikkszam, code);
        h.mozgastipus = 1;
        h.bevetelmenny = 100 + n;
        ASSERT_EQ(stock->fillNew(dbrec::anyag::HALMOZAS, &h), 0) << code;
        if (n % 10 == 0) continue;
        masodcikk_rec b{};
        std::strcpy(b.cikkszam, code);
        std::snprintf(b.vonalkod, sizeof b.vonalkod, "599%09d", n);
        ASSERT_EQ(stock->fillNew(dbrec::anyag::MASODCIKK, &b), 0) << code;
    }
}

// Eight more users of the office beside the administrator, each with a password of his own.
void FillUsers(RDMDb* system) {
    for (int32_t n = 2; n <= 9; ++n) {
        felhasznalo_rec u{};
        u.felhasznalokod = n;
        std::snprintf(u.rovidnev, sizeof u.rovidnev, "kezelo%d", n);
        std::snprintf(u.felhasznalonev, sizeof u.felhasznalonev, "Kezelo %d", n);
        u.defaultjogkod = 15;
        u.aktiv = 1;
        ASSERT_EQ(system->fillNew(dbrec::biltosys::FELHASZNALO, &u), 0) << n;
    }
}

// The modules up behind the main window: the master-data and the stock module with their data.
bool ModulesUp() {
    KeszletGuiModule* k = GetKeszletGuiModule();
    TorzsGuiModule* t = GetTorzsGuiModule();
    return QZForm && QZForm->WindowWidget()->isVisible() && t && t->GetDMod() && k && k->GetDMod() &&
           k->GetDMod()->GetAnyag();
}

// The product list opened from the main menu: its rows (the codes it shows) and the round
// trips it took.
struct ListOpened {
    long long trips = 0;
    std::vector<std::string> codes;
};
ListOpened OpenProductList(const char* measured = nullptr) {
    ListOpened out;
    const screentrips::Span span;
    if (!RunMenu(QZForm, "Termékek"_a)) return out;
    out.trips = span.end(measured);
    if (!TermekForm) return ADD_FAILURE() << "no product list", out;
    for (TermekForm->list->First(); !TermekForm->list->Eof(); TermekForm->list->Next())
        out.codes.push_back(TermekForm->list->cikkszam->AsString().c_str());
    TermekForm->list->First();
    return out;
}
void CloseProductList() {
    if (TermekForm) TermekForm->Close();
    QApplication::processEvents();
}

class MainScreenRoundTrips : public ProgramRunFixture {};

TEST_F(MainScreenRoundTrips, TheLoginAndTheProductListStayWithinTheirBudgets) {
    if (!serverrun::OnServer()) GTEST_SKIP() << "round trips are the server's";
    // The first run: the initial password changed, the products stored through the stock
    // module's database, the product list opened once.
    ListOpened first;
    ASSERT_TRUE(RunAfterFirstLogin(root, ModulesUp, [&] {
        ASSERT_NO_FATAL_FAILURE(FillProducts(GetKeszletGuiModule()->GetDMod()->GetAnyag()->GetAnyagDb()));
        ASSERT_NO_FATAL_FAILURE(FillUsers(GetTorzsGuiModule()->GetDMod()->GetBiltosys()->GetBiltosysDb()));
        first = OpenProductList();
        CloseProductList();
    }));
    ASSERT_FALSE(first.codes.empty());
    // The second run, counted, once the first one's end is over.
    Application->ResetTerminated();
    // The login counted from the program's start to the modules being up behind the main window.
    const screentrips::Span loginSpan;
    // What the user waits for after the login dialog's OK (the splash's least second and the
    // program's start before it are not the server's), handed to the benchmark's sink.
    std::optional<screentrips::Span> afterOk;
    long long login = 0;
    ListOpened second;
    const auto typeLogin = [&](int& phase) {
        if (phase == 1) return false;
        if (!FrameworkLoginForm || !FrameworkLoginForm->WindowWidget()->isVisible()) return true;
        FrameworkLoginForm->edUsr->SetText("tervix");
        FrameworkLoginForm->edPwd->SetText("fonok12");
        afterOk.emplace();
        FrameworkLoginForm->btnOk->Click();
        phase = 1;
        return true;
    };
    ASSERT_TRUE(RunProgramThrough(root, typeLogin, ModulesUp, [&] {
        login = loginSpan.end("login");
        if (afterOk) afterOk->end("login_after_ok");
        second = OpenProductList("product_list");
        if (TermekForm) e2e::SaveShot(TermekForm, "roundtrips_termekek");
        CloseProductList();
    }));
    // Both runs list the same rows, the first of the codes.
    EXPECT_EQ(second.codes, first.codes);
    ASSERT_FALSE(second.codes.empty());
    EXPECT_EQ(second.codes.front(), "P0001");
    EXPECT_EQ(second.codes.size(), static_cast<size_t>(TTermekForm::kRowLimit)) << "the list's first rows";

    // Each action within the round trips it takes now; the aim is where the server's store is
    // to bring it. A round trip per product of the list's 50 rows, or per user, breaks it.
    struct Budget {
        const char *action, *property;
        long long trips, budget, aim;
    };
    const Budget table[] = {
        {"login to the main window", "login_round_trips", login, 33, 60},
        {"open the product list", "product_list_round_trips", second.trips, 7, 15},
    };
    for (const Budget& b : table) {
        RecordProperty(b.property, static_cast<int>(b.trips));
        EXPECT_LE(b.trips, b.budget) << b.action << " (the aim is " << b.aim << ")";
    }
}

}  // namespace
