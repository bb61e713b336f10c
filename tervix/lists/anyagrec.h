// The record classes of the stock lists: one class per record type of the stock and parameter
// databases that the stock lists read, each a list record (listdb.h) constructed on its main key
// with its two per-class flags, with a Find by a packed image of its main key and the set moves
// between owners and members. The classes the list engine made already (RAKTAR, ARUTORZS,
// RAKTARTORZS, ELADASIAR, LONGPARAM, PARTNER, CEG, TEMPLIST) are used as they are.
#pragma once
#include "tervix/lists/listdb.h"

// A stock list record class: constructed by default on its main key (none when MainKey is 0).
// Find takes the main key's value as a packed image of exactly KeyLength bytes (0: the key's
// whole size, read in place).
template <class Rec, int Type, ListDb Kind, int MainKey, int KeyLength, int Flag1, int Flag2>
class StockListRecord : public ListRecord<Rec, Type, Kind> {
    using Base = ListRecord<Rec, Type, Kind>;

public:
    static constexpr int kMainKey = MainKey;
    static constexpr int kKeyLength = KeyLength;

    StockListRecord() : Base(MainKey ? KeyObj(MainKey, nullptr) : KeyObj()) { setFlags(); }
    explicit StockListRecord(const KeyObj& key) : Base(key) { setFlags(); }
    explicit StockListRecord(const SetObj& set) : Base(set) { setFlags(); }

    using StoreObj::Find;
    // Positions the object on the record of the key value (status 2 when absent: the object then
    // stands on the next key); the caller tests IsOk.
    StockListRecord& Find(const void* value) {
        StoreObj::Find(KeyObj(MainKey, value, KeyLength > 0 ? KeyLength : -1));
        return *this;
    }
    StockListRecord& operator[](int nav) {
        StoreObj::Goto(nav);
        return *this;
    }

private:
    void setFlags() {
        this->flag1 = Flag1;
        this->flag2 = Flag2;
    }
};

#define TERVIX_STOCK_RECORD(Class, Rec, Type, Kind, Key, Length, F1, F2, Display)          \
    class Class : public StockListRecord<Rec, Type, ListDb::Kind, Key, Length, F1, F2> {   \
    public:                                                                               \
        using StockListRecord::StockListRecord;                                           \
        const char* GetName() override { return Display; }                                 \
        const char* RecName() override { return #Class "_REC"; }                           \
    }

namespace anyagrec {
namespace a = dbrec::anyag;
namespace p = dbrec::param;
}  // namespace anyagrec

TERVIX_STOCK_RECORD(CIKKCSOPORT, cikkcsoport_rec, anyagrec::a::CIKKCSOPORT, Stock,
                    anyagrec::a::K_CIKKCSOPORT_CIKKCSOPORTKOD, 4, 1, 1, "CIKKCSOPORT");
TERVIX_STOCK_RECORD(BEEPULO, beepulo_rec, anyagrec::a::BEEPULO, Stock, 0, 0, 0, 0, "BEEPULO");
TERVIX_STOCK_RECORD(CIKKARFORMA, cikkarforma_rec, anyagrec::a::CIKKARFORMA, Stock, anyagrec::a::K_CIKKARFORMA_AZON,
                    8, 0, 0, "CIKKARFORMA");
TERVIX_STOCK_RECORD(ANYAGFKVTIPUS, anyagfkvtipus_rec, anyagrec::a::ANYAGFKVTIPUS, Stock,
                    anyagrec::a::K_ANYAGFKVTIPUS_FKVTIPUS, 4, 1, 0, "ANYAGFKVTIPUS");
TERVIX_STOCK_RECORD(ANYAGJELLEMZO, anyagjellemzo_rec, anyagrec::a::ANYAGJELLEMZO, Stock,
                    anyagrec::a::K_ANYAGJELLEMZO_JELLEMZOKOD, 4, 0, 0, "ANYAGJELLEMZO");
TERVIX_STOCK_RECORD(ARUJELLEMZO, arujellemzo_rec, anyagrec::a::ARUJELLEMZO, Stock, anyagrec::a::K_ARUJELLEMZO_AZON,
                    21, 0, 0, "ARUJELLEMZO");
TERVIX_STOCK_RECORD(FIFOBE, fifobe_rec, anyagrec::a::FIFOBE, Stock, 0, 0, 0, 0, "FIFOBE");
TERVIX_STOCK_RECORD(HALMOZAS, halmozas_rec, anyagrec::a::HALMOZAS, Stock, anyagrec::a::K_HALMOZAS_AZON, 25, 0, 0,
                    "HALMOZAS");
TERVIX_STOCK_RECORD(GYUJTOHALMOZAS, gyujtohalmozas_rec, anyagrec::a::GYUJTOHALMOZAS, Stock,
                    anyagrec::a::K_GYUJTOHALMOZAS_AZON, 0, 0, 0, "GYUJTOHALMOZAS");
TERVIX_STOCK_RECORD(PARTNERHALMOZAS, partnerhalmozas_rec, anyagrec::a::PARTNERHALMOZAS, Stock,
                    anyagrec::a::K_PARTNERHALMOZAS_AZON, 0, 0, 0, "PARTNERHALMOZAS");
TERVIX_STOCK_RECORD(MOZGASTIPUS, mozgastipus_rec, anyagrec::a::MOZGASTIPUS, Stock,
                    anyagrec::a::K_MOZGASTIPUS_MOZGASTIPUSKOD, 4, 0, 1, "MOZGASTIPUS");
TERVIX_STOCK_RECORD(MOZGASNEM, mozgasnem_rec, anyagrec::a::MOZGASNEM, Stock, anyagrec::a::K_MOZGASNEM_MOZGASNEMKOD, 4,
                    0, 1, "MOZGASNEM");
TERVIX_STOCK_RECORD(ANYAGNYOMTMOD, anyagnyomtmod_rec, anyagrec::a::ANYAGNYOMTMOD, Stock,
                    anyagrec::a::K_ANYAGNYOMTMOD_NYOMTATASIMODKOD, 4, 1, 0, "ANYAGNYOMTMOD");
TERVIX_STOCK_RECORD(NYOMTOSZLOP, nyomtoszlop_rec, anyagrec::a::NYOMTOSZLOP, Stock, 0, 0, 0, 0, "NYOMTOSZLOP");
TERVIX_STOCK_RECORD(OSZLOPPARAM, oszlopparam_rec, anyagrec::a::OSZLOPPARAM, Stock, 0, 0, 0, 0, "OSZLOPPARAM");
TERVIX_STOCK_RECORD(VAMTARIFA, vamtarifa_rec, anyagrec::a::VAMTARIFA, Stock, anyagrec::a::K_VAMTARIFA_VAMTARIFAKOD, 16,
                    0, 0, "VAMTARIFA");
TERVIX_STOCK_RECORD(MASODCIKK, masodcikk_rec, anyagrec::a::MASODCIKK, Stock, anyagrec::a::K_MASODCIKK_VONALKOD, 20, 0,
                    0, "MASODCIKK");
TERVIX_STOCK_RECORD(ARFORMA, arforma_rec, anyagrec::p::ARFORMA, Param, anyagrec::p::K_ARFORMA_ARFORMAKOD, 4, 1, 1,
                    "\xC1RFORMA");
TERVIX_STOCK_RECORD(FKVSZAMLA, fkvszamla_rec, anyagrec::p::FKVSZAMLA, Param, anyagrec::p::K_FKVSZAMLA_FKVSZAMLASZAM, 7,
                    1, 1, "FKVSZ\xC1MLA");
TERVIX_STOCK_RECORD(GYUJTOKOD, gyujtokod_rec, anyagrec::p::GYUJTOKOD, Param, anyagrec::p::K_GYUJTOKOD_GYUJTOKOD, 7, 1,
                    1, "GY\xDBJT\xD5K\xD3" "D");
TERVIX_STOCK_RECORD(DOUBLEPARAM, doubleparam_rec, anyagrec::p::DOUBLEPARAM, Param, anyagrec::p::K_DOUBLEPARAM_KOD, 4, 1,
                    1, "DOUBLEPARAM");

// A stocktaking count (warehouse, count number, item code, counted quantity); made on the key
// its caller walks: 27010 {warehouse, count number} or 27011 {warehouse, item code, count number}.
TERVIX_STOCK_RECORD(LELTAR, leltar_rec, anyagrec::a::LELTAR, Stock, 0, 0, 0, 0, "LELTAR");

class ANYAGLAB;

// A stock document head; its lines are the members of its line set.
class ANYAGFEJ : public StockListRecord<anyagfej_rec, anyagrec::a::ANYAGFEJ, ListDb::Stock,
                                        anyagrec::a::K_ANYAGFEJ_AZON, 8, 1, 1> {
public:
    using StockListRecord::StockListRecord;
    const char* GetName() override { return "ANYAGFEJ"; }
    const char* RecName() override { return "ANYAGFEJ_REC"; }
    // Positions the line object on this document's first line.
    ANYAGLAB& FirstANYAGLAB(ANYAGLAB& line);
};

// A stock document line, member of its head's line set; key 16015: warehouse, document, line.
class ANYAGLAB : public StockListRecord<anyaglab_rec, anyagrec::a::ANYAGLAB, ListDb::Stock,
                                        anyagrec::a::K_ANYAGLAB_AZON, 12, 0, 0> {
public:
    using StockListRecord::StockListRecord;
    // A line object that walks the members of its head's line set.
    ANYAGLAB() : StockListRecord(SetObj(anyagrec::a::S_ANYAGFEJANYAGLAB)) {}
    const char* GetName() override { return "ANYAGLAB"; }
    const char* RecName() override { return "ANYAGLAB_REC"; }
    // Positions the head object on the document that owns this line.
    ANYAGFEJ& ToANYAGFEJ(ANYAGFEJ& head);
};

// A FIFO issue record (key 14007: item code, warehouse, document, line), member of its receipt
// lot's set.
class FIFOKI : public StockListRecord<fifoki_rec, anyagrec::a::FIFOKI, ListDb::Stock, anyagrec::a::K_FIFOKI_AZON, 29,
                                      0, 0> {
public:
    using StockListRecord::StockListRecord;
    const char* GetName() override { return "FIFOKI"; }
    const char* RecName() override { return "FIFOKI_REC"; }
    // Positions the lot object on the receipt lot this issue was taken from.
    FIFOBE& ToFIFOBE(FIFOBE& lot);
};

// The columns of a stock print mode in set order, and the movement types of a column. The
// member objects are made on their sets (SetObj of 20006 and 20007) to walk them.
NYOMTOSZLOP& FirstNYOMTOSZLOP(ANYAGNYOMTMOD& mode, NYOMTOSZLOP& column);
OSZLOPPARAM& FirstOSZLOPPARAM(NYOMTOSZLOP& column, OSZLOPPARAM& param);

// The set moves of the goods master record, whose class the list engine made.
BEEPULO& FirstBEEPULO(ARUTORZS& item, BEEPULO& part);
ARUJELLEMZO& FirstARUJELLEMZO(ARUTORZS& item, ARUJELLEMZO& feature);

// The composite id of a company parameter of the list's own database: module index in bits 24
// to 27, database sub-number in bits 12 to 23, the parameter number in bits 0 to 11.
int32_t ListParamId(long moduleIndex, long subNumber, long number);
