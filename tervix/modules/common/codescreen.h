// The code screens: one small table of codes in a grid with the edit panel of the current row
// under it, driven by the record toolbar (save, new, delete, refresh, browse). A screen is a
// configuration (caption, record type, columns, edits, mandatory fields) over a table of the
// record class; the currency, VAT-key, warehouse and movement-type screens override only what
// they do differently. The data module is fetched from the module at each use, so a screen left
// open across a release and a reconnect of the databases works on the new ones.
#pragma once
#include <memory>
#include <vector>

#include "platform/vcl/dbclient.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/stdctrls.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/forms/qzbaseform.h"

class GridCustomizer;
class RDMDb;
class ShellGuiModule;
class TQzDBEdit;
class TShellDMod;

// The key of the row shown: a number, or a text for a text-keyed table.
struct CodeKey {
    int number = 0;
    AnsiString text;
    bool empty(bool textKey) const { return textKey ? text.IsEmpty() : number == 0; }
};

// The record operations of one table over the table's database and the data module it belongs
// to (both present: the form checks them first); each returns the data layer's result (0
// success, 2 not found, 5 refused lock).
class CodeTable {
public:
    virtual ~CodeTable() = default;
    virtual TClientDataSet* makeDataSet(TComponent* owner) const = 0;
    // The list dataset: the record dataset with the extra fields the grid shows.
    virtual TClientDataSet* makeListDataSet(TComponent* owner) { return makeDataSet(owner); }
    virtual bool textKey() const { return false; }
    // The key of the dataset's current row.
    virtual CodeKey keyOf(TClientDataSet* data, const char* keyField) const;
    virtual int selectAll(TClientDataSet* list, RDMDb* db, TShellDMod* dmod) const = 0;
    virtual int create(TClientDataSet* edit, RDMDb* db, TShellDMod* dmod) const = 0;
    virtual int update(const CodeKey& key, TClientDataSet* edit, RDMDb* db, TShellDMod* dmod) const = 0;
    virtual int erase(const CodeKey& key, RDMDb* db, TShellDMod* dmod) const = 0;
    // The highest key stored (numbered tables); 2 when the table is empty.
    virtual int lastKey(int32_t& key, RDMDb* db) const = 0;
};

struct CodeColumn {
    const char* field;
    int width;
    bool fixed;
    int sortKey;            // 0: no sort
    const char* sortIndex;  // the dataset's index of the sort key (null: the field itself)
    const char* title;      // CP1250; null: the field's display label
};

struct CodeEdit {
    const char* name;   // "edKod"
    const char* field;
    const char* label;  // CP1250; null: the field's display label
    int width;
    bool readOnly = false;
    bool tabStop = true;
};

struct CodeScreenSpec {
    const char* caption;  // CP1250
    const char* keyField;
    int keyNumber;  // the key field's number, the default sort key
    std::vector<CodeColumn> columns;
    std::vector<CodeEdit> edits;
    std::vector<const char*> mandatory;
    bool titleSort;
    const char* focusAfterNew;
    int rightsModule;  // the module index of the rights checks (1, or 11 for partners)
    // The database of the table in the data module, or null when it did not open.
    RDMDb* (*database)(TShellDMod* dmod);
    // Delete only while a stored row is shown (mode 8), otherwise code 2.
    bool deleteOnlyShown = false;
};

class TCodeScreenForm : public TDialogForm {
public:
    TCodeScreenForm(TComponent* owner, TCodeScreenForm** global, ShellGuiModule* module, const CodeScreenSpec& spec,
                    std::unique_ptr<CodeTable> table);
    ~TCodeScreenForm() override;

    // Before the first show the request is kept; mode 1 changes nothing, mode 4 prepares a new
    // row, any other mode reloads the list. True.
    bool applyRequest(DKYOperationParam* request);

    void initForm() override;
    bool commitRec(int& reason) override;
    bool newRec() override;
    bool deleteRec(int& reason) override;
    bool refreshRec(int mode) override;
    bool browseRec(int argument) override;

    void listDataChange(TObject* sender, TField* field);
    TQzDBEdit* Edit(const char* name) const;
    const CodeKey& CurrentKey() const { return currentKey_; }

    TDBGrid* grid;
    TGroupBox* grpEdit;
    TClientDataSet* list = nullptr;
    TDataSource* listSource = nullptr;
    TClientDataSet* edit = nullptr;
    TDataSource* editSource = nullptr;
    int sortKey;

protected:
    // The data module of the module now (null while released) and the table's database.
    TShellDMod* dmod() const;
    RDMDb* database() const;
    int rightsCompany() const;
    // The new row's key field (numbered tables: the last key + 1, or 1).
    virtual void fillNewRow();
    // Runs before the mandatory fields are checked (a screen fills its defaults or refuses the
    // save: false after showing its message).
    virtual bool beforeCheck() { return true; }
    // Runs when the list was read, before its first row is shown.
    virtual void afterLoad() {}
    // Checks beyond the mandatory fields: false after showing its message.
    virtual bool checkRow() { return true; }
    // The write of the edit row; a screen that writes more overrides it.
    virtual int writeRow(int mode);
    // The erase of the current row after the question; a screen that erases more overrides it.
    virtual int eraseRow();
    // A further question after the delete question: false keeps everything.
    virtual bool confirmMore() { return true; }
    // The edits are placed by the base; a screen adds its own controls here.
    TLabel* addLabel(const AnsiString& caption, int left, int top, int width);
    void loadList();
    void prepareNew();
    CodeKey keyOf(TClientDataSet* data) const;

    ShellGuiModule* module_;
    const CodeScreenSpec& spec_;
    std::unique_ptr<CodeTable> table_;
    DKYOperationParam request_;
    GridCustomizer* customizer_ = nullptr;
    CodeKey currentKey_;
    int listStatus_ = 0;   // the last list's read: a failure is no empty list
    std::vector<TQzDBEdit*> edits_;
};

// Opens a code screen from a front function: the function right (`level`, the module index of
// the screen's description), no select mode, the single window shown or made (a living one
// brought to the front unless `toFront` is false), then the request (`defaultMode` without one).
template <class Form, class Make>
bool OpenCodeScreen(ShellGuiModule* module, int rightsModule, Form*& global, Make make, void* request, int level = 8,
                    int defaultMode = 8, bool toFront = true);

#include "tervix/modules/common/codescreen_impl.h"
