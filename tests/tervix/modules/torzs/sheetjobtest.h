// Helpers of the sheet job tests: a log that records its entries, the settings and selected
// columns of a job, and the file's bytes.
#pragma once
#include <string>
#include <vector>

#include "platform/sys/files.h"
#include "platform/vcl/db.h"
#include "tervix/forms/expimpframe.h"
#include "tervix/forms/expimplog.h"

class SheetLog : public ExpImpLog {
public:
    std::vector<std::string> lines;
    void logLine(const AnsiString& t) override { lines.push_back(t.str()); }
    void logFailure(const AnsiString& t) override { lines.push_back("failure " + t.str()); }
    void logSuccess(const AnsiString& t) override { lines.push_back("success " + t.str()); }
    void logSeparator() override {}
};

// The job's settings row, and its selected columns by name (none: the whole default layout); a
// name the job does not carry becomes a text column.
inline void SetSheetJob(ExpImpBase& job, const std::string& file, int kind, int cp, int dates, int numbers, bool header,
                        const std::vector<std::string>& columns) {
    TExpImpFileCDS* s = job.Settings();
    if (s->IsEmpty()) s->Append();
    else s->Edit();
    s->FieldByName("file")->SetAsString(AnsiString(file));
    s->FieldByName("tipus")->SetAsInteger(kind);
    s->FieldByName("kodlap")->SetAsInteger(cp);
    s->FieldByName("datumforma")->SetAsInteger(dates);
    s->FieldByName("szamforma")->SetAsInteger(numbers);
    s->FieldByName("fejlec")->SetAsBoolean(header);
    s->FieldByName("defcols")->SetAsBoolean(columns.empty());
    s->Post();
    TSheetColumnCDS available(nullptr);
    job.FillAvailableColumns(&available, true);
    TSheetColumnCDS* list = job.Columns();
    list->EmptyDataSet();
    int k = 0;
    for (const std::string& name : columns) {
        int type = ftString;
        for (available.First(); !available.Eof(); available.Next())
            if (available.FieldByName("nev")->AsString().str() == name) type = available.FieldByName("tipus")->AsInteger();
        list->Append();
        list->FieldByName("pozicio")->SetAsInteger(++k);
        list->FieldByName("nev")->SetAsString(AnsiString(name));
        list->FieldByName("tipus")->SetAsInteger(type);
        list->Post();
    }
}

inline std::string FileBytes(const std::string& file) {
    std::string bytes;
    sys::ReadFileBytes(AnsiString(file), bytes);
    return bytes;
}
