// The stock list dialogs as a bookkeeper first runs them: opened from the menu on a small
// company, nothing changed in the dialog, the list previewed in it. Each lists the rows of its
// period with their total; a list with nothing to list ends without a second failure box.
#include <QTest>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../../../casename.h"
#include "tests/tervix/modules/keszlet/keszletfixture.h"
#include "tests/tervix/modules/keszlet/printhook.h"
#include "optbase/optset.h"
#include "pageout/printinfo.h"
#include "tervix/lists/anyagkarton.h"
#include "tervix/lists/anyagleltar.h"
#include "tervix/lists/anyagnaplo.h"
#include "tervix/lists/anyprintwinmaker.h"
#include "tervix/modules/keszlet/keszletlista.h"

namespace {

using namespace keszlettest;

// The queue's lines that hold `text`, in CP1250 ("" when none).
std::string LinesWith(const std::string& queue, const std::string& text) {
    std::string out;
    std::istringstream in(queue);
    for (std::string line; std::getline(in, line);)
        if (line.find(text) != std::string::npos) out += line + "\n";
    return out;
}

struct DefaultsCase {
    const char* name;
    int function;
    const char* section;
    std::vector<const char*> rows;  // CP1250 texts of the rows the list must hold
    const char* totalLabel;         // CP1250
    const char* total;              // the amount on the total's line
};

class ListDefaultsTest : public KeszletFixture {
protected:
    void SetUp() override {
        KeszletFixture::SetUp();
        RegisterAnyPrintWindowMaker();
        RegisterAnyagKartonQueries();
        RegisterAnyagLeltarQueries();
        RegisterAnyagNaploQueries();
        folder = (dir / "handover").c_str();
        std::filesystem::create_directories(folder.c_str());
        ::setenv("TERVIX_CONFIG", folder.c_str(), 1);
    }
    void TearDown() override {
        CapturePrintDialogs(nullptr);
        KeszletFixture::TearDown();
        ::unsetenv("TERVIX_CONFIG");
        ::unsetenv("TERVIX_DATA");
    }
    // The company of the test: stock in and out of warehouse 1 this month.
    void SmallCompany() {
        Start();
        Company();
        Post(1, 2, {{"A1", 10, 100, 0}, {"B1", 4, 50, 0}}, "P0001", "BE-1", 20261201);
        Post(1, 3, {{"A1", 3, 100, 250}}, "P0002", "KI-1", 20261202);
        Post(1, 2, {{"A2", 6, 200, 0}}, "", "BE-2", 20261203);
        // The print side reads the data root of the company: its system database and "FORM".
        ::setenv("TERVIX_DATA", root.c_str(), 1);
        SetOPTSETString(7, (root + "/").c_str());
    }
    TKeszletListaForm* Open(int function) {
        keszlet->Front()->CallFunc(function, nullptr);
        QApplication::processEvents();
        switch (function) {
            case kfKartonLista: return KartonListaTervixForm;
            case kfLeltarLista: return LeltarListaTervixForm;
            default: return RaktariKonyvelesListaTervixForm;
        }
    }
    // The dialog's list previewed with what the dialog holds: its queue, "" without a preview.
    std::string Preview(TKeszletListaForm* f) {
        std::vector<std::string> dialogs;
        CapturePrintDialogs(&dialogs);
        EXPECT_TRUE(f->printRec(0, 0, 0, 0, 1, 0));
        CapturePrintDialogs(nullptr);
        QApplication::processEvents();
        auto* c = dynamic_cast<DBWListConnector*>(f->getListConnector());
        if (!c || !c->PreviewPage()) {
            std::string all;
            for (const std::string& d : dialogs) all += d + "\n";
            ADD_FAILURE() << "no preview; dialogs:\n" << all;
            return {};
        }
        std::ifstream in(c->JobInfo()->GetQueueFile(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    AnsiString folder;
};

const DefaultsCase kDefaults[] = {
    {"karton", kfKartonLista, "KARTON_TETELES", {"BE-1", "KI-1", "BE-2"}, "K\xE9szlet \xF6sszesen:", "7,00"},
    {"leltar", kfLeltarLista, "LELTAR_LISTA", {"A1", "A2", "B1"}, "\xD6sszesen:", "2.100,00"},
    // The journal's default movement type is "Eladás": the month's one sale.
    {"naplo", kfRaktariKonyvLista, "NAPLO_TETELES", {"KI-1", "P0002"}, "1,[el]\x7f" "1,\x7f" "1,Elad\xE1s\x7f", "750,00"},
};

// One small company, every stock list dialog run with its defaults on it.
TEST_F(ListDefaultsTest, EachDialogsDefaultsListThePeriodsRows) {
    SmallCompany();
    for (const DefaultsCase& c : kDefaults) {
        SCOPED_TRACE(c.name);
        TKeszletListaForm* f = Open(c.function);
        ASSERT_NE(f, nullptr);
        const std::string queue = Preview(f);
        ASSERT_NE(queue.find(std::string("Section : ") + c.section), std::string::npos) << queue;
        for (const char* row : c.rows) EXPECT_NE(queue.find(row), std::string::npos) << row << "\n" << queue;
        const std::string total = LinesWith(queue, c.totalLabel);
        EXPECT_NE(total.find(c.total), std::string::npos) << total << "\n" << queue;
    }
}

// A list with nothing to list ends in the driver's own box, the only one: the dialog reports no
// failure (the main window adds its "A művelet nem sikerült!" box for a false).
TEST_F(ListDefaultsTest, AListWithNothingToListReportsNoSecondFailure) {
    SmallCompany();
    auto* f = static_cast<TLeltarListaTervixForm*>(Open(kfLeltarLista));
    ASSERT_NE(f, nullptr);
    f->row->Edit();
    f->row->FieldByName("Cikktol")->SetAsString("X9");
    f->row->Post();
    std::vector<std::string> dialogs;
    CapturePrintDialogs(&dialogs);
    EXPECT_TRUE(f->printRec(0, 0, 0, 0, -2, 1));
    CapturePrintDialogs(nullptr);
    std::string all;
    for (const std::string& d : dialogs) all += d + "\n";
    ASSERT_EQ(dialogs.size(), 1u) << all;
    EXPECT_NE(dialogs[0].find("Nincs list\xE1zhat\xF3 adat!"), std::string::npos) << all;
}

}  // namespace
