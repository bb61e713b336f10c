// The invoice record classes as the invoice lists navigate them.
#include <cstddef>

#include "szlalst_fixture.h"
#include "tervix/lists/szlalst/szlarecords.h"

namespace szlalst {
namespace {

using listtest::WithDb;

// The braces zero the remaining fields; only the first day of validity and the three rates are
// filled in.
afatorzs_rec Vat(int32_t date, double a, double b, double c) {
    afatorzs_rec r{};
    r.ervenyes = date;
    r.afa1 = a, r.afa2 = b, r.afa3 = c;
    return r;
}

// A record is valid from its own date until the next one begins. 20090315 has no record, so the
// lookup steps back to 20060901. Before the first record there is nothing to step back to, and the
// result is status 2 with the date still 0.
TEST(InvoiceRecords, VatTableRecordValidOnADate) {
    ListCompany c;
    c.VatTable({Vat(20060901, 20, 15, 5), Vat(20090701, 25, 18, 5), Vat(20120101, 27, 18, 5)});
    struct Case {
        long date;
        int status;
        int32_t valid;
    };
    const Case cases[] = {
        {20060831, 2, 0},         // before every record
        {20060901, 0, 20060901},  // on a validity date
        {20090315, 0, 20060901},  // between two: the earlier one, by stepping back
        {20090701, 0, 20090701},
        {20261231, 0, 20120101},  // after the last
    };
    WithDb<ListDb::System>(c.data.root + "biltosys/biltosys", [&](StoreDb&) {
        for (const Case& k : cases) {
            // A new object for each date, so that a record read for the case before can't pass for
            // the result of this one.
            AFATORZS v;
            EXPECT_EQ(FindAfaTorzs(v, k.date), k.status) << k.date;
            EXPECT_EQ(v.rec.ervenyes, k.valid) << k.date;
        }
        // The plain find reports a date between two as not found, the previous key then holds
        // the record valid at it.
        AFATORZS v;
        // The key is handed over as raw bytes with their length, so the variable must have the
        // exact width of the key field. A long, eight bytes on some platforms, would not match.
        const int32_t date = 20090315;
        EXPECT_EQ(v.Find(KeyObj(dbrec::biltosys::K_AFATORZS_ERVENYES, &date, sizeof date)), 2);
        EXPECT_EQ(v[NavPrev], 0);
        EXPECT_EQ(v.rec.ervenyes, 20060901);
    });
}

TEST(InvoiceRecords, HeadersItemsAndPads) {
    ListCompany c;
    // A kind-1 pad with three decimals for quantities and the foreign-currency bit set. Pad 1/1,
    // which is looked up further down, is not added here and comes with the fixture.
    c.AddPad({1, 2, "Devizás", 3, 0, true});
    // Serial 1 has two items, serial 2 none and serial 3 one. Serial 1 also has the latest date,
    // so the order by fulfilment date differs from the order by serial.
    c.Put({{1, 1, 1, 20090310, {{1, 100, 27}, {2, 50, 5}}},
           {1, 1, 2, 20090305, {}},
           {1, 1, 3, 20090305, {{1, 10, 0}}}});
    WithDb<ListDb::Invoice>(c.InvoiceDb(), [&](StoreDb&) {
        // A header without items leaves the item object not found.
        SZAMLAFEJ h(KeyObj(dbrec::szamla::K_SZAMLAFEJ_AZON, nullptr));
        // The item object works through the set that ties items to their header, so after
        // FirstSZAMLATETEL its navigation stays within that header's items.
        SZAMLATETEL t(SetObj(dbrec::szamla::S_SZAMLAFEJSZAMLATETEL));
        // Kind, pad code and serial in the order of the key. An array of int32_t has no gaps, so
        // its bytes can be passed as the key directly.
        const int32_t second[3] = {1, 1, 2};
        ASSERT_EQ(h.Find(KeyObj(dbrec::szamla::K_SZAMLAFEJ_AZON, second, sizeof second)), 0);
        EXPECT_EQ(FirstSZAMLATETEL(h, t), 2);
        // The items of the first in line order, through the set.
        const int32_t first[3] = {1, 1, 1};
        ASSERT_EQ(h.Find(KeyObj(dbrec::szamla::K_SZAMLAFEJ_AZON, first, sizeof first)), 0);
        ASSERT_EQ(FirstSZAMLATETEL(h, t), 0);
        EXPECT_EQ(t.rec.tetelsorszam, 1);
        ASSERT_EQ(t[NavNext], 0);
        EXPECT_EQ(t.rec.tetelsorszam, 2);
        // Invoice 1 has only two items, so the step past the second must fail and not run on into
        // the item of invoice 3.
        EXPECT_NE(t[NavNext], 0);
        // The header key by fulfilment date orders serial 2 and 3 (5 March) before serial 1.
        SZAMLAFEJ byDate(KeyObj(dbrec::szamla::K_SZAMLAFEJ_TELJESITES, nullptr));
        std::vector<int32_t> order;
        for (int st = byDate[NavFirst]; st == 0; st = byDate[NavNext]) order.push_back(byDate.rec.tetelszam);
        EXPECT_EQ(order, (std::vector<int32_t>{2, 3, 1}));
        SZAMLATETEL byKey;
        EXPECT_EQ(FindSzamlaTetel(byKey, 1, 1, 3, 1), 0);
        EXPECT_EQ(static_cast<double>(byKey.rec.kialar), 10);
        EXPECT_EQ(FindSzamlaTetel(byKey, 1, 1, 3, 2), 2);
        // A kind-1 pad with the foreign-currency bit is a foreign-currency pad: letter "D".
        SZAMLAALLOMANY pad;
        ASSERT_EQ(FindSzamlaAllomany(pad, 1, 2), 0);
        EXPECT_TRUE(DevizasAllomany(pad.rec));
        EXPECT_EQ(SzamlaAllomanyBetu(pad.rec), 'D');
        EXPECT_EQ(static_cast<int>(pad.rec.mennytizedes), 3);
        ASSERT_EQ(FindSzamlaAllomany(pad, 1, 1), 0);
        EXPECT_EQ(SzamlaAllomanyBetu(pad.rec), 'N');
        // The kind is part of the key: code 1 exists under kind 1, yet kind 4 with code 1 is not
        // found.
        EXPECT_EQ(FindSzamlaAllomany(pad, 4, 1), 2);
    });
}

TEST(InvoiceRecords, PadLetters) {
    struct Case {
        int32_t kind;
        int16_t bits;
        char letter;
    };
    // The lowest bit makes the letter D whatever the kind, as with 8/1 and 2/3. The next bit alone
    // changes nothing: 1/2 stays N. A kind without a letter of its own, such as 16, gives a space.
    for (Case k : {Case{1, 0, 'N'}, Case{64, 0, 'N'}, Case{2, 0, 'K'}, Case{4, 0, 'D'}, Case{8, 0, 'S'},
                   Case{16, 0, ' '}, Case{8, 1, 'D'}, Case{2, 3, 'D'}, Case{1, 2, 'N'}}) {
        szamlaallomany_rec r{};
        r.allomanyjelleg = k.kind;
        r.azonnalnyomtat = k.bits;
        EXPECT_EQ(SzamlaAllomanyBetu(r), k.letter) << k.kind << "/" << k.bits;
    }
}

// The offsets and widths the invoice lists read, against the record structs the program stores.
TEST(InvoiceRecords, FieldOffsetsTheListsRead) {
    struct Field {
        const char* name;
        size_t offset, expected, width, expectedWidth;
    };
// Takes name, offset and width from one mention of the field, so they can't drift apart. The macro
// is undefined right after the table, as a one-letter name would otherwise replace every later F.
#define F(rec, field, off, w) Field{#rec "." #field, offsetof(rec, field), off, sizeof(rec::field), w}
    // The records are stored without padding. In afatorzs_rec the date takes bytes 24 to 27 and
    // the first rate starts at 28; with natural alignment an eight-byte double would usually move
    // to 32. The last rate ends at 44 + 8 = 52, the size expected below.
    const Field fields[] = {
        F(afatorzs_rec, ervenyes, 24, 4), F(afatorzs_rec, afa1, 28, 8), F(afatorzs_rec, afa2, 36, 8),
        F(afatorzs_rec, afa3, 44, 8),
        F(szamlaallomany_rec, allomanyjelleg, 24, 4), F(szamlaallomany_rec, allomanykod, 28, 4),
        F(szamlaallomany_rec, nev, 32, 26), F(szamlaallomany_rec, vevokod, 79, 4),
        F(szamlaallomany_rec, mennytizedes, 95, 2), F(szamlaallomany_rec, azonnalnyomtat, 97, 2),
        F(szamlaallomany_rec, kerekertek, 101, 2),
        F(szamlafej_rec, allomanyjelleg, 24, 4), F(szamlafej_rec, allomanykod, 28, 4),
        F(szamlafej_rec, tetelszam, 32, 4), F(szamlafej_rec, szamlaszam, 36, 17), F(szamlafej_rec, vevokod, 53, 7),
        F(szamlafej_rec, vevonev, 60, 31), F(szamlafej_rec, fizmodkod, 220, 4), F(szamlafej_rec, teljesites, 224, 4),
        F(szamlafej_rec, mnbkod, 236, 5), F(szamlafej_rec, arfolyam, 241, 8), F(szamlafej_rec, ertek, 249, 8),
        F(szamlafej_rec, partnerkod, 265, 7), F(szamlafej_rec, nyomtatva, 303, 2),
        F(szamlafej_rec, nyomtatasmodkod, 305, 4), F(szamlafej_rec, stornosorszam, 311, 4),
        F(szamlafej_rec, ismtetelszam, 344, 4),
        F(szamlatetel_rec, allomanyjelleg, 0, 4), F(szamlatetel_rec, megnevezes, 40, 31),
        F(szamlatetel_rec, mennyiseg, 71, 8), F(szamlatetel_rec, egysegnev, 79, 7),
        F(szamlatetel_rec, afakulcs, 86, 8), F(szamlatetel_rec, kialar, 141, 8),
        F(bizadatbazis_rec, bizjellegkod, 24, 4), F(bizadatbazis_rec, bizadatbaziskod, 28, 4),
        F(bizadatbazis_rec, kerekitett, 97, 2),
    };
#undef F
    // These are non-fatal checks, so one field of a changed width reports each listed field that
    // moved behind it.
    for (const Field& f : fields) {
        EXPECT_EQ(f.offset, f.expected) << f.name;
        EXPECT_EQ(f.width, f.expectedWidth) << f.name;
    }
    struct Size {
        const char* name;
        size_t size, expected;
    };
    // The total size catches a change behind the last field listed above. In szamlatetel_rec that
    // field ends at 149, while the record has 165 bytes.
    for (Size s : {Size{"afatorzs_rec", sizeof(afatorzs_rec), 52}, Size{"szamlaallomany_rec", sizeof(szamlaallomany_rec), 111},
                   Size{"szamlafej_rec", sizeof(szamlafej_rec), 360}, Size{"szamlatetel_rec", sizeof(szamlatetel_rec), 165},
                   Size{"bizadatbazis_rec", sizeof(bizadatbazis_rec), 99},
                   Size{"szamladevadat_rec", sizeof(szamladevadat_rec), 390}})
        EXPECT_EQ(s.size, s.expected) << s.name;
}

}  // namespace
}  // namespace szlalst
