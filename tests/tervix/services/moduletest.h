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
        for (auto [modul, name] : modules) ASSERT_NE(catalogue(modul, name), nullptr) << name;
    }
    RDMDb* module(int modul) { return session.getModuleDb(modul, 0); }

    // A second user's write lock on one record type of a module database, held while the
    // holder lives.
    struct HeldLock {
        std::unique_ptr<DKYSession> user;
        RDMDb* db = nullptr;
        RDMLocks locks;
        ~HeldLock() {
            if (db) db->unlock(locks);
        }
    };
    std::unique_ptr<HeldLock> holdWriteLock(int modul, int type, std::initializer_list<int> alsoOpen = {}) {
        auto h = std::make_unique<HeldLock>();
        h->user = otherUser();
        for (int m : alsoOpen) EXPECT_NE(h->user->openModuleDb(m, 1), nullptr);
        RDMDb* theirs = h->user->openModuleDb(modul, 1);
        EXPECT_NE(theirs, nullptr);
        if (!theirs) return h;
        h->locks.reset(theirs);
        h->locks.add('w', type);
        EXPECT_TRUE(theirs->lock(h->locks));
        h->db = theirs;
        return h;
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
