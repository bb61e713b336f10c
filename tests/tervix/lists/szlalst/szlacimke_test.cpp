// The address labels of an invoice pad and the label file.
#include "tervix/lists/szlalst/szlacimke.h"

#include <fstream>
#include <sstream>

#include "platform/sys/files.h"
#include "szlalst_fixture.h"
#include "pageout/printinfo.h"
// Last: the application header defines words the list headers use.
#include "printwindow_test.h"

namespace szlalst {
namespace {

// Four invoices of pad 1/1, the first two of buyers in the partner database.
void Standard(ListCompany& c, long kind = 1) {
    c.AddPad({kind, 1, "Számlák", 2, 0, kind == 4});
    c.Partner({"P1", "Alfa Kft.", "", 0, "", "", "", "Kovács Anna", "pénzügy"});
    c.Partner({"P2", "Béta Bt.", "", 0, "", "", "", "Nagy\tPéter", "igazgató"});
    std::vector<Invoice> invoices;
    const char* const buyers[4][5] = {{"P1", "Alfa Kft.", "Győr", "Fő utca 1.", "9021"},
                                      {"P2", "Béta Bt.", "Pécs", "Kossuth tér 2.", "7621"},
                                      {"", "Gamma Zrt.", "Eger", "Dobó tér 3.", "3300"},
                                      {"X9", "Delta Kft.", "Vác", "Híd utca 4.", "2600"}};
    long serial = 0;
    for (const auto& b : buyers) {
        Invoice i{kind, 1, ++serial, 20090302, {}};
        i.buyerCode = b[0], i.buyer = b[1], i.city = b[2], i.street = b[3], i.postcode = b[4];
        invoices.push_back(i);
    }
    c.Put(invoices);
}

TEST(AddressLabels, Goldens) {
    struct Case {
        const char* name;
        const char* job;
        long kind;
        const char* golden;
    };
    const Case cases[] = {
        {"start at 5, with contact", "ETIKETT_START=5\nUGYINTEZOVEL=1\n", 1, "szlalst/cimke_start5.txt"},
        {"start 0 counts as 1, no contact", "ETIKETT_START=0\n", 1, "szlalst/cimke_start1.txt"},
        {"start 25 counts as 1", "ETIKETT_START=25\n", 1, "szlalst/cimke_start1.txt"},
        {"a foreign pad without its data", "", 4, "szlalst/cimke_start1.txt"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ListCompany c;
        Standard(c, k.kind);
        c.Job(std::string("PARAM1=") + std::to_string(k.kind) + "\nPARAM2=1\nSORSZAM1=1\nSORSZAM2=9\n" + k.job);
        EXPECT_EQ(c.Run<TCimkeQuery>(), 0);
        ExpectGolden(c.Body(), k.golden);
    }
}

TEST(AddressLabels, RowsStartAtTheirLines) {
    ListCompany c;
    Standard(c);
    c.Job("PARAM1=1\nPARAM2=1\nSORSZAM1=1\nSORSZAM2=9\nETIKETT_START=5\n");
    EXPECT_EQ(c.Run<TCimkeQuery>(), 0);
    // The line at counter 10 holds the names of the second sheet row (labels 5 and 6).
    const std::string body = c.Body();
    std::vector<std::string> lines;
    std::istringstream in(body);
    for (std::string l; std::getline(in, l);)
        if (l.rfind("===", 0) != 0) lines.push_back(l);
    ASSERT_GE(lines.size(), 11u);
    EXPECT_NE(lines[10].find("Alfa Kft."), std::string::npos) << body;
    EXPECT_NE(lines[10].find("Béta Bt."), std::string::npos);
}

TEST(AddressLabels, NothingInRange) {
    ListCompany c;
    Standard(c);
    c.Job("PARAM1=1\nPARAM2=1\nSORSZAM1=50\nSORSZAM2=60\n");
    EXPECT_EQ(c.Run<TCimkeQuery>(), 103);
}

TEST(AddressLabels, LabelFile) {
    ListCompany c;
    Standard(c);
    const AnsiString file = c.data.root + "cimke.txt";
    c.Job(std::string("PARAM1=1\nPARAM2=1\nSORSZAM1=1\nSORSZAM2=9\nCEL=2\nEXPORTNEV=") + file.c_str() + "\n");
    EXPECT_EQ(c.Run<TCimkeQuery>(4), 0);
    std::ifstream in(file.c_str(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    ExpectGolden(s.str(), "szlalst/cimke_file.txt");
    EXPECT_TRUE(c.pages.empty());
}

TEST(AddressLabels, LabelFileNotCreatable) {
    ListCompany c;
    Standard(c);
    const AnsiString file = c.data.root + "nincs/mappa/cimke.txt";
    c.Job(std::string("PARAM1=1\nPARAM2=1\nSORSZAM1=1\nSORSZAM2=9\nCEL=2\nEXPORTNEV=") + file.c_str() + "\n");
    EXPECT_EQ(c.Run<TCimkeQuery>(4), 110);
    EXPECT_FALSE(sys::FileExists(file));
    EXPECT_TRUE(c.pages.empty());
}

}  // namespace
}  // namespace szlalst
