// The record datasets of the partner, postal-code and finance databases and the in-memory
// list-parameter and work rows: record images into rows and back, the account, excise number
// and extension area of a partner, one rule for the blocked state, the fields without a member
// of the sites, the reused members of the finance records and the settlement rows.
#include <gtest/gtest.h>

#include <vector>

#include "tervix/db/datasets/anyag/anyaglstcds.h"
#include "tervix/db/datasets/anyag/cikknevcds.h"
#include "tervix/db/datasets/anyag/termekkarbantartascds.h"
#include "tervix/db/datasets/irszam/irszamcds.h"
#include "tervix/db/datasets/partner/besorolascds.h"
#include "tervix/db/datasets/partner/partnercds.h"
#include "tervix/db/datasets/partner/szlacimcds.h"
#include "tervix/db/datasets/partner/telephelycds.h"
#include "tervix/db/datasets/penzugy/bizadatbaziscds.h"
#include "tervix/db/datasets/penzugy/bizonylatfejcds.h"
#include "tervix/db/datasets/penzugy/kiegyenlitescds.h"
#include "tests/tervix/db/datasets/goldenbytes.h"

using golden::Audit;
using golden::Image;
using golden::RoundTrip;
using golden::Shape;

namespace {

// The text that the golden comparisons and FieldText show for a null field; it keeps a null apart
// from an empty string.
const char* kNull = "(null)";

// The number is the count of fields, so a field added to a dataset has to be counted here as well:
// the last partner field is Fields(48), the forty-ninth.
TEST(PartnerRecordDatasets, FieldsLabelsAndIndexes) {
    Shape<TDBWPartnerCDS>(49, "partnerkod", {{"bankszla3", "Bankszámla 3/3"_cp}, {"kozttipus", "Közt.típ."_cp}});
    Shape<TDBWPartnerbesorolasCDS>(4, "partnerbesorolas_azon", {{"selected", "Kiválasztva"_cp}});
    Shape<TDBWSzlacimCDS>(19, "szlacim_azon", {{"cim1", "Cim1"}, {"iranyitoszam", "Ir.szám"_cp}});
    Shape<TDBWTelephelyCDS>(16, "telephely_azon", {{"utcahazszam", "Utca"}, {"fax", "Fax"}});
    Shape<TDBWUgyintezoCDS>(16, "telephely_azon", {{"iranyitoszam", "Iranyitószám"_cp}, {"email", "Email"}});
    Shape<TDBWIrszamCDS>(4, "irszam_azon", {{"helyseg", "Helység"_cp}});
    Shape<TDBWBizadatbazisCDS>(28, "bizadatbazis_azon", {{"kerek5ft", "Kerek 5Ft"}, {"afatipuskod", "ÁFA típus"_cp}});
    Shape<TDBWBizonylatfejCDS>(42, "bizonylatfej_azon", {{"szallitoarfolyam", "Szállító árf"_cp}});
    Shape<TDBWKiegyenlitesCDS>(31, "id", {{"ellensorkiegy", "Bizonylatpár kiegy"_cp}, {"vevokod", "Partner"}});
    Shape<TDBWAnyagNaplolistaParamCDS>(16, "id", {{"Nyomtatasimod", "Mód"_cp}, {"KellJobnev", "KellJobnev"}});
    Shape<TDBWKartonlistaParamCDS>(18, "id", {{"Nyomtatasimod", "Nyomtatasimód"_cp}, {"Cikkszuro", "Cikk szűrő"_cp}});
    Shape<TDBWLeltarlistaParamCDS>(15, "id", {{"Arforma", "Arforma"}, {"Cikktol", "Cikktől"_cp}});
    Shape<TCikknevCDS>(3, "cikkszam", {{"egyseg", "Egység"_cp}});
    Shape<TTermekKarbantartasCDS>(8, "id", {{"cikkszamig", "cikkszámig"_cp}});
    TDBWPartnerCDS partners(nullptr);
    EXPECT_EQ(partners.toltelek->Size, 89) << "the last byte of the extension area does not pass through the row";
    EXPECT_EQ(partners.Fields(37)->FieldName, "toltelek");
    EXPECT_EQ(partners.Fields(48)->FieldName, "jovedekiszam");
}

// --- partners ---

Image Partner(const std::string& account, int16_t aktiv, int16_t tiltott) {
    // Builds a packed partner record byte by byte; each offset is the end of the member before,
    // for example a 7-byte text at 24 followed by a long at 31. The arguments are the three values
    // that the tests vary: the account at 164, the active word at 226 and the blocked word at 228.
    Image r = Audit(526);
    r.t(24, 7, "P0001").l(31, 12).l(35, 3).l(39, 1280).l(43, 2).t(47, 31, "Kovács és Társa Kft."_cp);
    r.d(78, 500000).d(86, 12.5).d(94, 3).t(102, 31, "Kovács Péter"_cp).t(133, 31, "ügyvezető"_cp);
    r.t(164, 31, account).t(195, 31, "1234").s(226, aktiv).s(228, tiltott).t(230, 11, "1051");
    r.t(241, 21, "Budapest").t(262, 6, "V.").t(268, 31, "Nádor"_cp).t(299, 8, "utca").t(307, 8, "12");
    r.t(315, 4, "A").t(319, 6, "2").t(325, 4, "3").t(329, 4, "7").t(333, 26, "Magyarország"_cp);
    r.t(359, 19, "+36 1 123 4567").t(378, 19, "+36 1 765 4321").t(397, 7, "P0002").t(404, 16, "12345678-2-41");
    r.t(420, 16, "HU0001234567890");
    // the extension area: e-mail, byte 50 of another program, e-invoice, two text areas,
    // country code, special flag, the rest of the excise number and a last byte
    r.t(436, 50, "iroda@kovacs.hu").b(486, 0x5A).b(487, 1).t(488, 18, "valami").t(506, 9, "x");
    // The extension area runs from 436 to 525, ninety bytes, one more than the size of toltelek;
    // the last byte gets its own value so that its loss can be seen.
    r.t(515, 3, "HU").b(518, 1).t(519, 6, "ABCDE").b(525, 0x77);
    return r;
}

TEST(PartnerRecordDatasets, PartnerExtensionAreaExciseNumberAndFlags) {
    Image in = Partner("11773016-11111018-00000000", 1, 0);
    // on writing: the text areas at 52 and 70 start with 0, byte 89 of the area is not carried
    Image out = in;
    // Offsets 488 and 506 are 436 + 52 and 436 + 70. Just the first byte of each text is cleared,
    // which ends the text while the old characters behind it pass through. 0xEE is the filling of
    // the target buffer, so it remains where the dataset writes nothing.
    out.b(488, 0).b(506, 0).b(525, 0xEE);
    // The excise number is joined from 15 characters at 420 and up to five more at 519. The
    // account is cut into slices of eight without regard to its dashes, so
    // 11773016-11111018-00000000 gives "11773016", "-1111101" and "8-000000"; that is 24
    // characters, and the last two zeros are not stored back.
    RoundTrip<TDBWPartnerCDS>(in,
                              {{"email", "iroda@kovacs.hu"},
                               {"eszamla", "True"},
                               {"specialis", "True"},
                               {"orszagkod", "HU"},
                               {"jovedekiszam", "HU0001234567890ABCDE"},
                               {"passziv", "False"},
                               {"tiltva", "False"},
                               {"bankszamlaszam", kNull},
                               {"bankszla1", "11773016"},
                               {"bankszla2", "-1111101"},
                               {"bankszla3", "8-000000"},
                               {"iban", kNull},
                               {"lepcsohaz", "2"},
                               {"rogzitesdatum", "2024.02.29"}},
                              Image(out).t(164, 31, "11773016-1111101" "8-000000"));
    // the decoded fields are stored: an excise number of exactly 15 characters leaves the rest
    // empty, the flags and the country code go to their bytes
    Image edited = out;
    edited.t(164, 31, "11773016-1111101" "8-000000").t(420, 16, "123456789012345").t(519, 6, "");
    edited.b(487, 0).b(518, 0).t(515, 3, "AT").t(436, 50, "a@b.at").s(226, 0).s(228, 1);
    RoundTrip<TDBWPartnerCDS>(in, {}, edited, [](TDBWPartnerCDS& ds) {
        ds.jovedekiszam->SetAsString("123456789012345");
        ds.eszamla->SetAsBoolean(false);
        ds.specialis->SetAsBoolean(false);
        ds.orszagkod->SetAsString("AT");
        ds.email->SetAsString("a@b.at");
        ds.passziv->SetAsBoolean(true);
        ds.tiltva->SetAsBoolean(true);
        // aktiv and passziv contradict each other here. The expected word at 226 is 0, so passziv
        // decides what is stored and a value typed into aktiv has no effect.
        ds.aktiv->SetAsInteger(1);
    });
}

// An account that starts like an IBAN loses its blanks and shows in one field, the first 24 of its
// 28 characters; others are split into groups of eight. On storing, a missing group becomes eight
// blanks, so "A" comes back with 23 blanks behind it and an empty account as 24 blanks. Those
// blanks then read as three filled groups and no longer as null, as the last case shows.
TEST(PartnerRecordDatasets, BankAccountAsIbanOrThreeGroups) {
    struct Case {
        const char* stored;
        const char *iban, *g1, *g2, *g3;
        const char* storedBack;
    };
    for (Case c : {Case{"HU42 1177 3016 1111 1018 0000 0000", "HU4211773016111110180000", kNull, kNull, kNull,
                        "HU4211773016111110180000"},
                   Case{"12345678-1234567", kNull, "12345678", "-1234567", kNull, "12345678-1234567        "},
                   Case{"12345678-12345678", kNull, "12345678", "-1234567", "8", "12345678-12345678       "},
                   Case{"A", kNull, "A", kNull, kNull, "A                       "},
                   Case{"", kNull, kNull, kNull, kNull, "                        "},
                   Case{"                        ", kNull, "        ", "        ", "        ",
                        "                        "}}) {
        SCOPED_TRACE(c.stored);
        Image in = Partner(c.stored, 1, 0);
        Image out = in;
        out.b(488, 0).b(506, 0).b(525, 0xEE).t(164, 31, c.storedBack);
        RoundTrip<TDBWPartnerCDS>(in, {{"iban", c.iban}, {"bankszla1", c.g1}, {"bankszla2", c.g2}, {"bankszla3", c.g3},
                                       {"bankszamlaszam", kNull}},
                                  out);
    }
}

// One rule for the blocked state: every value above 0 blocks the partner, in the partner
// dataset as in the search view, and a blocked partner is stored blocked again.
TEST(PartnerRecordDatasets, BlockedStateReadsAndStoresByOneRule) {
    // storedBack differs from stored just for -1, which does not block and becomes 0. A 2 stays 2
    // and is not turned into 1, since the field already agrees with the word.
    struct Case {
        int16_t stored;
        const char* shown;
        int16_t storedBack;
    };
    for (Case c : {Case{0, "False", 0}, Case{1, "True", 1}, Case{2, "True", 2}, Case{-1, "False", 0}}) {
        SCOPED_TRACE(c.stored);
        Image in = Partner("", 0, c.stored);
        Image out = in;
        // An empty account is written as 24 blanks, so that change belongs to the expected image
        // although this test is about the blocked word.
        out.b(488, 0).b(506, 0).b(525, 0xEE).t(164, 31, std::string(24, ' ')).s(228, c.storedBack);
        RoundTrip<TDBWPartnerCDS>(in, {{"tiltva", c.shown}, {"passziv", "True"}}, out);
    }
}

// --- billing addresses, sites, contact persons, classifications, postal codes ---

TEST(PartnerRecordDatasets, BillingAddressLeavesItsTailAlone) {
    // The buffer starts out full of 0x41 instead of zeros, so the bytes behind the last member
    // hold something that must not show up in a field.
    Image in(327, 0x41);
    in.t(0, 7, "P0001").t(7, 41, "Kovács és Társa"_cp).t(48, 41, "Kft.").t(89, 41, "Nádor utca 12."_cp).t(130, 41, "");
    in.t(171, 11, "1051").t(182, 21, "Budapest").t(203, 6, "V.").t(209, 31, "Nádor"_cp).t(240, 8, "utca");
    in.t(248, 8, "12").t(256, 4, "A").t(260, 6, "2").t(266, 4, "3").t(270, 4, "7").t(274, 26, "Magyarország"_cp);
    Image out = in;
    // The members end at 274 + 26 = 300. The remaining 27 bytes are not written by the dataset and
    // keep the 0xEE of the target buffer.
    for (size_t i = 300; i < 327; ++i) out.b(i, 0xEE);
    RoundTrip<TDBWSzlacimCDS>(in, {{"nev1", "Kovács és Társa"_cp}, {"cim2", kNull}, {"allomanyjelleg", kNull}}, out);
    // The record type is fixed by the class: the 999 passed to the constructor does not change it.
    TDBWSzlacimCDS ds(nullptr, 999);
    EXPECT_EQ(ds.recordType(), 10016);
}

// One image serves both datasets, since a site and a contact person use the same 140 bytes; the
// postal code is the argument because a 'K' there marks a contact person.
Image SiteRecord(const char* zip) {
    return Audit(140).l(24, 3).t(28, 7, "P0001").t(35, 31, "Telephely Győr"_cp).t(66, 16, "Győr"_cp).t(82, 11, zip)
        .t(93, 31, "Fő út 2."_cp).t(124, 16, "Magyarország"_cp);
}

// Reads one layout under two sets of names. The borrowed members also set the limits: an e-mail
// has the 31 bytes of the street and a remark the 16 bytes of the country, terminator included.
TEST(PartnerRecordDatasets, SitesAndContactPersonsShareTheirRecord) {
    Image site = SiteRecord("9021");
    RoundTrip<TDBWTelephelyCDS>(site, {{"telephelynev", "Telephely Győr"_cp}, {"telefon", kNull}}, site);
    // a contact person keeps position, remark and e-mail in the site's town, country and street
    Image person = SiteRecord("K");
    RoundTrip<TDBWUgyintezoCDS>(person,
                                {{"ugyintezokod", "3"}, {"ugyintezonev", "Telephely Győr"_cp}, {"beosztas", "Győr"_cp},
                                 {"megjegyzes", "Magyarország"_cp}, {"email", "Fő út 2."_cp}, {"iranyitoszam", "K"}},
                                person);
    Image changed = person;
    // The postal code must still be 'K' after the edit, otherwise the row would drop out of the
    // contact person filter.
    changed.t(93, 31, "anna@kovacs.hu").t(124, 16, "hétfőn"_cp).t(82, 11, "K");
    RoundTrip<TDBWUgyintezoCDS>(person, {}, changed, [](TDBWUgyintezoCDS& ds) {
        ds.email->SetAsString("anna@kovacs.hu");
        ds.megjegyzes->SetAsString("hétfőn"_a);
    });
}

// The record has no place for a telephone, mobile or fax number: the fields refuse a typed
// text instead of losing it when the row is stored.
TEST(PartnerRecordDatasets, PhoneFieldsWithoutAMemberRefuseTypedText) {
    TDBWTelephelyCDS sites(nullptr);
    TDBWUgyintezoCDS persons(nullptr);
    for (TRecCDS* ds : std::initializer_list<TRecCDS*>{&sites, &persons}) {
        ds->CreateDataSet();
        ds->Append();
        Image r = SiteRecord("K");
        // A full record is written into the row first, to show that the three fields stay null
        // even when the row has data.
        ds->writeRecord(r.data(), 0);
        for (const char* name : {"telefon", "mobil", "fax"}) {
            TField* f = ds->FieldByName(name);
            EXPECT_TRUE(f->ReadOnly) << name;
            EXPECT_TRUE(f->IsNull()) << name;
            EXPECT_THROW(f->SetAsString("+36 30 123 4567"), EDatabaseError) << name;
        }
        // The refused texts must not spoil the row: it is still open and can be posted.
        ds->Post();
    }
}

// The cursor is put on the second row before the calls, so that a walk which forgets to return is
// noticed. Mode 0 marks all rows with 'K' and mode 2 changes none, but both end on the row where
// they began.
TEST(PartnerRecordDatasets, ContactPersonMarksByMode) {
    TDBWUgyintezoCDS persons(nullptr);
    persons.CreateDataSet();
    for (int code : {1, 2, 3}) {
        persons.Append();
        persons.partnerkod->SetAsString("P0001");
        persons.ugyintezokod->SetAsInteger(code);
        persons.iranyitoszam->SetAsString("1051");
        persons.Post();
    }
    persons.First();
    persons.Next();
    MarkUgyintezoRows(&persons, 2);
    EXPECT_EQ(persons.ugyintezokod->AsInteger(), 2);
    EXPECT_EQ(persons.iranyitoszam->AsString(), "1051") << "mode 2 visits without changing";
    MarkUgyintezoRows(&persons, 0);
    EXPECT_EQ(persons.ugyintezokod->AsInteger(), 2) << "back on its row";
    for (persons.First(); !persons.Eof(); persons.Next()) EXPECT_EQ(persons.iranyitoszam->AsString(), "K");
}

TEST(PartnerRecordDatasets, ClassificationNamesAndCheckList) {
    TDBWBesorolasCDS codes(nullptr);
    codes.CreateDataSet();
    for (auto [code, name] : {std::pair{1, "Nagyker"}, std::pair{2, "Kisker"}, std::pair{5, "Export"}}) {
        codes.Append();
        codes.besorolaskod->SetAsInteger(code);
        codes.besorolasnev->SetAsString(name);
        codes.Post();
    }
    // Puts the list of codes on 5, a row that is neither the first nor one of the codes looked up,
    // so the position checks below have something to detect.
    codes.Last();
    TDBWPartnerbesorolasCDS own(nullptr);
    own.CreateDataSet();
    Image rec = Image(11).l(0, 2).t(4, 7, "P0001");
    // The record is just the code and the partner, 4 + 7 = 11 bytes; selected has no member, so it
    // is null after reading.
    RoundTrip<TDBWPartnerbesorolasCDS>(rec, {{"besorolaskod", "2"}, {"selected", kNull}}, rec);
    // Code 2 is in the list of names and 9 is not, which gives one found and one unknown name.
    for (int code : {2, 9}) {
        own.Append();
        own.besorolaskod->SetAsInteger(code);
        own.partnerkod->SetAsString("P0001");
        own.Post();
    }
    FillBesorolasNev(&own, &codes, 0);
    EXPECT_EQ(codes.besorolaskod->AsInteger(), 5) << "the codes return to their row";
    std::vector<std::string> names;
    for (own.First(); !own.Eof(); own.Next()) names.push_back(own.besorolasnev->AsString().str());
    EXPECT_EQ(names, (std::vector<std::string>{"Kisker", "???"}));

    // Turns the partner's own rows into a check list: codes 2 and 9, which the partner has, are
    // ticked, and the missing 1 and 5 are added without a tick. Code 9 stays although it has no
    // name, so an assignment is not lost because its classification is unknown. The rows then come
    // in the order of the codes.
    CompletePartnerBesorolas(&own, &codes, "P0001");
    std::vector<std::string> list;
    for (own.First(); !own.Eof(); own.Next())
        list.push_back(own.besorolaskod->AsString().str() + " " + own.besorolasnev->AsString().str() +
                       (own.selected->AsBoolean() ? " x" : ""));
    EXPECT_EQ(list, (std::vector<std::string>{"1 Nagyker", "2 Kisker x", "5 Export", "9 ??? x"}));
    EXPECT_EQ(codes.besorolaskod->AsInteger(), 5);
}

TEST(PartnerRecordDatasets, PostalCodesNumberedInLoadOrder) {
    TDBWIrszamCDS codes(nullptr);
    codes.CreateDataSet();
    Image r = Image(79).t(0, 31, "Pest").t(31, 7, "2000").t(38, 41, "Szentendre");
    // Three identical records are loaded; the id counted up during loading is the sole difference
    // between their rows.
    for (int i = 0; i < 3; ++i) {
        codes.Append();
        ASSERT_TRUE(codes.writeRecord(r.data(), 0));
        codes.Post();  // the same code and settlement stay apart by their number
    }
    std::vector<int> ids;
    for (codes.First(); !codes.Eof(); codes.Next()) ids.push_back(codes.id->AsInteger());
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
    // The members fill 31 + 7 + 41 = 79 bytes, the whole record, so no 0xEE may be left; the id is
    // not part of it and is not written.
    Image out(79, 0xEE);
    ASSERT_TRUE(codes.readRecord(out.data(), 0));
    EXPECT_EQ(out.str(), r.str());
}

// --- finance records ---

TEST(FinanceRecordDatasets, RegisterFlagWordsPeriodAndVatType) {
    struct Case {
        // The member at 4, where other records keep their creation date.
        int32_t vatMember;
        std::string period;  // the four bytes of member 8
        const char *vatShown, *periodShown;
    };
    // A creation date such as 20240105 is no VAT type and reads as 0, while 1000 is still taken.
    // The period is accepted as four characters: "2012" and " 199" are shown, whereas "3001" and
    // bytes that are no year read as null.
    for (Case c : {Case{27, "2012", "27", "2012"}, Case{20240105, "2012", "0", "2012"},
                   Case{1000, std::string("\x98.\x02\0", 4), "1000", kNull}, Case{0, " 199", "0", " 199"},
                   Case{5, "3001", "5", kNull}}) {
        SCOPED_TRACE(c.vatMember);
        Image in = Audit(99).l(4, c.vatMember).raw(8, c.period);
        in.l(24, 8).l(28, 3).t(32, 31, "Pénztár"_cp).s(63, 7).t(65, 5, "EUR").s(70, 0x7D).t(72, 7, "3811");
        in.d(79, 1500.25).d(87, 390.5).s(95, 1).s(97, 0x0A);
        Image out = in;
        // 0x7D shows in full as 125 in konyvelendo, but the word is rebuilt from its booleans:
        // bits 0 and 2 survive as 5, bit 1 is belfoldidevizas and is off, and the higher bits are
        // dropped. In the same way the flag word 7 at 63 becomes 1. In the word at 97, 0x0A has
        // bits 1 and 3 set, kereknetto and kerek5ft, and comes back unchanged.
        out.s(63, 1).s(70, 5).s(97, 0x0A);
        // What is shown is also what is stored, so a creation date found here is replaced by 0 at
        // the first save.
        out.l(4, std::stoi(c.vatShown));
        // A period that cannot be shown is cleared to four zero bytes and not carried along.
        if (std::string(c.periodShown) == kNull) out.l(8, 0);
        RoundTrip<TDBWBizadatbazisCDS>(in,
                                       {{"afatipuskod", c.vatShown}, {"idoszak", c.periodShown},
                                        {"devizasallomany", "True"}, {"konyvelheto", "True"},
                                        {"belfoldidevizas", "False"}, {"sablon", "True"}, {"kerekosszeg", "False"},
                                        {"kereknetto", "True"}, {"kerekafa", "False"}, {"kerek5ft", "True"},
                                        {"konyvelendo", "125"}, {"id", kNull}},
                                       out);
    }
    // a period of five characters keeps four; the booleans build the words
    Image in = Audit(99);
    Image out = in;
    // With one flag set, the word at 70 is 2; the roundings kerekosszeg and kerekafa are bits 0
    // and 2 and give 5 at 97.
    out.l(4, 0).raw(8, "2013").s(70, 2).s(97, 5).s(63, 0);
    RoundTrip<TDBWBizadatbazisCDS>(in, {}, out, [](TDBWBizadatbazisCDS& ds) {
        ds.idoszak->SetAsString("2013");
        ds.belfoldidevizas->SetAsBoolean(true);
        ds.kerekosszeg->SetAsBoolean(true);
        ds.kerekafa->SetAsBoolean(true);
        // konyvelendo is there to be read: its 0x7FFF does not reach the record, where the word at
        // 70 stays 2.
        ds.konyvelendo->SetAsInteger(0x7FFF);
    });
}

// Builds a packed document record of 184 bytes. The arguments go to the members under test: the
// supplier's rate at 8, the rate at 87, the value at 95 and the status at 103.
Image Document(int16_t status, double value, double rate, int32_t supplierRate) {
    Image r = Audit(184).l(8, supplierRate);
    r.l(24, 8).l(28, 3).l(32, 17).s(36, 1).l(38, 5).t(42, 21, "PT-2024/17").l(63, 20240110).l(67, 20240110);
    r.l(71, 20240125).t(75, 7, "P0001").t(82, 5, "EUR").d(87, rate).d(95, value).s(103, status).t(105, 7, "3811");
    r.l(112, 2).t(116, 7, "466").t(123, 31, "Befizetés"_cp).t(154, 7, "").t(161, 7, "P0001").l(168, 1);
    r.l(172, 9).l(176, 0).l(180, 20240110);
    return r;
}

// Bit 0x20 of the status means that the value is in the foreign currency. devertek is then value
// times rate, 100 * 390,5 = 39050, and otherwise value divided by rate, 1000 / 3 = 333,33 to two
// decimals. A rate of 0 gives 0 instead of a division by zero.
TEST(FinanceRecordDatasets, DocumentStatusOtherCurrencyValueAndSupplierRate) {
    struct Case {
        int16_t status;
        double value, rate;
        int32_t supplierRate;
        const char *devizas, *devertek, *supplier;
        int16_t statusBack;
    };
    for (Case c : {Case{0x20 | 4, 100.0, 390.5, 3905000, "True", "39050", "390,5", 0x24},
                   Case{0x10 | 1 | 8, 1000.0, 3.0, 12345, "False", "333,33", "1,2345", 0x19},
                   Case{0, 1000.0, 0.0, 0, "False", "0", "0", 0x10},
                   Case{0x7FC2, 2.0, 3.0, -15, "False", "0,67", "-0,0015", 0x12}}) {
        SCOPED_TRACE(c.status);
        Image in = Document(c.status, c.value, c.rate, c.supplierRate);
        Image out = in;
        // Storing keeps the low four bits and sets one of two marks, 0x20 for a foreign currency
        // value and 0x10 for others: 0 becomes 0x10, and 0x7FC2 keeps its 2 and becomes 0x12.
        // allapot still shows the number as it was read.
        out.s(103, c.statusBack);
        RoundTrip<TDBWBizonylatfejCDS>(in,
                                       {{"devizas", c.devizas}, {"devertek", c.devertek},
                                        {"szallitoarfolyam", c.supplier}, {"allapot", std::to_string(c.status)},
                                        {"kiallitva", "2024.01.10"}, {"fizetve", kNull}},
                                       out);
    }
}

// The supplier's exchange rate keeps its four decimals and is rounded, not cut, to them; a
// rate a long member cannot hold is refused with nothing written.
TEST(FinanceRecordDatasets, SupplierRateRoundedToItsScale) {
    struct Case {
        double typed;
        int32_t stored;
    };
    // Halves round away from zero: 390,12345 * 10000 = 3901234,5 gives 3901235, and -20000,5 gives
    // -20001. The sum 0.1 + 0.2 is slightly above 0.3 in a double and must still come out as 3000.
    for (Case c : {Case{390.12345, 3901235}, Case{390.12344, 3901234}, Case{1.00005, 10001}, Case{-2.00005, -20001},
                   Case{0.1 + 0.2, 3000}}) {
        SCOPED_TRACE(c.typed);
        // Status 0x10 is already in the form that storing produces, so the rate at 8 is the one
        // difference between the two images.
        Image in = Document(0x10, 1, 1, 0);
        Image out = in;
        out.l(8, c.stored);
        RoundTrip<TDBWBizonylatfejCDS>(in, {}, out,
                                       [&](TDBWBizonylatfejCDS& ds) { ds.szallitoarfolyam->SetAsFloat(c.typed); });
    }
    TDBWBizonylatfejCDS ds(nullptr);
    ds.CreateDataSet();
    ds.Append();
    // 300000 * 10000 is 3000000000, above the 2147483647 that a long member can hold.
    ds.szallitoarfolyam->SetAsFloat(300000.0);
    ds.Post();
    auto stored = dstest::Store(ds);
    EXPECT_FALSE(stored.has_value());
}

TEST(FinanceRecordDatasets, SettlementRowsAndTheirCustomerNames) {
    // Unlike the packed records above, this row is laid out with natural alignment: the 21-byte
    // text at 32 ends at 53 and the next double starts at 56. An offset changed here also moves
    // the gaps listed below.
    Image row(256);
    row.l(0, 1).l(4, 8).l(8, 3).l(12, 17).l(16, 1).l(20, 1).l(24, 20240110).l(28, 20240111).t(32, 21, "PT-2024/17");
    row.d(56, 1200.5).t(64, 5, "HUF").d(72, 1).t(80, 7, "P0001").t(87, 31, "Befizetés"_cp).t(118, 7, "P0001");
    row.l(128, 1).l(132, 3).l(136, 42).l(140, 1).t(144, 17, "SZ-2024/42").d(168, 5000).d(176, 945.28).d(184, 255.22);
    row.d(192, 0).d(200, 0).l(208, 1).l(212, 3).l(216, 42).l(220, 1).l(224, 20240111).t(228, 21, "PT-2024/17");
    // the alignment gaps of the in-memory row are no member: the buffer keeps them
    Image back = row;
    for (auto [from, to] : {std::pair{53, 56}, std::pair{69, 72}, std::pair{125, 128}, std::pair{161, 168},
                            std::pair{249, 256}})
        for (int i = from; i < to; ++i) back.b(i, 0xEE);
    RoundTrip<TDBWKiegyenlitesCDS>(row,
                                   {{"ertek", "1200,5"}, {"vevokod", "P0001"}, {"szamlaszam", "SZ-2024/42"},
                                    {"sordatum", "2024.01.11"}, {"ft_afa", "255,22"}, {"sorbizonylat", "PT-2024/17"}},
                                   back);

    TDBWGyujtokodCDS customers(nullptr);
    customers.CreateDataSet();
    customers.Append();
    customers.gyujtokod->SetAsString("P0001");
    customers.gyujtonev->SetAsString("Kovács és Társa Kft."_a);
    customers.Post();
    TDBWKiegyenlitesCDS settlements(nullptr);
    // The name field is not one of the dataset's own; it has to be added before CreateDataSet,
    // which builds the row layout from the fields present.
    TStringField* name = NewStringField("VevonevFld", 31, &settlements);
    settlements.CreateDataSet();
    int id = 0;
    // The three codes are a match, a code without a customer and the match in lower case, which is
    // found as well.
    for (const char* code : {"P0001", "P0009", "p0001"}) {
        settlements.Append();
        settlements.id->SetAsInteger(++id);
        settlements.vevokod->SetAsString(code);
        // The second row gets a text in advance, to show that a code that is not found leaves the
        // name as it was instead of clearing it.
        name->SetAsString(id == 2 ? "marad" : "");
        settlements.Post();
    }
    FillKiegyenlitesVevoAdat(&settlements, &customers, name);
    // This fill stops at the end and does not go back to the starting row as the other fills do,
    // so a caller has to position the dataset again.
    EXPECT_TRUE(settlements.Eof());
    std::vector<std::string> names;
    for (settlements.First(); !settlements.Eof(); settlements.Next()) names.push_back(dstest::FieldText(name));
    EXPECT_EQ(names, (std::vector<std::string>{"Kovács és Társa Kft."_cp, "marad", "Kovács és Társa Kft."_cp}));
}

// --- list parameters and product work rows ---

TEST(StockListParameters, ResetValuesAndRequestIntoTheRow) {
    // The list parameter records set their own starting values when they are constructed, so a
    // request needs to fill in just what differs.
    anyaglstleltar_rec leltar;
    EXPECT_EQ(leltar.Arforma, 1280);
    EXPECT_EQ(leltar.Id, 1);
    anyaglstkartonlista_rec karton;
    EXPECT_EQ(karton.Nyomtatasimod, 1);
    EXPECT_EQ(karton.reserved1, 1);
    EXPECT_EQ(karton.reserved2, 1);
    EXPECT_EQ(karton.Datumtol, 0);

    // the screen writes a request's record into its one row with the list code as part key
    TDBWKartonlistaParamCDS cards(nullptr);
    cards.CreateDataSet();
    cards.Append();
    cards.lst.Id->SetAsInteger(1);
    cards.Post();
    karton.Raktar = 2;
    karton.Datumtol = 20240101;
    karton.Datumig = 20241231;
    karton.KellJobnev = true;
    std::strcpy(karton.Cikktol, "A");
    std::strcpy(karton.Nyomtato, "Irodai nyomtató"_cp);
    cards.Edit();
    // The row has to be in edit state for writeRecord, and the list code given here is used again
    // for readRecord.
    ASSERT_TRUE(cards.writeRecord(&karton, kKartonlistaKod));
    cards.Post();
    EXPECT_EQ(dstest::FieldText(cards.Datumtol), "2024.01.01");
    EXPECT_EQ(cards.lst.Nyomtato->AsString(), AnsiString("Irodai nyomtató"_cp));
    EXPECT_TRUE(cards.lst.KellJobnev->AsBoolean());
    EXPECT_EQ(cards.Nyomtatasimod->AsInteger(), 1);

    anyaglstkartonlista_rec back;
    // Two members are changed before reading back: Datumig has a field, so its 5 must be
    // overwritten by 20241231, while reserved1 has none and must keep 77.
    back.reserved1 = 77;
    back.Datumig = 5;
    ASSERT_TRUE(cards.readRecord(&back, kKartonlistaKod));
    EXPECT_EQ(back.Raktar, 2);
    EXPECT_EQ(back.Datumig, 20241231);
    EXPECT_STREQ(back.Cikktol, "A");
    EXPECT_TRUE(back.KellJobnev);
    EXPECT_EQ(back.reserved1, 77) << "members without a field keep their values";

    TDBWLeltarlistaParamCDS stocktaking(nullptr);
    stocktaking.CreateDataSet();
    stocktaking.Append();
    stocktaking.writeRecord(&leltar, kLeltarlistaKod);
    stocktaking.Post();
    EXPECT_EQ(stocktaking.Arforma->AsInteger(), 1280);

    // The journal list goes into a freshly appended row, without an earlier request in it, and
    // values different from the starting ones prove that they come from the record.
    anyaglstnaplolista_rec journal;
    journal.Mozgasnem = 11;
    journal.Nyomtatasimod = 3;
    TDBWAnyagNaplolistaParamCDS journals(nullptr);
    journals.CreateDataSet();
    journals.Append();
    journals.writeRecord(&journal, kNaplolistaKod);
    journals.Post();
    EXPECT_EQ(journals.Mozgasnem->AsInteger(), 11);
    EXPECT_EQ(journals.Nyomtatasimod->AsInteger(), 3);
}

TEST(StockListParameters, ProductMaintenanceRowRoundTrip) {
    termekkarbantartas_rec in{};
    in.id = 1;
    in.muvelet = 0;
    in.tartomany = 2;
    std::strcpy(in.cikkszamtol, "A");
    std::strcpy(in.cikkszamig, "Z");
    in.cikkcsoport = 40;
    std::strcpy(in.afakulcsrol, "27");
    // The VAT keys are texts and not numbers, so a key such as "tam" has to pass through the row
    // unchanged.
    std::strcpy(in.afakulcsra, "tam");
    TTermekKarbantartasCDS ds(nullptr);
    ds.CreateDataSet();
    ds.Append();
    ds.writeRecord(&in, 0);
    ds.Post();
    EXPECT_EQ(ds.afakulcsra->AsString(), "tam");
    termekkarbantartas_rec out;
    // Zeroed so that a member which readRecord does not fill shows as 0 or an empty text and
    // cannot match by chance.
    std::memset(&out, 0, sizeof out);
    ASSERT_TRUE(ds.readRecord(&out, 0));
    EXPECT_EQ(out.cikkcsoport, 40);
    EXPECT_STREQ(out.afakulcsrol, "27");
    EXPECT_STREQ(out.cikkszamig, "Z");
}

}  // namespace
