// The partner search: the key chosen from the filters, the row limit and its status, the passive
// and all lists, the row colours, the select dialog of front function 0, a mode-2 request for an
// open window, the invoice commands against a stand-in invoice front and the e-mail links.
#include "platform/vcl/shell.h"
#include "tests/casename.h"
#include "tests/tervix/modules/partner/partnerfixture.h"
#include "vclkit/Qzdbedit.h"

namespace partnertest {
namespace {

class PartnerSearchTest : public PartnerFixture {};

struct FilterCase {
    const char* name;
    const char* kod;
    const char* nev;
    const char* varos;
    bool szlacim;
    int key;
    std::vector<std::string> codes;
};

class PartnerFilterTest : public PartnerFixture, public ::testing::WithParamInterface<FilterCase> {};

// F5 takes the key from the filters: the name when filled, else the code, else the town; the
// check box moves name and town to the invoice address.
TEST_P(PartnerFilterTest, RefreshChoosesTheKeyFromTheFilters) {
    const FilterCase& c = GetParam();
    Start();
    Company();
    TPartnerKeresesForm* f = OpenSearch();
    ASSERT_NE(f, nullptr);
    f->filterRow->Edit();
    f->filterRow->partnerkod->SetAsString(c.kod);
    f->filterRow->partnernev->SetAsString(c.nev);
    f->filterRow->varos->SetAsString(c.varos);
    f->filterRow->Post();
    f->chkSzlacim->SetChecked(c.szlacim);
    ASSERT_TRUE(f->refreshRec(0));
    EXPECT_EQ(f->ownRequest().kulcs, c.key);
    EXPECT_EQ(f->sortKey, c.key);
    EXPECT_EQ(Codes(f), c.codes);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, PartnerFilterTest,
    ::testing::Values(FilterCase{"CodeWinsOverTown", "AB", "", "Buda", false, 12006, {"AB001", "AB002"}},
                      FilterCase{"NameWinsOverCodeAndTown", "AB", "Delta", "Buda", false, 12011, {"DE001"}},
                      FilterCase{"TownContains", "", "", "eg", false, 12022, {"DE001", "AB002"}},
                      FilterCase{"InvoiceAddressName", "", "alfa", "", true, 16001, {"AB001"}},
                      FilterCase{"InvoiceAddressTown", "", "", "Deb", true, 16003, {"BC001"}},
                      FilterCase{"EmptyNameListsAll", "", "", "", false, 12011,
                                 {"AB001", "AB002", "BC001", "CD001", "DE001"}}),
    [](const auto& info) { return casename::Make(info.index, info.param.name); });

// Enter in a filter edit clears the other two and searches by the edit's column.
TEST_F(PartnerSearchTest, EnterInAFilterEditClearsTheOthers) {
    Start();
    Company();
    TPartnerKeresesForm* f = OpenSearch();
    ASSERT_NE(f, nullptr);
    f->filterRow->Edit();
    f->filterRow->partnerkod->SetAsString("DE");
    f->filterRow->varos->SetAsString("Szeg");
    f->filterRow->Post();
    f->filterEnter(f->edVaros);
    EXPECT_EQ(f->filterRow->partnerkod->AsString(), "");
    EXPECT_EQ(Codes(f), (std::vector<std::string>{"AB002"}));
    EXPECT_EQ(f->ownRequest().kulcs, 12022);
}

TEST_F(PartnerSearchTest, ATextMatchingMoreThanFiftyShowsFiftyAndAnEmptyNameAll) {
    Start();
    std::vector<PartnerRow> rows;
    std::vector<std::string> codes(60), names(60);
    for (int i = 0; i < 60; ++i) {
        codes[i] = "P" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        names[i] = "Partner " + std::string(i < 10 ? "0" : "") + std::to_string(i);
    }
    for (int i = 0; i < 60; ++i) rows.push_back({codes[i].c_str(), names[i].c_str(), "Szeged"});
    Partners(rows);
    TPartnerKeresesForm* f = OpenSearch();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->list->RecordCount(), 60) << "the window opens on every partner";
    f->filterRow->Edit();
    f->filterRow->partnernev->SetAsString("Partner");
    f->filterRow->Post();
    f->refreshRec(0);
    EXPECT_EQ(f->list->RecordCount(), 50);
    EXPECT_EQ(statusSlots.last(), (std::array<int, 3>{3, 3, 50}));
    f->list->First();
    EXPECT_EQ(f->list->partnerkod->AsString(), "P00") << "the first rows in key order";
    f->filterRow->Edit();
    f->filterRow->partnernev->SetAsString("");
    f->filterRow->Post();
    f->refreshRec(0);
    EXPECT_EQ(f->list->RecordCount(), 60);
    EXPECT_EQ(statusSlots.last()[2], 60);
}

// "Passzív partnerek" lists only the passive ones whatever the filters hold; "Minden partner"
// lists both, blocked rows drawn red and passive ones grey.
TEST_F(PartnerSearchTest, PassiveAndAllListsWithColouredRows) {
    Start({49});
    Company();
    TPartnerKeresesForm* f = OpenSearch();
    ASSERT_NE(f, nullptr);
    f->filterRow->Edit();
    f->filterRow->partnernev->SetAsString("Alfa");
    f->filterRow->Post();
    f->listAll(true);
    EXPECT_EQ(Codes(f), (std::vector<std::string>{"BC001", "CD001"}));
    EXPECT_EQ(f->filterRow->partnernev->AsString(), "") << "the filters show the request";
    f->listAll(false);
    EXPECT_EQ(Codes(f), (std::vector<std::string>{"AB001", "AB002", "BC001", "CD001", "DE001"}));
    EXPECT_EQ(statusSlots.last(), (std::array<int, 3>{3, 1, 5}));
    struct Row {
        const char* code;
        TColor color;
    };
    for (const Row& r : {Row{"AB001", clWindowText}, Row{"AB002", TPartnerKeresesForm::kTiltottColor},
                         Row{"BC001", TPartnerKeresesForm::kPasszivColor}}) {
        ASSERT_TRUE(Go(f, r.code));
        EXPECT_EQ(f->rowColor(), r.color) << r.code;
        // the drawing handler sets the text colour of a cell that is not selected
        TColumn* column = f->grid->Columns()->Items(1);
        f->grid->Canvas()->Font()->SetColor(clWindowText);
        f->grid->OnDrawColumnCell(f->grid, TRect(0, 0, 100, 18), 1, column, 0);
        EXPECT_EQ(f->grid->Canvas()->Font()->Color(), r.color) << r.code;
        f->grid->Canvas()->Font()->SetColor(TColor(0x123456));
        f->grid->OnDrawColumnCell(f->grid, TRect(0, 0, 100, 18), 1, column, gdSelected);
        EXPECT_EQ(f->grid->Canvas()->Font()->Color(), TColor(0x123456)) << r.code << " selected";
    }
    f->list->First();
    Shot(f, "partner_kereses", 900, 560);
}

// A select request: the popup holds only the modal entries, "Módosítás" opens nothing, OK
// returns the row's code and name, cancel an empty code; the module's window is not touched.
TEST_F(PartnerSearchTest, SelectDialogReturnsTheChosenPartner) {
    Start({49});
    Company();
    std::vector<std::string> captions;
    auto run = [&](const char* name, bool ok, const char* moveTo) {
        PartnerKeresesFuncParams r;
        r.select = 1;
        r.mode = 64;
        r.kulcs = 12011;
        std::strcpy(r.nev, name);
        std::strcpy(r.kod, "XX");
        WhenSelecting([&](TPartnerKeresesForm* f) {
            captions.clear();
            for (int i = 0; i < f->popupList->Items()->Count(); ++i)
                captions.push_back(f->popupList->Items()->Items(i)->Caption.c_str());
            f->modify();
            if (moveTo) Go(f, moveTo);
            if (ok && moveTo) Shot(f, "partner_kereses_valaszt", 900, 560);
            if (ok) f->select();
            else f->SetModalResult(mrCancel);
        });
        const bool result = partner->Front()->PartnerKereses(pfPartnerKereses, &r);
        return std::make_pair(result, std::string(r.kod) + "|" + r.nev);
    };
    EXPECT_EQ(run("Al", true, "AB002"), std::make_pair(true, std::string("AB002|Alma Bt")));
    EXPECT_EQ(captions, (std::vector<std::string>{"Minden partner", "Passzív partnerek"_cp, "-", "Kiválasztás"_cp, "-",
                                                  "Módosítás"_cp}));
    EXPECT_EQ(run("Al", false, "AB002"), std::make_pair(false, std::string("|Al")));
    EXPECT_EQ(run("zzz", true, nullptr), std::make_pair(false, std::string("|"))) << "OK on an empty list";
    EXPECT_EQ(PartnerKeresesForm, nullptr);
}

TEST_F(PartnerSearchTest, AModeTwoRequestOnAnOpenWindowOnlyBringsItToTheFront) {
    Start();
    Company();
    TPartnerKeresesForm* f = OpenSearch();
    ASSERT_NE(f, nullptr);
    f->listAll(true);
    PartnerKeresesFuncParams r;
    r.mode = 2;
    r.kulcs = 12006;
    std::strcpy(r.kod, "AB");
    EXPECT_EQ(OpenSearch(&r), f);
    EXPECT_EQ(Codes(f), (std::vector<std::string>{"BC001", "CD001"}));
    r.mode = 8;
    OpenSearch(&r);
    EXPECT_EQ(Codes(f), (std::vector<std::string>{"AB001", "AB002"}));
}

struct InvoiceCase {
    const char* name;
    PartnerSzamlaKind kind;
    InvoiceCall want;
};

class PartnerInvoiceTest : public PartnerFixture, public ::testing::WithParamInterface<InvoiceCase> {};

// Each command calls the invoice front with its function, the pad kind and form kind of the
// table, pad and serial 0 and the row's partner; an empty list calls nothing.
TEST_P(PartnerInvoiceTest, CommandCallsTheInvoiceFront) {
    const InvoiceCase& c = GetParam();
    Start();
    Company();
    TPartnerKeresesForm* f = OpenSearch();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(Go(f, "DE001"));
    f->newInvoice(c.kind);
    ASSERT_EQ(invoices.calls.size(), 1u);
    EXPECT_EQ(invoices.calls[0], c.want);
    PartnerKeresesFuncParams none;
    none.mode = 8;
    none.kulcs = 12006;
    std::strcpy(none.kod, "ZZ");
    f->applyRequest(&none);
    ASSERT_EQ(f->list->RecordCount(), 0);
    f->newInvoice(c.kind);
    f->invoicesOfPartner();
    f->sendEmail();
    EXPECT_EQ(invoices.calls.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, PartnerInvoiceTest,
    ::testing::Values(InvoiceCase{"Szamla", PartnerSzamlaKind::Szamla, {1, 4, 1, 0, 0, 2, 0, "DE001", "Delta Kft"}},
                      InvoiceCase{"EgyszeruSzamla", PartnerSzamlaKind::EgyszeruSzamla,
                                  {7, 4, 1, 0, 0, 4, 0, "DE001", "Delta Kft"}},
                      InvoiceCase{"Szallitolevel", PartnerSzamlaKind::Szallitolevel,
                                  {3, 4, 8, 0, 0, 2, 0, "DE001", "Delta Kft"}},
                      InvoiceCase{"Proforma", PartnerSzamlaKind::Proforma, {9, 4, 64, 0, 0, 2, 0, "DE001", "Delta Kft"}}),
    [](const auto& info) { return casename::Make(info.index, info.param.name); });

TEST_F(PartnerSearchTest, InvoicesOfThePartnerOpenTheInvoiceSearch) {
    Start();
    Company();
    TPartnerKeresesForm* f = OpenSearch();
    ASSERT_TRUE(Go(f, "AB001"));
    f->invoicesOfPartner();
    ASSERT_EQ(invoices.calls.size(), 1u);
    InvoiceCall want;
    want.index = 0;
    want.mode = 64;
    want.padKind = 1;
    want.searchKey = 16049;
    want.code = "AB001";
    EXPECT_EQ(invoices.calls[0], want);
}

struct MailCase {
    const char* name;
    const char* stored;
    const char* link;  // null: refused
};

class PartnerMailTest : public PartnerFixture, public ::testing::WithParamInterface<MailCase> {};

TEST_P(PartnerMailTest, OnlyPlainAddressesBecomeALink) {
    const MailCase& c = GetParam();
    AnsiString link;
    EXPECT_EQ(PartnerMailtoLink(c.stored, link), c.link != nullptr);
    EXPECT_EQ(std::string(link.c_str()), c.link ? c.link : "");
    // the command opens the link, or shows the missing-address message with the partner's name
    std::vector<std::string> opened;
    vcl::SetShellOpenHook([&](const AnsiString& target, bool) {
        opened.push_back(target.c_str());
        return true;
    });
    Start();
    Partners({{"AB001", "Alfa Kft", "Budapest", false, false, c.stored}});
    TPartnerKeresesForm* f = OpenSearch();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(Go(f, "AB001"));
    f->sendEmail();
    vcl::SetShellOpenHook(nullptr);
    if (c.link) {
        EXPECT_EQ(opened, (std::vector<std::string>{c.link}));
        EXPECT_TRUE(Messages().empty());
    } else {
        EXPECT_TRUE(opened.empty());
        EXPECT_EQ(Messages(), (std::vector<std::string>{"E-mail küldés nem lehetséges cím nélkül!"_cp}));
    }
}

INSTANTIATE_TEST_SUITE_P(Addresses, PartnerMailTest,
                         ::testing::Values(MailCase{"Plain", "alfa@pelda.hu", "mailto:alfa@pelda.hu"},
                                           MailCase{"Empty", "", nullptr},
                                           MailCase{"QueryPart", "a@b.hu?x=y", nullptr},
                                           MailCase{"Comma", "a@b.hu,c@d.hu", "mailto:a@b.hu,c@d.hu"},
                                           MailCase{"Semicolon", "a@b.hu;c@d.hu", "mailto:a@b.hu,c@d.hu"},
                                           MailCase{"LineBreak", "a@b.hu\r\nBcc: x@y.hu", nullptr},
                                           MailCase{"Blank", "a b@c.hu", nullptr},
                                           MailCase{"Encoded", "o'neil+x@b.hu", "mailto:o%27neil%2Bx@b.hu"}),
                         [](const auto& info) { return casename::Make(info.index, info.param.name); });

// The server away while the list is open: every way of searching says that the search failed
// (never "0 rows"), with the reason in a box; once the server is back the same window lists
// again and a new partner is stored, with no restart of the program.
TEST_F(PartnerSearchTest, ASearchDuringAServerOutageFailsAndTheNextOneWorks) {
    if (!serverrun::OnServer()) GTEST_SKIP() << "an outage of the database server";
    Start({49});
    Company();
    TPartnerKeresesForm* f = OpenSearch();
    ASSERT_NE(f, nullptr);
    const std::vector<std::pair<const char*, std::function<void()>>> searches = {
        {"refresh", [f] { f->refreshRec(0); }},
        {"all", [f] { f->listAll(false); }},
        {"passive", [f] { f->listAll(true); }},
    };
    ASSERT_TRUE(serverrun::Outage());
    for (const auto& [name, search] : searches) {
        SCOPED_TRACE(name);
        statusSlots.calls.clear();
        search();
        EXPECT_EQ(statusSlots.last(), (std::array<int, 3>{3, 2, 0}));
        EXPECT_TRUE(ReadFailed(f->lastStatus())) << f->lastStatus();
        ASSERT_FALSE(statusSlots.calls.empty());
        EXPECT_EQ(statusSlots.calls.front().rfind("error Megszakadt a kapcsolat", 0), 0u) << statusSlots.calls.front();
    }
    ASSERT_TRUE(serverrun::Back());
    f->listAll(false);
    EXPECT_EQ(Codes(f), (std::vector<std::string>{"AB001", "AB002", "BC001", "CD001", "DE001"}));
    EXPECT_EQ(statusSlots.last(), (std::array<int, 3>{3, 1, 5}));
    Partners({{"EF001", "Epsilon Kft", "Vác"_cp}});
    f->listAll(false);
    EXPECT_EQ(statusSlots.last(), (std::array<int, 3>{3, 1, 6}));
}

}  // namespace
}  // namespace partnertest
