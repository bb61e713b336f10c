// The data backup window "Adatmentés": the installation's databases listed with their companies
// and sizes, checked with the engine's check tool and saved into zip archives, while the other
// modules have released their databases.
#pragma once
#include <set>

#include "platform/vcl/comctrls.h"
#include "platform/vcl/dbclient.h"
#include "platform/vcl/dbctrls.h"
#include "platform/net/ftp.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/stdctrls.h"
#include "tervix/forms/qzbaseform.h"
#include "tervix/modules/felugyelet/adatmentesparam.h"

class FelugyeletGuiModule;
class GridCustomizer;
class TImageList;
class TLabelLink;
struct ZipDatabaseRequest;
class BackupMoment;
class TDBWCegCDS;
class TFelugyeletDMod;

// The database list of the window: one row per database with its marks and results.
class TDbMaintainCDS : public TClientDataSet {
public:
    explicit TDbMaintainCDS(TComponent* owner);
};

class TAdatmentesForm : public TDialogForm {
public:
    TAdatmentesForm(TComponent* owner, FelugyeletGuiModule* module);
    ~TAdatmentesForm() override;
    // The module goes away: closing the window then hands the databases back to nobody (the
    // selections are still stored).
    void forgetModule() { released_ = false; }

    void initForm() override;

    // The list filter: the company (0: none) beside the ceg 0 rows, existing databases only.
    void ApplyFilter(int ceg, bool existingOnly);
    void ToggleMark(const char* field);   // the current row's "check" or "save" mark
    void MarkAll(const char* field, bool on);
    void ChooseSavePath();                // the folder chooser of "Mentés helye"
    void CheckSelected();
    bool CheckDatabase();                 // the current row; an empty list logs that none is marked
    void SaveSelected();
    bool SaveDatabase();                  // the current row
    void AddLogLine(bool error, const AnsiString& text);
    void RefreshCounters();
    void RefreshEstimate();
    void RefreshFreeSpace();
    // kind 1: the settings file into the controls; kind 2: the controls into the file.
    void SyncSettings(int kind);
    void RestoreSelections();
    void StoreSelections();
    // The FTP settings of the controls; false (the reason in error) for a bad address.
    bool ApplyFtpSettings(net::FtpTarget& target, AnsiString& error);
    void CheckFtpConnection();
    void UploadBackup();   // the current row's archive

    TGroupBox* grpDb;
    TDBLookupComboBox* cbCeg;
    TCheckBox* chkCsakCeg;
    TCheckBox* chkMindCheck;
    TCheckBox* chkMindSave;
    TDBGrid* gridDb;
    TLabel* labCegCount;
    TLabel* labDbCount;
    TLabel* labCheckCount;
    TLabel* labSaveCount;
    TGroupBox* grpJelentes;
    TListView* lvJelentes;
    TImageList* ImageList1;   // the log's pictures: 0 error, 1 information
    TProgressBar* ProgressBar;
    TButton* btnCheck;
    TButton* btnSave;
    TButton* btnCancel;
    TComboBox* cbNevMod;
    TLabelLink* labSavePath;
    TEdit* edSavePath;
    TLabel* txtKbSize;
    TLabel* txtSize;
    TButton* btnCheckSize;
    TCheckBox* chkDavekserver;
    TEdit* edFTPPath;
    TEdit* edFTPUser;
    TEdit* edFTPPwd;
    TCheckBox* chkPassiveFTP;
    TButton* btnCheckFTP;
    TPopupMenu* popupGrid;

    TDBWCegCDS* cegek = nullptr;
    TDataSource* cegSource = nullptr;
    TDbMaintainCDS* dbList = nullptr;
    TDataSource* dbSource = nullptr;
    std::set<int> checkList, saveList;
    AnsiString dataRoot;
    int installation = 0;
    // Where the check tool lies; the program's folder unless a caller sets it.
    AnsiString checkProgram;
    AdatmentesParam settings;
    AnsiString homePath;   // shown when no backup folder is set

private:
    // The current row's save (or server check) request, without destination.
    ZipDatabaseRequest saveRequest() const;
    // The current row's save request into the backup folder; false with the line that says why
    // the row cannot be saved.
    bool saveRequestFor(ZipDatabaseRequest& r, AnsiString& refused) const;
    // The current row's archive (the moment's i-th, of request r) written, logged and shown.
    bool saveFrom(BackupMoment& moment, size_t i, const ZipDatabaseRequest& r);
    void loadDatabaseList();
    void computeSizes();
    int currentCompany() const;
    void closing();

    FelugyeletGuiModule* module_;
    TFelugyeletDMod* dmod_;
    GridCustomizer* customizer_ = nullptr;
    AnsiString ctbPath_, taskFilePath_;
    bool released_ = false;
    bool opened_ = false;
};

extern TAdatmentesForm* AdatmentesForm;
