// What the print window tests share: the application object, dialogs answered at once, and
// stand-in queries registered under the class names a window chooses, which record what they
// were created with.
#pragma once
#include <QApplication>

#include <string>
#include <vector>

#include "listtest.h"
#include "pageout/printinfo.h"
#include "platform/owl/window.h"
#include "tervix/lists/queryregistry.h"

namespace listtest {

class StubQuery : public TModulRootQuery {
public:
    StubQuery(const ListQueryArgs& a, long status)
        : TModulRootQuery(a.window, a.abort, a.handOverFolder, a.jobSection, a.stream), status_(status) {}
    long MakeQuery() override { return status_; }

private:
    long status_;
};

struct Created {
    std::string query;
    ListQueryArgs args;
};

// Registers stand-ins under the names; each run is recorded in `created`.
class StubQueries {
public:
    StubQueries(std::initializer_list<const char*> names, long status = 0) : names_(names) {
        for (const char* n : names_)
            RegisterListQuery(n, [this, n, status](const ListQueryArgs& a) -> std::unique_ptr<TModulRootQuery> {
                created.push_back({n, a});
                return std::make_unique<StubQuery>(a, status);
            });
    }
    ~StubQueries() {
        for (const char* n : names_) RegisterListQuery(n, nullptr);
    }
    std::vector<Created> created;

private:
    std::vector<const char*> names_;
};

inline void EnsureApplication() {
    static int argc = 1;
    static char arg0[] = "test_tervix_lists";
    static char* argv[] = {arg0, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

// The dialogs the window shows: the template name of each, answered with OK.
class DialogLog {
public:
    DialogLog() {
        TDialog::SetExecuteHook([this](TDialog& d) {
            shown.push_back(d.GetTemplateName());
            return 1;
        });
    }
    ~DialogLog() { TDialog::SetExecuteHook(nullptr); }
    std::vector<std::string> shown;
};

inline void WriteFile(const AnsiString& path, const std::string& text) {
    sys::ForceDirectories(sys::ExtractFileDir(path));
    ASSERT_TRUE(sys::AtomicWriteFile(path, text));
}

}  // namespace listtest
