// A lookup refused for want of the right chooses nothing: the browser returns false and the
// caller's code and name stay as they were typed.
#include "tests/casename.h"
#include "tests/tervix/modules/torzs/termekfixture.h"
#include "tervix/db/datasets/param/fkvszamlacds.h"
#include "tervix/db/datasets/param/gyujtokodcds.h"
#include "tervix/modules/torzs/fkvszambrowser.h"
#include "tervix/modules/torzs/fkvszamform.h"
#include "tervix/modules/torzs/gyujtokodbrowser.h"
#include "tervix/modules/torzs/gyujtokodform.h"

namespace {

// Each case hides its dataset and browser types behind one function signature, so a single test
// body can drive every lookup.
struct RefusedLookupCase {
    const char* name;
    // Runs the lookup over a row holding "31" and "Vevők"; returns the browser's result and the
    // row's code and name afterwards.
    std::function<bool(TorzsGuiFront*, std::string&, std::string&)> run;
};

// The two accessors pick the fields of a one-row dataset that the browser is given as its targets.
// Code and name are copied out after the browse call, so a browser that wrote to either field
// would show up in the result.
template <class Row, class Browser>
bool Lookup(TorzsGuiFront* front, TField* (*codeOf)(Row*), TField* (*nameOf)(Row*),
            bool (*browse)(Browser&, TComponent*), std::string& code, std::string& name) {
    auto row = std::make_unique<Row>(nullptr);
    row->CreateDataSet();
    row->Append();
    codeOf(row.get())->SetAsString("31");
    nameOf(row.get())->SetAsString("Vevők"_cp);
    row->Post();
    TComponent edit(nullptr);
    Browser b(front, codeOf(row.get()), nameOf(row.get()), &edit, nullptr, nullptr, nullptr);
    const bool chosen = browse(b, &edit);
    code = codeOf(row.get())->AsString().str();
    name = nameOf(row.get())->AsString().str();
    return chosen;
}

const RefusedLookupCase kRefusedLookups[] = {
    {"LedgerAccount",
     [](TorzsGuiFront* front, std::string& code, std::string& name) {
         // Row and Browser are named explicitly because a lambda does not convert to a function
         // pointer while template arguments are being deduced.
         return Lookup<TDBWFkvszamlaCDS, FkvszamBrowser>(
             front, [](TDBWFkvszamlaCDS* r) -> TField* { return r->fkvszamlaszam; },
             [](TDBWFkvszamlaCDS* r) -> TField* { return r->fkvszamlanev; },
             [](FkvszamBrowser& b, TComponent* sender) { return b.Browse(sender); }, code, name);
     }},
    {"CollectorCode",
     [](TorzsGuiFront* front, std::string& code, std::string& name) {
         return Lookup<TDBWGyujtokodCDS, GyujtokodBrowser>(
             front, [](TDBWGyujtokodCDS* r) -> TField* { return r->gyujtokod; },
             [](TDBWGyujtokodCDS* r) -> TField* { return r->gyujtonev; },
             [](GyujtokodBrowser& b, TComponent* sender) { return b.Browse(sender, 7); }, code, name);
     }},
};

class RefusedLookupTest : public TermekFixture, public ::testing::WithParamInterface<RefusedLookupCase> {
protected:
    // Both form pointers are null when the test passes, and deleting null does nothing; the
    // deletes matter when a lookup did open its form. They run before the base fixture is torn
    // down.
    void TearDown() override {
        delete FkvszamForm;
        delete GyujtokodForm;
        TermekFixture::TearDown();
    }
};

TEST_P(RefusedLookupTest, KeepsTheCallersCodeAndName) {
    Start();
    // The level is set after Start and before the lookup runs; at this level both browsers are
    // expected to refuse.
    rights.level = 1;
    std::string code, name;
    EXPECT_FALSE(GetParam().run(torzs->Front(), code, name));
    // Joining the two values lets one comparison cover both, and a failure prints the code and the
    // name together.
    EXPECT_EQ(code + "|" + name, "31|Vevők"_cp);
    // Refusal must leave no form behind, so returning false after creating one would still fail
    // here.
    EXPECT_EQ(FkvszamForm, nullptr);
    EXPECT_EQ(GyujtokodForm, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Lookups, RefusedLookupTest, ::testing::ValuesIn(kRefusedLookups),
                         [](const auto& info) { return casename::Make(info.index, info.param.name); });

}  // namespace
