// The selling prices of a warehouse's items computed from their price forms, and the run that
// computes or deletes the prices of a selection of items in one transaction.
//
// A price form either holds prices entered by hand or derives its price from a base: one of
// three prices of the item's stock record, or the price of another price form, multiplied and
// increased by the form's parameters (item group 0), or turned into a gross price with the item's
// VAT rate, and rounded to the form's decimals. The forms that derive a price form a chain: a
// form is computed after every form it is based on, so it always starts from that form's new
// price; a chain whose forms are based on one another in a circle is refused.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tervix/db/engine/recstore.h"

class DBWAnyag;
class DBWParam;
class DKYSession;
class RDMDb;

class Argeneralas {
public:
    // Bases that are prices of the item's stock record; any other base is a price form's code.
    static constexpr int32_t kBaseNyilvar = 10000;
    static constexpr int32_t kBaseUtolsoftar = 10001;
    static constexpr int32_t kBaseUtolsodevar = 10002;
    // A gross form with this multiplier adds the item's VAT to its base.
    static constexpr double kGrossMultiplier = 1000000.0;
    // Decimals that stand for the default decimals of the form's currency.
    static constexpr int32_t kDefaultDecimals = 100;
    // VAT rates up to this value (the special VAT keys store -1 .. -6) add no VAT.
    static constexpr double kNoVatRate = 0.01;

    struct ArlancElem {
        int32_t arforma = 0;
        int32_t alaparforma = 0;
        double szorzoszam = 0;
        double konstans = 0;
        bool brutto = false;
        int32_t pontossag = 0;
        std::string devizanem;  // empty for the home currency
        double basePrice = 0;
        double price = 0;
        double vatFraction = 0;
        std::string sortKey;
        bool computed = false;
        bool baseKnown = false;
    };

    explicit Argeneralas(DKYSession* session);
    virtual ~Argeneralas();
    Argeneralas(const Argeneralas&) = delete;
    Argeneralas& operator=(const Argeneralas&) = delete;

    // Builds the chain of the warehouse from the price forms (arforma 0: every form, else only
    // that one) in dependency order. The value and the integer are kept and not used. -100 when
    // the forms are based on one another in a circle; the engine's status when the forms cannot
    // be read.
    int Init(int32_t raktarkod, int32_t arforma, double value, int unused, RDMDb* anyag, RDMDb* param = nullptr);
    // Computes and stores the prices of one item; 2 when it has no stock record in the
    // warehouse. A blocked stock record keeps its prices (0).
    virtual int GenerateCikk(const char* cikkszam);

    const std::vector<ArlancElem>& chain() const { return chain_; }
    long pricedItems = 0;
    long writtenPrices = 0;

private:
    int readForms(RDMDb& anyag, RDMDb& param);
    int orderChain();
    int calcElem(ArlancElem& e, const char* cikkszam);

    std::vector<ArlancElem> chain_;
    RDMDb* anyag_ = nullptr;
    std::unique_ptr<DBWParam> param_;
    int32_t raktarkod_ = 0;
    int32_t arforma_ = 0;
    double value_ = 0;
    int homeDecimals_ = 2;
    int foreignDecimals_ = 2;
};

// Runs the price generator for every item it receives that has a stock record in the
// warehouse. The first failing item stops the walk; its status is kept.
class ArgeneralasFromArutorzsStore : public RecStore {
public:
    ArgeneralasFromArutorzsStore(Argeneralas& generator, RDMDb* anyag, int32_t raktarkod);
    bool receive(const void* record, int partKey) override;
    int status = 0;

private:
    Argeneralas& generator_;
    RDMDb* anyag_;
    int32_t raktarkod_;
};

// Deletes the selling prices in the warehouse of every item it receives: the one of the price
// form, or every price of the item with form 0. The first failure stops the walk; its status
// is kept.
class ArtorlesFromArutorzsStore : public RecStore {
public:
    ArtorlesFromArutorzsStore(RDMDb* anyag, int32_t raktarkod, int32_t arforma);
    bool receive(const void* record, int partKey) override;
    long items = 0;
    long prices = 0;
    int status = 0;

private:
    RDMDb* anyag_;
    int32_t raktarkod_;
    int32_t arforma_;
};

// The computation and deletion of the selling prices of an item selection (of the stock
// service's item selection) in one transaction.
class DBWEladasiar {
public:
    static constexpr int kGenerate = 0;
    static constexpr int kDelete = 1;

    DBWEladasiar(DBWAnyag& anyag, DKYSession* session);
    virtual ~DBWEladasiar() = default;

    // Mode 0 computes, 1 deletes the prices of the selected items (kind 1: the code range, a
    // prefix of from without to; kinds 2 and 3: the code pattern; item group 0: all), in
    // "WriteEladasiar" with the flag. After generation the counters are the items that received
    // a price and the prices written, after deletion the items and prices deleted. -4 without
    // the stock or parameter database, -26 without the transaction, 5 for a refused lock, -100
    // when the price forms cannot be chained, 2 for an unknown kind; an item that fails ends the
    // run with its status, and the run's own transaction is aborted with it.
    int WriteEladasiar(int mode, long* first, long* second, int kind, int32_t raktarkod, int32_t arforma,
                       const char* from, const char* to, const char* pattern, int32_t cikkcsoport, double value,
                       bool flag, RDMDb* db = nullptr);
    int GenerateEladasiarak(long* first, long* second, int kind, int32_t raktarkod, int32_t arforma, const char* from,
                            const char* to, const char* pattern, int32_t cikkcsoport, double value, bool flag,
                            RDMDb* db = nullptr);
    int DeleteEladasiarak(int kind, int32_t raktarkod, int32_t arforma, const char* from, const char* to,
                          const char* pattern, int32_t cikkcsoport, long* first, long* second, bool flag,
                          RDMDb* db = nullptr);
    // Every selling price of the warehouse, write-locked with the flag.
    int DeleteRaktarEladasiarak(int32_t raktarkod, bool lock, RDMDb* db = nullptr);

protected:
        // The generator of one run.
    virtual std::unique_ptr<Argeneralas> newGenerator();

private:
    DBWAnyag& anyag_;
    DKYSession* session_;
};
