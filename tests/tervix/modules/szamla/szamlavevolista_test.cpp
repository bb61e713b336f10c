// "Vevő lista" on two invoice pads: the offered pads, a buyer range, the balance-only switch, the
// per-buyer and overall sums against the list builder, an over-long pad selection, the rows that
// open the invoice or the partner sheet, and the spreadsheet read back.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/vcl/dialogs.h"
#include "platform/vcl/shell.h"
#include "szamlafixture.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/param/gyujtokodcds.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/szamla/szamlafejcds.h"
#include "tervix/db/datasets/szamla/szlalstcds.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/records/param.h"
#include "tervix/db/records/penzugy.h"
#include "tervix/db/records/szamla.h"
#include "tervix/modules/szamla/szamlakeszites.h"
#include "tervix/modules/szamla/szamlavevolista.h"
#include "tervix/services/DBWPenzugy.h"

namespace szamlatest {
namespace {

// Tests the buyer list form against a small fixed company. Company() stores pads, invoices and one
// payment, Open() builds and shows the form, Choose() and Filter() set the pads and the filter,
// and refreshRec() then runs the list. Lines() flattens a list into strings, so that the form's
// rows can be compared with hand-written ones and with those Builder() gets straight from the
// service. The form and the hooks set by a test are shared state that TearDown() clears.
class VevoListaTest : public SzamlaModuleTest {
protected:
    // The hooks go first because a test may have installed a lambda that refers to its own locals,
    // which are gone by now. The form was built on module->Front(), so it is deleted before the
    // base fixture is taken down.
    void TearDown() override {
        vcl::SetDialogHook(nullptr);
        vcl::SetShellOpenHook(nullptr);
        delete form;
        form = nullptr;
        SzamlaModuleTest::TearDown();
    }
    // Builds an unpaid forint invoice whose number is pad/serial, so pad 1 and serial 2 give
    // "1/2"; fields not set here stay zero. Dates are yyyymmdd integers, so the plus 8 for the due
    // date works only while it stays within the month: 20100310 gives 20100318.
    static szamlafej_rec Fej(int pad, int serial, const char* vevo, int32_t teljesites, double ertek) {
        szamlafej_rec f{};
        f.allomanyjelleg = 1;
        f.allomanykod = pad;
        f.tetelszam = serial;
        PutText(f.szamlaszam, (std::to_string(pad) + "/" + std::to_string(serial)).c_str());
        PutText(f.vevokod, vevo);
        PutText(f.vevonev, (std::string(vevo) + " Kft").c_str());
        PutText(f.mnbkod, "HUF");
        f.teljesites = teljesites;
        f.kelt = teljesites;
        f.hatarido = teljesites + 8;
        f.fizmodkod = 2;
        f.ertek = ertek;
        return f;
    }
    // Pads 1 ("Számlák", the sample) and 2 ("Második"), a delivery-note pad and a proforma pad;
    // invoices of A1, B2 and C3; B2's first invoice paid in full.
    void Company() {
        Start();
        RDMDb* szamla = DMod()->szamla->GetSzamlaDb();
        dbw::Long2 key{1, 1};
        // Pad 1 is read as a template: only the code and the name are changed before it is stored
        // again, so pad 2 keeps the other properties of pad 1.
        szamlaallomany_rec pad{};
        ASSERT_EQ(szamla->findRead(dbrec::szamla::K_SZAMLAALLOMANY_AZON, &key, &pad), 0);
        pad.allomanykod = 2;
        PutText(pad.nev, "Második");
        PutRecords(szamla, dbrec::szamla::SZAMLAALLOMANY, std::vector<szamlaallomany_rec>{pad});
        PutRecords(szamla, dbrec::szamla::SZAMLAFEJ,
            std::vector<szamlafej_rec>{Fej(1, 1, "A1", 20100301, 100), Fej(1, 2, "B2", 20100305, 200),
                                       Fej(1, 3, "C3", 20100310, 300), Fej(2, 1, "B2", 20100302, 50)});
        // The payment takes two records that must agree: the document head and the settlement line
        // share bizjellegkod 8, bizadatbaziskod 1 and tetelszam 1. The line points at pad 1,
        // serial 2, the B2 invoice of 200, and pays the same 200, so that invoice's balance
        // becomes 0.
        bizonylatfej_rec doc{};
        doc.bizjellegkod = 8;
        doc.bizadatbaziskod = 1;
        doc.tetelszam = 1;
        doc.mozgasiranykod = 1;
        PutText(doc.mnbkod, "HUF");
        doc.kiallitva = 20100310;
        doc.ertek = 200;
        kivezetes_rec paid{};
        paid.szamlajelleg = 1;
        paid.szamlaallomany = 1;
        paid.szamlasorszam = 2;
        paid.kivezeteskod = 1;
        paid.ft_ertek = 200;
        paid.dev_ertek = 200;
        paid.bizjellegkod = 8;
        paid.bizadatbaziskod = 1;
        paid.tetelszam = 1;
        RDMDb* penzugy = DMod()->penzugy->GetPenzugyDb();
        ASSERT_NE(penzugy, nullptr);
        PutRecords(penzugy, dbrec::penzugy::BIZONYLATFEJ, std::vector<bizonylatfej_rec>{doc});
        PutRecords(penzugy, dbrec::penzugy::KIVEZETES, std::vector<kivezetes_rec>{paid});
    }
    TSzamlaVevoListaForm* Open() {
        // Company() has already started the module; this covers a test that opens the form without
        // it.
        if (!module) Start();
        form = new TSzamlaVevoListaForm(nullptr, &cell, module->Front());
        form->SetBounds(0, 0, 1100, 640);
        form->Show();
        QApplication::processEvents();
        // initForm() is called by hand only if showing the form and processing the events did not
        // already initialise it.
        if (!form->initialized) form->initForm();
        return form;
    }
    void Choose(int pad) {
        // addPad() takes no argument, so the pad to add is picked by placing the cursor of allPads
        // on it first.
        ASSERT_TRUE(form->allPads->Locate("allomanykod", Variant(pad), {}));
        form->addPad();
    }
    // Empty strings leave the buyer range open at both ends. The record is posted so that the edit
    // is complete before refreshRec() is called.
    void Filter(const char* from, const char* to, bool open) {
        form->filter->Edit();
        form->filter->Partnertol->SetAsString(from);
        form->filter->Partnerig->SetAsString(to);
        form->filter->Csakegyenleggel->SetAsBoolean(open);
        form->filter->Post();
    }
    // The list as "type:code:to pay:paid:balance" lines in the list's order.
    static std::vector<std::string> Lines(TSzamlaVevoListaCDS* l) {
        std::vector<std::string> out;
        char line[160];
        for (l->First(); !l->Eof(); l->Next()) {
            std::snprintf(line, sizeof line, "%d:%s:%.2f:%.2f:%.2f", l->sortipus->AsInteger(), S(l->vevokod->AsString()).c_str(),
                          l->fizetendo->AsFloat(), l->fizetve->AsFloat(), l->egyenleg->AsFloat());
            out.push_back(line);
        }
        return out;
    }
    // What the service and the builder give for the same request.
    std::vector<std::string> Builder(const SzamlaVevoListaFuncParams& r) {
        TSzamlaVevoListaCDS list(nullptr);
        TDBWGyujtokodCDS codes(nullptr);
        list.CreateDataSet();
        codes.CreateDataSet();
        list.SetAggregatesActive(true);
        CDSRecStoreBase rows(&list, 0, 0, sizeof(szamlavevolista_rec));
        CDSRecStoreBase buyers(&codes, 0, dbrec::param::GYUJTOKOD, sizeof(gyujtokod_rec));
        EXPECT_EQ(DMod()->szamla->ReadVevolista(rows, buyers, r.vevokodtol, r.vevokodig, r.datumtol, r.datumig,
                                                r.csaknyitott, r.tombok),
                  0);
        BuildVevolista(&list, &codes);
        return Lines(&list);
    }

    TSzamlaVevoListaForm* form = nullptr;
    // Its address goes to the form's constructor; as a fixture member it stays valid after Open()
    // returns and until the form is deleted.
    TSzamlaVevoListaForm* cell = nullptr;
};

TEST_F(VevoListaTest, OffersInvoicePadsAndRunsNothingUntilRefresh) {
    Company();
    Open();
    std::vector<int> offered;
    for (form->allPads->First(); !form->allPads->Eof(); form->allPads->Next())
        offered.push_back(form->allPads->allomanyjelleg->AsInteger() * 100 + form->allPads->allomanykod->AsInteger());
    // Sorted because the order in which the pads are offered is not part of the check.
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, (std::vector<int>{101, 102})) << "invoice pads only";
    EXPECT_EQ(form->chosenPads->RecordCount(), 0);
    EXPECT_EQ(form->list->RecordCount(), 0);
    EXPECT_FALSE(form->filter->Csakegyenleggel->AsBoolean());
    // with no pad chosen the list runs on an empty selection
    EXPECT_TRUE(form->refreshRec(0));
    EXPECT_STREQ(form->ownRequest().tombok, "");
    EXPECT_EQ(form->list->RecordCount(), 0);
}

// The name becomes the suffix of the gtest case, so it must be unique and made of letters, digits
// or underscores.
struct RangeCase {
    const char* name;
    const char* from;
    const char* to;
    bool open;
    std::vector<std::string> lines;
};

class VevoListaRangeTest : public VevoListaTest, public ::testing::WithParamInterface<RangeCase> {};

// Two pads chosen: each buyer's invoices between a heading and a sum row, the sums equal to the
// builder's over the same request, and the overall totals the sum of the invoice rows.
TEST_P(VevoListaRangeTest, BuyersAndSumsFollowTheFilter) {
    const RangeCase& c = GetParam();
    Company();
    Open();
    Choose(1);
    Choose(2);
    Filter(c.from, c.to, c.open);
    ASSERT_TRUE(form->refreshRec(0));
    const std::vector<std::string> lines = Lines(form->list);
    EXPECT_EQ(lines, c.lines);
    // The fixed lines above catch a mistake that the form and the builder share; this comparison
    // catches a form that departs from the builder for the request it made itself.
    EXPECT_EQ(lines, Builder(form->ownRequest()));
    // the overall totals: the buyers' sum rows add up to the invoice rows
    double rows[2] = {}, sums[2] = {};
    for (form->list->First(); !form->list->Eof(); form->list->Next()) {
        // Headings (type 1) get a null target and are skipped. For every buyer, the invoices 100 +
        // 200 + 50 + 300 and the sum rows 100 + 250 + 300 both give 650 to pay, and both balances
        // give 450.
        double* into = form->list->sortipus->AsInteger() == 0 ? rows : form->list->sortipus->AsInteger() == 2 ? sums : nullptr;
        if (!into) continue;
        into[0] += form->list->fizetendo->AsFloat();
        into[1] += form->list->egyenleg->AsFloat();
    }
    EXPECT_DOUBLE_EQ(sums[0], rows[0]);
    EXPECT_DOUBLE_EQ(sums[1], rows[1]);
    if (std::string(c.name) == "EveryBuyer") SaveScreenshot(form->Widget(), "szamla_vevolista");
}

// Both ends of the range are inclusive, and a bound need not be an existing code: "B" sorts after
// A1 and before B2, so "B" to "B2" leaves only B2. With the balance switch on, B2's paid invoice
// of 200 drops out of the rows and of the sum, which falls from 250 to 50.
INSTANTIATE_TEST_SUITE_P(
    Ranges, VevoListaRangeTest,
    ::testing::Values(RangeCase{"EveryBuyer", "", "", false,
                                {"1:A1:0.00:0.00:0.00", "0:A1:100.00:0.00:100.00", "2:A1:100.00:0.00:100.00",
                                 "1:B2:0.00:0.00:0.00", "0:B2:200.00:200.00:0.00", "0:B2:50.00:0.00:50.00",
                                 "2:B2:250.00:200.00:50.00", "1:C3:0.00:0.00:0.00", "0:C3:300.00:0.00:300.00",
                                 "2:C3:300.00:0.00:300.00"}},
                      RangeCase{"BuyerRange", "B", "B2", false,
                                {"1:B2:0.00:0.00:0.00", "0:B2:200.00:200.00:0.00", "0:B2:50.00:0.00:50.00",
                                 "2:B2:250.00:200.00:50.00"}},
                      RangeCase{"OnlyWithBalance", "B2", "C3", true,
                                {"1:B2:0.00:0.00:0.00", "0:B2:50.00:0.00:50.00", "2:B2:50.00:0.00:50.00",
                                 "1:C3:0.00:0.00:0.00", "0:C3:300.00:0.00:300.00", "2:C3:300.00:0.00:300.00"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A selection longer than the request's 600 characters is refused with a message; the list is
// not run on a cut selection that would leave pads out.
TEST_F(VevoListaTest, OverlongPadSelectionIsRefused) {
    Company();
    Open();
    Choose(1);
    // The rows are appended straight to chosenPads because these 80 codes, 1000 to 1079, are not
    // among the offered pads.
    for (int i = 0; i < 80; ++i) {
        form->chosenPads->Append();
        form->chosenPads->allomanyjelleg->SetAsInteger(1);
        form->chosenPads->allomanykod->SetAsInteger(1000 + i);
        form->chosenPads->Post();
    }
    // Emptied so that the message checked below can only come from this refresh.
    shown.shown.clear();
    EXPECT_FALSE(form->refreshRec(0));
    ASSERT_FALSE(shown.shown.empty());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and any text after it is free.
    EXPECT_EQ(shown.last().rfind("warning Túl sok számlatömb van kiválasztva!", 0), 0u) << shown.last();
    EXPECT_EQ(form->list->RecordCount(), 0);
}

// A double click on a sum row opens the buyer's partner sheet, on an invoice row the invoice.
TEST_F(VevoListaTest, RowsOpenTheInvoice) {
    Company();
    Open();
    Choose(1);
    Filter("C3", "C3", false);
    ASSERT_TRUE(form->refreshRec(0));
    // The list starts with the heading of C3, so the cursor is moved to the invoice row before the
    // double click.
    ASSERT_TRUE(form->list->Locate("sortipus", Variant(0), {}));
    form->gridDblClick();
    QApplication::processEvents();
    ASSERT_NE(SzamlaKeszitesForm, nullptr);
    EXPECT_EQ(SzamlaKeszitesForm->fej->tetelszam->AsInteger(), 3);
    EXPECT_EQ(SzamlaKeszitesForm->fej->allomanykod->AsInteger(), 1);
    // TearDown() deletes only the list form, so the invoice window opened by the double click is
    // deleted here.
    delete SzamlaKeszitesForm;
}

// The spreadsheet holds the visible columns with every row.
TEST_F(VevoListaTest, SpreadsheetReadBack) {
    SetSwitch(49, true);
    Company();
    Open();
    Choose(1);
    Filter("A1", "A1", false);
    ASSERT_TRUE(form->refreshRec(0));
    const AnsiString file = sys::JoinPath(dir, "vevolista.xlsx");
    AnsiString offered;
    // Stands in for the save dialog: it notes the file name the form offers, then replaces it with
    // a path in the test's directory and returns true as if the user had accepted.
    vcl::SetDialogHook([&](DialogKind, const AnsiString&, AnsiString& path) {
        offered = path;
        path = file;
        return true;
    });
    // Answers the request to open a file with success, without starting a program.
    vcl::SetShellOpenHook([](const AnsiString&, bool) { return true; });
    std::vector<std::string> captions;
    for (int i = 0; i < form->funcMenu->Items()->Count(); ++i) captions.push_back(S(form->funcMenu->Items()->Items(i)->Caption));
    EXPECT_EQ(captions, (std::vector<std::string>{"Számla megtekintése", "Partner adatlap", "-", "Vágólapra másol",
                                                  "XLS export"}));
    form->xlsExport();
    EXPECT_EQ(S(offered), "vevolista.xlsx");
    const std::string script = sys::ToOsPath(sys::JoinPath(dir, "read.py"));
    FILE* f = std::fopen(script.c_str(), "w");
    // Empty cells are printed as empty text, so every value keeps its column between the
    // semicolons. The script needs openpyxl installed for /usr/bin/python3.
    std::fputs("import sys, openpyxl\n"
               "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
               "for row in ws.iter_rows(values_only=True):\n"
               "    print(';'.join('' if v is None else str(v) for v in row))\n",
               f);
    // Closing writes out the buffered text, which must be on disk before Python reads the script.
    std::fclose(f);
    const std::string out = sys::ToOsPath(sys::JoinPath(dir, "out.txt"));
    const std::string cmd = "/usr/bin/python3 '" + script + "' '" + sys::ToOsPath(file) + "' > '" + out + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string text;
    sys::ReadFileBytes(out, text);
    std::vector<std::string> lines;
    // Only text ended by a newline is taken as a line; Python's print ends each row with one.
    for (size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1) lines.push_back(text.substr(at, nl - at));
    // Four rows: the captions, then A1's heading, its single invoice on pad 1 and its sum. The
    // invoice is therefore lines[2].
    ASSERT_EQ(lines.size(), 4u) << text;
    EXPECT_EQ(lines[0].substr(0, lines[0].find(';')), S(form->grid->Columns()->Items(0)->Title()->Caption()));
    // The semicolons on both sides make 100 match a whole cell and not a part of a longer number.
    EXPECT_NE(lines[2].find(";100;"), std::string::npos) << text;
    EXPECT_NE(lines[2].find(";HUF"), std::string::npos) << lines[2];
}

}  // namespace
}  // namespace szamlatest
