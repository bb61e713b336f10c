// The record datasets of the system database: golden records to rows and back, with the
// fields each dataset derives from reused members (the catalogue's period, the user's
// default-login flag and password, the company's account groups, GLN, period and state).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "platform/sys/ansistring.h"
#include "tervix/db/datasets/biltosys/adatbaziscds.h"
#include "tervix/db/datasets/biltosys/bankcds.h"
#include "tervix/db/datasets/biltosys/cegcds.h"
#include "tervix/db/datasets/biltosys/felhasznalocds.h"
#include "tervix/db/datasets/biltosys/jogosultsagcds.h"
#include "tervix/db/datasets/biltosys/passwordhash.h"
#include "tests/packedvalue.h"

namespace {

// Zeroes the whole member before copying, so a short text leaves no old bytes behind and an empty
// one clears it. A text as long as the member or longer is cut at size and gets no closing zero,
// so read such a member by its length.
void Text(char* member, size_t size, const char* text) {
    std::memset(member, 0, size);
    std::memcpy(member, text, std::min(std::strlen(text), size));
}
// The member must be a char array: sizeof of a pointer would give the pointer's size.
#define TEXT(rec, m, t) Text((rec).m, sizeof((rec).m), t)

// Two hex digits per byte, so a failed comparison prints where two records differ.
std::string Hex(const void* p, size_t n) {
    static const char* d = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        // Unsigned, because a byte of 0x80 or above in an accented text could otherwise give a
        // negative index into d; 0xE1 gives e1.
        unsigned char c = static_cast<const unsigned char*>(p)[i];
        s += d[c >> 4];
        s += d[c & 15];
    }
    return s;
}

// Stands for a null field in the expected maps, so null and an empty string can be told apart.
const char* kNull = "<null>";

std::string Shown(TField* f) { return f->IsNull() ? kNull : f->AsString().str(); }

// A record into a new row and the row back into a record: the fields shown and the bytes
// stored. Fields the row sets before posting come from `edit`.
template <class DS, class Rec>
void RoundTrip(const Rec& in, const std::map<std::string, std::string>& shown, const Rec& expectOut,
               const std::function<void(DS&)>& edit = {}) {
    DS ds(nullptr);
    ds.CreateDataSet();
    ds.Append();
    // A fatal assertion leaves only this helper; the calling test goes on with its next statement.
    ASSERT_TRUE(ds.writeRecord(&in, 0));
    // Runs after the record's values are in the row and before Post, so what it sets replaces
    // them.
    if (edit) edit(ds);
    ds.Post();
    for (const auto& [name, text] : shown) EXPECT_EQ(Shown(ds.FieldByName(name.c_str())), text) << name;
    Rec out;
    // The filler makes a byte that readRecord leaves untouched show up as ee in the comparison
    // below.
    std::memset(&out, 0xEE, sizeof out);
    ASSERT_TRUE(ds.readRecord(&out, 0));
    // Compares the whole struct, so expectOut has to be right in members the map doesn't mention
    // too.
    EXPECT_EQ(Hex(&out, sizeof out), Hex(&expectOut, sizeof expectOut));
}

template <class DS>
void Shape(int fields, const char* index, std::map<std::string, std::string> labels) {
    // CreateDataSet is not called, so the fields, labels and index checked here have to come from
    // the constructor alone.
    DS ds(nullptr);
    EXPECT_EQ(ds.fieldCount(), fields);
    EXPECT_EQ(ds.FieldCount(), fields);
    EXPECT_EQ(ds.IndexName(), AnsiString(index));
    for (const auto& [name, label] : labels) EXPECT_EQ(ds.FieldByName(name.c_str())->DisplayLabel(), AnsiString(label));
}

TEST(SystemRecordDatasets, FieldsLabelsAndIndexes) {
    Shape<TDBWAdatbazisCDS>(14, "adatbazis_azon", {{"defaultjogkod", "Def.jog"}, {"idoszak", "Időszak"_cp}});
    Shape<TDBWFelhasznaloCDS>(14, "felhasznalokod", {{"rovidnev", "Rövid név"_cp}, {"deflogin", "login"}});
    Shape<TDBWJogosultsagCDS>(10, "jogosultsag_azon", {{"felhasznalokod", "Felhasználó"_cp}, {"jogkod", "Jog"}});
    Shape<TDBWBankCDS>(15, "bankkod", {{"swift", "SWIFT"}, {"rogzitette", "Rögzitette"_cp}});
    Shape<TDBWCegCDS>(40, "cegkod", {{"hosszunev", "Cégnév"_cp}, {"statusz", "státusz"_cp}, {"tiltakozom3", "Üres"_cp}});
    TDBWCegCDS ceg(nullptr);
    // the dataset's order is not the members' order
    EXPECT_EQ(ceg.Fields(26)->FieldName, "orszag");
    EXPECT_EQ(ceg.Fields(34)->FieldName, "bankszla1");
    EXPECT_EQ(ceg.FieldByName("hosszunev")->Size, 60);
    TDBWFelhasznaloCDS users(nullptr);
    // Just long enough for abcdefgh, the longest password in the credential test below.
    EXPECT_EQ(users.FieldByName("pwd")->Size, 8);
}

// rogzitesido stays 0 here, because it is the member that holds the period and each case of the
// test sets it.
adatbazis_rec Catalogue() {
    adatbazis_rec a{};
    a.rogzitette = 3;
    a.rogzitesdatum = 20261216;
    a.modositasdatum = 0;
    a.modositasido = 143000;
    a.modulkod = 6;
    a.adatbaziskod = 2;
    a.cegkod = 1;
    a.defaultjogkod = 15;
    a.workstatus = 1;
    TEXT(a, adatbazisnev, "Számla"_cp);
    // The numbers in the path match cegkod 1, modulkod 6 and adatbaziskod 2 above.
    TEXT(a, eleresiut, "001\\06\\002\\szamla");
    return a;
}

TEST(SystemRecordDatasets, CatalogueEntryAndItsPeriod) {
    adatbazis_rec in = Catalogue();
    // The period lies in the integer as four characters, not as the number 2012: the bytes 32 30
    // 31 32 read as 842084402 on a little-endian machine.
    std::memcpy(&in.rogzitesido, "2012", 4);
    RoundTrip<TDBWAdatbazisCDS>(in,
                                {{"idoszak", "2012"}, {"rogzitesdatum", "2026.12.16"}, {"modositasdatum", kNull},
                                 {"adatbazisnev", "Számla"_cp}, {"eleresiut", "001\\06\\002\\szamla"}, {"modulkod", "6"}},
                                in);
    // a time value in the member holds no year: no period, written back as 0
    in.rogzitesido = 143000;
    adatbazis_rec out = in;
    out.rogzitesido = 0;
    RoundTrip<TDBWAdatbazisCDS>(in, {{"idoszak", kNull}}, out);
    // a period typed into the row: its four characters packed into the member
    in.rogzitesido = 0;
    out.rogzitesido = 0;
    // Only three characters are given; the fourth byte keeps the 0 set just above.
    std::memcpy(&out.rogzitesido, "199", 3);
    RoundTrip<TDBWAdatbazisCDS>(in, {{"idoszak", "199"}}, out,
                                [](TDBWAdatbazisCDS& ds) { ds.FieldByName("idoszak")->SetAsString("199"); });
}

felhasznalo_rec User() {
    felhasznalo_rec u{};
    u.rogzitette = 1;
    u.rogzitesdatum = 20200101;
    u.modositasido = 0x12345;  // bit 0: the default-login user
    u.felhasznalokod = 7;
    TEXT(u, rovidnev, "anna");
    TEXT(u, felhasznalonev, "Kovács Anna"_cp);
    u.defaultjogkod = 63;
    u.aktiv = 1;
    return u;
}

TEST(SystemRecordDatasets, UserFlagsAndNoStoredSecret) {
    felhasznalo_rec in = User();
    // Puts a real secret into the record, so the zeroed jelszo expected below shows that it was
    // dropped and not merely absent.
    ASSERT_TRUE(pwhash::LegacyEncode(in.jelszo, "anna", "titok"));
    felhasznalo_rec out = in;
    std::memset(out.jelszo, 0, sizeof out.jelszo);  // the legacy secret is not written back
    // Only the flag survives the round trip: 0x12345 comes back as 1, and 0x12344 below as 0.
    out.modositasido = 1;
    RoundTrip<TDBWFelhasznaloCDS>(in,
                                  {{"deflogin", "True"}, {"pwd", kNull}, {"rovidnev", "anna"},
                                   {"felhasznalonev", "Kovács Anna"_cp}, {"aktiv", "1"}, {"defaultjogkod", "63"}},
                                  out);
    in.modositasido = 0x12344;
    out.modositasido = 0;
    RoundTrip<TDBWFelhasznaloCDS>(in, {{"deflogin", "False"}}, out);
    // a password typed into the row is not stored in the user record either
    RoundTrip<TDBWFelhasznaloCDS>(in, {{"pwd", "titok"}}, out,
                                  [](TDBWFelhasznaloCDS& ds) { ds.FieldByName("pwd")->SetAsString("titok"); });
}

// The second argument of readRecord chooses the record: 0 gives the user, kCredentialPart the
// hashed credential. It returns false when there is no row or no usable password, and cred must
// not be read then.
TEST(SystemRecordDatasets, AUserRowWithAPasswordGivesItsHashedCredential) {
    TDBWFelhasznaloCDS ds(nullptr);
    ds.CreateDataSet();
    jelszohash_rec cred;
    EXPECT_FALSE(ds.readRecord(&cred, TDBWFelhasznaloCDS::kCredentialPart)) << "no row";
    felhasznalo_rec u = User();
    ds.Append();
    ds.writeRecord(&u, 0);
    ds.Post();
    EXPECT_FALSE(ds.readRecord(&cred, TDBWFelhasznaloCDS::kCredentialPart)) << "no password typed";
    struct Case {
        const char* pwd;
        bool hashed;
    } cases[] = {{"ab", false}, {"abc", true}, {"abcdefgh", true}};
    // The same row is edited again for each case, so a new password replaces the one before. Two
    // characters are too few for a credential; three are enough.
    for (const Case& c : cases) {
        ds.Edit();
        ds.FieldByName("pwd")->SetAsString(c.pwd);
        ds.Post();
        // Wipes the previous case's result, so an old hash can't satisfy the checks that follow.
        std::memset(&cred, 0x55, sizeof cred);
        EXPECT_EQ(ds.readRecord(&cred, TDBWFelhasznaloCDS::kCredentialPart), c.hashed) << c.pwd;
        if (!c.hashed) continue;
        EXPECT_EQ(Val(cred.felhasznalokod), 7);
        EXPECT_TRUE(pwhash::Verify(cred.jelszohash, c.pwd));
        EXPECT_FALSE(pwhash::Verify(cred.jelszohash, "other1"));
        // The typed password must not appear as readable text inside the stored hash.
        EXPECT_EQ(std::string(cred.jelszohash).find(c.pwd), std::string::npos);
    }
}

TEST(SystemRecordDatasets, RightsAndBanksAsStored) {
    jogosultsag_rec r{};
    r.rogzitette = 2;
    r.modositasdatum = 20250630;
    r.modulkod = 6;
    r.adatbaziskod = 1;
    r.felhasznalokod = 9;
    r.jogkod = 31;
    // Nothing is derived in this dataset, so the record has to come back byte for byte.
    RoundTrip<TDBWJogosultsagCDS>(r, {{"jogkod", "31"}, {"modositasdatum", "2025.06.30"}}, r);

    bank_rec b{};
    b.bankkod = 117;
    TEXT(b, banknev, "OTP Bank Nyrt.");
    TEXT(b, rovidnev, "OTP");
    TEXT(b, varos, "Budapest");
    TEXT(b, iranyitoszam, "1051");
    TEXT(b, utcahazszam, "Nádor u. 16."_cp);
    TEXT(b, orszag, "Magyarország"_cp);
    TEXT(b, orszagkod, "HU");
    TEXT(b, swift, "OTPVHUHB");
    RoundTrip<TDBWBankCDS>(b, {{"utcahazszam", "Nádor u. 16."_cp}, {"swift", "OTPVHUHB"}, {"rogzitesdatum", kNull}}, b);
    // a text cleared in the row clears its whole member
    bank_rec cleared = b;
    // Clearing the field must zero the full member, not just its first byte.
    std::memset(cleared.banknev, 0, sizeof cleared.banknev);
    RoundTrip<TDBWBankCDS>(b, {{"banknev", kNull}}, cleared,
                           [](TDBWBankCDS& ds) { ds.FieldByName("banknev")->Clear(); });
}

// bankszamla holds three groups of 8 characters, the last one blank here. tiltakozom1 carries the
// GLN, and tiltakozom2 the period followed by one digit of state: 20131 is period 2013 and state
// 1.
ceg_rec Company() {
    ceg_rec c{};
    c.cegkod = 1;
    c.bankkod = 117;
    TEXT(c, adoszam, "12345678-2-42");
    TEXT(c, bankszamla, "1177301601234567        ");
    TEXT(c, cegnev, "Minta Kft.");
    TEXT(c, varos, "Győr"_cp);
    TEXT(c, orszag, "Magyarország"_cp);
    TEXT(c, orszagkod, "HU");
    TEXT(c, hosszunev, "Minta Kereskedelmi Korlátolt Felelősségű Társaság"_cp);
    TEXT(c, tiltakozom1, "5998000000001");
    TEXT(c, tiltakozom2, "20131                         ");
    return c;
}

TEST(SystemRecordDatasets, CompanyAccountGroupsGlnPeriodAndState) {
    ceg_rec in = Company();
    RoundTrip<TDBWCegCDS>(in,
                          {{"bankszla1", "11773016"}, {"bankszla2", "01234567"}, {"bankszla3", kNull},
                           {"gln", "5998000000001"}, {"idoszak", "2013"}, {"statusz", "1"}, {"varos", "Győr"_cp},
                           {"orszag", "Magyarország"_cp}},
                          in);
    // groups typed into the row: each padded to 8 characters
    ceg_rec out = in;
    // 117730 has six characters, so two spaces follow it; without them the second group would move
    // out of its place.
    TEXT(out, bankszamla, "117730  01234567        ");
    // Period 2026 and state 2 are set through separate fields but share this member, so they are
    // written together as 20262.
    TEXT(out, tiltakozom2, "20262                         ");
    // A cleared GLN comes back as zero bytes, unlike a blank account group, which is spaces.
    TEXT(out, tiltakozom1, "");
    RoundTrip<TDBWCegCDS>(in, {{"bankszla1", "117730"}}, out, [](TDBWCegCDS& ds) {
        ds.FieldByName("bankszla1")->SetAsString("117730");
        ds.FieldByName("idoszak")->SetAsString("2026");
        ds.FieldByName("statusz")->SetAsInteger(2);
        ds.FieldByName("gln")->Clear();
    });
    // an empty reserve member shows no period and no state; written back as the blank form
    TEXT(in, tiltakozom2, "");
    out = in;
    // The round trip is not an identity here: zero bytes come back as four spaces for the period
    // and 0 for the state.
    TEXT(out, tiltakozom2, "    0                         ");
    RoundTrip<TDBWCegCDS>(in, {{"idoszak", kNull}, {"statusz", kNull}}, out);
}

}  // namespace
