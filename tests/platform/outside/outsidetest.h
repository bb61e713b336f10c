// Shared pieces of the outside library tests: a temporary folder, a database made there from
// the schema fixture of this folder, and record classes over its record types.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "tervix/lists/objcore/dbcore.h"
#include "platform/sys/files.h"

#pragma pack(push, 1)
// Byte-packed record structs serve as the buffers of typed record classes, which hand the base
// class the buffer's address, its size and the record type. These classes take their default
// database from one shared pointer, so a test must set it before using a record that relies on
// that default. The database itself is a fixture copy in a temporary folder that is removed with
// its object.
struct cikk_rec {
    int32_t kod;
    char nev[20];
    int32_t menny;
};
struct fej_rec {
    int32_t fejkod;
    int32_t x;
};
struct sor_rec {
    int32_t fejkod;
    int32_t sorszam;
};
#pragma pack(pop)

constexpr int kCikk = 10000, kFej = 10001, kSor = 10002;
constexpr int kCikkKod = 0, kCikkNev = 1, kFejKod = 1000;
constexpr int kFejSor = 20000, kFejMegj = 20001;

// Returned by reference, so a test assigns through the call; being inline, it shares one pointer,
// null at first, between all source files of the program.
inline StoreDb*& CurrentOutsideDb() {
    static StoreDb* db = nullptr;
    return db;
}

template <class Rec, int Type>
class TestRecord : public DavekObj {
public:
    TestRecord() { std::memset(&rec, 0, sizeof rec); }
    // The base part is built before rec is cleared, so a record made from a key also starts with
    // all-zero data.
    explicit TestRecord(const KeyObj& key) : DavekObj(key) { std::memset(&rec, 0, sizeof rec); }
    explicit TestRecord(const SetObj& set) : DavekObj(set) { std::memset(&rec, 0, sizeof rec); }
    StoreDb* DefaultDb() override { return CurrentOutsideDb(); }
    void* RecData() override { return &rec; }
    int RecDataSize() override { return sizeof rec; }
    int RecType() override { return Type; }
    Rec rec;
};
using CIKK = TestRecord<cikk_rec, kCikk>;
using FEJ = TestRecord<fej_rec, kFej>;
using SOR = TestRecord<sor_rec, kSor>;

inline AnsiString OutsideFixture(const char* name) { return AnsiString(TERVIX_TEST_DATA) + "/" + name; }

class TempFolder {
public:
    TempFolder() : path(sys::MakePrivateTempFolder("outside")) {}
    ~TempFolder() { sys::RemoveDirTree(path); }
    // folder/name.dbd from the fixture; returns folder/name.
    AnsiString makeDb(const AnsiString& folder, const char* name) const {
        AnsiString dir = path + "/" + folder;
        sys::ForceDirectories(dir);
        // A failed copy marks the test as failed but does not stop it; the path is returned all
        // the same, without ".dbd".
        EXPECT_TRUE(sys::CopyFile(OutsideFixture("outside.dbd"), dir + "/" + name + ".dbd", true));
        return dir + "/" + name;
    }
    AnsiString path;
};
