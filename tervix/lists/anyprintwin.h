// The print window of the stock module's lists (list kinds 701 to 725): the list's variant from
// its parameters, the form section, title and target of the variant, and its query.
#pragma once
#include "tervix/lists/listcore/printwin.h"
#include "tervix/lists/queryregistry.h"

// What a list kind and its options choose.
struct TAnyListChoice : TListChoice {
    int switchLandscape = 0;      // 1 unless the printer is landscape already, 2 in every case
    bool footerArg = false;
    bool landscapeArg = false;
    bool formVersionArg = false;
    int targetAtSetup = 0;   // a target set by SetupForm (with the export file)
    AnsiString file;         // the export file of that target
    bool fileArg = false;    // the export file is the query's extra argument
    int targetBefore = 0;    // the target set before the query is created
    int targetAfter = 0;     // the target set after the run
    bool after4Only = false; // targetAfter only when the target is 4
};

class TAnyPrintWindow : public TQueryPrintWindow {
public:
    TAnyPrintWindow(TWindow* parent, const char* handOverFolder, const char* jobSection, TPrintInfo* info,
                    TModule* module);

    int SetupPrint() override;
    int RunQuery(TAbortWindow* abort, TPrnOut* stream) override;
    // Reads the options: 1 when the list kind can be served.
    virtual int SetupPrinter();
    // Form section, title id and export target of the variant.
    virtual void SetupForm();
    // The row of the list kind and options.
    TAnyListChoice Choose();

    int firstOption = 0;
    int secondOption = 0;
    long thirdOption = 0;
    char formSection[64] = {};
    char formFileName[128] = {};
    int titleId = 0;

private:
    // Whether the job goes to the preview or a printer that is set to landscape.
    bool Landscape() const;
    void SwitchToLandscape(bool always);
    int AnyagLst(const char* key, int def);
};
