// The operations of the administration module: creating a company with its catalogue entries
// and empty module databases, the parameter write, the checks of the users window, the choice
// lists of the settings window and the installed printers.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sys/ansistring.h"

class DBWBiltosys;
class DBWParam;
class DKYSession;
class RecStore;
class TDataSet;
class TDBWCegCDS;
struct bizonylatfej_rec;
struct kiegyenlites_rec;

class QzFelugyelet {
public:
    // The modules whose databases every new company gets, in module-table order, ended by -1.
    static const int kUjCegModulok[];

    QzFelugyelet(DKYSession* session, int32_t cegkod);
    ~QzFelugyelet();
    QzFelugyelet(const QzFelugyelet&) = delete;
    QzFelugyelet& operator=(const QzFelugyelet&) = delete;

    // Keeps the company code; false without a session or when the system service cannot attach.
    bool AttachSession(int32_t cegkod);
    DBWBiltosys& biltosys() { return *biltosys_; }

    // Creates the company of the dataset's current row (its code: the highest code + 1, or 1;
    // state 1), its catalogue entries and, with `fajlok`, the folders and empty databases of
    // its modules, in the transaction "CreateCeg" (write locks on companies, catalogue and
    // linked databases: refused 5). An engine error while looking for the highest code stops
    // the creation with that status. Databases that cannot be made give -100; whatever failed,
    // nothing stays: neither company nor entries, nor the folders and files this call made.
    int CreateCeg(TDBWCegCDS* ceg, int32_t* ujKod, bool fajlok);
    // The catalogue entries of the company's module databases (inside the caller's transaction).
    int InsertAdatbazisok(int32_t cegkod);
    // The folders, schema copies and empty databases of the company's modules, made in a
    // private exclusive engine task from the data root's "cat/dbd" schemas. False at the first
    // module that fails; what was made before stays (CreateCeg removes it).
    bool CreateAdatbazisok(int32_t cegkod);

    int UpdateParam(RecStore& store, bool flag);
    // More than 3 characters.
    static bool CheckMinHossz(const AnsiString& text);
    // At least 2 characters, each an unaccented letter or a digit.
    static bool IsAlfanumerikus(const AnsiString& text);

    // The built-in choice lists: one row {code, text} per entry (FillKodlapok also the short name).
    static int FillPortok(TDataSet* ds);
    static int FillKodlapok(TDataSet* ds);
    static int FillNyomtatoTipusok(TDataSet* ds);
    static int FillKarakterkeszletek(TDataSet* ds);
    static int FillCimkenyomtatoNyelvek(TDataSet* ds);
    // The parameter groups as 48-byte code-list rows.
    static int ListModulok(RecStore& receiver);
    // The installed printers as rows {position from 1, name}, then {0, "Rendszer nyomtató"};
    // `kivalasztott` receives the index of the current printer. False when either field is missing.
    static bool FillNyomtatok(TDataSet* ds, const AnsiString& kodMezo, const AnsiString& nevMezo, int* kivalasztott);

    // A finance document header from a settlement row (the header cleared by the caller);
    // nothing when darab is below 1.
    static void BizonylatfejFromKiegyenlites(bizonylatfej_rec& fej, const kiegyenlites_rec& sor, int darab);

private:
    // Removes the folders and files the last CreateAdatbazisok made.
    void removeMade();

    std::unique_ptr<DBWBiltosys> biltosys_;
    std::unique_ptr<DBWParam> param_;
    DKYSession* session_;
    int32_t cegkod_;
    std::vector<AnsiString> madeFolders_;
    std::vector<AnsiString> madeFiles_;
};
