/*
 * Checks how Variant values convert and compare, and how dataset fields format, parse and store
 * them. The field tests share a fixture whose dataset is left in an appended, unposted row, so
 * values can be assigned directly. Expected texts use a decimal comma, dates written year first
 * and a no-break space between thousands. The last test posts rows to compare a currency field
 * with a BCD field.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/sys/codepage.h"
#include "platform/sys/datetime.h"
#include "platform/sys/exceptions.h"
#include "platform/sys/variant.h"
#include "platform/vcl/dbclient.h"

TEST(Variant, ConversionsFollowTheClassLibrary) {
    struct Case { Variant v; const char* text; double number; bool boolean; };
    // Each row gives a value with its text, number and truth value. True counts as -1, currency is
    // rounded to four decimals (1.23456 gives 1.2346), and " 7 " keeps its spaces as text but
    // still reads as 7.
    const Case cases[] = {
        {Variant(), "", 0, false},
        {Variant(true), "True", -1, true},
        {Variant(false), "False", 0, false},
        {Variant(42), "42", 42, true},
        {Variant(static_cast<long long>(1) << 40), "1099511627776", 1099511627776.0, true},
        {Variant(2.5), "2,5", 2.5, true},
        {Variant::FromCurrency(1.23456), "1,2346", 1.2346, true},
        {Variant("3,25"), "3,25", 3.25, true},
        {Variant(" 7 "), " 7 ", 7, true},
        {Variant(EncodeDate(2026, 12, 16)), "2026.12.16", static_cast<double>(EncodeDate(2026, 12, 16)), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.v.AsString(), c.text) << c.text;
        EXPECT_DOUBLE_EQ(c.v.AsDouble(), c.number) << c.text;
        EXPECT_EQ(c.v.AsBoolean(), c.boolean) << c.text;
    }
    EXPECT_EQ(Variant(2.5).AsInteger(), 2);  // half to even
    EXPECT_EQ(Variant(3.5).AsInteger(), 4);
    EXPECT_EQ(Variant(true).AsInteger(), -1);
    EXPECT_EQ(Variant("True").AsBoolean(), true);
    // VarToStr turns Null into an empty text, where AsString on the same value raises.
    EXPECT_EQ(VarToStr(Variant::Null()), "");
}

// Null and Unassigned differ: an unassigned variant converts to "" and 0, while Null refuses every
// conversion tried here.
TEST(Variant, NullAndBadTextRaise) {
    Variant n = Variant::Null();
    EXPECT_TRUE(VarIsNull(n));
    EXPECT_FALSE(VarIsEmpty(n));
    EXPECT_TRUE(VarIsEmpty(Unassigned()));
    EXPECT_THROW(n.AsString(), EVariantError);
    EXPECT_THROW(n.AsInteger(), EVariantError);
    EXPECT_THROW(n.AsDouble(), EVariantError);
    EXPECT_THROW(n.AsBoolean(), EVariantError);
    EXPECT_THROW(Variant("abc").AsInteger(), EVariantError);
    EXPECT_THROW(Variant("1,5x").AsDouble(), EVariantError);
    // The value is above 2147483647, the largest 32-bit integer, so it raises instead of being cut
    // off.
    EXPECT_THROW(Variant(5000000000LL).AsInteger(), EVariantError);
    EXPECT_THROW(VarArrayOf({1, 2})[2], EVariantError);
}

TEST(Variant, Equality) {
    EXPECT_TRUE(Variant::Null() == Variant::Null());
    EXPECT_FALSE(Variant::Null() == Variant(0));
    EXPECT_FALSE(Variant() == Variant(0));
    EXPECT_TRUE(Variant(3) == Variant(3.0));
    EXPECT_TRUE(Variant("3") == Variant(3));
    // A text that is no number makes the comparison false; it does not raise as AsInteger would.
    EXPECT_FALSE(Variant("abc") == Variant(3));
    EXPECT_TRUE(VarArrayOf({1, "a"}) == VarArrayOf({1, "a"}));
    EXPECT_FALSE(VarArrayOf({1, "a"}) == VarArrayOf({1, "b"}));
}

namespace {
// A dataset with one field of each tested kind. ds is declared first because the field
// initializers take its address.
struct FieldFixture : ::testing::Test {
    TClientDataSet ds{nullptr};
    TIntegerField* db = new TIntegerField(&ds);
    TFloatField* ar = new TFloatField(&ds);
    TDateTimeField* kelt = new TDateTimeField(&ds);
    TDateField* nap = new TDateField(&ds);
    TBooleanField* aktiv = new TBooleanField(&ds);
    TSmallintField* kis = new TSmallintField(&ds);
    TStringField* nev = new TStringField(&ds);
    void SetUp() override {
        TField* all[] = {db, ar, kelt, nap, aktiv, kis, nev};
        const char* names[] = {"db", "ar", "kelt", "nap", "aktiv", "kis", "nev"};
        for (int i = 0; i < 7; ++i) {
            all[i]->FieldName = names[i];
            all[i]->SetDataSet(&ds);
        }
        // The size has to be known before CreateDataSet builds the dataset from its fields.
        nev->Size = 6;
        ds.CreateDataSet();
        // Fields accept values only while a row is being inserted or edited.
        ds.Append();
    }
};
}  // namespace

TEST_F(FieldFixture, DisplayAndEditFormats) {
    db->SetAsInteger(1234567);
    ar->SetAsFloat(-1234.5);
    EXPECT_EQ(db->DisplayText(), "1234567");
    EXPECT_EQ(ar->DisplayText(), "-1234,5");
    db->DisplayFormat = "#,##0";
    // The sections serve positive, negative and zero values, and the comma turns on grouping. So
    // -1234.5 takes the second and shows as -1 234,50, while 0 takes "#", which shows no digit.
    ar->DisplayFormat = "0.00,;-0.00,;#";
    // The literal is split because a hex escape would otherwise take the digits after \xA0 as part
    // of itself.
    EXPECT_EQ(db->DisplayText(), "1\xA0" "234\xA0" "567");
    EXPECT_EQ(db->Text(), "1\xA0" "234\xA0" "567");  // no EditFormat: the display format
    db->EditFormat = "0";
    EXPECT_EQ(db->Text(), "1234567");
    EXPECT_EQ(ar->DisplayText(), "-1\xA0" "234,50");
    ar->SetAsFloat(0);
    EXPECT_EQ(ar->DisplayText(), "");
    EXPECT_EQ(db->AsString(), "1234567");  // AsString ignores the formats

    ar->Currency = true;
    ar->DisplayFormat = "";
    ar->SetAsFloat(1500);
    // With no format set, Currency gives two decimals and no grouping.
    EXPECT_EQ(ar->Text(), "1500,00");

    kelt->SetAsDateTime(EncodeDate(2026, 3, 5) + EncodeTime(14, 7, 0, 0));
    nap->SetAsDateTime(EncodeDate(2026, 3, 5) + EncodeTime(14, 7, 0, 0));
    EXPECT_EQ(nap->AsString(), "2026.03.05");  // a date field keeps the date only
    EXPECT_DOUBLE_EQ(nap->AsFloat(), static_cast<double>(EncodeDate(2026, 3, 5)));
    kelt->DisplayFormat = "yyyy.mm.dd hh:nn";
    EXPECT_EQ(kelt->DisplayText(), "2026.03.05 14:07");

    aktiv->SetAsBoolean(true);
    EXPECT_EQ(aktiv->DisplayText(), "True");
    aktiv->DisplayValues = "Igen;Nem";
    EXPECT_EQ(aktiv->DisplayText(), "Igen");
    // Typed text is matched against DisplayValues without regard to case. The part before the
    // semicolon means true and the part after it false, so "nem" stores false, which is a value
    // and not null.
    aktiv->SetText("nem");
    EXPECT_FALSE(aktiv->AsBoolean());
    EXPECT_FALSE(aktiv->IsNull());
}

TEST_F(FieldFixture, TextEntryAndRanges) {
    ar->SetText("12,75");
    EXPECT_DOUBLE_EQ(ar->AsFloat(), 12.75);
    ar->SetText("");
    EXPECT_TRUE(ar->IsNull());
    EXPECT_EQ(ar->AsFloat(), 0);  // a missing value reads as 0
    EXPECT_THROW(ar->SetText("12.75.1"), EDatabaseError);
    nap->SetText("2024.02.29");
    EXPECT_EQ(nap->AsDateTime(), EncodeDate(2024, 2, 29));
    // 2023 is not a leap year, so this day does not exist, unlike the one in 2024 above.
    EXPECT_THROW(nap->SetText("2023.02.29"), EConvertError);
    // A smallint ends at 32767, so 40000 is refused, while -32768 is its lowest value and fits.
    EXPECT_THROW(kis->SetAsInteger(40000), EDatabaseError);
    kis->SetAsInteger(-32768);
    EXPECT_EQ(kis->AsInteger(), -32768);

    nev->SetAsString("");
    EXPECT_TRUE(nev->IsNull());  // an empty text is stored as no value
    nev->SetAsString("ŐŰőű"_a);
    EXPECT_EQ(nev->AsString(), "ŐŰőű"_a);

    std::vector<AnsiString> seen;
    // DisplayText calls the handler with display true and Text with false. The handler reads
    // AsString, which does not go through it again.
    nev->OnGetText = [&](TField* f, AnsiString& text, bool display) { text = display ? "[" + f->AsString() + "]" : f->AsString(); };
    // With a handler set, SetText leaves the storing to it. "abc" is stored as "ABC", and the
    // SetAsString inside does not call the handler again, so it is seen once.
    nev->OnSetText = [&](TField* f, const AnsiString& text) { seen.push_back(text); f->SetAsString(text.UpperCase()); };
    nev->SetText("abc");
    EXPECT_EQ(nev->DisplayText(), "[ABC]");
    EXPECT_EQ(nev->Text(), "ABC");
    EXPECT_EQ(seen.size(), 1u);
}

// A text that does not convert: dates and times raise the conversion's own error, numbers and
// booleans the dataset's.
TEST_F(FieldFixture, BadTextRaisesTheErrorOfItsKind) {
    struct {
        TField* field;
        const char* text;
        bool conversion;  // EConvertError, else EDatabaseError
    } cases[] = {
        {nap, "2023.02.29", true}, {nap, "tegnap", true}, {kelt, "2024.13.01 10:00", true},
        {db, "12a", false},        {ar, "1,2,3", false},  {aktiv, "talán", false},
    };
    for (const auto& c : cases) {
        const AnsiString text(sys::FromUtf8(c.text));
        // Both ways of entering text, SetText and SetAsString, must raise the same kind of error.
        for (int how = 0; how < 2; ++how) {
            bool convertError = false, databaseError = false;
            try {
                if (how == 0) c.field->SetText(text);
                else c.field->SetAsString(text);
            } catch (const EConvertError&) {
                convertError = true;
            } catch (const EDatabaseError&) {
                databaseError = true;
            }
            // If nothing is raised both flags stay false, and one of the two checks fails.
            EXPECT_EQ(convertError, c.conversion) << c.text << " " << how;
            EXPECT_EQ(databaseError, !c.conversion) << c.text << " " << how;
        }
    }
}

// The currency field is a float field shown as money: it keeps its double. Only the BCD field
// holds four decimals.
TEST(CurrencyField, KeepsItsDoubleWhereTheBcdFieldRounds) {
    TClientDataSet ds(nullptr);
    ds.FieldDefs()->Add("ar", ftCurrency);
    ds.FieldDefs()->Add("bcd", ftBCD);
    ds.CreateDataSet();
    // Each value has more than four decimals, so the BCD field must change it: 1.23456789 becomes
    // 1.2346 and 1234567.000049 becomes 1234567.
    const double values[] = {1.23456789, -0.00004, 1234567.000049, 0.1 + 0.2};
    for (double v : values) {
        ds.Append();
        ds.FieldByName("ar")->SetAsFloat(v);
        ds.FieldByName("bcd")->SetAsFloat(v);
        ds.Post();
        // An exact comparison on purpose, since the currency field must return the very same
        // double.
        EXPECT_EQ(ds.FieldByName("ar")->AsFloat(), v) << v;
        EXPECT_EQ(ds.FieldByName("ar")->Value().Type(), varDouble) << v;
        EXPECT_DOUBLE_EQ(ds.FieldByName("bcd")->AsFloat(), std::round(v * 10000.0) / 10000.0) << v;
        EXPECT_EQ(ds.FieldByName("bcd")->Value().Type(), varCurrency) << v;
    }
    // The last posted row is still current, and its 0.1 + 0.2 shows as 0,30 although the full
    // double is stored.
    EXPECT_EQ(ds.FieldByName("ar")->Text(), "0,30");  // shown with the money decimals
}
