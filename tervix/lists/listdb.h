// The databases and record classes of the list queries: one process-wide current-database
// pointer per database kind, the module database classes that store themselves there, and the
// record classes of the lists, each a BiltoObj over its stored record struct whose default
// database is the current one of its kind.
#pragma once
#include <cstring>

#include "tervix/lists/objcore/modul_db.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/dbwtemp.h"
#include "tervix/db/records/anyag.h"
#include "tervix/db/records/param.h"
#include "tervix/db/records/partner.h"
#include "tervix/db/records/szamla.h"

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
// The installation's registered user (one record, walked by its type).
TERVIX_LIST_RECORD(VEVO, vevo_rec, dbrec::biltosys::VEVO, System, "VEV\xD5");
TERVIX_LIST_RECORD(BANK, bank_rec, dbrec::biltosys::BANK, System, "BANK");
// A currency, navigated along its code (first, next).
class DEVIZA : public ListRecord<deviza_rec, dbrec::biltosys::DEVIZA, ListDb::System> {
public:
    DEVIZA() : ListRecord(KeyObj(dbrec::biltosys::K_DEVIZA_MNBKOD, nullptr)) {}
    using ListRecord::ListRecord;
    const char* GetName() override { return "DEVIZA"; }
    const char* RecName() override { return "DEVIZA_REC"; }
    DEVIZA& operator[](int nav) {
        StoreObj::Goto(nav);
        return *this;
    }
};
TERVIX_LIST_RECORD(AFATORZS, afatorzs_rec, dbrec::biltosys::AFATORZS, System, "\xC1" "FAT\xD6RZS");
TERVIX_LIST_RECORD(LONGPARAM, longparam_rec, dbrec::param::LONGPARAM, Param, "LONGPARAM");
TERVIX_LIST_RECORD(TEMPLIST, templist_rec, dbrec::dbwtemp::TEMPLIST, Temp, "TEMPLIST");
TERVIX_LIST_RECORD(ARFOLYAM, arfolyam_rec, dbrec::param::ARFOLYAM, Param, "ARFOLYAM");
TERVIX_LIST_RECORD(PARTNER, partner_rec, dbrec::partner::PARTNER, Partner, "PARTNER");
// The company and its bank under the names the invoice lists read them by.
TERVIX_LIST_RECORD(CEGADAT, ceg_rec, dbrec::biltosys::CEG, System, "C\xC9G");
TERVIX_LIST_RECORD(BANKADAT, bank_rec, dbrec::biltosys::BANK, System, "BANK");

// Stock database.
TERVIX_LIST_RECORD(RAKTAR, raktar_rec, dbrec::anyag::RAKTAR, Stock, "RAKT\xC1R");
TERVIX_LIST_RECORD(ARUTORZS, arutorzs_rec, dbrec::anyag::ARUTORZS, Stock, "\xC1RUT\xD6RZS");
TERVIX_LIST_RECORD(RAKTARTORZS, raktartorzs_rec, dbrec::anyag::RAKTARTORZS, Stock, "RAKT\xC1RT\xD6RZS");
TERVIX_LIST_RECORD(ELADASIAR, eladasiar_rec, dbrec::anyag::ELADASIAR, Stock, "ELAD\xC1SI\xC1R");

// Invoice database.
TERVIX_LIST_RECORD(SZAMLAALLOMANY, szamlaallomany_rec, dbrec::szamla::SZAMLAALLOMANY, Invoice, "SZ\xC1MLA\xC1LLOM\xC1NY");
TERVIX_LIST_RECORD(SZAMLAFEJ, szamlafej_rec, dbrec::szamla::SZAMLAFEJ, Invoice, "SZ\xC1MLAFEJ");
TERVIX_LIST_RECORD(SZAMLATETEL, szamlatetel_rec, dbrec::szamla::SZAMLATETEL, Invoice, "SZ\xC1MLAT\xC9TEL");
TERVIX_LIST_RECORD(SZLAPENZKONTIR, szlapenzkontir_rec, dbrec::szamla::SZLAPENZKONTIR, Invoice, "SZLAP\xC9NZKONT\xCDR");
TERVIX_LIST_RECORD(SZAMLADEVADAT, szamladevadat_rec, dbrec::szamla::SZAMLADEVADAT, Invoice, "SZ\xC1MLADEVADAT");
TERVIX_LIST_RECORD(SZLACEG, szlaceg_rec, dbrec::szamla::SZLACEG, Invoice, "SZLAC\xC9G");
TERVIX_LIST_RECORD(SZAMLACIM, szamlacim_rec, dbrec::szamla::SZAMLACIM, Invoice, "SZ\xC1MLAC\xCDM");
