// The choice of invoice pads as text: one pad key as "kind:code" (SzamlatombTartomany) and a
// set of pads as the selection string "[1:5],[2:17]" over two integer fields of a dataset
// (SzamlatombValasztasString), which the list screens put into their list parameters and the
// invoice services turn back into a dataset of pads.
#pragma once
#include <cstdint>

#include "platform/sys/ansistring.h"

class TField;
class TClientDataSet;

class SzamlatombTartomany {
public:
    SzamlatombTartomany(int32_t first = 0, int32_t second = 0) : first(first), second(second) {}
    // A text with a ":" that is neither its first nor its last character sets both values from
    // the integers before and after the first ":"; any other text changes nothing. A part that
    // is no integer raises EConvertError and changes nothing.
    SzamlatombTartomany& parse(const AnsiString& text);
    // "first:second" in decimal.
    AnsiString toText() const;

    int32_t first;
    int32_t second;
    wchar_t wideSeparator = L':';
    char separator = ':';
};

class SzamlatombValasztasString {
public:
    // The fields are the dataset's (not owned); the dataset is the client dataset that owns the
    // second field, or none.
    SzamlatombValasztasString(TField* first, TField* second);

    // Appends "[first:second]" for every row of the dataset (its own when none is given) in its
    // current order, joined by ","; the dataset is left past its last row. A second build
    // appends to the text.
    SzamlatombValasztasString& build(TClientDataSet* dataSet = nullptr);
    // Refills the own dataset from a selection string: items separated by commas or blanks,
    // each "[first:second]". The whole string is checked first: an item that does not hold two
    // integers raises EConvertError and the dataset keeps the rows it had.
    SzamlatombValasztasString& parse(const AnsiString& selection);

    const AnsiString& text() const { return text_; }
    TClientDataSet* dataSet() const { return dataSet_; }

private:
    bool firstItem_ = true;
    AnsiString text_;
    TField* first_;
    TField* second_;
    TClientDataSet* dataSet_;
    int bracketMode_ = 1;
};
