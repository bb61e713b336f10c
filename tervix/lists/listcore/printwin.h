// The list library's print window and list: the hidden print window of a list job reads the
// job's section of the hand-over file ("MODUL", "LISTAKOD"), runs the list through TList, whose
// query is the window's RunQuery, and words the list statuses in the print error dialog.
#pragma once
#include <string>

#include "pageout/prnlist.h"
#include "pageout/prnwin.h"
#include "tervix/lists/listcore/listcore.h"

class TQueryPrintWindow;

// The print job of a list: its query is the window's RunQuery.
class TList : public TPrnList {
public:
    TList(TWindow* parent, TPrintInfo* info, TQueryPrintWindow* window);
    int MakeQuery() override;
    // No form file is made here: the forms ship with the program.
    int MakeForm(char* formFile, char* section) override;
    // The lines of a list status (Hungarian, at most 63 characters each).
    void SetQueryErrorText(int code, char* l1, char* l2, char* l3, char* l4, char* l5) override;
    TQueryPrintWindow* Window() const { return window_; }

protected:
    TQueryPrintWindow* window_;
};

// Statuses of the window's set-up.
inline constexpr int kIniMissing = 401;      // the job's section is missing or unreadable
inline constexpr int kIniOtherModule = 402;  // the job belongs to another module
inline constexpr int kIniListCode = 403;     // no list of the module serves the list code

class TQueryPrintWindow : public TPrnWin {
public:
    TQueryPrintWindow(TWindow* parent, const char* handOverFolder, const char* jobSection, TPrintInfo* info,
                      TModule* module);
    ~TQueryPrintWindow() override;

    // Reads the module and list code of the job; the job's form file becomes the form folder
    // "FORM\" of the data folder, and its "CEL" (0 printer, 1 preview) the job's target.
    // 0 (after IniError 401) when the job's section has no module.
    int SetupPrint() override;
    // SetupPrint, then the list job, then the window closes; the list's status is kept.
    void RunPrintFunc() override;
    // Creates, runs and deletes the query of the list code: the list status (198: none).
    virtual int RunQuery(TAbortWindow* abort, TPrnOut* stream);
    virtual int QueryHook() { return 0; }
    // Shows the text of a set-up status (401, 402, 403) and keeps it as the window's status.
    virtual void IniError(int code);
    // The module's list settings file: the form settings "FORM\listform.ini" of the data folder.
    char* ModulINIPath(char* buffer) const;
    // A number of a section of the module's list settings file.
    long ModulSetting(const char* section, const char* key, long def) const;

    TListProfile* ListProfile() const { return profile_; }
    long Modul() const { return modul_; }
    int ListCode() const { return listCode_; }
    void SetListCode(int code) { listCode_ = code; }
    const char* HandOverFolder() const { return handOver_.c_str(); }
    const char* JobSection() const { return section_.c_str(); }
    const char* DataFolder() const { return dataFolder_.c_str(); }
    int ErrorStatus() const { return errorStatus_; }
    // The status of the last list run (0 before any).
    int ListStatus() const { return listStatus_; }
    // What the last list's failure was about: a file and the system's reason (CP1250), shown in
    // the status box under the status's own text; cleared when a list starts.
    void SetStatusDetail(std::string file, std::string reason) {
        statusFile_ = std::move(file);
        statusReason_ = std::move(reason);
    }
    const std::string& StatusFile() const { return statusFile_; }
    const std::string& StatusReason() const { return statusReason_; }

protected:
    // A job the window cannot serve: IniError 403 when it is of the window's own module (its list
    // code is not served), else 402. Returns 0.
    int RefuseJob(long ownModule);
    // The form file name appended to the job's form folder, the form section and the job title.
    // Returns 1.
    int ApplyForm(const char* formFile, const char* section, const char* title);

    AnsiString handOver_;
    AnsiString section_;
    AnsiString dataFolder_;
    TListProfile* profile_;
    long modul_ = 0;
    int listCode_ = 0;
    int errorStatus_ = 0;
    int listStatus_ = 0;
    std::string statusFile_;
    std::string statusReason_;
};

// The module's list settings file: the module's short name in capitals and ".INI" in the
// hand-over folder ("ANYAG.INI" for module 7); "LISTA.INI" for an unknown module.
char* ModulIniPath(const char* handOverFolder, long module, char* buffer);
// The form settings file of a data folder, "<data folder>FORM\listform.ini", which the print
// windows read as the module's list settings and the logo set-up writes.
char* FormSettingsPath(const char* dataFolder, char* buffer);
