// The service test data root with more module databases of company 1 (partner, finance,
// invoices), catalogued and opened in the session, and helpers that put records into
// datasets and read partner codes back.
#pragma once
#include <cstdio>
#include <initializer_list>

#include "servicetest.h"
#include "tervix/db/datasets/reccds.h"

namespace svctest {

class ModuleServiceTest : public ServiceTest {
protected:
    // Catalogues and opens the module databases of company 1.
    void openModules(std::initializer_list<std::pair<int, const char*>> modules) {
        for (auto [modul, name] : modules) {
            char folder[32], path[64];
            std::snprintf(folder, sizeof folder, "001/%02d/001", modul);
            std::snprintf(path, sizeof path, "001\\%02d\\001\\%s", modul, name);
            makeDb(folder, name);
            adatbazis_rec a{};
            a.modulkod = modul;
            a.adatbaziskod = 1;
            a.cegkod = 1;
            a.defaultjogkod = 7;
            SVC_TEXT(a, adatbazisnev, name);
            SVC_TEXT(a, eleresiut, path);
            put(biltosys, 10005, std::vector<adatbazis_rec>{a});
        }
        ASSERT_TRUE(session.loadCatalogue());
        for (auto [modul, name] : modules) ASSERT_NE(session.openModuleDb(modul, 1), nullptr) << name;
    }
    RDMDb* module(int modul) { return session.getModuleDb(modul, 0); }

    // A second user's session with the same module databases open.
    std::unique_ptr<DKYSession> otherUserWith(std::initializer_list<int> modules) {
        auto o = otherUser();
        for (int m : modules) EXPECT_NE(o->openModuleDb(m, 1), nullptr);
        return o;
    }
};

// Appends one row made from a record to a dataset.
template <class R>
void AddRow(TRecCDS& ds, const R& r) {
    if (!ds.Active()) ds.CreateDataSet();
    ds.Append();
    ds.writeRecord(&r, 0);
    ds.Post();
}

}  // namespace svctest
