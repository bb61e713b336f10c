// The archives of one save hold one committed state of the company: a change that touches two of
// its databases, committed by another task while the backup window writes the archives (right
// after the first of the two was written), is in both archives or in neither.
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "backupwindow.h"
#include "platform/rdm/copy.h"
#include "platform/rdm/rdm.h"
#include "platform/rdm/schema.h"
#include "platform/sys/files.h"
#include "tervix/modules/felugyelet/adatmentesarchive.h"

namespace {

namespace fs = std::filesystem;

// A record of a database and the bytes it is to get: one byte of a field outside the keys changed.
struct RecordChange {
    std::string base;   // the database's path without extension, relative to a data root
    int rectype = 0;
    DB_ADDR addr = 0;
    std::vector<char> before, after;
};

// The first record of the first type that has one and a field outside the keys, read through the
// engine's current store; false when the database has none.
bool FindChange(const std::string& root, const std::string& relative, RecordChange& c) {
    const std::string base = root + "/" + relative;
    const rdm::Schema schema = rdm::LoadSchemaFile(base + ".dbd");
    RDM_TASK t = nullptr;
    if (d_opentask(&t) != S_OKAY) return false;
    d_ctbpath(root.c_str(), t);
    bool found = false;
    if (d_open(base.c_str(), "s", t) == S_OKAY) {
        for (const rdm::Record& r : schema.records) {
            const rdm::Field* plain = nullptr;
            for (const rdm::Field& f : r.fields)
                if (!f.isKey() && !f.compound && f.size > 0) plain = &f;
            if (!plain || d_recfrst(r.type(), t, 0) != S_OKAY) continue;
            c.base = relative;
            c.rectype = r.type();
            c.before.assign(static_cast<size_t>(r.size), 0);
            if (d_crget(&c.addr, t, 0) != S_OKAY || d_recread(c.before.data(), t, 0) != S_OKAY) continue;
            c.after = c.before;
            c.after[static_cast<size_t>(plain->offset + plain->size - 1)] ^= 0x5A;
            found = true;
            break;
        }
        d_close(t);
    }
    d_closetask(t);
    return found;
}

// Both changes in one transaction of a task of the engine's current store; its status.
int CommitBoth(const std::string& root, const RecordChange& a, const RecordChange& b) {
    RDM_TASK t = nullptr;
    int st = d_opentask(&t);
    if (st != S_OKAY) return st;
    d_ctbpath(root.c_str(), t);
    d_timeout(5, t);
    st = d_open((root + "/" + a.base).c_str(), "s", t);
    if (st == S_OKAY) st = d_iopen((root + "/" + b.base).c_str(), t);
    if (st == S_OKAY) st = d_trbegin("ketto", t);
    LOCK_REQUEST la{a.rectype, 'w'}, lb{b.rectype, 'w'};
    RDM_LOCKSET sets[] = {{0, 1, &la}, {1, 1, &lb}};
    if (st == S_OKAY) st = rdm_lockdbs(2, sets, t);
    if (st == S_OKAY) st = d_crset(&a.addr, t, 0);
    if (st == S_OKAY) st = d_recwrite(a.after.data(), t, 0);
    if (st == S_OKAY) st = d_crset(&b.addr, t, 1);
    if (st == S_OKAY) st = d_recwrite(b.after.data(), t, 1);
    st = st == S_OKAY ? d_trend(t) : (d_trabort(t), st);
    d_closetask(t);
    return st;
}

// The record's bytes in the database of an archive unpacked into `folder`, read on the files
// (an archive holds a database of the files, whichever store it was saved from).
std::vector<char> Archived(const std::string& zip, const std::string& folder, const std::string& ctb,
                           const RecordChange& c) {
    fs::create_directories(folder);
    const std::string cmd = "cd '" + folder + "' && unzip -oq '" + zip + "'";
    if (std::system(cmd.c_str()) != 0) return {};
    const rdm::Store was = rdm::CurrentStore();
    rdm::UseStore(rdm::Store{});
    std::vector<char> bytes(c.before.size());
    RDM_TASK t = nullptr;
    bool ok = d_opentask(&t) == S_OKAY;
    rdm::UseStore(was);
    if (ok) {
        d_ctbpath(ctb.c_str(), t);
        ok = d_open((folder + "/" + c.base).c_str(), "s", t) == S_OKAY && d_crset(&c.addr, t, 0) == S_OKAY &&
             d_recread(bytes.data(), t, 0) == S_OKAY;
        d_close(t);
        d_closetask(t);
    }
    return ok ? bytes : std::vector<char>{};
}

std::string Relative(const AnsiString& path) {
    std::string s = path.str();
    for (char& ch : s)
        if (ch == '\\') ch = '/';
    return s;
}

TEST_F(BackupWindow, AChangeOfTwoDatabasesDuringASaveIsInBothArchivesOrInNeither) {
    // the first and the last database of the company that hold a record to change
    std::vector<RecordChange> changes;
    std::vector<std::string> archives;
    for (list->First(); !list->Eof(); list->Next()) {
        if (list->FieldByName("ceg")->AsInteger() != 1) continue;
        RecordChange c;
        if (!FindChange(root, Relative(list->FieldByName("path")->AsString()), c)) continue;
        const std::string zip = MakeBackupFileName(0, list->FieldByName("tipus")->AsInteger(),
                                                   list->FieldByName("kod")->AsInteger(), 1, form->installation)
                                    .str() + ".zip";
        if (changes.size() == 2) changes.pop_back(), archives.pop_back();
        changes.push_back(c);
        archives.push_back((fs::path(dir / "mentes") / zip).string());
    }
    ASSERT_EQ(changes.size(), 2u) << "the company has no two databases with records";
    form->MarkAll("save", true);
    fs::create_directories(dir / "mentes");
    form->edSavePath->SetText((dir / "mentes").c_str());

    // Another workstation commits both changes as soon as the first archive is there.
    int committed = -100;
    QTimer hook;
    hook.setInterval(0);
    QObject::connect(&hook, &QTimer::timeout, [&] {
        if (committed != -100 || !fs::exists(archives[0])) return;
        committed = CommitBoth(root, changes[0], changes[1]);
    });
    hook.start();
    form->SaveSelected();
    hook.stop();
    ASSERT_EQ(committed, S_OKAY) << "the change was not committed during the save";

    std::vector<std::vector<char>> got;
    for (size_t i = 0; i < 2; ++i) {
        got.push_back(Archived(archives[i], dir / ("kicsomagolva" + std::to_string(i)), root, changes[i]));
        ASSERT_FALSE(got[i].empty()) << archives[i] << "\n" << log().back();
        ASSERT_TRUE(got[i] == changes[i].before || got[i] == changes[i].after) << changes[i].base;
    }
    EXPECT_EQ(got[0] == changes[0].after, got[1] == changes[1].after)
        << changes[0].base << " changed: " << (got[0] == changes[0].after) << ", " << changes[1].base
        << " changed: " << (got[1] == changes[1].after);
    // the databases themselves hold the change
    RecordChange now;
    ASSERT_TRUE(FindChange(root, changes[1].base, now));
    EXPECT_EQ(now.before, changes[1].after);
}

}  // namespace
