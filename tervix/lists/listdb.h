// The databases and record classes of the list queries: one process-wide current-database
// pointer per database kind, the module database classes that store themselves there, and the
// record classes of the lists, each a BiltoObj over its stored record struct whose default
// database is the current one of its kind.
#pragma once
#include <cstring>

#include "optbase/modul_db.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/dbwtemp.h"
#include "tervix/db/records/param.h"

enum class ListDb { System, Param, Partner, Stock, Invoice, Finance, Temp, Count };

// The current database of a kind (null while none was made current).
StoreDb*& CurrentListDb(ListDb kind);

template <ListDb Kind>
class ListModulDb : public MODUL_DB {
public:
    explicit ListModulDb(const char* name) : MODUL_DB(name, &CurrentListDb(Kind)) {}
    void MakeCurrent() override { CurrentListDb(Kind) = this; }
};
using BILTOSYS_DB = ListModulDb<ListDb::System>;
using PARAM_DB = ListModulDb<ListDb::Param>;
using PARTNER_DB = ListModulDb<ListDb::Partner>;
using ANYAG_DB = ListModulDb<ListDb::Stock>;
using SZAMLA_DB = ListModulDb<ListDb::Invoice>;
using PENZUGY_DB = ListModulDb<ListDb::Finance>;

// A record class of the lists: its struct zero-filled by every constructor, bound by default to
// the current database of its kind.
template <class Rec, int Type, ListDb Kind>
class ListRecord : public BiltoObj {
public:
    ListRecord() { clear(); }
    explicit ListRecord(const KeyObj& key) : BiltoObj(key) { clear(); }
    explicit ListRecord(const SetObj& set) : BiltoObj(set) { clear(); }
    StoreDb* DefaultDb() override { return CurrentListDb(Kind); }
    void* RecData() override { return &rec; }
    int RecDataSize() override { return sizeof rec; }
    int RecType() override { return Type; }
    void clear() { std::memset(&rec, 0, sizeof rec); }
    Rec rec;
};

#define TERVIX_LIST_RECORD(Class, Rec, Type, Kind, Display)                          \
    class Class : public ListRecord<Rec, Type, ListDb::Kind> {                       \
    public:                                                                          \
        using ListRecord::ListRecord;                                                \
        const char* GetName() override { return Display; }                           \
        const char* RecName() override { return #Class "_REC"; }                     \
    }

TERVIX_LIST_RECORD(ADATBAZIS, adatbazis_rec, dbrec::biltosys::ADATBAZIS, System, "ADATB\xC1ZIS");
TERVIX_LIST_RECORD(KAPCSADATBAZIS, kapcsadatbazis_rec, dbrec::biltosys::KAPCSADATBAZIS, System,
                   "KAPCSADATB\xC1ZIS");
TERVIX_LIST_RECORD(FELHASZNALO, felhasznalo_rec, dbrec::biltosys::FELHASZNALO, System, "FELHASZN\xC1L\xD3");
TERVIX_LIST_RECORD(CEG, ceg_rec, dbrec::biltosys::CEG, System, "C\xC9G");
TERVIX_LIST_RECORD(BANK, bank_rec, dbrec::biltosys::BANK, System, "BANK");
TERVIX_LIST_RECORD(DEVIZA, deviza_rec, dbrec::biltosys::DEVIZA, System, "DEVIZA");
TERVIX_LIST_RECORD(AFATORZS, afatorzs_rec, dbrec::biltosys::AFATORZS, System, "\xC1" "FAT\xD6RZS");
TERVIX_LIST_RECORD(LONGPARAM, longparam_rec, dbrec::param::LONGPARAM, Param, "LONGPARAM");
TERVIX_LIST_RECORD(TEMPLIST, templist_rec, dbrec::dbwtemp::TEMPLIST, Temp, "TEMPLIST");
