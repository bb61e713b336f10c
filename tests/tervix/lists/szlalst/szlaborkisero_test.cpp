// The wine accompanying document of the wine-document delivery-note pad.
#include "tervix/lists/szlalst/szlaborkisero.h"
#include "szlalst_fixture.h"
#include "printscreen_handover.h"
#include "paper.h"

#include <algorithm>
#include <functional>
#include <cstring>
#include <tuple>

#include "pageout/printinfo.h"
#include "tervix/db/datasets/szamla/szlalstcds.h"
#include "tervix/lists/szlalst/szlaborkiserodlg.h"
#include "tervix/services/dbwprintparams.h"
#include "tervix/services/lstprintparams.h"
// Last: the application header defines words the list headers use.
#include "printwindow_test.h"

namespace szlalst {
namespace {

using listtest::WithDb;

template <size_t N>
void PutText(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// The line number is given by hand, so a note can start at 3, and the code decides whether the
// item falls in the range of the settings.
struct NoteItem {
    long line;
    const char* code;
    const char* name;
    double quantity;
};

// The default buyer code V1 is the one the series test stores as a partner; a note with another
// code has no partner record.
struct Note {
    long serial;
    std::vector<NoteItem> items;
    const char* buyer = "V1";  // vevokod
};

// Delivery notes of pad 8/1 with the seller's data stored with each note.
void PutNotes(ListCompany& c, const std::vector<Note>& notes) {
    WithDb<ListDb::Invoice>(c.InvoiceDb(), [&](StoreDb& db) {
        TransAction trans(db.Task());
        ASSERT_EQ(trans.Begin("notes"), 0);
        for (const Note& n : notes) {
            SZAMLAFEJ h;
            h.rec.allomanyjelleg = 8;
            h.rec.allomanykod = 1;
            h.rec.tetelszam = static_cast<int32_t>(n.serial);
            // The number is the serial with an S before it, so note 1 is found on the document as
            // "S1|".
            PutText(h.rec.szamlaszam, "S" + std::to_string(n.serial));
            PutText(h.rec.vevokod, n.buyer);
            // Name and address are the same for each note and only the buyer code differs, so a
            // count of this name tells on how many documents the buyer stands as consignee.
            PutText(h.rec.vevonev, Cp("Borház Kft."));
            PutText(h.rec.iranyitoszam, "8200");
            PutText(h.rec.varos, Cp("Veszprém"));
            PutText(h.rec.utca, Cp("Pince sor 2."));
            // Stored before the items and the seller record, since both are connected to this
            // header.
            ASSERT_EQ(h.NewObj(), 0);
            for (const NoteItem& i : n.items) {
                SZAMLATETEL t;
                t.rec.allomanyjelleg = 8;
                t.rec.allomanykod = 1;
                t.rec.tetelszam = h.rec.tetelszam;
                t.rec.tetelsorszam = static_cast<int32_t>(i.line);
                PutText(t.rec.arukod, i.code);
                PutText(t.rec.megnevezes, Cp(i.name));
                PutText(t.rec.egysegnev, "l");
                t.rec.mennyiseg = i.quantity;
                ASSERT_EQ(t.NewObj(), 0);
                ASSERT_EQ(t.Connect(h, dbrec::szamla::S_SZAMLAFEJSZAMLATETEL), 0);
            }
            SZLACEG s;
            PutText(s.rec.cegnev, Cp("Szőlő Bt."));
            PutText(s.rec.iranyitoszam, "1111");
            PutText(s.rec.varos, "Budapest");
            PutText(s.rec.utca, Cp("Hegy utca 1."));
            PutText(s.rec.adoszam, "12345678-2-41");
            ASSERT_EQ(s.NewObj(), 0);
            ASSERT_EQ(s.Connect(h, dbrec::szamla::S_SZAMLAFEJSZLACEG), 0);
        }
        ASSERT_EQ(trans.End(), 0);
    });
}

// Stands in for the set-up dialog: it fills the data directly and returns true as if OK had been
// pressed. The texts are copied without a length check, so a new one must fit its field together
// with the closing zero.
bool answer(TWindow*, KiseroAdat& d, const char*) {
    std::strcpy(d.bizonylatszam, "SZ-2009/15");
    d.bizonylatkelte = 20090312;
    std::strcpy(d.szallitmanyozo1, "Fuvar Kft.");
    std::strcpy(d.rendszam, "ABC-123");
    std::strcpy(d.kiadashelye, "Eger");
    d.kiadasideje = 20090313;
    std::strcpy(d.rendeltetesihely, "Budapest");
    std::strcpy(d.osszmennyiseg, "150 l");
    return true;
}

// Returning false is the user's cancel, which ends the run with status 102 and no page.
bool cancel(TWindow*, KiseroAdat&, const char*) { return false; }

// The target goes both to the query and to the run around it, and the two must agree. With 1 the
// query previews and stops after the first document; with the default 2 it prints the whole range.
int RunWine(ListCompany& c, int target = 2) {
    return c.RunQuery(
        [&](const char* root, TPrnOut* out) {
            return std::make_unique<TSzamlaKiseroQuery>(nullptr, c.abort, root, "JOB", out, nullptr, target);
        },
        target);
}

// The set-up function is a static member shared by all tests, so it is put back when the guard
// goes out of scope, also when an assert leaves the test early. The old value is saved by the
// initializer before the body overwrites it. The guard needs a name: a temporary would restore the
// old function before the query runs.
struct SetupGuard {
    explicit SetupGuard(TSzamlaKiseroQuery::Setup s) : before(TSzamlaKiseroQuery::setup) { TSzamlaKiseroQuery::setup = s; }
    ~SetupGuard() { TSzamlaKiseroQuery::setup = before; }
    TSzamlaKiseroQuery::Setup before;
};

int Count(const std::string& body, const std::string& text) { return static_cast<int>(LinesWith(body, text).size()); }

// With the range B000 to B999 the first two items are wines to list and X900 falls outside.
const std::vector<NoteItem> kWines = {
    {1, "B100", "Egri bikavér", 100}, {2, "B200", "Olaszrizling", 50}, {3, "X900", "Pohár", 6}};

TEST(WineDocument, OneDocumentGolden) {
    ListCompany c;
    c.AddPad({8, 1, "Szállítólevelek", 1});
    c.Settings("BORKISERO=1\nBORKISEROKEZDOCIKKSZAM=B000\nBORKISEROUTOLSOCIKKSZAM=B999\n");
    PutNotes(c, {{1, kWines}});
    c.Job("PARAM1=8\nPARAM2=1\n");
    SetupGuard g(answer);
    EXPECT_EQ(RunWine(c), 0);
    ExpectGolden(c.head + c.Body(), "szlalst/wine_document.txt");
}

TEST(WineDocument, ItemsListed) {
    struct Case {
        const char* name;
        std::vector<NoteItem> items;
        const char* settings;
        std::vector<std::string> listed;  // item names printed, in order
    };
    // In the last case Kadarka is in the range and the line of quantity 0 after it prints as its
    // continuation. X1 is out of the range, so the zero line that follows it is left out too.
    const Case cases[] = {
        {"a note whose first item is numbered 3", {{3, "B100", "Kadarka", 10}, {4, "B200", "Furmint", 5}},
         "BORKISEROKEZDOCIKKSZAM=B000\nBORKISEROUTOLSOCIKKSZAM=B999\n", {"Kadarka", "Furmint"}},
        {"neither groups nor a range", kWines, "", {}},
        {"a zero quantity after a listed item continues it",
         {{1, "B100", "Kadarka", 10}, {2, "", "2008-as évjárat", 0}, {3, "X1", "Dugó", 5}, {4, "", "Elhagyva", 0}},
         "BORKISEROKEZDOCIKKSZAM=B000\nBORKISEROUTOLSOCIKKSZAM=B999\n", {"Kadarka", "2008-as évjárat"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ListCompany c;
        c.AddPad({8, 1});
        c.Settings(k.settings);
        PutNotes(c, {{1, k.items}});
        c.Job("PARAM1=8\nPARAM2=1\n");
        SetupGuard g(answer);
        EXPECT_EQ(RunWine(c), 0);
        const std::string body = c.Body();
        std::vector<std::string> listed;
        // LinesWith also returns lines that hold "14:" further in, so only those starting with it
        // are kept. The name runs from position 3 to the first bar: in "14:Kadarka|" the bar is at
        // 10, which gives 7 characters.
        for (const std::string& line : LinesWith(body, "14:"))
            if (line.rfind("14:", 0) == 0) listed.push_back(line.substr(3, line.find('|') - 3));
        EXPECT_EQ(listed, k.listed) << body;
        // The head and the closing block are expected once in each case, even when no item is
        // listed.
        EXPECT_EQ(Count(body, "BORKÍSÉRŐ OKMÁNY"), 1);
        EXPECT_EQ(Count(body, "Kiállító aláírása:"), 1);
    }
}

TEST(WineDocument, PagesAndTopLines) {
    struct Case {
        const char* name;
        const char* job;
        int items;
        int pages;
        int topLines;  // empty lines before the first head
    };
    const Case cases[] = {
        {"no top lines", "", 1, 1, 0},
        // A page limit of 46 leaves no room for the closing block after the parties.
        {"PARAM6 20 counts as 16", "PARAM6=20\n", 1, 2, 16},
        // 28 lines of head, parties and captions; 62 - 19 leaves 15 item lines for one page.
        {"the closing block fits", "", 15, 1, 0},
        {"the closing block moves to a new page", "", 16, 2, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ListCompany c;
        c.AddPad({8, 1});
        c.Settings("BORKISEROKEZDOCIKKSZAM=A\nBORKISEROUTOLSOCIKKSZAM=Z\n");
        std::vector<NoteItem> items;
        for (int i = 1; i <= k.items; ++i) items.push_back({i, "B1", "Rizling", 1});
        PutNotes(c, {{1, items}});
        c.Job(std::string("PARAM1=8\nPARAM2=1\n") + k.job);
        SetupGuard g(answer);
        EXPECT_EQ(RunWine(c), 0);
        const std::string body = c.Body();
        EXPECT_EQ(static_cast<int>(c.pages.size()), k.pages);
        EXPECT_EQ(Count(body, "Rizling"), k.items);
        EXPECT_EQ(Count(body, "Kiállító aláírása:"), 1);
        // The first page is read next, and front() of an empty vector is undefined, so the test
        // has to stop here when there is none.
        ASSERT_FALSE(c.pages.empty());
        const std::string& first = c.pages.front();
        // The position of the first character that is not a line end equals the number of empty
        // lines before it.
        EXPECT_EQ(static_cast<int>(first.find_first_not_of('\n')), k.topLines) << first.substr(0, 80);
    }
}

TEST(WineDocument, StatusesAndPreview) {
    {
        SCOPED_TRACE("the set-up cancelled");
        ListCompany c;
        c.AddPad({8, 1});
        PutNotes(c, {{1, kWines}});
        c.Job("PARAM1=8\nPARAM2=1\n");
        SetupGuard g(cancel);
        EXPECT_EQ(RunWine(c), 102);
        EXPECT_TRUE(c.pages.empty());
    }
    {
        SCOPED_TRACE("no note in the range");
        ListCompany c;
        c.AddPad({8, 1});
        PutNotes(c, {{1, kWines}});
        // Only note 1 exists, so the range 5 to 6 is empty and gives 103.
        c.Job("PARAM1=8\nPARAM2=1\nSORSZAM1=5\nSORSZAM2=6\n");
        SetupGuard g(answer);
        EXPECT_EQ(RunWine(c), 103);
    }
    {
        SCOPED_TRACE("the preview shows the first document only");
        ListCompany c;
        c.AddPad({8, 1});
        PutNotes(c, {{1, kWines}, {2, kWines}});
        c.Job("PARAM1=8\nPARAM2=1\nSORSZAM1=1\nSORSZAM2=2\n");
        SetupGuard g(answer);
        EXPECT_EQ(RunWine(c, 1), 0);
        EXPECT_EQ(Count(c.Body(), "BORKÍSÉRŐ OKMÁNY"), 1);
        // The note number shows that the one document is the first of the range and not the
        // second.
        EXPECT_EQ(Count(c.Body(), "S1|"), 1);
    }
}

// Goods of the stock database by code, item group and remark.
void PutGoods(ListCompany& c, const std::vector<std::tuple<const char*, long, std::string>>& goods) {
    WithDb<ListDb::Stock>(c.data.Db("001/07/000", "anyag"), [&](StoreDb& db) {
        TransAction trans(db.Task());
        ASSERT_EQ(trans.Begin("goods"), 0);
        for (const auto& [code, group, remark] : goods) {
            ARUTORZS a;
            PutText(a.rec.cikkszam, code);
            PutText(a.rec.nev, code);
            a.rec.cikkcsoport = static_cast<int32_t>(group);
            // The goods record has to be stored before it becomes the owner of its remark text
            // below.
            ASSERT_EQ(a.NewObj(), 0);
            // Goods with an empty remark get no text record at all.
            if (remark.empty()) continue;
            VariLenText text(dbrec::anyag::S_ARUTORZSMEGJ, &db);
            text.SetOwner(&a, 0);
            text.SetText(remark.data(), static_cast<long>(remark.size()));
            ASSERT_EQ(text.Store(), 0);
        }
        ASSERT_EQ(trans.End(), 0);
    });
}

TEST(WineDocument, GroupsAndRemarks) {
    ListCompany c;
    c.AddPad({8, 1});
    // Each row is "Sor1", a blank, 34 letters and a blank, 40 characters in all, so the seven rows
    // make 280.
    std::string remark;
    // Seven rows, each broken at its blank.
    for (int i = 1; i <= 7; ++i) remark += "Sor" + std::to_string(i) + " " + std::string(34, 'a') + " ";
    PutGoods(c, {{"G5", 5, remark}, {"G7", 7, ""}, {"G0", 0, ""}, {"G9", 9, ""}});
    c.Settings("BORKISEROCIKKCSOPORTSZURO=5,7\nARUMEGJEGYZES=1\n");
    // Each item's code is also its code in the stock database, where its group is looked up:
    // groups 5 and 7 pass the filter, 0 and 9 do not.
    PutNotes(c, {{1, {{1, "G5", "Ötös", 1}, {2, "G0", "Nullás", 1}, {3, "G7", "Hetes", 1}, {4, "G9", "Kilences", 1}}}});
    c.Job("PARAM1=8\nPARAM2=1\n");
    SetupGuard g(answer);
    EXPECT_EQ(RunWine(c), 0);
    const std::string body = c.Body();
    // Group 0 is not among the numbers given.
    EXPECT_EQ(Count(body, "Ötös"), 1);
    EXPECT_EQ(Count(body, "Hetes"), 1);
    EXPECT_EQ(Count(body, "Nullás"), 0);
    EXPECT_EQ(Count(body, "Kilences"), 0);
    // The remark stops after its fifth row.
    const std::vector<std::string> rows = LinesWith(body, "Sor");
    ASSERT_EQ(rows.size(), 5u) << body;
    // The printed row is 39 characters long, as the blank at which it was broken is dropped.
    EXPECT_EQ(rows.front(), "14:Sor1 " + std::string(34, 'a') + "|");
    EXPECT_EQ(rows.back(), "14:Sor5 " + std::string(34, 'a') + "|");
}

// The printing screen's hand-over for the wine pad: the set-up dialog first, then the preview.
bool gAnswerOk = true;
// Both flags outlive a single run, so the test sets them again before each pass.
bool gDialogShown = false;

// The set-up dialog as the print window runs it, `fill` acting as the user; later dialogs of the
// window are answered with OK.
bool RunSetup(TWindow* window, KiseroAdat& data, const char* folder, std::function<void(TDialog&)> fill) {
    // The hook returns 0 so that the button clicked by the fill function decides the result:
    // Execute gives 1 after OK. The hook holds its own copy of the function.
    TDialog::SetExecuteHook([fill](TDialog& d) {
        fill(d);
        return 0;
    });
    TKiseroSetupDialog dialog(window, &data, folder);
    const bool ok = dialog.Execute() == 1;
    TDialog::SetExecuteHook([](TDialog&) { return 1; });
    return ok;
}

bool answerDialog(TWindow* window, KiseroAdat& data, const char* folder) {
    return RunSetup(window, data, folder, [](TDialog& d) {
        // Records that the dialog shown was the set-up dialog, told by its template name.
        gDialogShown = std::strcmp(d.GetTemplateName(), "KISERO") == 0;
        d.SetDlgItemText(120, "150 l");
        // 10 is the OK button and 12 is cancel.
        d.ClickDlgItem(gAnswerOk ? 10 : 12);
    });
}

TEST(WineDocument, FromThePrintingScreensHandOver) {
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        ListCompany c;
        c.AddPad({8, 1});
        c.Settings("BORKISERO=1\nBORKISEROKEZDOCIKKSZAM=A\nBORKISEROUTOLSOCIKKSZAM=Z\n");
        PutNotes(c, {{1, kWines}});
        gAnswerOk = ok;
        // Without the reset the second pass would find the flag still true from the first, even if
        // no dialog came up.
        gDialogShown = false;
        SetupGuard g(answerDialog);
        const int status = c.RunWindow(
            [](DBWPrintParams& p) { FillPrintingScreenHandOver(p, {8, 1, 1, 1, 1}); },
            ptPreview);
        EXPECT_TRUE(gDialogShown);
        // The window's run hands on the query's own status, so a cancelled dialog gives the same
        // 102 as a cancelled set-up in a direct run.
        EXPECT_EQ(status, ok ? 0 : 102);
        EXPECT_EQ(Count(c.Body(), "BORKÍSÉRŐ OKMÁNY"), ok ? 1 : 0);
        if (ok) {
            // The text typed into the dialog reaches the paper, which shows that OK carried the
            // field into the set-up data.
            EXPECT_EQ(Count(c.Body(), "150 l"), 1);
        }
    }
}

// Every value of the set-up given.
bool answerAll(TWindow* window, KiseroAdat& data, const char* folder) {
    return RunSetup(window, data, folder, [](TDialog& d) {
        d.SetDlgItemText(111, "SZ-2009/15");
        d.SetDlgItemText(112, "2009.03.12");
        d.SetDlgItemText(113, "Fuvar Kft.");
        d.SetDlgItemText(114, Cp("6000 Kecskemét").c_str());
        d.SetDlgItemText(116, "ABC-123");
        d.SetDlgItemText(117, "Eger");
        d.SetDlgItemText(118, "2009.03.13");
        d.SetDlgItemText(119, "Budapest, Pince sor 2.");
        d.SetDlgItemText(120, "156 l");
        d.ClickDlgItem(10);
    });
}

// The wine document on paper, the first page saved to look at: each copy a file of the PDF
// printer, numbered on its footer.
TEST(WineDocument, OnPaper) {
    ListCompany c;
    c.AddPad({8, 1});
    c.Settings("BORKISERO=1\nBORKISEROKEZDOCIKKSZAM=A\nBORKISEROUTOLSOCIKKSZAM=Z\n");
    PutNotes(c, {{1, kWines}});
    SetupGuard g(answerAll);
    PaperRun paper(c);
    ASSERT_EQ(c.RunWindow([](DBWPrintParams& p) { FillPrintingScreenHandOver(p, {8, 1, 1, 1, 1, 8}); }, ptPrinter,
                          paper.Prepare()),
              0);
    size_t files = 0;
    const std::string text = paper.Text("szlalst_wine_document", &files);
    // One document of one page in two copies makes two files.
    EXPECT_EQ(files, 2u);
    for (const char* shown : {"BORKÍSÉRŐ OKMÁNY", "SZ-2009/15", "2009.03.12", "Fuvar Kft.", "ABC-123", "Eger",
                              "2009.03.13", "Budapest, Pince sor 2.", "156 l", "I. példány - 1/1. oldal",
                              "II. példány - 1/1. oldal"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
}

// A range on the printer: one print job per document, each with its two copies (a file of the
// PDF printer per copy), every page numbered within its own document; the second note's buyer
// is no partner, so its document shows no tax number or licence, not the first buyer's.
TEST(WineDocument, SeriesOnPaper) {
    ListCompany c;
    c.AddPad({8, 1});
    c.Settings("BORKISERO=1\nBORKISEROKEZDOCIKKSZAM=A\nBORKISEROUTOLSOCIKKSZAM=Z\n");
    PutNotes(c, {{1, kWines}, {2, {{1, "B100", "Egri bikavér", 10}}, "V9"}});
    // Only V1 is stored as a partner; note 2 has buyer V9, for whom nothing is found.
    WithDb<ListDb::Partner>(c.data.Db("001/11/000", "partner"), [](StoreDb&) {
        PARTNER p;
        PutText(p.rec.partnerkod, "V1");
        PutText(p.rec.partnernev, Cp("Borház Kft."));
        PutText(p.rec.adoszam, "11111111-2-42");
        PutText(p.rec.jovedekiengedely, "HU0001");
        ASSERT_EQ(p.NewObj(), 0);
    });
    SetupGuard g(answerAll);
    PaperRun paper(c);
    ASSERT_EQ(c.RunWindow([](DBWPrintParams& p) { FillPrintingScreenHandOver(p, {8, 1, 1, 2, 1, 8}); }, ptPrinter,
                          paper.Prepare()),
              0);
    size_t files = 0;
    const std::string text = paper.Text("szlalst_wine_series", &files);
    // Two documents with two copies each.
    EXPECT_EQ(files, 4u);
    // Counts occurrences, unlike Count, which counts lines: two hits on one line are two here. The
    // search resumes one character after each hit.
    const auto count = [&](const std::string& what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("BORKÍSÉRŐ OKMÁNY"), 4);
    EXPECT_EQ(count("I. példány - 1/1. oldal"), 4);  // "II." holds it too
    EXPECT_EQ(count("II. példány - 1/1. oldal"), 2);
    // The tax number stands on both copies of the first document. Were it carried over to the
    // second, the count would be 4.
    EXPECT_EQ(count("11111111-2-42"), 2) << text;
    EXPECT_EQ(count("HU0001"), 2) << text;
}

// A note with an address record: the consignee block comes from it, not from the note's buyer.
TEST(WineDocument, ConsigneeFromTheAddressRecord) {
    ListCompany c;
    c.AddPad({8, 1});
    c.Settings("BORKISERO=1\nBORKISEROKEZDOCIKKSZAM=A\nBORKISEROUTOLSOCIKKSZAM=Z\n");
    PutNotes(c, {{1, kWines}, {2, kWines}});
    WithDb<ListDb::Invoice>(c.InvoiceDb(), [](StoreDb&) {
        // The address record is not connected to a header; it belongs to note 1 by pad kind, pad
        // and serial alone, so note 2 stays without one.
        SZAMLACIM a;
        a.rec.allomanyjelleg = 8;
        a.rec.allomanykod = 1;
        a.rec.tetelszam = 1;
        PutText(a.rec.nev1, Cp("Címzett Kft."));
        PutText(a.rec.nev2, Cp("Raktár telep"));
        PutText(a.rec.iranyitoszam, "2400");
        ASSERT_EQ(a.NewObj(), 0);
    });
    c.Job("PARAM1=8\nPARAM2=1\nSORSZAM1=1\nSORSZAM2=2\n");
    SetupGuard g(answer);
    ASSERT_EQ(RunWine(c), 0);
    const std::string body = c.Body();
    EXPECT_EQ(Count(body, "Címzett Kft."), 1) << body;
    EXPECT_EQ(Count(body, "Raktár telep"), 1) << body;
    // The second note has none: its buyer stands there.
    EXPECT_EQ(Count(body, "Borház Kft."), 1) << body;
}

TEST(WineDocument, NotesLockedGive601) {
    ListCompany c;
    c.AddPad({8, 1});
    c.Settings("BORKISERO=1\nBORKISEROKEZDOCIKKSZAM=A\nBORKISEROUTOLSOCIKKSZAM=Z\n");
    PutNotes(c, {{1, kWines}});
    c.Job("PARAM1=8\nPARAM2=1\nSORSZAM1=1\nSORSZAM2=1\n");
    SetupGuard g(answer);
    {
        // The header is declared before the lock that uses it and so is destroyed after it. The
        // inner block ends the lock before the second run.
        SZAMLAFEJ header;
        InvoiceLock held(c.InvoiceDb(), header);
        EXPECT_EQ(RunWine(c), 601);
    }
    EXPECT_EQ(Count(c.Body(), "BORKÍSÉRŐ OKMÁNY"), 0);
    // The same job succeeds once the lock is gone, so the 601 came from the lock and not from the
    // data or the settings.
    EXPECT_EQ(RunWine(c), 0);
    EXPECT_EQ(Count(c.Body(), "BORKÍSÉRŐ OKMÁNY"), 1);
}

}  // namespace
}  // namespace szlalst
