// The master-data operations that span more than one module database: collection codes with
// their mirror partners (a type-5 code is also a partner of the same code and name), the
// VAT keys every product, invoice and stock form offers, the payment kinds, and the bulk
// product maintenance (VAT-key change and deletion of many items at once).
//
// Mirror partners start from DBWPartner::NewPartnerRecord, so they are active (aktiv 1) like
// every partner this program creates.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "tervix/db/datasets/anyag/termekkarbantartascds.h"
#include "tervix/db/engine/recstore.h"

class DBWAnyag;
class DBWBiltosys;
class DBWParam;
class DBWPartner;
class DKYSession;
class RDMDb;
class TAfakulcsCDS;
class TDBWArformaCDS;
class TDBWCikkarformaCDS;
struct arutorzs_rec;

class QzTorzsadatok {
public:
    // The collection type whose codes are mirrored as partners.
    static constexpr int kPartnerGyujtotipus = 5;

    QzTorzsadatok(DKYSession* session, int kontextus);
    ~QzTorzsadatok();
    QzTorzsadatok(const QzTorzsadatok&) = delete;
    QzTorzsadatok& operator=(const QzTorzsadatok&) = delete;

    bool AttachSession();
    DBWParam& param() { return *param_; }
    DBWPartner& partner() { return *partner_; }

    // Creates the collection codes of the store's rows; a type-5 code also its partner (with
    // the name key).
    int CreateGyujtokod(RecStore& source, bool flag, RDMDb* paramDb = nullptr, RDMDb* partnerDb = nullptr);
    // Rewrites the code stored under kod from the store's current row; a type-5 code's partner
    // gets the new name (nothing is written when it is the same) or is created when missing.
    int UpdateGyujtokod(RecStore& source, const char* kod, bool flag, RDMDb* paramDb = nullptr,
                        RDMDb* partnerDb = nullptr);
    // Deletes the collection code; a type-5 code also its partner with everything linked to it.
    // The result is the partner deletion's when that fails, so a code whose partner could not
    // be deleted does not come back as a success.
    int DeleteGyujtokod(const char* kod, bool flag, RDMDb* paramDb = nullptr, RDMDb* partnerDb = nullptr);
    // The VAT keys as afakulcs_rec rows: the rates of the VAT table entry in force at the date
    // (B, A, C; those above 0), the seven special keys and, with all rates, "---" and every
    // other rate of the table once. 2 when no entry is in force at the date (the special keys
    // come all the same) and after the walk of all rates; -26 for a refused read lock.
    int FillAfakulcsok(RecStore& receiver, int32_t datum, bool mindenKulcs, RDMDb* db = nullptr);
    // The first entries of FillAfakulcsok's walk of the VAT tables asked for ahead, before it.
    int AskAfakulcsok(RDMDb* db = nullptr);
    // One item (by code) to the item receiver, its stock record in the warehouse and its
    // selling price of the price form to the others (a null receiver skips its part; a missing
    // stock record or price is no error). 2 when the item does not exist; -26 for a refused
    // read lock.
    int ReadCikkKeszlet(RecStore* cikk, RecStore* keszlet, RecStore* ar, const char* cikkszam, int32_t raktar,
                        int32_t arforma, RDMDb* db = nullptr);
    // The item's selling price in the warehouse by the price form alone (none found: 0 and
    // nothing received).
    int ReadEladasiar(RecStore* ar, const char* cikkszam, int32_t raktar, int32_t arforma, RDMDb* db = nullptr);
    // The price forms of an item group into the dataset: the stored rule of every form of the
    // group with the form's decimals and currency, a bare row (gross off) for every other form.
    // Read locks on 10005 and 10008; refused: 5. The price forms are read here, or taken from
    // `formak` as the caller read them under a read lock on 10005 it still holds.
    int ReadCikkarformak(TDBWCikkarformaCDS* dataSet, int32_t cikkcsoport, TDBWArformaCDS* formak = nullptr);
    // Writes the price forms of the second store and, row for row, the group's rule of each from
    // the first (overwritten when stored, else created). Create gives new forms the codes after
    // the last one (one code per row); Update keeps the rows' codes. The constant is rounded to
    // the form's decimals. Its own transaction with write locks on 10005 and 10008; any failure
    // leaves nothing of the call.
    int CreateCikkarforma(RecStore& szabalyok, RecStore& formak, int32_t cikkcsoport);
    int UpdateCikkarforma(RecStore& szabalyok, RecStore& formak, int32_t cikkcsoport);
    // Deletes the item group's price-form rule {group, form}. Group 0 stands for the price form
    // itself: only then is the price form deleted as well (with its group-0 rule), as the rules
    // of every other group and the selling prices rest on it. A record that does not exist
    // counts as success. Runs in its own transaction with write locks on 10005 and 10008.
    int deleteCikkarforma(int32_t cikkcsoport, int32_t arforma);
    // The payment kinds as code-list rows.
    int ListFizetesiModFajtak(RecStore& receiver);
    int NoOp() { return 0; }

    // The bulk product maintenance of the job row the dataset stands on (VAT-key change or
    // deletion of the selected items, see TermekkarbantartasMuvelet), in the transaction
    // "Termekkarbantartas" with a write lock on the items (refused: 5; a deletion also locks
    // what it deletes). Any failure aborts the run: no item of it stays changed or deleted.
    // kBizonylatosTermek when a deletion kept items because stock documents name them (the
    // other items are deleted); `megtartott` receives how many.
    static constexpr int kBizonylatosTermek = 3;
    int Termekkarbantartas(TTermekKarbantartasCDS* job, TAfakulcsCDS* afakulcsok, long* megtartott = nullptr);

private:
    int writeCikkarforma(RecStore& szabalyok, RecStore& formak, int32_t cikkcsoport, bool uj);

    DKYSession* session_;
    int kontextus_;
    std::unique_ptr<DBWBiltosys> biltosys_;
    std::unique_ptr<DBWParam> param_;
    std::unique_ptr<DBWPartner> partner_;
    std::unique_ptr<DBWAnyag> anyag_;
};

// Applies one bulk maintenance job to each item it receives (the item selection's store):
// muvelet 0 gives an item whose VAT key text is afakulcsrol (letter case ignored) the key
// afakulcsra; 1 deletes the item with its stock records in every warehouse, selling prices,
// running totals, second code, note and characteristics. An item that stock document lines name
// is not deleted (counted in `megtartott`), as the documents rest on it. With tartomany 0 a
// deletion takes only items that have a stock record and are blocked in every warehouse where
// they have one; every stock record is looked at before anything is deleted. Another operation
// ends the selection at the first item and changes nothing. An engine error ends the selection
// with the status in `error`.
class TermekkarbantartasMuvelet : public RecStore {
public:
    TermekkarbantartasMuvelet(const termekkarbantartas_rec& job, TAfakulcsCDS* afakulcsok, RDMDb* anyag);
    ~TermekkarbantartasMuvelet() override;
    bool receive(const void* record, int partKey) override;

    int error = 0;
    long valtozott = 0;   // items changed or deleted
    long megtartott = 0;  // items not deleted because documents name them

private:
    bool ChangeAfakulcs(arutorzs_rec& item);
    bool DeleteCikk(const arutorzs_rec& item);
    int loadRaktarak();

    RDMDb* anyag_;
    termekkarbantartas_rec job_;
    std::unique_ptr<TAfakulcsCDS> afakulcsok_;
    std::vector<int32_t> raktarak_;
    bool raktarakLoaded_ = false;
};
