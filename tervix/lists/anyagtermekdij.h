// The environmental product-fee data of the goods: the fee records of an item (ARUTERMEKDIJ),
// the KT-code operations the invoice product-fee lists share, and the stock list of kind 725
// that prints the fee data of the goods of a code range.
#pragma once
#include <cstdint>

#include "tervix/lists/anyaglist.h"

// The product-fee records of an item (key 35008: item code and KT code, 34 bytes).
TERVIX_STOCK_RECORD(ARUTERMEKDIJ, arutermekdij_rec, anyagrec::a::ARUTERMEKDIJ, Stock, anyagrec::a::K_ARUTERMEKDIJ_AZON,
                    34, 0, 0, "ARUTERMEKDIJ");

// The category of a KT code by its first character ("" for none); each text stays valid until
// the next call of the same function.
const char* KTKategoria(const char* ktkod);
// "H", "E1", "E2" for the types 1, 2, 3; "" otherwise.
const char* KTTipusJel(int16_t tipus);
// The category directly followed by the type mark.
const char* KTMegnevezes(const char* ktkod, int16_t tipus);
// Whether the fee content of the code counts in pieces ("db"), else in kilograms.
bool KTDarabos(const char* ktkod);
// The text of a fee kind 0 to 8; null for any other kind.
const char* KTDijfajta(long dijfajta);

class TAnyagKTQuery : public TAnyagListQuery {
public:
    TAnyagKTQuery(TWindow* window, TAbortWindow* abort, const char* handOverFolder, const char* jobSection,
                  TPrnOut* stream);
    int Execute() override;
    int FetchList() override;
    int PrintList() override;
    int TerminateList() override { return 0; }
    // Whether the goods record the walk stands on matches the pattern and has fee records (the
    // fee object then stands on its first one).
    int FilterFunc() override;

    long warehouse = 1;
    std::string firstCode, lastCode, pattern;

    ARUTORZS* aru = nullptr;
    ARUTERMEKDIJ* dij = nullptr;
    PARTNER* partner = nullptr;

protected:
    void ReadParams() override;
    void AddDirectLocks(GroupLock& lock) override;
    int FetchFailed(int) override { return kListLockRefused; }
    // The recovery organisation's cell of the current fee record.
    void PrintPartner();

private:
    unsigned char mask_[16] = {};
};

void RegisterAnyagKTQueries();
