// Small companies for the list engine's tests, made through the record engine in a private
// folder: the system database with its catalogue and companies, and the module databases the
// catalogue names, each from its shipped schema.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/sys/files.h"
#include "platform/sys/literal.h"
#include "tervix/lists/modulquery.h"
#include "tests/tervix/db/engine/serverrun.h"

namespace listtest {

inline const char* ShippedData() {
    static const std::string data = std::string(TERVIX_SOURCE_DIR) + "/data";
    return data.c_str();
}

// A database created from a shipped schema at root/<folder>/<name>.
inline AnsiString MakeDb(const AnsiString& root, const char* folder, const char* name) {
    AnsiString dir = root + folder;
    sys::ForceDirectories(dir);
    EXPECT_TRUE(sys::CopyFile(AnsiString(ShippedData()) + "/cat/dbd/" + name + ".dbd", dir + "/" + name + ".dbd", true));
    return dir + "/" + name;
}

// Runs f with the database at `name` open in a task of its own and current.
template <ListDb Kind, class F>
void WithDb(const AnsiString& name, F&& f) {
    DavekTask task("s");
    task.ctbpath(ShippedData());
    task.MakeCurrent();
    ListModulDb<Kind> db(name.c_str());
    ASSERT_EQ(db.Open(), 1) << name.c_str() << " " << db.Status();
    db.MakeCurrent();
    f(db);
    db.Close();
    CurrentListDb(Kind) = nullptr;
}

struct CatalogueEntry {
    int company, module, code, status;
    const char* path;  // relative to the root, as the catalogue keeps it
    const char* name;
    const char* schema;  // the module database made there, or null
};

// The root folder of a test: the system database, the catalogue entries and companies.
class Companies {
public:
    // The root is also the data root (its "FORM" folder holds the form files and the list
    // settings) until the object goes.
    Companies() : root(sys::IncludeTrailingPathDelimiter(sys::MakePrivateTempFolder("lists"))) {
        if (const char* d = std::getenv("TERVIX_DATA")) oldDataRoot_ = d, hadDataRoot_ = true;
        setenv("TERVIX_DATA", root.c_str(), 1);
        MakeDb(root, "biltosys", "biltosys");
        // On the server's run the company's databases are made there as the test writes them.
        EXPECT_TRUE(serverrun::MoveToServer(root.c_str()));
    }
    ~Companies() {
        if (hadDataRoot_)
            setenv("TERVIX_DATA", oldDataRoot_.c_str(), 1);
        else
            unsetenv("TERVIX_DATA");
        sys::RemoveDirTree(root);
    }
    Companies(const Companies&) = delete;
    Companies& operator=(const Companies&) = delete;

    void Add(std::initializer_list<CatalogueEntry> entries) {
        WithDb<ListDb::System>(root + "biltosys/biltosys", [&](StoreDb&) {
            for (const CatalogueEntry& e : entries) {
                ADATBAZIS a;
                a.rec.cegkod = e.company;
                a.rec.modulkod = e.module;
                a.rec.adatbaziskod = e.code;
                a.rec.workstatus = e.status;
                std::snprintf(a.rec.eleresiut, sizeof a.rec.eleresiut, "%s", e.path);
                std::snprintf(a.rec.adatbazisnev, sizeof a.rec.adatbazisnev, "%s", e.name);
                ASSERT_EQ(a.NewObj(), 0);
                if (e.schema) {
                    AnsiString folder = AnsiString(e.path);
                    MakeDb(root, sys::NativePath(folder).c_str(), e.schema);
                }
            }
        });
    }
    void AddCompany(int code, const char* name) {
        WithDb<ListDb::System>(root + "biltosys/biltosys", [&](StoreDb&) {
            CEG c;
            c.rec.cegkod = code;
            std::snprintf(c.rec.cegnev, sizeof c.rec.cegnev, "%s", name);
            ASSERT_EQ(c.NewObj(), 0);
        });
    }
    // The installation's registered user.
    void RegisteredUser(long number, const char* name) {
        WithDb<ListDb::System>(root + "biltosys/biltosys", [&](StoreDb&) {
            VEVO v;
            v.rec.vevokod = static_cast<int32_t>(number);
            std::snprintf(v.rec.vevonev, sizeof v.rec.vevonev, "%s", name);
            ASSERT_EQ(v.NewObj(), 0);
        });
    }
    void Link(int module, int code, int linkedModule, int linkedCode) {
        WithDb<ListDb::System>(root + "biltosys/biltosys", [&](StoreDb&) {
            KAPCSADATBAZIS k;
            k.rec.modulkod = module;
            k.rec.adatbaziskod = code;
            k.rec.kapcsmodulkod = linkedModule;
            k.rec.kapcsadatbaziskod = linkedCode;
            ASSERT_EQ(k.NewObj(), 0);
        });
    }
    // Company 1 "Próba Kft." with its stock (7/0), invoice (6/0), parameter (1/0) and partner
    // (11/0) databases; the invoice database is linked to the stock and parameter ones.
    void Standard() {
        Add({{1, 7, 0, 0, "001\\07\\000\\", "Anyag", "anyag"},
             {1, 6, 0, 0, "001\\06\\000\\", "Sz\xE1mla", "szamla"},
             {1, 1, 0, 0, "001\\01\\000\\", "Param\xE9ter", "param"},
             {1, 11, 0, 0, "001\\11\\000\\", "Partner", "partner"}});
        AddCompany(1, "Pr\xF3" "ba Kft.");
        Link(6, 0, 7, 0);
        Link(6, 0, 1, 0);
    }
    AnsiString Db(const char* folder, const char* name) const { return root + folder + "/" + name; }
    // Writes the job section of the hand-over file in the root.
    void HandOver(const char* lines) const {
        std::string text = std::string("[JOB]\n") + lines;
        ASSERT_TRUE(sys::AtomicWriteFile(root + "DBWPRINT.INI", text));
    }
    // The list settings of the print windows.
    AnsiString FormSettings() const { return root + "FORM/listform.ini"; }
    AnsiString root;

private:
    std::string oldDataRoot_;
    bool hadDataRoot_ = false;
};

// Sets the query's run on a company of the root (as the print window's hand-over does).
template <class Query>
void Aim(Query& q, const AnsiString& root, long company, long module, long code) {
    q.systemFolder = root;
    q.taskCtbPath = ShippedData();
    q.tempFolder = root;
    q.company = company;
    q.moduleIndex = module;
    q.dbCode = code;
}

}  // namespace listtest
