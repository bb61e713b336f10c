/*
 * Turns invoice pad keys into text and back: a single key as kind:code, and a set of keys as
 * bracketed pairs collected from dataset rows. Both parsers convert the whole text before they
 * store a key, so bad input leaves the old keys or rows in place. The set's text grows over
 * successive builds, while parsing refills the dataset and leaves that text alone.
 */
#include "tervix/db/datasets/szamla/szamlatombvalasztas.h"

#include <utility>
#include <vector>

#include "platform/sys/classes.h"
#include "platform/sys/format.h"
#include "platform/vcl/dbclient.h"

SzamlatombTartomany& SzamlatombTartomany::parse(const AnsiString& text) {
    separator = ':';
    wideSeparator = L':';
    int p = text.Pos(":");
    // Pos counts from 1 and gives 0 without a colon, so the first test covers both a missing and a
    // leading one.
    if (p <= 1 || p >= text.Length()) return *this;
    int a = StrToInt(text.SubString(1, p - 1));
    int b = StrToInt(text.SubString(p + 1, text.Length() - p));
    first = a;
    second = b;
    return *this;
}

AnsiString SzamlatombTartomany::toText() const { return IntToStr(first) + ":" + IntToStr(second); }

SzamlatombValasztasString::SzamlatombValasztasString(TField* first, TField* second)
    : first_(first), second_(second), dataSet_(second ? dynamic_cast<TClientDataSet*>(second->DataSet()) : nullptr) {}

SzamlatombValasztasString& SzamlatombValasztasString::build(TClientDataSet* ds) {
    if (!ds) ds = dataSet_;
    if (!ds) return *this;
    ds->DisableControls();
    try {
        for (ds->First(); !ds->Eof(); ds->Next()) {
            if (firstItem_) firstItem_ = false;
            else text_ += ",";
            text_ += "[" + IntToStr(first_->AsInteger()) + ":" + IntToStr(second_->AsInteger()) + "]";
        }
    } catch (...) {
        ds->EnableControls();
        throw;
    }
    ds->EnableControls();
    return *this;
}

SzamlatombValasztasString& SzamlatombValasztasString::parse(const AnsiString& selection) {
    TStringList items;
    items.SetCommaText(selection);
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < items.Count(); ++i) {
        const AnsiString& s = items[i];
        // For "[12:345]" p is 4 and the length 8: two characters from position 2 give 12, three
        // from position 5 give 345.
        int p = s.Pos(":");
        if (p == 0) throw EConvertError("'" + s + "' is not a valid integer value");
        // the characters between "[" and ":", and between ":" and "]"
        pairs.emplace_back(StrToInt(s.SubString(2, p - 2)), StrToInt(s.SubString(p + 1, s.Length() - p - 1)));
    }
    // Without a client dataset the string has still been checked, but nothing is stored.
    if (!dataSet_) return *this;
    dataSet_->EmptyDataSet();
    for (const auto& [a, b] : pairs) {
        dataSet_->Append();
        try {
            first_->SetAsInteger(a);
            second_->SetAsInteger(b);
            dataSet_->Post();
        } catch (...) {
            dataSet_->Cancel();
            throw;
        }
    }
    return *this;
}
