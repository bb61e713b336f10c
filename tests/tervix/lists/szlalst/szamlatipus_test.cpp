// The lists that leave out or mark cancelling documents tell them by the base type of their
// kind: a correction names the invoice it corrects as a cancellation names the one it cancels,
// and stays an invoice of its own. One table of kinds (built-in and user types of each base)
// over the agent-sales list, the bank-transfer list and the register's status marks.
#include <string>
#include <vector>

#include "listtest.h"
#include "szlalst_fixture.h"
#include "tests/tervix/szamlatipuscases.h"
#include "tervix/lists/szlalst/szamlaregiszter.h"
#include "tervix/lists/szlalst/szlaugynok.h"
#include "tervix/lists/szlalst/szlautalas.h"

namespace szlalst {
namespace {

using szamlatipuscases::Kind;
using szamlatipuscases::kKinds;

// Invoice 1 of pad kind/1 and the document of the kind as invoice 2, both to partner P1 of
// agent A1, paid by transfer (method 1).
void TwoDocuments(ListCompany& c, long padKind, const Kind& k) {
    c.AddPad({padKind, 1, "Számlák"});
    c.Bank(10, "Első Bank");
    c.Partner({"P1", "Alfa Kft.", "11773016-11111018", 10, "Győr", "9021", "Fő utca 1.", "", "", 10});
    if (k.userBase) c.PrintMode(k.kod, "Saját típus", k.userBase);
    Invoice original{padKind, 1, 1, 20090305, {{1, 1000, 27}}};
    Invoice doc{padKind, 1, 2, 20090306, {{-1, 300, 27}}};
    for (Invoice* i : {&original, &doc}) {
        i->buyerCode = "P1", i->partner = "A1", i->partnerName = "Első Ügynök", i->buyer = "Alfa Kft.";
        i->payment = 1;
    }
    original.value = 1270, original.number = "A-1";
    doc.value = -381, doc.number = "A-2";
    doc.printMode = k.kod, doc.storno = k.names;
    c.Put({original, doc});
}

TEST(CancellingKinds, ListsTellThemByTheBaseType) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        {
            SCOPED_TRACE("agent sales");
            ListCompany c;
            TwoDocuments(c, 1, k);
            c.Job("DATUM1=20090301\nDATUM2=20090331\nGYUJTO2=ZZZZ\nPARAM5=[1:1]\n");
            ASSERT_EQ(c.Run<TUgynokiEladasQuery>(), 0);
            // 10 % of 1 000, less 10 % of 300 when the document counts.
            EXPECT_EQ(LinesWith(c.Body(), "|1:-300,00|").size(), k.cancels ? 0u : 1u) << c.Body();
            const std::vector<std::string> total = LinesWith(c.Body(), "Összesen:");
            ASSERT_EQ(total.size(), 1u) << c.Body();
            EXPECT_NE(total[0].find(k.cancels ? "|1:100,00|" : "|1:70,00|"), std::string::npos) << total[0];
        }
        {
            SCOPED_TRACE("bank transfers");
            ListCompany c;
            TwoDocuments(c, 1, k);
            c.Job("DATUM1=20090301\nDATUM2=20090331\nPARAM1=1\nPARAM2=[1:1]\n");
            ASSERT_EQ(c.RunQuery([&](const char* root, TPrnOut* out) {
                return std::make_unique<TBankListQuery>(nullptr, c.abort, root, "JOB", out, false);
            }),
                      0);
            EXPECT_EQ(c.Body().find("A-2") == std::string::npos, k.cancels) << c.Body();
        }
        {
            SCOPED_TRACE("register status marks");
            ListCompany c;
            TwoDocuments(c, 8, k);
            c.Job("PARAM1=8\nSORSZAM1=1\nSORSZAM2=99\n");
            c.Settings("VELKO=1\n");
            ASSERT_EQ(c.Run<TSzamlaTetelesListaQuery>(), 0);
            EXPECT_EQ(LinesWith(c.Body(), std::string("1:2|1:Alfa Kft.|1:") + (k.cancels ? "T|" : "A|")).size(), 1u)
                << c.Body();
        }
    }
}

}  // namespace
}  // namespace szlalst
