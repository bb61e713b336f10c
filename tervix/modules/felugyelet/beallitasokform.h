// The window "Működési paraméterek": the operating parameters of the logged-in company. The
// important ones are named controls of the settings record (printers, precisions, invoicing and
// stock behaviour, receipt texts, the cash customer); with the switch `ParameterReszletek` every
// stored parameter of the general, master-data, partner, invoicing and stock groups is a row of a
// grid per page, whose "Érték" cells are edited in place (switch rows by a click). A save writes
// the changed rows of each marked page in its own transaction and then refreshes the parameter
// copies of the data modules.
#pragma once
#include <array>
#include <functional>
#include <map>
#include <string>

#include "platform/vcl/comctrls.h"
#include "platform/vcl/dbclient.h"
#include "platform/vcl/dbctrls.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/stdctrls.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/forms/qzbaseform.h"

class FelugyeletGuiFront;
class FelugyeletGuiModule;
class GridCustomizer;
class TCfgCDS;
class TDBWGyujtotipusCDS;
class TDBWParamCDS;
class TFelugyeletDMod;
class TLabelLink;
class TNevCDS;
class TQzDBEdit;
class TShellDMod;
class TSzamlaDMod;

class TBeallitasokForm : public TDialogForm {
public:
    // Page positions of `pageCfg` (every page counts, shown or not).
    enum Page { pgMukodes = 0, pgGeneral, pgTorzs, pgPartner, pgSzamla, pgKeszlet, pgNyomtatas, kPageCount };

    TBeallitasokForm(TComponent* owner, FelugyeletGuiModule* module);
    ~TBeallitasokForm() override;

    // Before the first show the request is kept; mode 1 changes nothing; any other mode reads
    // every group and the settings record again (unsaved changes go). True.
    bool runRequest(DKYOperationParam* request);

    void initForm() override;
    bool commitRec(int& reason) override;
    bool newRec() override { return true; }
    bool deleteRec(int&) override { return false; }
    bool refreshRec(int mode) override;
    bool browseRec(int argument) override;
    // The data-change handler of the page datasets and the settings record: marks the named
    // settings for saving while the first tab (or the printers' page) is shown.
    void markEditing(TObject* sender, bool changed) override;

    // The named settings of a group from a page dataset into the settings record.
    void readSettings(TDBWParamCDS* dataSet, int group);
    // The settings record as parameter rows (the dataset is emptied first).
    void writeSettings(TDBWParamCDS* dataSet);
    // "Új beállítások betöltése": the catalogue rows a company lacks, with their defaults.
    void btnSyncClick(TObject* sender);
    // A click on a grid cell: the "Érték" cell of a switch row is inverted.
    void toggleSwitchCell(TDBGrid* grid, TColumn* column);
    // The cell-draw hook: the "Érték" cell of a switch row is a check box.
    void drawSwitchCell(int page, const TRect& rect, TColumn* column);
    // "Készpénzes vásárló": the partner search in select mode writes the chosen code.
    void browseNyugtaVevo(TObject* sender);
    // The page of a grid (1 general .. 5 stock), 0 for another control.
    int pageOf(TObject* grid) const;

    TDBWParamCDS* PageDataSet(int page) const { return page > 0 && page < kPageCount ? pageData_[page] : nullptr; }
    bool Marked(int page) const { return page >= 0 && page < kPageCount && marks_[page]; }
    TClientDataSet* Settings() const { return settings; }
    TDBGrid* Grid(int page) const { return page > 0 && page < pgNyomtatas ? grids_[page] : nullptr; }

    // Called before each page is written (a caller may watch or interleave other work).
    std::function<void(int page)> OnBeforePageSave;

    TPageControl* pageCfg;
    TTabSheet *sheetMukodes, *sheetGeneral, *sheetTorzs, *sheetPartner, *sheetSzamla, *sheetKeszlet, *sheetNyomtatas;
    TDBGrid *gridSystem, *gridTorzs, *gridPartner, *gridSzamla, *gridKeszlet;
    TPanel *panSzamlaReszletek, *panKeszletReszletek;
    TGroupBox *grpPontossag, *grpSzamlaMukodes, *grpSzamlaNyomtatas, *grpBlokk, *grpESzamla, *grpKeszletMukodes,
        *grpKarakteres, *grpCimke, *grpNyomtatasok;
    TDBLookupComboBox *cbFtArPrec, *cbDevArPrec, *cbMennyPrec, *cbAdoAlapja, *cbSzamlaPrec, *cbSzamlaDevPrec,
        *cbSzamlanyomtato, *cbSzlamasolat, *cbBlokkport, *cbEszlanyomtato, *cbNegativKeszlet, *cbArugyujtotipus1,
        *cbArugyujtotipus2, *cbKarakterPort, *cbKarakterKodlap, *cbKarakterVezerles, *cbZebraPort, *cbZebraKodlap,
        *cbZebraVezerles;
    TComboBox *cbDefPrinter, *cbAutoformatum;
    TQzDBEdit *edSzamlaKelte, *edNyugtaVevo, *edNyugtaFejlec, *edNyugtaSorszam;
    TEdit* edArchivumPath;
    TLabelLink* labNyugtaVevo;
    TDBCheckBox *chkStornoKiegy, *chkKeszpenzesKiegy, *chkSzlamasolat, *chkEszlaAktiv, *chkKonyvModositas,
        *chkEladasCsakPart, *chkSzolgkonyveles, *chkBevbeszerzesiar, *chkAutocimke;
    TButton* btnSync;

private:
    struct DataModules {
        TFelugyeletDMod* felugyelet = nullptr;
        TShellDMod* torzs = nullptr;
        TShellDMod* partner = nullptr;
        TSzamlaDMod* szamla = nullptr;
        TShellDMod* keszlet = nullptr;
    };
    // The data modules of the loaded modules (null for a module that is not loaded).
    DataModules dataModules() const;
    // The module copy of a page's group (null when its module is not loaded).
    TDBWParamCDS* moduleCopy(const DataModules& d, int page) const;
    void buildPages();
    void buildLists();
    void setupParamGrid(int page, TDBGrid* grid);
    void applyVisibility();
    void fillLists();
    void fillNegativKeszlet();
    void fillGyujtotipusok();
    void reload();
    void copyToModules();
    // The parameter a page's grid cell was typed into, parsed into the row's typed field.
    void setValueText(int page, TField* field, const AnsiString& text);
    void remember(int page);
    // The named setting of the page's current row (if it is one) takes the row's value.
    void settingFromGrid(int page);
    // Writes the changed and added rows of the page; the service's status.
    int savePage(int page);
    void calcSorszam(TDataSet* dataSet);
    bool textTooLong(AnsiString& label) const;

    FelugyeletGuiModule* module_;
    DKYOperationParam request_;
    std::array<TDBWParamCDS*, kPageCount> pageData_{};
    std::array<TDataSource*, kPageCount> pageSource_{};
    std::array<TCfgCDS*, kPageCount> catalogue_{};
    std::array<TDBGrid*, kPageCount> grids_{};
    std::array<GridCustomizer*, kPageCount> customizers_{};
    std::array<bool, kPageCount> marks_{};
    // Per page the rows as loaded or last saved (key → values), to write only what changed.
    std::array<std::map<int, std::string>, kPageCount> stored_{};
    TClientDataSet* settings = nullptr;
    TDataSource* settingsSource = nullptr;
    TClientDataSet* printers = nullptr;
    TNevCDS *ports = nullptr, *kodlapok = nullptr, *nyomtatoTipusok = nullptr, *karakterkeszletek = nullptr,
            *cimkeNyelvek = nullptr, *arfolyamTipusok = nullptr, *negativKeszlet = nullptr, *tipusok = nullptr,
            *modulok = nullptr;
    std::array<TNevCDS*, 5> precisions_{};
    TDBWGyujtotipusCDS *gyujto1 = nullptr, *gyujto2 = nullptr;
};

extern TBeallitasokForm* BeallitasokForm;

// Front function 4: shows the open window or makes it, then runs the request (modify when null).
bool OpenBeallitasokForm(FelugyeletGuiFront& front, DKYOperationParam* request);
// Deletes the open window (before the data modules it reads go).
void CloseBeallitasokForm();
