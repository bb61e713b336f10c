// The data service of a company's parameter database (module 1, "param"), with the VAT table
// of the system database (module 0): the typed module parameters (str50param_rec, kod = group
// x 1000 + index, the group being the owning module's index), price forms, collection codes
// with their mandatory-field checks, exchange rates, ledger-account descriptions, and a few
// helpers used across the program.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include <initializer_list>

#include "platform/sys/ansistring.h"
#include "tervix/db/engine/dbwriters.h"

class ConfigData;
class OperationGuard;
class DKYSession;
class RDMDb;
class RecStore;
class SetSelector;
class SingleRecSelector;
class TDataSet;
class TRecCDS;
struct str50param_rec;

class DBWParam {
public:
    // The longest text a text parameter holds.
    static constexpr int kParamTextLength = 50;

    explicit DBWParam(DKYSession* session);
    ~DBWParam();
    DBWParam(const DBWParam&) = delete;
    DBWParam& operator=(const DBWParam&) = delete;

    // Takes the open parameter and system databases of the session (a given session replaces
    // the held one); opens nothing; without a session both slots are null.
    bool AttachSession(DKYSession* session = nullptr);
    RDMDb* GetParamDb() const { return paramDb_; }

    // The text table of the module that made the service (not owned), read by the checks.
    ConfigData* messages = nullptr;

    // ---- module parameters ----
    int ReadParamok(RecStore& receiver, int group, int unused1 = 0, int unused2 = 0, RDMDb* db = nullptr);
    // Both writers refuse (-100, nothing written) a row whose value kind is not 1, 3, 5, 6 or 11.
    int CreateParam(RecStore& store, int unused, bool flag, RDMDb* db = nullptr);
    // Overwrites or creates the parameter of every row of the store, in "UpdateParam".
    int UpdateParam(RecStore& store, bool flag, RDMDb* db = nullptr);
    // Reads the parameters of the codes (group x 1000 + index) ahead, with their records, in one
    // read: the reads of them that follow are answered from it while nothing can have changed
    // them (under a read lock on the parameters the caller holds). Changes no value read.
    int PrefetchParams(std::initializer_list<int> codes, RDMDb* db = nullptr);
    int GetParamInt(int& out, int group, int index, bool lock, RDMDb* db = nullptr);
    int GetParamIntDef(int& out, int group, int index, int def, bool lock, RDMDb* db = nullptr);
    int GetParamBool(bool& out, int group, int index, bool lock, RDMDb* db = nullptr);
    // The value as text, whatever its kind.
    int GetParamStr(AnsiString& out, int group, int index, bool lock, RDMDb* db = nullptr);
    int SetParamInt(int value, int group, int index, bool flag, RDMDb* db = nullptr);
    // -100 and nothing written for a text longer than kParamTextLength.
    int SetParamStr(const char* text, int group, int index, bool flag, RDMDb* db = nullptr);
    int ListParamTipusok(RecStore& receiver);
    // The home currency {1, its code} ({1, "Ft"} when parameter 1001 is missing: 2).
    int GetAlapDeviza(RecStore& receiver, bool lock, RDMDb* db = nullptr);

    // ---- master-data records ----
    int ReadArformak(TRecCDS* dataSet, bool lock, RDMDb* db = nullptr);
    // The first entries of ReadArformak's walk asked for ahead, before it (RecSelector::ahead).
    int AskArformak(RDMDb* db = nullptr);
    // By key 2007 (code), 2008 (name), 2009 (type, code) or 2010 (type, name), from the text
    // on as a prefix; any other key gives 2.
    int ReadGyujtokodok(RecStore& receiver, int keyField, int tipus, const char* text, bool lock, RDMDb* db = nullptr);
    // Mandatory fields before a write (mode 4 insert, 8 modify, 16 delete): false when one is
    // empty, with the message of "msg_mandatory_fields" and the labels of the checked fields.
    bool CheckGyujtokod(TDataSet* row, AnsiString& message, AnsiString& fields, int mode);
    bool CheckGyujtotipus(TDataSet* row, AnsiString& message, AnsiString& fields, int mode);
    bool CheckFkvszamla(TDataSet* row, AnsiString& message, AnsiString& fields, int mode);
    // The rates of a currency: the latest on or before the date (else its first one), then
    // every later one.
    int ReadArfolyamok(RecStore& receiver, const char* mnbkod, int32_t date, int unused = 0, RDMDb* db = nullptr);
    // Creates the rates of the store's rows that do not exist yet (absolute values), in
    // "updateArfolyam".
    int updateArfolyam(RecStore& store, bool flag, RDMDb* db = nullptr);
    int ReadFkvszlaleiras(SingleRecSelector& ownerSel, RecStore& ownerStore, SetSelector& setSel,
                          RecStore& memberStore, RDMDb* db = nullptr);
    int createFkvszlaleiras(SingleRecSelector& ownerSel, RecStore& ownerStore, SetSelector& setSel,
                            RecStore& memberStore, RDMDb* db = nullptr);
    int updateFkvszlaleiras(SingleRecSelector& ownerSel, RecStore& ownerStore, SetSelector& setSel,
                            RecStore& memberStore, RDMDb* db = nullptr);
    static uint32_t PackKod(unsigned char kind, uint16_t index, int count);
    // The VAT table of the system database as ervenyesafakulcs_rec rows.
    int ReadAfatorzs(RecStore& receiver);
    int CreateAfatorzs(RecStore& store);
    int UpdateAfatorzs(RecStore& store, int32_t date);
    int NoOp() { return 0; }
    int ListArfolyamTipusok(RecStore& receiver);

    // ---- helpers ----
    // Truncated toward zero; 0 for a value that is not finite or lies outside 64 bits.
    static int64_t TruncToInt64(double value);
    // A 24-character account number as three groups of 8 joined by "-"; any other text as it
    // is. Returns true.
    static bool FormatBankszamlaszam(const AnsiString& in, AnsiString& out);

private:
    int readParam(struct str50param_rec& out, int group, int index, bool lock, RDMDb* db);
    int setParam(const struct str50param_rec& rec, bool flag, RDMDb* db);
    bool mandatoryMessage(AnsiString& message);
    // Tells a read-ahead of the database that its parameters were written.
    void written(RDMDb* db);

    DbRef paramRef_;
    DKYSession* session_;
    RDMDb* paramDb_ = nullptr;
    RDMDb* biltosysDb_ = nullptr;
};

// The module parameters of every group read in one walk, for the modules that start together
// (the login's): while it lives it holds the read lock of the parameter records of its database,
// and the parameter reads of that database (ReadParamok and the single reads of DBWParam) are
// answered from the rows it read. A write of parameters through DBWParam ends that (the later
// reads go to the database, still under the lock). A lock it cannot have, or a walk that fails,
// leaves every read to the database as without it. One at a time is in use: a newer one covers
// an older one until it goes. It must go before its database is closed.
class ParamReadAhead {
public:
    explicit ParamReadAhead(RDMDb* paramDb);
    ~ParamReadAhead();
    ParamReadAhead(const ParamReadAhead&) = delete;
    ParamReadAhead& operator=(const ParamReadAhead&) = delete;

    // True while its rows answer the reads of its database.
    bool serving() const { return serving_; }

private:
    friend class DBWParam;
    // The one in use for the database, when it still answers.
    static ParamReadAhead* For(const RDMDb* db);
    // The rows of the codes from `lowest` to `highest` handed to the store as a walk would.
    int serve(RecStore& receiver, int32_t lowest, int32_t highest) const;
    const str50param_rec* find(int32_t kod) const;

    RDMDb* db_;
    ParamReadAhead* outer_;
    std::unique_ptr<OperationGuard> lock_;
    std::vector<str50param_rec> rows_;
    bool serving_ = false;
};
