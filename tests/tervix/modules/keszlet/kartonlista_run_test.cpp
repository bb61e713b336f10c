// The stock card list dialog from end to end: documents posted through the stock service, the
// dialog's limits handed over, and the itemised card and the summary run by the stock print
// window into the dialog's preview; the card's closing balance per item is the stock record's.
#include <QTest>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/tervix/modules/keszlet/keszletfixture.h"
#include "tests/tervix/modules/keszlet/printhook.h"
#include "optbase/optset.h"
#include "pageout/printinfo.h"
#include "tervix/lists/anyagjovedeki.h"
#include "tervix/lists/anyagkarton.h"
#include "tervix/lists/anyprintwinmaker.h"
#include "tervix/modules/keszlet/keszletlista.h"

namespace {

using namespace keszlettest;

class KartonRunTest : public KeszletFixture {
protected:
    void SetUp() override {
        KeszletFixture::SetUp();
        RegisterAnyPrintWindowMaker();
        RegisterAnyagKartonQueries();
        RegisterAnyagJovedekiQueries();
        folder = (dir / "handover").c_str();
        std::filesystem::create_directories(folder.c_str());
        ::setenv("TERVIX_CONFIG", folder.c_str(), 1);
        AnswerPrintDialogs(&printDialogs);
    }
    void TearDown() override {
        AnswerPrintDialogs(nullptr);
        KeszletFixture::TearDown();
        ::unsetenv("TERVIX_CONFIG");
        ::unsetenv("TERVIX_DATA");
    }
    // Runs the dialog's list into its preview: the queue's text.
    std::string Preview(TKartonListaTervixForm* f, int mode) {
        // The preview button toggles: from an open preview it goes back to the parameter page.
        if (f->viewMode == 1) f->printRec(0, 0, 0, 0, 1, 0);
        EXPECT_EQ(f->viewMode, 0);
        f->row->Edit();
        f->row->FieldByName("Raktar")->SetAsInteger(1);
        f->row->FieldByName("Sorszamtol")->SetAsInteger(1);
        f->row->FieldByName("Sorszamig")->SetAsInteger(999);
        f->row->FieldByName("Cikktol")->SetAsString("");
        f->row->FieldByName("Cikkig")->SetAsString("");
        f->row->FieldByName("Nyomtatasimod")->SetAsInteger(mode);
        f->row->Post();
        shown.clear();
        CapturePrintDialogs(&shown);
        EXPECT_TRUE(f->printRec(0, 0, 0, 0, 1, 0));
        CapturePrintDialogs(nullptr);
        QApplication::processEvents();
        EXPECT_EQ(f->viewMode, 1);
        auto* c = dynamic_cast<DBWListConnector*>(f->getListConnector());
        EXPECT_NE(c, nullptr);
        if (!c) return {};
        std::string dialogs;
        for (const std::string& t : shown) dialogs += t + "\n";
        EXPECT_NE(c->PreviewPage(), nullptr) << dialogs;
        EXPECT_GE(c->getPageCount(), 1);
        std::ifstream in(c->JobInfo()->GetQueueFile(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    AnsiString folder;
    int printDialogs = 0;
    std::vector<std::string> shown;
};

// The balance of the item's "Készlet összesen:" line in a queue ("" when the item is not there).
std::string ClosingBalance(const std::string& queue, const std::string& item) {
    size_t at = queue.find("title:[" + item + "]");
    if (at == std::string::npos) return {};
    at = queue.find("K\xE9szlet \xF6sszesen:", at);
    if (at == std::string::npos) return {};
    const std::string line = queue.substr(at, queue.find('\n', at) - at);
    // The cells after the label (each ends with 0x7f and begins with its form field): two blanks,
    // then the balance.
    std::vector<std::string> cells;
    std::string cell;
    for (char ch : line) {
        if (ch == '\x7f') {
            cells.push_back(cell);
            cell.clear();
        } else {
            cell += ch;
        }
    }
    for (size_t i = 3; i < cells.size(); ++i) {
        std::string v = cells[i].size() > 2 ? cells[i].substr(2) : std::string();
        if (!v.empty()) return v;
    }
    return {};
}

std::string Formatted(double q) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", q);
    std::string s = text;
    for (char& ch : s)
        if (ch == '.') ch = ',';
    return q == 0 ? "-" : s;
}

TEST_F(KartonRunTest, DialogHandsTheCardAndTheSummaryToItsPreview) {
    Start();
    Company();
    Post(1, 2, {{"A1", 10, 100, 0}, {"B1", 4, 50, 0}}, "P0001", "BE-1", 20261201);
    Post(1, 3, {{"A1", 3, 100, 250}}, "P0002", "KI-1", 20261202);
    Post(1, 2, {{"A2", 6, 200, 0}}, "", "BE-2", 20261203);
    Post(1, 3, {{"B1", 1, 50, 70}, {"A2", 2, 200, 260}}, "P0001", "KI-2", 20261204);
    // The print side reads the data root of the company: its system database and "FORM" folder.
    ::setenv("TERVIX_DATA", root.c_str(), 1);
    SetOPTSETString(7, (root + "/").c_str());
    TKartonListaTervixForm* f = nullptr;
    keszlet->Front()->CallFunc(kfKartonLista, nullptr);
    QApplication::processEvents();
    f = KartonListaTervixForm;
    ASSERT_NE(f, nullptr);
    const std::string card = Preview(f, 1);
    ASSERT_NE(card.find("Section : KARTON_TETELES"), std::string::npos) << card;
    for (const char* item : {"A1", "A2", "B1"})
        EXPECT_EQ(ClosingBalance(card, item), Formatted(Quantity(1, item))) << item << "\n" << card;
    f->SetWindowState(wsNormal);
    f->SetBounds(0, 0, 1000, 700);
    QApplication::processEvents();
    SaveScreenshot(f->WindowWidget(), "keszlet_karton_preview");
    const std::string summary = Preview(f, 2);
    EXPECT_NE(summary.find("Section : KARTON_KIVONAT"), std::string::npos);
    EXPECT_NE(summary.find("Forgalom \xF6sszesen:"), std::string::npos) << summary;
    EXPECT_EQ(printDialogs, 0);
}

}  // namespace
