// The service fixture with company 1's stock database (module 7) beside its parameter
// database, and record builders for the stock service's tests.
#pragma once
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "servicetest.h"
#include "tervix/db/records/anyag.h"
#include "tervix/db/records/param.h"
#include "tervix/services/DBWAnyag.h"
#include "tests/packedvalue.h"

namespace svctest {

// Gives each stock test a live service on a real module 7 database, plus builders for the rows
// that go into it. SetUp runs the base fixture first, then opens the database and creates the
// service on the same session, so both sides see the same rows. The builders only return filled
// structures; nothing is stored until a test puts them. ImportRows plays the product import's
// source: a cursor over ImportRow values that hands out each part of the current row by its part
// number.
class AnyagTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the lines below would run on a half-built fixture.
        if (HasFatalFailure()) return;
        anyag = catalogue(7, "anyag");
        ASSERT_NE(anyag, nullptr);
        svc = std::make_unique<DBWAnyag>(&session);
        // Rows that tests put through the raw pointer must be the ones the service reads.
        ASSERT_EQ(svc->GetAnyagDb(), anyag);
    }
    void TearDown() override {
        // The service was given the session's address, so it goes before the base class takes its
        // own state down.
        svc.reset();
        ServiceTest::TearDown();
    }

    static raktar_rec Warehouse(int32_t kod, int32_t artipus = 5, int32_t decimals = 2, bool auxiliary = false,
                                const char* mnbkod = "") {
        raktar_rec w{};
        w.raktarkod = kod;
        w.artipus = artipus;
        w.rogzitesido = decimals;
        w.naplo = auxiliary ? 1 : 0;
        SVC_TEXT(w, mnbkod, mnbkod);
        return w;
    }
    static arutorzs_rec Item(const char* code, const char* name = "", int32_t group = 0, unsigned char kind = 0) {
        arutorzs_rec r{};
        SVC_TEXT(r, cikkszam, code);
        SVC_TEXT(r, nev, name);
        SVC_TEXT(r, mennyegyseg, "db");
        r.cikkcsoport = group;
        r.termek = kind;
        return r;
    }
    static raktartorzs_rec Stock(int32_t wh, const char* code, double nyilvar = 0, unsigned char flags = 0) {
        raktartorzs_rec r{};
        r.raktarkod = wh;
        SVC_TEXT(r, cikkszam, code);
        r.nyilvar = nyilvar;
        r.evzarastorles = flags;
        return r;
    }
    // Kind defaults to 1, the kind balanceOf reads: an incoming 10 and an outgoing 3 make a
    // balance of 7.
    static halmozas_rec Totals(int32_t wh, const char* code, double in, double out = 0, int32_t kind = 1) {
        halmozas_rec r{};
        r.raktarkod = wh;
        SVC_TEXT(r, cikkszam, code);
        r.mozgastipus = kind;
        r.bevetelmenny = in;
        r.kiadasmenny = out;
        return r;
    }
    static eladasiar_rec Price(int32_t wh, const char* code, int32_t form, double ar) {
        eladasiar_rec r{};
        r.raktarkod = wh;
        SVC_TEXT(r, cikkszam, code);
        r.arforma = form;
        r.ar = ar;
        return r;
    }
    static masodcikk_rec Barcode(const char* code, const char* barcode) {
        masodcikk_rec r{};
        SVC_TEXT(r, cikkszam, code);
        SVC_TEXT(r, vonalkod, barcode);
        return r;
    }
    // A header of movement kind 1; the direction follows the movement code's sign.
    static anyagfej_rec Header(int32_t wh, int32_t number, int32_t mozgasnem, int32_t datum = 20261201) {
        anyagfej_rec h{};
        h.raktarkod = wh;
        h.tetelszam = number;
        h.mozgastipus = 1;
        h.mozgasnem = mozgasnem;
        // The cast turns -1 into 255, the same byte as a signed -1.
        h.beki = static_cast<unsigned char>(DBWAnyag::GetKeszletElojel(mozgasnem) == 1 ? 1 : -1);
        h.datum = datum;
        return h;
    }
    static anyaglab_rec Line(const char* code, double qty, double price, int32_t wh = 0, int32_t number = 0) {
        anyaglab_rec l{};
        l.raktarkod = wh;
        l.tetelszam = number;
        SVC_TEXT(l, cikkszam, code);
        l.mozgas = qty;
        l.mozgasiar = price;
        return l;
    }
    void priceForms(std::vector<int32_t> codes) {
        std::vector<arforma_rec> rows;
        for (int32_t c : codes) {
            arforma_rec r{};
            r.arformakod = c;
            rows.push_back(r);
        }
        put(param, dbrec::param::ARFORMA, rows);
    }
    // R must be the record type the key belongs to. Any result but 0 becomes false, so a missing
    // record and a failed read look alike here.
    template <class R>
    bool readByKey(int key, const void* value, R& out) {
        return anyag->findRead(key, value, &out) == 0;
    }
    raktartorzs_rec stockOf(int32_t wh, const char* code) {
        dbw_key k{wh, {}};
        // The key text starts zeroed and takes at most 17 bytes, so a shorter code stays
        // zero-padded and one of full length has no terminator.
        std::memcpy(k.text, code, strnlen(code, sizeof k.text));
        raktartorzs_rec r{};
        EXPECT_TRUE(readByKey(dbrec::anyag::K_RAKTARTORZS_AZON, &k, r)) << code;
        return r;
    }
    // Incoming minus outgoing of the item's running total of kind 1 (-999999 without a stock record).
    double balanceOf(int32_t wh, const char* code) {
        double s = 0;
        return svc->GetKeszlet(wh, code, &s, true) == 0 ? s : -999999;
    }

#pragma pack(push, 1)
    // Packed, the key is 21 bytes; default alignment would add three bytes after the text.
    struct dbw_key {
        int32_t number;
        char text[17];
    };
#pragma pack(pop)

    RDMDb* anyag = nullptr;
    std::unique_ptr<DBWAnyag> svc;
};

// Rows of the product import: the item, its stock record, second code and prices (parts
// 710002, 710004, 710029, 710007).
struct ImportRow {
    arutorzs_rec item;
    raktartorzs_rec stock;
    masodcikk_rec code;
    std::map<int32_t, double> prices;  // by price form; a form not listed gives no price
};

class ImportRows : public RecStore {
public:
    explicit ImportRows(std::vector<ImportRow> rows) : RecStore(dbrec::anyag::ARUTORZS, sizeof(arutorzs_rec)), rows_(rows) {}
    // The comma expression rewinds and yields true; an empty list yields false without touching
    // the position.
    bool first() override { return !rows_.empty() && (pos_ = 0, true); }
    // With two rows the position goes 0, 1 (true), 2 (false), and hasRow is then false as well.
    bool next() override { return ++pos_ < rows_.size(); }
    bool hasRow() override { return pos_ < rows_.size(); }
    bool receive(const void*, int) override { return false; }
    bool fillRecord(void* record, int part) override {
        // Throws std::out_of_range when the cursor is on no row.
        const ImportRow& r = rows_.at(pos_);
        switch (part) {
            case 710002: std::memcpy(record, &r.item, sizeof r.item); return true;
            case 710004: std::memcpy(record, &r.stock, sizeof r.stock); return true;
            case 710029: std::memcpy(record, &r.code, sizeof r.code); return true;
            case 710007: {
                // The record is input as well as output: the caller sets arforma first, and only
                // ar is written. With prices {{2, 150}}, form 2 gets 150 and form 3 returns false.
                auto* p = static_cast<eladasiar_rec*>(record);
                auto it = r.prices.find(Val(p->arforma));
                if (it == r.prices.end()) return false;
                p->ar = it->second;
                return true;
            }
            default: return false;
        }
    }

private:
    std::vector<ImportRow> rows_;
    size_t pos_ = 0;
};

}  // namespace svctest
