// Printing invoices: the module's hand-over writer of "dbwprint.ini" (SzlalstParams), its list
// connector factory, and the print procedure SzamlaPrinter, which refuses an invoice while an
// earlier one of its pad is unprinted, hands the job over, books the stock and marks the invoices
// printed in one run of the invoicing operations, has the list engine print list 601, makes the
// PDF copy of a first print, routes e-invoices and keeps the last print settings.
#pragma once
#include <functional>
#include <memory>

#include "platform/sys/ansistring.h"
#include "tervix/db/datasets/szamla/szlalstcds.h"
#include "tervix/services/dbwprintparams.h"

class DBWListConnector;
class QzGuiModule;
class TMemIniFile;
class SzamlaGuiModule;
class TDataSet;
class TDBWSzamlaallomanyCDS;
class TSzamlaDMod;
class TWinControl;
struct SzamlaNyomtatasFuncParams;

// The invoice module's hand-over writer: "dbwprint.ini" of the folder with module number 6.
class SzlalstParams : public DBWPrintParams {
public:
    explicit SzlalstParams(const AnsiString& folder) : DBWPrintParams(folder, 6) {}
};

// The folder of the hand-over file, which is also the list folder of the module's connectors.
// The detail of the refusal to print past an unprinted invoice: the first unprinted invoice
// of the pad after the last printed serial, by its number and the user who saved it (empty
// when it cannot be read).
AnsiString UnprintedInvoiceDetail(TSzamlaDMod* dmod, int jelleg, int kod, int32_t lastPrinted);
// The code of the program user of the short name; 0 when it cannot be read.
int32_t UserCode(TSzamlaDMod* dmod, const AnsiString& rovidnev);

AnsiString SzamlaHandOverFolder();
// The job section: the logged-in user's name, "DBWLIST" when there is none.
AnsiString SzamlaJobSection(const QzGuiModule* module);
// The writer's section, company and invoice database for the data module's company.
void SetSzamlaJobSection(SzlalstParams& params, const QzGuiModule* module, const TSzamlaDMod* dmod);

// The invoice print keys of the row (list 601) into the writer's section, then the file; false
// when it could not be written.
bool WriteInvoicePrintJob(SzlalstParams& params, TDBWSzamlanyomtatasParamCDS* row);

// A new invoice list connector attached to the control's widget (none: no preview panel), with
// the hand-over folder as its list folder and the job section as its list name; null when the
// invoice list side is not loaded. The caller owns it.
DBWListConnector* CreateSzamlaListConnector(const QzGuiModule* module, TWinControl* control);

// The main window's printer box through the central GUI service: the selected printer's name
// (empty when none is selected or the service is missing), and selecting a printer by name.
AnsiString SelectedPrinterName(const QzGuiModule* module);
bool SelectPrinterByName(const QzGuiModule* module, const AnsiString& name);

// Decimals of a pad: 0 when the pad rounds that amount to whole units, else the foreign-currency
// precision for a foreign-currency pad and the invoice precision for another.
int PadPrecision(bool rounds, bool foreignCurrency, int invoicePrecision, int foreignPrecision);
// The invoice and foreign-currency invoice precisions (parameters 6.11 and 6.12, 2 when missing).
void ReadInvoicePrecisions(const TSzamlaDMod* dmod, int& invoicePrecision, int& foreignPrecision);
// OsszegPrec, TetelPrec and AFAPrec of a list row from the pad row's rounding flags; with no pad
// row every one is the invoice precision.
void SetPadPrecisions(TDataSet* row, const TDBWSzamlaallomanyCDS* pad, int invoicePrecision, int foreignPrecision);

// A text as a file name: path separators, drive colons and the other characters a file name
// cannot hold become "_", and so does every dot of "..", so the name never leaves its folder.
AnsiString SafeJobFileName(const AnsiString& text);

// The module's options file for one use: the framework's settings store of the module when it
// keeps one, else "szamla.ini" in the user's own folder (only a plain user name names a folder);
// null when there is neither.
class SzamlaModuleIni {
public:
    explicit SzamlaModuleIni(const QzGuiModule* module);
    ~SzamlaModuleIni();
    TMemIniFile* get() const { return ini_; }
    TMemIniFile* operator->() const { return ini_; }
    explicit operator bool() const { return ini_ != nullptr; }
    // Writes the file; false when it could not be written.
    bool save() const;

private:
    TMemIniFile* ini_ = nullptr;
    std::unique_ptr<TMemIniFile> own_;
};

// The outcome of a print request.
enum class SzamlaPrintResult {
    Printed = 0,  // handed over, booked, marked and given to the list engine
    Refused = 1,  // refused before anything was written (an earlier invoice is unprinted)
    Failed = 2,   // the hand-over, the booking or the list job failed; an error box said why
    Cancelled = 3,  // the user answered "Vissza" in the print question: nothing booked or shown
};

class SzamlaPrinter {
public:
    SzamlaPrinter(SzamlaGuiModule* module, TSzamlaDMod* dmod) : module_(module), dmod_(dmod) {}

    // The last print settings of the module's ini file into the record (defaults when missing).
    void LoadSettings(szlalstszamla_rec& record) const;
    // The current row's print settings into the module's ini file.
    void SaveSettings(TDBWSzamlanyomtatasParamCDS* row) const;
    // Whether the invoice of the record's pad (or the partner) takes e-invoices; when it does and
    // the e-invoice printer is set, the record's printer becomes it with an empty port.
    bool ApplyESzamla(szlalstszamla_rec& record, const AnsiString& partnerCode) const;
    // Prints the request's pad and serial range.
    SzamlaPrintResult Print(SzamlaNyomtatasFuncParams& request);
    // Prints a simplified invoice at once, on the receipt printer for a receipt pad.
    SzamlaPrintResult PrintSimplified(SzamlaNyomtatasFuncParams& request);

    // The status of the last database operation of Print (0 when none failed).
    int LastStatus() const { return lastStatus_; }

private:
    // Writes the row's keys and saves the file; false (with the error box) when it cannot.
    bool handOver(TDBWSzamlanyomtatasParamCDS* row, bool reportFailure);
    enum class JobOutcome { Printed, Cancelled, FailedShown, Failed };
    // Runs the handed-over job through a new connector, `beforeList` once the user accepted the
    // print question; FailedShown when the list driver already told the user why.
    JobOutcome runJob(std::function<bool()> beforeList);
    // Whether every document of the range names its issuer (name, address, tax number, and the
    // EU tax number where its layout prints that); a box says which one does not and where the
    // own company is filled in.
    bool sellerComplete(const szlalstszamla_rec& r);
    void makeCopy(TDBWSzamlanyomtatasParamCDS* row, SzamlaNyomtatasFuncParams& request);
    void error(const AnsiString& text, const AnsiString& detail) const;
    bool paramText(int group, int index, AnsiString& out) const;
    bool paramFlag(int group, int index) const;

    SzamlaGuiModule* module_;
    TSzamlaDMod* dmod_;
    int lastStatus_ = 0;
};
