// Every schema file of data/cat/dbd against the record structs of tervix/db/records: the
// engine stores and keys the bytes the schema describes, the program reads and writes the
// structs, so each record's size and each field's offset and size must agree.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "platform/rdm/schema.h"
#include "tervix/db/records/records.h"

namespace {

namespace fs = std::filesystem;

// Built on the source directory fixed at compile time, so the tests find the files from any
// working directory.
std::string SchemaDir() { return std::string(TERVIX_SOURCE_DIR) + "/data/cat/dbd"; }

// Works on a copy of the argument. The lambda takes unsigned char because tolower is undefined for
// negative values, which a plain char can hold for accented letters.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

// Finds the layout of a database by name without regard to letter case. Null means there is none,
// and callers must check that before using the result.
const dbrec::DatabaseLayout* LayoutOf(const std::string& name) {
    for (const auto* db : dbrec::allDatabases)
        if (Lower(db->name) == Lower(name)) return db;
    return nullptr;
}

const dbrec::RecordLayout* StructOf(const dbrec::DatabaseLayout& db, const std::string& name) {
    // The loop variable must be a reference: the function returns its address, and the address of
    // a copy would dangle after the return.
    for (const auto& r : db.records)
        if (Lower(r.name) == Lower(name)) return &r;
    return nullptr;
}

const dbrec::FieldLayout* MemberOf(const dbrec::RecordLayout& r, const std::string& name) {
    for (const auto& f : r.fields)
        if (Lower(f.name) == Lower(name)) return &f;
    return nullptr;
}

// Returns the file names without extension in their own letter case, since Load builds the path
// from them again. Comparisons go through Lower instead.
std::vector<std::string> SchemaFiles() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(SchemaDir()))
        if (e.path().extension() == ".dbd") out.push_back(e.path().stem().string());
    // The order in which a directory is read is unspecified; sorting keeps the order of the
    // parameterized tests the same on every machine.
    std::sort(out.begin(), out.end());
    return out;
}

rdm::Schema Load(const std::string& stem) { return rdm::LoadSchemaFile(SchemaDir() + "/" + stem + ".dbd"); }

// Every database has its schema file and every schema file its header.
TEST(DbRecords, OneSchemaFilePerDatabase) {
    // Comparing two sets finds a difference in either direction, a file without a layout as well
    // as a layout without a file.
    std::set<std::string> files, layouts;
    for (const auto& f : SchemaFiles()) files.insert(Lower(f));
    for (const auto* db : dbrec::allDatabases) layouts.insert(Lower(db->name));
    EXPECT_EQ(files, layouts);
    // The module databases and the temporary list database.
    for (const char* name : {"biltosys", "param", "penzugy", "fokonyv", "merleg", "berszam", "szamla", "anyag",
                             "rendeles", "munkalap", "eszkoz", "partner", "ber", "gepkocsi", "nyilv", "prodman",
                             "irszam", "dbwtemp"})
        EXPECT_TRUE(files.count(name)) << name;
}

// Runs each test below once for each schema file, the parameter being the file name without
// extension.
class SchemaFile : public ::testing::TestWithParam<std::string> {};

// Compares in both directions: first every record and stored field of the schema against the
// structs, then every struct member and record back against the schema. One direction alone would
// not notice extra entries on the other side.
TEST_P(SchemaFile, MatchesTheRecordStructs) {
    const rdm::Schema schema = Load(GetParam());
    EXPECT_EQ(Lower(schema.name), Lower(GetParam()));
    const dbrec::DatabaseLayout* db = LayoutOf(schema.name);
    // Must stop the test, because the layout is dereferenced from here on.
    ASSERT_NE(db, nullptr) << schema.name;

    for (const rdm::Record& rec : schema.records) {
        // Adds the record's name to every failure reported inside this pass of the loop, including
        // the checks that print no name themselves.
        SCOPED_TRACE(schema.name + "." + rec.name);
        const dbrec::RecordLayout* st = StructOf(*db, rec.name);
        if (!st) {
            // A record type whose layout the program never uses keeps its number only.
            int stored = 0;
            // Compound fields are keys put together from other fields and take no bytes of their
            // own in the record, so they are left out here and in the field loop below.
            for (const auto& f : rec.fields) stored += f.compound ? 0 : 1;
            EXPECT_EQ(stored, 0) << "fields without a struct";
            continue;
        }
        // The size is checked along with the offsets: a wrong size would shift every following
        // byte image even if each single member lay in its place.
        EXPECT_EQ(st->recordType, rec.type());
        EXPECT_EQ(static_cast<int>(st->size), rec.size);
        std::set<std::string> seen;
        for (const rdm::Field& f : rec.fields) {
            if (f.compound) continue;
            const dbrec::FieldLayout* m = MemberOf(*st, f.name);
            // A missing member ends the whole test, so the records after this one are not compared
            // until it is put right.
            ASSERT_NE(m, nullptr) << "no member " << f.name;
            EXPECT_EQ(static_cast<int>(m->offset), f.offset) << f.name;
            EXPECT_EQ(static_cast<int>(m->size), f.size) << f.name;
            // A field number joins the record's index and the field's index in it: field 23 of
            // record 15 is 15023. The key constants and the key table below rely on this rule.
            EXPECT_EQ(f.number, rec.index * 1000 + f.findex);
            seen.insert(Lower(f.name));
        }
        // Finds struct members that no stored field of the schema has claimed in the loop above.
        for (const auto& m : st->fields) EXPECT_TRUE(seen.count(Lower(m.name))) << "member " << m.name << " not in the schema";
    }
    // The loop over the schema cannot notice a struct whose record the schema does not have, so
    // the layouts are walked as well.
    for (const auto& st : db->records) {
        const rdm::Record* rec = schema.recordByName(st.name);
        ASSERT_NE(rec, nullptr) << st.name << " not in " << schema.name;
        EXPECT_EQ(rec->type(), st.recordType) << st.name;
    }
}

// The key constants of the headers name keys of the schema, the set constants its sets.
TEST_P(SchemaFile, KeyAndSetConstantsNameTheSchema) {
    const rdm::Schema schema = Load(GetParam());
    const dbrec::DatabaseLayout* db = LayoutOf(schema.name);
    ASSERT_NE(db, nullptr);
    for (const auto& k : db->keys) {
        const rdm::Field* f = schema.field(k.number);
        ASSERT_NE(f, nullptr) << k.name << " " << k.number;
        // A number can belong to an existing field that is no key; searching by such a constant
        // would fail only at run time.
        EXPECT_TRUE(f->isKey()) << k.name;
        const std::string name = Upper(f->name);
        const std::string constant = k.name;
        // The constant only has to contain the field's name in capitals, so prefixes and suffixes
        // are free. A number that has slipped to a neighbouring key is caught as long as the names
        // differ.
        EXPECT_NE(constant.find(name), std::string::npos) << constant << " names " << f->name;
    }
    for (const auto& s : db->sets) {
        const rdm::SetDef* d = schema.set(s.number);
        ASSERT_NE(d, nullptr) << s.name;
        std::string name = Upper(d->name);
        // Set names may end in _set, which the constants leave out: a set x_set or x needs the
        // constant S_X. The length test keeps the subtraction from wrapping below zero and a name
        // from becoming empty.
        if (name.size() > 4 && name.compare(name.size() - 4, 4, "_SET") == 0) name.resize(name.size() - 4);
        EXPECT_EQ(std::string(s.name), "S_" + name);
    }
}

// The files are listed while gtest registers the tests, so an unreadable directory raises its
// error before any test has run. The file name becomes part of the test name and may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(All, SchemaFile, ::testing::ValuesIn(SchemaFiles()),
                         [](const auto& info) { return info.param; });

// Key layouts that callers build byte images of: the key's length in bytes must be the one
// they use, and the parts must lie in the order they fill them.
struct KeyCase {
    const char* db;
    int number;
    // Total bytes of the key image, all parts together.
    int length;
    std::vector<std::string> parts;   // empty: a key on one field
};

// Example: szamla 15023 is field 23 of record 15, 8 bytes from two parts; 16046 adds tetelszam and
// has 12. The order of the parts matters as much as the length: dbwtemp 1014 and 1015 are both 36
// bytes long and differ only in which of arukod and partnerkod comes first.
const KeyCase kKeyCases[] = {
    {"szamla", 15023, 8, {"allomanyjelleg", "allomanykod"}},
    {"szamla", 16046, 12, {"allomanyjelleg", "allomanykod", "tetelszam"}},
    {"szamla", 16047, 16, {"allomanyjelleg", "allomanykod", "teljesites", "tetelszam"}},
    {"szamla", 16048, 16, {"allomanyjelleg", "allomanykod", "kelt", "tetelszam"}},
    {"szamla", 16049, 19, {"allomanyjelleg", "allomanykod", "vevokod", "tetelszam"}},
    {"szamla", 16050, 19, {"allomanyjelleg", "allomanykod", "partnerkod", "tetelszam"}},
    {"szamla", 17018, 16, {"allomanyjelleg", "allomanykod", "tetelszam", "tetelsorszam"}},
    {"szamla", 17019, 19, {"arbevfkvszla", "allomanyjelleg", "allomanykod", "tetelszam"}},
    {"szamla", 26006, 7, {}},
    {"szamla", 27006, 4, {}},
    {"szamla", 29016, 12, {"allomanyjelleg", "allomanykod", "tetelszam"}},
    {"anyag", 6, 4, {}},
    {"anyag", 2006, 17, {}},
    {"anyag", 4033, 21, {"raktarkod", "cikkszam"}},
    {"anyag", 7004, 25, {"raktarkod", "cikkszam", "arforma"}},
    {"anyag", 8006, 8, {"cikkcsoportkod", "arforma"}},
    {"anyag", 12003, 21, {"cikkszam", "jellemzokod"}},
    {"anyag", 14007, 29, {"cikkszam", "raktarkod", "tetelszam", "tetelsorszam"}},
    {"anyag", 15024, 8, {"raktarkod", "tetelszam"}},
    {"anyag", 15025, 12, {"raktarkod", "datum", "tetelszam"}},
    {"anyag", 15026, 15, {"raktarkod", "partner1", "tetelszam"}},
    {"anyag", 15028, 20, {"raktarkod", "bizonylatszam"}},
    {"anyag", 16015, 12, {"raktarkod", "tetelszam", "tetelsorszam"}},
    {"anyag", 16016, 29, {"raktarkod", "cikkszam", "tetelszam", "tetelsorszam"}},
    {"anyag", 16018, 15, {"raktarkod", "gyujtokod1", "datum"}},
    {"anyag", 17011, 25, {"raktarkod", "cikkszam", "mozgastipus"}},
    {"anyag", 19004, 12, {"raktarkod", "gyujtoszam", "gyujtokod"}},
    {"anyag", 26000, 16, {}},
    {"anyag", 27010, 8, {"raktarkod", "leltarszam"}},
    {"anyag", 27011, 25, {"raktarkod", "cikkszam", "leltarszam"}},
    {"anyag", 35008, 34, {"cikkszam", "ktkod"}},
    {"anyag", 39009, 8, {"raktarkod", "tetelszam"}},
    {"anyag", 39010, 4, {"datum"}},
    {"anyag", 40014, 12, {"raktarkod", "tetelszam", "tetelsorszam"}},
    {"param", 10, 9, {"mnbkod", "ervenyes"}},
    {"param", 2009, 11, {"gyujtotipuskod", "gyujtokod"}},
    {"param", 2010, 35, {"gyujtotipuskod", "gyujtonev"}},
    {"param", 15000, 7, {}},
    {"partner", 15002, 11, {"partnerkod", "besorolaskod"}},
    {"partner", 10006, 15, {"partnerkod", "kedvezmenytipus", "kod"}},
    {"partner", 12006, 7, {}},
    {"penzugy", 30, 12, {"bizjellegkod", "bizadatbaziskod", "tetelszam"}},
    {"penzugy", 31, 14, {"bizjellegkod", "bizadatbaziskod", "mozgasiranykod", "bizonylatkod"}},
    {"penzugy", 32, 19, {"bizjellegkod", "bizadatbaziskod", "partnerkod", "tetelszam"}},
    {"penzugy", 35, 29, {"bizjellegkod", "bizadatbaziskod", "bizonylatszam"}},
    {"penzugy", 37, 16, {"bizjellegkod", "bizadatbaziskod", "kiallitva", "tetelszam"}},
    {"penzugy", 1022, 16, {"bizjellegkod", "bizadatbaziskod", "tetelszam", "tetelsorszam"}},
    {"penzugy", 2017, 8, {"bizjellegkod", "bizadatbaziskod"}},
    {"penzugy", 5019, 16, {"szamlajelleg", "szamlaallomany", "szamlasorszam", "kivezeteskod"}},
    {"biltosys", 5013, 8, {"modulkod", "adatbaziskod"}},
    {"biltosys", 8011, 12, {"felhasznalokod", "modulkod", "adatbaziskod"}},
    {"biltosys", 17006, 4, {}},
    {"biltosys", 6007, 9, {}},
    {"biltosys", 18000, 4, {}},
    {"dbwtemp", 19, 126, {"mezo01", "mezo02", "mezo03", "mezo04", "mezo05", "mezo06"}},
    {"dbwtemp", 1014, 36, {"arukod", "partnerkod", "allomanyjelleg", "allomanykod", "tetelszam"}},
    {"dbwtemp", 1015, 36, {"partnerkod", "arukod", "allomanyjelleg", "allomanykod", "tetelszam"}},
    {"dbwtemp", 2014, 28, {"partnerkod", "arukod", "teljesites"}},
    {"dbwtemp", 2015, 28, {"arukod", "partnerkod", "teljesites"}},
};

TEST(DbRecords, KeyLayoutsTheCallersUse) {
    // Keeps each schema after its first use, so a file is parsed once however many keys are listed
    // for it. References into a std::map stay valid when further schemas are added.
    std::map<std::string, rdm::Schema> schemas;
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(std::string(c.db) + " key " + std::to_string(c.number));
        if (!schemas.count(c.db)) schemas.emplace(c.db, Load(c.db));
        const rdm::Schema& s = schemas.at(c.db);
        const rdm::Field* f = s.field(c.number);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->isKey());
        EXPECT_EQ(f->size, c.length);
        // An empty list of parts claims that the key lies on a single field, and that claim is
        // tested too: a key that has become compound fails here.
        EXPECT_EQ(f->compound, !c.parts.empty());
        if (c.parts.empty()) continue;
        // Record types start at 10000 and the integer division gives the record's index: key 15023
        // belongs to index 15, type 10015.
        const rdm::Record* rec = s.record(10000 + c.number / 1000);
        ASSERT_NE(rec, nullptr);
        // Stops before the loop, which indexes both lists with the same i.
        ASSERT_EQ(f->parts.size(), c.parts.size());
        for (size_t i = 0; i < c.parts.size(); ++i) {
            // A part holds only the index of its field within the record, so the name has to be
            // looked up there.
            const rdm::Field* part = rec->field(f->parts[i].findex);
            ASSERT_NE(part, nullptr);
            // Compared with exact letter case, unlike the names in the struct tests above, so the
            // table must spell them as the schema does.
            EXPECT_EQ(part->name, c.parts[i]);
            // All parts must ascend. A descending part would keep the length and the bytes but
            // turn round the order in which a scan meets the records.
            EXPECT_FALSE(f->parts[i].desc);
        }
    }
}

// Member sets whose owners and members the services walk.
struct SetCase {
    const char* db;
    int type;
    const char* owner;
    const char* member;
};

// A member type can belong to more than one set: szmegj_rec hangs under szamlafej_rec in 20012 and
// under szamlaallomany_rec in 20014. The number, the owner and the member are therefore checked
// together.
const SetCase kSetCases[] = {
    {"szamla", 20009, "szamlafej_rec", "szamlatetel_rec"},
    {"szamla", 20010, "szamlafej_rec", "szlapenzkontir_rec"},
    {"szamla", 20011, "szamlafej_rec", "szlaanyagkontir_rec"},
    {"szamla", 20012, "szamlafej_rec", "szmegj_rec"},
    {"szamla", 20013, "szamlafej_rec", "szamladevadat_rec"},
    {"szamla", 20014, "szamlaallomany_rec", "szmegj_rec"},
    {"szamla", 20015, "szamlafej_rec", "ismszlapeldany_rec"},
    {"szamla", 20016, "szamlafej_rec", "ismszlapartner_rec"},
    {"szamla", 20017, "szamlafej_rec", "szlaceg_rec"},
    {"anyag", 20000, "arutorzs_rec", "arutorzsmegj_rec"},
    {"anyag", 20001, "arutorzs_rec", "beepulo_rec"},
    {"anyag", 20002, "arutorzs_rec", "arujellemzo_rec"},
    {"anyag", 20003, "raktartorzs_rec", "fifobe_rec"},
    {"anyag", 20004, "fifobe_rec", "fifoki_rec"},
    {"anyag", 20005, "anyagfej_rec", "anyaglab_rec"},
    {"partner", 20006, "partner_rec", "tortenet_rec"},
    {"partner", 20007, "partner_rec", "telephely_rec"},
    {"partner", 20008, "partner_rec", "partnerbesorolas_rec"},
    {"penzugy", 20000, "bizonylatfej_rec", "bizonylattetel_rec"},
    {"penzugy", 20003, "bizonylatfej_rec", "kivezetes_rec"},
    {"param", 20001, "fkvszlaleirasfej_rec", "fkvszlaleiras_rec"},
};

TEST(DbRecords, SetsTheServicesWalk) {
    std::map<std::string, rdm::Schema> schemas;
    for (const SetCase& c : kSetCases) {
        SCOPED_TRACE(std::string(c.db) + " set " + std::to_string(c.type));
        if (!schemas.count(c.db)) schemas.emplace(c.db, Load(c.db));
        const rdm::Schema& s = schemas.at(c.db);
        const rdm::SetDef* d = s.set(c.type);
        ASSERT_NE(d, nullptr);
        const rdm::Record* owner = s.recordByName(c.owner);
        const rdm::Record* member = s.recordByName(c.member);
        // Both lookups must succeed before their indexes are used below.
        ASSERT_NE(owner, nullptr);
        ASSERT_NE(member, nullptr);
        // The set definition refers to records by index, not by the type number from 10000
        // upwards.
        EXPECT_EQ(d->owner, owner->index);
        EXPECT_TRUE(d->hasMember(member->index));
        // Members come back in the order they were connected (lines, text segments).
        EXPECT_EQ(d->order, rdm::SetOrder::Last);
    }
}

}  // namespace
