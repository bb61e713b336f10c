// Every database of a two-company data root saved by the backup window, every archive unpacked
// with unzip into a new folder: read through the engine, each database there holds the same
// records at the same addresses, the same key entries in order and the same set members in order
// as the original.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "backupwindow.h"
#include "platform/rdm/rdm.h"
#include "platform/rdm/schema.h"

namespace {

namespace fs = std::filesystem;

// Each byte becomes two lowercase digits, high half first: 0x5A gives "5a". The bytes are unsigned
// so that b >> 4 stays within 0 to 15 as an index.
std::string Hex(const std::vector<unsigned char>& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) out += {digits[b >> 4], digits[b & 15]};
    return out;
}

// One line per record (type, address, bytes), key entry (field, address, key bytes) and set
// membership (set, owner, member in order), read through the engine.
std::vector<std::string> EngineDump(const std::string& base, const std::string& ctbFolder) {
    std::vector<std::string> out;
    const rdm::Schema schema = rdm::LoadSchemaFile(base + ".dbd");
    RDM_TASK t = nullptr;
    if (d_opentask(&t) != S_OKAY) return {"no task"};
    d_ctbpath(ctbFolder.c_str(), t);
    // A failed open returns a one-line marker instead of an empty dump, which the test below looks
    // for in the original's result.
    if (d_open(base.c_str(), "r", t) != S_OKAY) {
        d_closetask(t);
        return {"not opened"};
    }
    DB_ADDR addr = 0;
    for (const rdm::Record& r : schema.records) {
        std::vector<unsigned char> bytes(static_cast<size_t>(r.size));
        for (int st = d_recfrst(r.type(), t, 0); st == S_OKAY; st = d_recnext(t, 0)) {
            d_crget(&addr, t, 0);
            // A failed read adds a line of its own before the record's, so a record that is
            // readable in only one of the two databases makes the dumps differ.
            if (d_recread(bytes.data(), t, 0) != S_OKAY) out.push_back("unreadable record");
            out.push_back("R " + std::to_string(r.type()) + " " + std::to_string(addr) + " " + Hex(bytes));
        }
        for (const rdm::Field& f : r.fields) {
            if (!f.isKey()) continue;
            std::vector<unsigned char> key(static_cast<size_t>(f.size));
            // Lines are pushed in the order the index yields them, so comparing the vectors
            // compares key order too. d_keyread names no field: it must follow the d_keyfrst or
            // d_keynext that reached the entry.
            for (int st = d_keyfrst(f.number, t, 0); st == S_OKAY; st = d_keynext(f.number, t, 0)) {
                d_crget(&addr, t, 0);
                d_keyread(key.data(), t);
                out.push_back("K " + std::to_string(f.number) + " " + std::to_string(addr) + " " + Hex(key));
            }
        }
    }
    for (const rdm::SetDef& s : schema.sets) {
        // Walks the members of the set's current owner, so the caller has to establish that owner
        // first; owner only labels the lines. The walk moves the current record.
        auto members = [&](const std::string& owner) {
            for (int st = d_findfm(s.type(), t, 0); st == S_OKAY; st = d_findnm(s.type(), t, 0)) {
                d_crget(&addr, t, 0);
                out.push_back("S " + std::to_string(s.type()) + " " + owner + " " + std::to_string(addr));
            }
        };
        // A system set has a single owner that needs no d_setor, so it is walked directly and
        // skips the lookup in schema.records.
        if (s.systemOwned()) {
            members("system");
            continue;
        }
        const int ownerType = schema.records[static_cast<size_t>(s.owner)].type();
        // The owner addresses are collected before any set is walked, so the record scan is
        // finished when d_crset and members() start moving the current record.
        std::vector<DB_ADDR> owners;
        for (int st = d_recfrst(ownerType, t, 0); st == S_OKAY; st = d_recnext(t, 0)) {
            d_crget(&addr, t, 0);
            owners.push_back(addr);
        }
        for (DB_ADDR o : owners) {
            // d_setor takes the current record as the set's owner, hence d_crset first. An owner
            // without members adds no line.
            d_crset(&o, t, 0);
            if (d_setor(s.type(), t, 0) == S_OKAY) members(std::to_string(o));
        }
    }
    d_close(t);
    d_closetask(t);
    return out;
}

TEST_F(BackupWindow, EveryArchiveOfTwoCompaniesRestoresEqualThroughTheEngine) {
    form->chkCsakCeg->SetChecked(false);
    form->ApplyFilter(0, true);
    std::vector<int> shown = companies();
    // Both companies must be listed before marking, or the comparison could pass on one company's
    // databases alone.
    ASSERT_GT(std::count(shown.begin(), shown.end(), 1), 0);
    ASSERT_GT(std::count(shown.begin(), shown.end(), 2), 0);
    form->MarkAll("save", true);
    fs::create_directories(dir / "mentes");
    form->edSavePath->SetText((dir / "mentes").c_str());
    form->SaveSelected();
    int rows = 0;
    for (list->First(); !list->Eof(); list->Next(), ++rows)
        EXPECT_TRUE(list->FieldByName("saved")->AsBoolean()) << list->FieldByName("path")->AsString().str() << "\n"
                                                             << log().back();

    const fs::path restored = fs::path(dir / "restored");
    fs::create_directories(restored);
    int archives = 0;
    for (const auto& e : fs::directory_iterator(dir / "mentes")) {
        ++archives;
        // With -o unzip overwrites without asking, so the test cannot hang at a prompt. All
        // archives go into one folder, rebuilding the layout of the data root.
        std::string cmd = "cd '" + restored.string() + "' && unzip -oq '" + e.path().string() + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    // Two rows saved under the same archive name would leave fewer files than rows.
    EXPECT_EQ(archives, rows);

    int databases = 0;
    size_t lines = 0;
    for (const auto& e : fs::recursive_directory_iterator(restored)) {
        if (e.path().extension() != ".dbd") continue;
        // The path without extension serves under both roots: restored/a/b.dbd gives a/b, compared
        // with a/b under the data root.
        const fs::path relative = fs::relative(e.path(), restored).replace_extension();
        const std::vector<std::string> copy = EngineDump((restored / relative).string(), root);
        const std::vector<std::string> original = EngineDump((fs::path(root) / relative).string(), root);
        // If neither database opened, the two markers would be equal and the comparison would
        // pass.
        ASSERT_NE(original, std::vector<std::string>{"not opened"}) << relative;
        EXPECT_EQ(copy, original) << relative;
        lines += original.size();
        ++databases;
    }
    EXPECT_EQ(databases, rows);
    // Empty dumps also compare equal, so the originals together must yield more than 100 lines.
    EXPECT_GT(lines, 100u);
}

}  // namespace
