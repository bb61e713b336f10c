// The settings frame of the delimited-text exports and imports of partners and products: the
// job's settings row (file name, file kind, code page, date and number forms, header row, all
// columns) and its column list (which data go into which column of the file), picked from the
// job's basic layout. Beside it the least of the sheet jobs the frame works with: the settings
// and column datasets, the choice lists, the position check and the renumbering.
#pragma once
#include <memory>

#include "platform/vcl/dbclient.h"
#include "platform/vcl/stdctrls.h"

class TDBEdit;
class TDBCheckBox;
class TDBLookupComboBox;
class TDBGrid;
class TImageList;
class GridCustomizer;
class TDbBaseForm;
class ExpImpLog;

// The settings row of a job: id, file, tipus, kodlap, datumforma, szamforma, fejlec, autocol,
// defcols.
class TExpImpFileCDS : public TClientDataSet {
public:
    explicit TExpImpFileCDS(TComponent* owner);
};

// A column list: pozicio (the index), nev, tipus, meret, feluliras, tartalom, forma.
class TSheetColumnCDS : public TClientDataSet {
public:
    explicit TSheetColumnCDS(TComponent* owner);
};

// A choice list: kod and nev.
class TChoiceCDS : public TClientDataSet {
public:
    explicit TChoiceCDS(TComponent* owner);
    void AddChoice(int code, const AnsiString& name);
};

// One row of a job's constant column table: the field identifier, the name a header carries,
// the data type (field type numbers; 0 the empty column), the width + 1 and the caption.
struct SheetColumnDef {
    int pozicio;
    const char* nev;
    int tipus;
    int meret;
    const char* tartalom;
};

// A sheet export or import job: its settings row, its selected columns, the column lists its
// table gives and the settings check. The jobs add their table, the runs and the record stores.
class ExpImpBase {
public:
    ExpImpBase();
    virtual ~ExpImpBase();
    // Every column the job can carry, with the empty column when asked; the base fills nothing.
    virtual void FillAvailableColumns(TSheetColumnCDS* list, bool withEmpty) {}
    // The job's default columns for export or import (forImport), with the empty column when
    // asked; the base fills nothing.
    virtual void FillDefaultColumns(TSheetColumnCDS* list, bool forImport, bool withEmpty) {}
    // Posts the settings row; true when a file is named, the code page is one the codecs serve,
    // an import does not name a fixed-width file (kind 4 cannot be read), and the whole default
    // layout or at least one selected column is used.
    virtual bool CheckSettings(bool forImport = false);
    virtual bool RunImport() { return false; }
    virtual bool RunExport() { return false; }
    // True when the selected columns hold one named `name` (exact).
    bool FindColumn(const AnsiString& name);
    // Appends a row for every table row (meret less one, at least 1), then the empty column when
    // asked; the list is not emptied.
    static void FillColumnsFromTable(const SheetColumnDef* table, TDataSet* list, bool withEmpty);
    // Empties the list and appends the table rows of the 1-based, zero-ended row numbers,
    // numbered 1, 2, ..., then the empty column when asked.
    static bool FillColumnsFromList(TDataSet* list, const SheetColumnDef* table, const int* rows, bool withEmpty);
    // False for an empty name, a position below 1 or a name the column list holds already.
    bool CheckColumnPosition(TDataSet* buffer);
    TExpImpFileCDS* Settings() const { return settings_.get(); }
    TSheetColumnCDS* Columns() const { return columns_.get(); }
    ExpImpLog* log = nullptr;  // set by the hosting frame

protected:
    std::unique_ptr<TExpImpFileCDS> settings_;
    std::unique_ptr<TSheetColumnCDS> columns_;
};

void FillSheetFileKinds(ExpImpBase* job, TChoiceCDS* list);
void FillSheetCodePages(ExpImpBase* job, TChoiceCDS* list);
void FillSheetDateFormats(ExpImpBase* job, TChoiceCDS* list);
void FillSheetNumberFormats(ExpImpBase* job, TChoiceCDS* list);
// Numbers pozicio in list order: position 0 numbers 1, 2, 3 ...; a position p keeps 1 .. p - 1
// for the first rows and numbers the others from the end down to p + 1, so that p is free.
void RenumberSheetColumns(ExpImpBase* job, TDataSet* list, int position);

class TExpImpFileFrame : public TPanel {
public:
    TExpImpFileFrame(TWinControl* owner, TDbBaseForm* host);
    ~TExpImpFileFrame() override;
    // kind 0 export, 1 import.
    void Setup(int kind, TImageList* images, ExpImpBase* job);
    // The column handler of the four buttons and the two grids' double clicks.
    void columnHandler(TObject* sender);
    void defcolsClick();
    void allColumnsClick();
    void fileNameClick();
    void resetBuffer();

    TGroupBox* grpFile;
    TLabel* labFajl;
    TDBEdit* edFnev;
    TDBLookupComboBox* cbFtipus;
    TDBLookupComboBox* cbKodlap;
    TDBLookupComboBox* cbDatumforma;
    TDBLookupComboBox* cbSzamforma;
    TDBCheckBox* chkFejlec;
    TDBCheckBox* chkAutocol;
    TDBCheckBox* chkDefcols;
    TGroupBox* grpColumns;
    TDBGrid* gridCol;
    TDBGrid* gridNames;
    TPanel* panColButtons;
    TButton* btnColAdd;
    TButton* btnColInsert;
    TButton* btnColUpdate;
    TButton* btnColDel;
    TButton* btnAllcol;
    TDBCheckBox* chkColfel;
    TGroupBox* grpSaveSetting;
    TButton* btnSettings;

    TChoiceCDS* fileKinds;
    TChoiceCDS* codePages;
    TChoiceCDS* dateForms;
    TChoiceCDS* numberForms;
    TSheetColumnCDS* basicLayout;
    TSheetColumnCDS* defaultColumns;
    TSheetColumnCDS* buffer;
    int kind = 0;
    ExpImpBase* job = nullptr;

private:
    TDataSource* settingsSource_;
    TDataSource* columnsSource_;
    std::unique_ptr<GridCustomizer> colCustomizer_;
    std::unique_ptr<GridCustomizer> namesCustomizer_;
};
