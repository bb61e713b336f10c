// The master-data operations over a company with its partner (11) and stock (7) databases.
#pragma once
#include <memory>
#include <vector>

#include "moduletest.h"
#include "tervix/services/QzTorzsadatok.h"

namespace svctest {

class TorzsadatokTest : public ModuleServiceTest {
protected:
    void SetUp() override {
        ModuleServiceTest::SetUp();
        if (HasFatalFailure()) return;
        openModules({{11, "partner"}, {7, "anyag"}});
        if (HasFatalFailure()) return;
        qz = std::make_unique<QzTorzsadatok>(&session, 0);
    }
    void TearDown() override {
        qz.reset();
        ModuleServiceTest::TearDown();
    }
    // Every record of a type, in stored order.
    template <class R>
    std::vector<R> all(RDMDb* db, int type) {
        return recordsOf<R>(db, type);
    }
    std::unique_ptr<QzTorzsadatok> qz;
};

}  // namespace svctest
