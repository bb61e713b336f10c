/*
 * Translates between a VAT rate and its key text, on dataset fields or on plain values, and sets
 * up the fields and starting order of the three VAT datasets. From rate to text, only rates of 0
 * or below are searched in the key list, by ertek; positive rates are simply printed as whole
 * numbers. From text to rate, the key list is searched by kod first, and a text it does not hold
 * is read as a number. Searches by Locate and FindKey move the list's current row, so callers must
 * not rely on its position afterwards.
 */
#include "tervix/db/datasets/szamla/afakulcscds.h"

#include <cmath>
#include <cstdlib>

#include "platform/sys/format.h"
#include "platform/sys/literal.h"
#include "platform/sys/rounding.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "platform/sys/fieldcodes.h"

AnsiString WholeRateText(double rate) {
    // Infinity and NaN have no integer value to cast to, so they print as 0. A rate of 12.6 prints
    // as "13".
    if (!std::isfinite(rate)) return "0";
    return IntToStr(static_cast<int64_t>(sys::RoundMoney(rate, 0)));
}

double RateOfText(const AnsiString& text) {
    const char* s = text.c_str();
    char* end = nullptr;
    double v = std::strtod(s, &end);
    // strtod leaves end at the start when it finds no number, as with "aam". It also accepts words
    // such as "inf" and "nan", which the second test turns into 0.
    if (end == s || !std::isfinite(v)) return 0;
    return v;
}

namespace {

// The key search value of a rate of 0 or below: the rate * 100 cut toward zero.
int specialKeyOf(double rate) { return static_cast<int>(std::trunc(rate * 100)); }

// The rate a found key row stands for.
double rateOfRow(const TAfakulcsCDS* list) {
    // A special key with ertek -300 gives -3, which specialKeyOf turns back into -300, so the rate
    // survives the trip both ways. Ordinary rows take the rate from kulcs, which can hold
    // decimals.
    int e = list->ertek->AsInteger();
    return e >= 0 ? list->kulcs->AsFloat() : static_cast<double>(e / 100);
}

void setText(TField* f, const AnsiString& text) {
    // Callers may leave out the print field, so a null field is skipped here and in clear.
    if (f) f->SetAsString(text);
}

void clear(TField* f) {
    if (f) f->Clear();
}

// A missing identity field makes this false, so a caller without them has only the rate and amount
// test to mark a row as empty.
bool bothEmpty(TField* a, TField* b) { return a && b && a->AsString().IsEmpty() && b->AsString().IsEmpty(); }

}  // namespace

// ---- TAfakulcsCDS ----

TAfakulcsCDS::TAfakulcsCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = afakulcs_rec;
    auto* d = &descriptors_;
    id = DefineIntegerField(this, d, "id", offsetof(R, id), "ID");
    kod = DefineStringField(this, d, "kod", sizeof(R::kod), offsetof(R, kod), "Kód"_a);
    afaprint = DefineStringField(this, d, "afaprint", sizeof(R::afaprint), offsetof(R, afaprint), "Kód"_a);
    nev = DefineStringField(this, d, "nev", sizeof(R::nev), offsetof(R, nev), "Név"_a);
    ertek = DefineIntegerField(this, d, "ertek", offsetof(R, ertek), "Érték"_a);
    kulcs = DefineFloatField(this, d, "kulcs", offsetof(R, kulcs), "Kulcs");
    NewIndexDef("id", "id", true, true, false, this);
    // This is only the starting order: afaText switches to ertek or kod for its searches.
    SetIndexName("id");
}

void TAfakulcsCDS::syncAfaFields(TField* percentage, TField* key, TField* print, TField* identity1,
                                 TField* identity2, TField* amount, int mode) {
    // The percentage and key fields must exist; print, the identity fields and amount may be null.
    // The rate is read once, before either direction changes anything.
    double rate = percentage->AsFloat();
    if (mode == 2 || mode == 3) {
        // Emptiness is tested before the search because a rate of 0 can also be a listed key. Rate
        // 0 with amount 0 is cleared, while rate 0 with amount 500 goes on to look for ertek 0.
        // Without an amount field a zero rate is never taken as empty.
        if (bothEmpty(identity1, identity2) ||
            (amount && std::fabs(rate) < 0.01 && std::fabs(amount->AsFloat()) < 0.0001)) {
            key->Clear();
            clear(print);
            return;
        }
        // Rate -3 looks for ertek -300 and, on the row "aam", writes key "aam" and print "AAM". If
        // no row matches, the rate is printed as a number below.
        if (rate <= 0 && Locate("ertek", Variant(specialKeyOf(rate)))) {
            key->SetAsString(kod->AsString());
            setText(print, afaprint->AsString());
            return;
        }
        key->SetAsString(WholeRateText(rate));
        setText(print, WholeRateText(rate) + "%");
        return;
    }
    // In this direction the key is the input and stays as it is; the percentage is cleared
    // instead. The rate tested is the one the row held before the key is translated.
    if (bothEmpty(identity1, identity2) ||
        (amount && std::fabs(rate) < 0.0001 && std::fabs(amount->AsFloat()) < 0.0001)) {
        percentage->Clear();
        clear(print);
        return;
    }
    AnsiString text = key->AsString();
    // An empty key skips the search and ends up below as rate 0 with print "0%".
    if (!text.IsEmpty() && Locate("kod", Variant(text))) {
        percentage->SetAsFloat(rateOfRow(this));
        setText(print, afaprint->AsString());
        return;
    }
    // A key that is not listed counts as a typed number: "12.6x" sets the percentage to 12.6 and
    // prints "13%".
    double read = RateOfText(text);
    percentage->SetAsFloat(read);
    setText(print, WholeRateText(read) + "%");
}

void TAfakulcsCDS::afaText(int mode, TAfakulcsCDS* list, double& rate, char* text, size_t size, bool restore) {
    if (!list || !text || size == 0) return;
    // The name must be taken before the order changes, because a client dataset drops its
    // IndexName when IndexFieldNames is set.
    AnsiString indexName = list->IndexName();
    if (mode == 2 || mode == 3) {
        // FindKey searches the fields of the current order, so ertek must be in force here and kod
        // in the other branch. Comparing first avoids setting an order that is already there.
        if (list->IndexFieldNames() != "ertek") list->SetIndexFieldNames("ertek");
        if (std::fabs(rate) < 0.01) text[0] = 0;
        else if (rate <= 0 && list->FindKey({Variant(specialKeyOf(rate))}))
            StrCopyBounded(text, list->kod->AsString().c_str(), size);
        else
            StrCopyBounded(text, WholeRateText(rate).c_str(), size);
    } else {
        if (list->IndexFieldNames() != "kod") list->SetIndexFieldNames("kod");
        // The text is read up to its NUL: an empty one gives 0, a listed "aam" with ertek -300
        // gives -3, and an unlisted "12" gives 12.
        if (!text[0]) rate = 0;
        else if (list->FindKey({Variant(AnsiString(text))})) rate = rateOfRow(list);
        else rate = RateOfText(text);
    }
    if (restore) list->SetIndexName(indexName);
}

void TAfakulcsCDS::lookupAfaText(TAfakulcsCDS*& list, double rate, char* text, size_t size) {
    if (!list || !text || size == 0) return;
    if (std::fabs(rate) <= 0.01) {
        text[0] = 0;
        return;
    }
    if (rate <= 0) {
        // Lookup returns the kod value without needing an order by ertek. A rate with no row comes
        // back null or empty and is then printed as a number, so -3 becomes "-3".
        Variant found = list->Lookup("ertek", Variant(specialKeyOf(rate)), "kod");
        StrCopyBounded(text, (found.IsNull() || found.IsEmpty() ? WholeRateText(rate) : found.AsString()).c_str(), size);
        return;
    }
    StrCopyBounded(text, WholeRateText(rate).c_str(), size);
}

// ---- TDBWAfaosszesitesCDS ----

TDBWAfaosszesitesCDS::TDBWAfaosszesitesCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = afaosszesites_rec;
    auto* d = &descriptors_;
    nev = DefineStringField(this, d, "nev", sizeof(R::nev), offsetof(R, nev), "Név"_a);
    afakulcs = DefineFloatField(this, d, "afakulcs", offsetof(R, afakulcs), "Áfakulcs"_a);
    afakod = DefineStringField(this, d, "afakod", sizeof(R::afakod), offsetof(R, afakod), "Áfakód"_a);
    netto = DefineFloatField(this, d, "netto", offsetof(R, netto), "Nettó"_a);
    afa = DefineFloatField(this, d, "afa", offsetof(R, afa), "ÁFA"_a);
    brutto = DefineFloatField(this, d, "brutto", offsetof(R, brutto), "Bruttó"_a);
    osszeg = DefineFloatField(this, d, "osszeg", offsetof(R, osszeg), "Összeg"_a);
    // The summary is ordered by the key text, not by the numeric rate in afakulcs.
    NewIndexDef("afakod", "afakod", true, true, false, this);
    SetIndexName("afakod");
}

// ---- TErvenyesAfakulcsCDS ----

TErvenyesAfakulcsCDS::TErvenyesAfakulcsCDS(TComponent* owner, int recordType) : TStructCDS(owner, recordType) {
    using R = ervenyesafakulcs_rec;
    auto* d = &descriptors_;
    ervenyes = DefineDateField(this, d, "ervenyes", offsetof(R, ervenyes), "Érvényes"_a);
    afa1 = DefineFloatField(this, d, "afa1", offsetof(R, afa1), "ÁFA1"_a);
    afa2 = DefineFloatField(this, d, "afa2", offsetof(R, afa2), "ÁFA2"_a);
    afa3 = DefineFloatField(this, d, "afa3", offsetof(R, afa3), "ÁFA3"_a);
    afa4 = DefineFloatField(this, d, "afa4", offsetof(R, afa4), "ÁFA4"_a);
    afa5 = DefineFloatField(this, d, "afa5", offsetof(R, afa5), "ÁFA5"_a);
    NewIndexDef("ervenyes", "ervenyes", true, true, false, this);
    SetIndexName("ervenyes");
}
