// The posting journal list dialog from end to end: documents posted through the stock service, the
// dialog's limits handed over and the stock print window's journals run into its preview (the
// itemised journal, and the sales summary through a caller's request); the quantity journal per
// identifier exported through the same hand-over. Also the stock card dialog handing over the
// itemised excise register.
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "optbase/optset.h"
#include "pageout/printinfo.h"
#include "pageout/xyprinter.h"
#include "tests/tervix/modules/keszlet/keszletfixture.h"
#include "tervix/lists/anyagjovedeki.h"
#include "tervix/lists/anyagkarton.h"
#include "tests/tervix/modules/keszlet/printhook.h"
#include "tervix/lists/anyagnaplo.h"
#include "tervix/lists/anyprintwinmaker.h"
#include "tervix/lists/listcore/listcore.h"
#include "tervix/modules/keszlet/keszletlista.h"
#include "tervix/services/dbwprintparams.h"

namespace {

using namespace keszlettest;

// One document as posted: its movement type and lines.
struct Document {
    int32_t type;
    std::vector<Line> lines;
    const char* number;
};

// The cells of a queue's page line: the text of each cell without its form field ("1,").
std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    for (char ch : line) {
        if (ch == '\x7f') {
            const size_t comma = cell.find(',');
            cells.push_back(comma == std::string::npos ? cell : cell.substr(comma + 1));
            cell.clear();
        } else if (ch != '\r') {
            cell += ch;
        }
    }
    return cells;
}

// The page lines of the queue's data part as cells.
std::vector<std::vector<std::string>> DataRows(const std::string& queue) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(queue.substr(std::min(queue.size(), queue.find("\ndata:"))));
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> cells = Cells(line);
        if (!cells.empty()) rows.push_back(cells);
    }
    return rows;
}

// A number as the print stream writes it: thousands with ".", two decimals after ",".
std::string Printed(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", v < 0 ? -v : v);
    std::string digits = text;
    const size_t point = digits.find('.');
    std::string whole = digits.substr(0, point), out;
    for (size_t i = 0; i < whole.size(); ++i) {
        if (i && (whole.size() - i) % 3 == 0) out += '.';
        out += whole[i];
    }
    return (v < 0 ? "-" : "") + out + "," + digits.substr(point + 1);
}

// A number as the export writes it: no thousands separator, two decimals after ",", "0" for 0.
std::string Exported(double v) {
    if (v == 0) return "0";
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", v);
    std::string s = text;
    for (char& ch : s)
        if (ch == '.') ch = ',';
    return s;
}

// The text of a PDF file (UTF-8, laid out as printed).
std::string PdfText(const std::filesystem::path& pdf) {
    std::string text;
    if (FILE* p = ::popen(("pdftotext -layout '" + pdf.string() + "' -").c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) text.append(buffer, n);
        ::pclose(p);
    }
    return text;
}

// The price a journal values a line at: the selling price of a sale, else the movement price.
double JournalPrice(int32_t type, const Line& l) { return type == 3 || type == 4 || type == 11 || type == 12 ? l.sale : l.price; }

class NaploRunTest : public KeszletFixture {
protected:
    void SetUp() override {
        KeszletFixture::SetUp();
        RegisterAnyPrintWindowMaker();
        RegisterAnyagNaploQueries();
        RegisterAnyagKartonQueries();
        RegisterAnyagJovedekiQueries();
        folder = (dir / "handover").c_str();
        std::filesystem::create_directories(folder.c_str());
        ::setenv("TERVIX_CONFIG", folder.c_str(), 1);
        // the print side's dialogs answer at once; their texts say why a run failed
        CapturePrintDialogs(&shown);
    }
    void TearDown() override {
        CapturePrintDialogs(nullptr);
        KeszletFixture::TearDown();
        ::unsetenv("TERVIX_CONFIG");
        ::unsetenv("TERVIX_DATA");
    }
    // The module with the fixture company, the print side on the company's data root.
    void StartCompany() {
        Start();
        Company();
        // The print side reads the data root of the company: its system database and "FORM" folder.
        ::setenv("TERVIX_DATA", root.c_str(), 1);
        SetOPTSETString(7, (root + "/").c_str());
    }
    void PostAll(int32_t warehouse, const std::vector<Document>& documents) {
        for (const Document& d : documents) Post(warehouse, d.type, d.lines, "P0001", d.number, 20261201);
    }
    // A warehouse kept at FIFO prices, where lots and identifiers exist.
    void FifoWarehouse(int32_t code, const char* name) {
        raktar_rec r{};
        r.raktarkod = code;
        std::strncpy(r.nev, name, sizeof r.nev - 1);
        r.artipus = 1;
        r.tizedes = 2;
        r.rogzitesido = 2;
        ASSERT_EQ(Stock()->fillNew(dbrec::anyag::RAKTAR, &r), 0);
    }
    // An article that the excise registers list (the excise bit of `specialis`).
    void ExciseProduct(const char* code, const char* name, const char* unit) {
        arutorzs_rec r{};
        std::strncpy(r.cikkszam, code, sizeof r.cikkszam - 1);
        std::strncpy(r.nev, name, sizeof r.nev - 1);
        std::strncpy(r.mennyegyseg, unit, sizeof r.mennyegyseg - 1);
        r.afakulcs = 27;
        r.specialis = 2;
        ASSERT_EQ(Stock()->fillNew(dbrec::anyag::ARUTORZS, &r), 0);
    }
    // Runs the dialog's list into its preview page: the queue's text.
    std::string Preview(TKeszletListaForm* f) {
        // The preview button toggles: from an open preview it goes back to the parameter page.
        if (f->viewMode == 1) f->printRec(0, 0, 0, 0, 1, 0);
        EXPECT_EQ(f->viewMode, 0);
        shown.clear();
        EXPECT_TRUE(f->printRec(0, 0, 0, 0, 1, 0));
        QApplication::processEvents();
        return Shown(f);
    }
    // The queue of the dialog's last run ("" when it made no page), the print side's dialogs
    // reported as a failure.
    std::string Shown(TKeszletListaForm* f) {
        EXPECT_EQ(f->viewMode, 1);
        std::string dialogs;
        for (const std::string& t : shown) dialogs += t + "\n";
        auto* c = dynamic_cast<DBWListConnector*>(f->getListConnector());
        EXPECT_NE(c, nullptr);
        if (!c) return {};
        EXPECT_NE(c->PreviewPage(), nullptr) << dialogs;
        EXPECT_GE(c->getPageCount(), 1) << dialogs;
        EXPECT_FALSE(ShownNothingToList()) << dialogs;
        std::ifstream in(c->JobInfo()->GetQueueFile(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Whether the print side said that the run found nothing in its range. (Other boxes are not
    // asserted against: the print window now and then runs a job a second time, nested in the
    // first, and that run shows an error box of its own.)
    bool ShownNothingToList() const {
        for (const std::string& t : shown)
            if (t.find("Nincs list\xE1zhat\xF3 adat!") != std::string::npos) return true;
        return false;
    }
    // Hands a caller's request with the direct flag to the dialog: the queue of its preview.
    template <class Form, class Request>
    std::string RunRequest(Form* f, Request& r) {
        shown.clear();
        EXPECT_TRUE(f->applyRequest(&r));
        QApplication::processEvents();
        return Shown(f);
    }
    // The dialog with its preview in a window of 1000 x 700 as <screenshots>/<name>.png.
    void SavePreview(TKeszletListaForm* f, const char* name) {
        f->SetWindowState(wsNormal);
        f->SetBounds(0, 0, 1000, 700);
        QApplication::processEvents();
        SaveScreenshot(f->WindowWidget(), name);
    }
    TKartonListaTervixForm* OpenCard() {
        keszlet->Front()->CallFunc(kfKartonLista, nullptr);
        QApplication::processEvents();
        return KartonListaTervixForm;
    }
    TRaktariKonyvelesListaTervixForm* OpenJournal() {
        keszlet->Front()->CallFunc(kfRaktariKonyvLista, nullptr);
        QApplication::processEvents();
        return RaktariKonyvelesListaTervixForm;
    }
    // The section the dialogs write, as the list side reads and writes it.
    TListProfile HandOver() const { return TListProfile("tervix", (folder + "/" + DBWPrintParams::kFileName).c_str()); }

    AnsiString folder;
    std::vector<std::string> shown;
};

// Receipts and sales of warehouse 1 (the sales valued at their selling price).
const std::vector<Document> kDocuments = {
    {2, {{"A1", 10, 100, 0}, {"B1", 4, 50, 0}}, "BE-1"},
    {3, {{"A1", 3, 100, 250}}, "KI-1"},
    {2, {{"A2", 6, 200, 0}}, "BE-2"},
    {3, {{"B1", 1, 50, 70}, {"A2", 2, 200, 260}}, "KI-2"},
};

// The dialog with its number and code fields left empty and all movement types: the itemised
// journal lists every document, each document's totals and each movement type's totals are the
// sums of its posted lines; printed from the preview, the same journal reaches the printer.
TEST_F(NaploRunTest, EmptyLimitsGiveTheItemisedJournalOfEveryDocument) {
    StartCompany();
    PostAll(1, kDocuments);
    TRaktariKonyvelesListaTervixForm* f = OpenJournal();
    ASSERT_NE(f, nullptr);
    f->row->Edit();
    f->row->FieldByName("Mozgasnem")->SetAsInteger(0);
    f->row->FieldByName("Sorszamtol")->Clear();
    f->row->FieldByName("Sorszamig")->Clear();
    f->row->FieldByName("Cikktol")->SetAsString("");
    f->row->Post();
    const std::string queue = Preview(f);
    ASSERT_NE(queue.find("Section : NAPLO_TETELES"), std::string::npos) << queue;
    // the fields keep what the user left in them
    EXPECT_TRUE(f->row->FieldByName("Sorszamig")->IsNull());

    std::vector<std::pair<std::string, std::string>> totals, expected;
    std::map<std::string, std::pair<double, double>> byType;  // [bev], [el]: quantity, value
    for (const Document& d : kDocuments) {
        double q = 0, v = 0;
        for (const Line& l : d.lines) q += l.qty, v += l.qty * JournalPrice(d.type, l);
        expected.push_back({"[" + Printed(q) + "]", Printed(v)});
        auto& t = byType[d.type == 2 ? "[bev]" : "[el]"];
        t.first += q, t.second += v;
    }
    std::map<std::string, std::pair<std::string, std::string>> typeTotals;
    for (const auto& r : DataRows(queue)) {
        if (r.size() < 10) continue;
        const bool blankStart = r[0].empty() && r[1].empty() && r[4].empty();
        if (blankStart && r[2].empty() && r[3].empty() && !r[8].empty() && r[8][0] == '[')
            totals.push_back({r[8], r[9]});
        else if (r[0].empty() && !r[1].empty() && r[1][0] == '[')
            typeTotals[r[1]] = {r[8], r[9]};
    }
    EXPECT_EQ(totals, expected) << queue;
    for (const auto& [type, sums] : byType) {
        const std::pair<std::string, std::string> want{"[" + Printed(sums.first) + "]", Printed(sums.second)};
        EXPECT_EQ(typeTotals[type], want) << type << "\n" << queue;
    }
    SavePreview(f, "keszlet_naplo_teteles_preview");

    // printed from the preview: the journal on the job's printer (here a PDF file)
    auto* c = dynamic_cast<DBWListConnector*>(f->getListConnector());
    ASSERT_NE(c, nullptr);
    const std::filesystem::path pdfFolder = dir / "pdf";
    std::filesystem::create_directories(pdfFolder);
    c->JobInfo()->GetPrinterA()->SetPrinter("PDF", "PDF", pdfFolder.c_str());
    EXPECT_TRUE(f->printRec(0, 0, 0, 0, -2, 1));
    std::vector<std::filesystem::path> pdfs;
    for (const auto& e : std::filesystem::directory_iterator(pdfFolder))
        if (e.path().extension() == ".pdf") pdfs.push_back(e.path());
    ASSERT_EQ(pdfs.size(), 1u);
    const std::string text = PdfText(pdfs.front());
    EXPECT_NE(text.find("K\xC3\xB6nyvel\xC3\xA9si t\xC3\xA9telek"), std::string::npos) << text;
    for (const auto& [type, sums] : byType) EXPECT_NE(text.find(Printed(sums.second)), std::string::npos) << text;
}

// What the posting journal and the stock card dialogs hand over for their number fields: an empty
// or 0 field leaves that end of the document range open (the warehouse's first or last document;
// without documents 0 and the highest number), a number given stands.
TEST_F(NaploRunTest, EmptyNumberFieldsHandOverTheOpenRange) {
    StartCompany();
    PostAll(1, kDocuments);
    const int32_t first = 1, last = static_cast<int32_t>(kDocuments.size());
    ASSERT_EQ(Head(1, last).tetelszam, last);
    TKeszletListaForm* journal = OpenJournal();
    ASSERT_NE(journal, nullptr);
    TKeszletListaForm* card = OpenCard();
    ASSERT_NE(card, nullptr);
    const struct {
        int warehouse;
        int from, to;  // -1: left empty
        int32_t sorszam1, sorszam2;
    } cases[] = {{1, -1, -1, first, last}, {1, 0, 0, first, last}, {1, 2, -1, 2, last},
                 {1, -1, 3, first, 3},     {1, 2, 3, 2, 3},          {2, -1, -1, 0, 2147483647}};
    for (TKeszletListaForm* f : {journal, card})
        for (const auto& c : cases) {
            f->row->Edit();
            f->row->FieldByName("Raktar")->SetAsInteger(c.warehouse);
            for (auto [field, value] : {std::pair{"Sorszamtol", c.from}, std::pair{"Sorszamig", c.to}}) {
                if (value < 0) f->row->FieldByName(field)->Clear();
                else f->row->FieldByName(field)->SetAsInteger(value);
            }
            f->row->Post();
            ASSERT_TRUE(f->writeHandOver());
            const std::string at = std::to_string(f->listCode()) + " " + std::to_string(c.warehouse) + ": " +
                                   std::to_string(c.from) + ".." + std::to_string(c.to);
            EXPECT_EQ(HandOver().GetLong("SORSZAM1", -1), c.sorszam1) << at;
            EXPECT_EQ(HandOver().GetLong("SORSZAM2", -1), c.sorszam2) << at;
        }
}

// A caller's request for the sales summary (printing mode 4, shown at once) without document
// numbers: every sale of the warehouse is summed per item at its selling price.
TEST_F(NaploRunTest, ARequestForTheSalesSummaryShowsItAtOnce) {
    StartCompany();
    PostAll(1, kDocuments);
    TRaktariKonyvelesListaTervixForm* f = OpenJournal();
    ASSERT_NE(f, nullptr);
    RaktarikonyvListaFuncParams r;
    r.lista.Raktar = 1;
    r.lista.Mozgasnem = 0;
    r.lista.Nyomtatasimod = 4;
    r.lista.Kozvetlen = true;
    const std::string queue = RunRequest(f, r);
    ASSERT_NE(queue.find("Section : NAPLO_ELADAS"), std::string::npos) << queue;
    std::map<std::string, std::pair<double, double>> sold;  // item: quantity, sales value
    double quantity = 0, value = 0;
    for (const Document& d : kDocuments)
        if (d.type == 3)
            for (const Line& l : d.lines) {
                sold[l.code].first += l.qty, sold[l.code].second += l.qty * l.sale;
                quantity += l.qty, value += l.qty * l.sale;
            }
    std::map<std::string, std::pair<std::string, std::string>> rows;
    for (const auto& row : DataRows(queue))
        if (row.size() >= 5) rows[row[0]] = {row[2], row[4]};
    for (const auto& [code, sums] : sold) {
        const std::pair<std::string, std::string> want{Printed(sums.first), Printed(sums.second)};
        EXPECT_EQ(rows[code], want) << code << "\n" << queue;
    }
    const std::pair<std::string, std::string> total{Printed(quantity), Printed(value)};
    EXPECT_EQ(rows["\xD6sszesen:"], total) << queue;
    SavePreview(f, "keszlet_naplo_eladas_preview");
}

// The quantity journal per identifier of a FIFO warehouse exported through the dialog's hand-over
// (the caller adds PARAM9 and EXPORTNEV, which the dialog does not write): one row per posted line
// and the item's stock and stock value as the stock records hold them.
TEST_F(NaploRunTest, ThePerIdentifierExportRunsThroughTheHandOver) {
    StartCompany();
    FifoWarehouse(4, "Egyedi");
    StockRecord(4, "A1", 100);
    StockRecord(4, "B1", 40);
    const std::vector<Document> documents = {
        {2, {{"A1", 5, 100, 0}, {"B1", 2, 40, 0}}, "BE-1"},
        {1, {{"A1", 2, 100, 0}}, "KI-1"},
    };
    PostAll(4, documents);
    // the export of this journal is switched on in the stock list settings
    TListProfile("ANYAGLST", (root + "/FORM/listform.ini").c_str()).WriteString("NAPLOMENNYISEGLELTAR", "1");
    TRaktariKonyvelesListaTervixForm* f = OpenJournal();
    ASSERT_NE(f, nullptr);
    RaktarikonyvListaFuncParams r;
    r.lista.Raktar = 4;
    r.lista.Mozgasnem = 0;
    r.lista.Nyomtatasimod = 3;
    r.lista.Cel = 2;
    ASSERT_TRUE(f->applyRequest(&r));
    ASSERT_TRUE(f->writeHandOver());
    const std::string file = dir / "egyedi.txt";
    HandOver().WriteString("PARAM9", "1");
    HandOver().WriteString("EXPORTNEV", file.c_str());
    auto* c = dynamic_cast<DBWListConnector*>(f->getListConnector());
    ASSERT_NE(c, nullptr);
    c->JobInfo()->SetTarget(ptExport);
    c->JobInfo()->SetFile((dir / "unused.txt").c_str());
    shown.clear();
    EXPECT_TRUE(c->print(0, 0, -13, 0, false));
    QApplication::processEvents();
    std::string dialogs;
    for (const std::string& t : shown) dialogs += t + "\n";
    EXPECT_FALSE(ShownNothingToList()) << dialogs;

    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in.good()) << dialogs;
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        ASSERT_EQ(line.find('\r'), std::string::npos);
        std::vector<std::string> fields;
        std::stringstream s(line);
        for (std::string field; std::getline(s, field, '\t');) fields.push_back(field);
        rows.push_back(fields);
    }
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 9u);
        const double stock = Quantity(4, row[0].c_str());
        EXPECT_EQ(row[7], Exported(stock)) << row[0];
        EXPECT_EQ(row[8], Exported(StockOf(4, row[0].c_str()).nyilvar * stock)) << row[0];
    }
    const std::vector<std::vector<std::string>> lines = {{"A1", "5,00", "3,00"}, {"A1", "-2,00", "3,00"},
                                                         {"B1", "2,00", "2,00"}};
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ((std::vector<std::string>{rows[i][0], rows[i][3], rows[i][7]}), lines[i]) << i;
}

// The stock card dialog hands over the itemised excise register (printing mode 6) for its dates:
// the excise article's movements are listed, the other article's are not, and its closing stock
// is the stock record's.
TEST_F(NaploRunTest, TheStockCardDialogHandsOverTheExciseRegister) {
    StartCompany();
    ExciseProduct("BOR1", "Vörösbor"_cp, "l");
    Post(1, 2, {{"BOR1", 12, 800, 0}, {"A1", 5, 100, 0}}, "P0001", "BE-1", 20261201);
    Post(1, 3, {{"BOR1", 4, 800, 1500}}, "P0002", "KI-1", 20261202);
    TKartonListaTervixForm* f = OpenCard();
    ASSERT_NE(f, nullptr);
    RaktarikartonListaFuncParams r;
    r.lista.Raktar = 1;
    r.lista.Nyomtatasimod = 6;
    r.lista.Datumtol = 20261201;
    r.lista.Datumig = 20261231;
    r.lista.Kozvetlen = true;
    const std::string queue = RunRequest(f, r);
    ASSERT_NE(queue.find("Section : KARTON_JOVEDEKI_TETELES"), std::string::npos) << queue;
    EXPECT_NE(queue.find("BOR1"), std::string::npos) << queue;
    EXPECT_NE(queue.find("V\xF6r\xF6sbor"), std::string::npos) << queue;
    EXPECT_EQ(queue.find("alma"), std::string::npos) << queue;
    // the register's closing stock is the stock record's
    std::string closing;
    for (const auto& row : DataRows(queue))
        if (row.front() == "Z\xE1r\xF3k\xE9szlet:") closing = row.back();
    EXPECT_EQ(closing, Printed(Quantity(1, "BOR1"))) << queue;
    EXPECT_EQ(closing, "8,00");
    SavePreview(f, "keszlet_jovedeki_preview");
}

}  // namespace
