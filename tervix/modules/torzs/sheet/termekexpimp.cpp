/*
 * Moves products between a sheet file and the product database in both directions. Each direction
 * has a store that the data service calls with one record part at a time: the import store fills
 * the part from the reader's current row, and the export store collects the parts into the
 * writer's row until finishRow writes it. Both use the same column table, the same list of item
 * texts and a set of VAT keys loaded for the current day. An import's counts are published only
 * after the whole run succeeded, an export's count only after its file was closed.
 */
#include "tervix/modules/torzs/sheet/termekexpimp.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sys/datetime.h"
#include "platform/sys/literal.h"
#include "platform/vcl/db.h"
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/datasets/szamla/afakulcscds.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/engine/recstore.h"
#include "tervix/db/records/anyag.h"
#include "tervix/db/records/param.h"
#include "tervix/modules/torzs/sheet/sheetjob.h"
#include "tervix/services/DBWAnyag.h"
#include "tervix/services/QzTorzsadatok.h"

namespace {

// Part keys by which the service says which record it passes to fillRecord or receive; the record
// pointer is cast according to them, so a key and its record type have to stay paired in both
// stores.
constexpr int kPartItem = 710002, kPartStock = 710004, kPartPrice = 710007, kPartSecond = 710029;
constexpr int kPriceForms = 5;

// A row's place in the table, counted from 1, equals its identifier. The layouts below go by row
// number and kRanges by identifier, so a row inserted in the middle would shift the layouts and
// break this match.
const SheetColumnDef kTable[] = {
    {1, "termekkod", ftString, 17, "Termék kód"_cp},
    {2, "nev", ftString, 31, "Termék név"_cp},
    {3, "tipus", ftString, 2, "Típus"_cp},
    {4, "idegennev", ftString, 31, "Idegen név"_cp},
    {5, "egyseg", ftString, 7, "Egység"_cp},
    {6, "vtsz", ftString, 16, "VTSZ"},
    {7, "afakod", ftString, 7, "Áfakulcs"_cp},
    {8, "nyilvar", ftFloat, 21, "Nyilvántartási ár"_cp},
    {9, "vonalkod", ftString, 20, "Vonalkód"_cp},
    {10, "csoportkod", ftInteger, 14, "Termékcsoport kód"_cp},
    {11, "csoportnev", ftString, 31, "Termékcsoport név"_cp},
    {12, "specialis", ftBoolean, 2, "Speciális"_cp},
    {13, "jovedeki", ftBoolean, 2, "Jövedéki"_cp},
    {14, "ar1", ftFloat, 21, "1. eladási ár"_cp},
    {15, "ar2", ftFloat, 21, "2. eladási ár"_cp},
    {16, "ar3", ftFloat, 21, "3. eladási ár"_cp},
    {17, "ar4", ftFloat, 21, "4. eladási ár"_cp},
    {18, "ar5", ftFloat, 21, "5. eladási ár"_cp},
    {0, nullptr, 0, 0, nullptr},
};
// The registered price and the selling prices are amounts (a price may be negative: a returned
// deposit).
const SheetRange kRanges[] = {{8, -kSheetMaxAmount, kSheetMaxAmount},  {14, -kSheetMaxAmount, kSheetMaxAmount},
                              {15, -kSheetMaxAmount, kSheetMaxAmount}, {16, -kSheetMaxAmount, kSheetMaxAmount},
                              {17, -kSheetMaxAmount, kSheetMaxAmount}, {18, -kSheetMaxAmount, kSheetMaxAmount},
                              {0, 0, 0}};
// Row 11, the group's name, is not in the import layout: fillItem takes the group by its code.
const int kImportRows[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 15, 16, 17, 18, 0};
const int kExportRows[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18, 0};

// Place and size of a text field inside the item record, so that import and export can walk the
// same list instead of naming each field twice.
struct ItemText {
    int id;
    size_t offset;
    size_t size;
};
#define IT(id, m) {id, offsetof(arutorzs_rec, m), sizeof(arutorzs_rec::m)}
const ItemText kItemTexts[] = {IT(tsTermekkod, cikkszam), IT(tsNev, nev), IT(tsIdegennev, idegennev),
                               IT(tsEgyseg, mennyegyseg), IT(tsVtsz, itj)};
#undef IT

// The length is bounded by the array, because a completely filled field may have no terminating
// zero: 20 characters in a 20-byte field give a text of 20.
template <size_t N>
AnsiString Text(const char (&field)[N]) {
    return AnsiString(std::string(field, strnlen(field, N)));
}

void FillVatKeys(QzTorzsadatok* torzs, TAfakulcsCDS& keys) {
    // The set is opened even when there is no service to fill it, so that later key searches run
    // on an empty set and not on a closed one.
    if (!keys.Active()) keys.CreateDataSet();
    if (!torzs) return;
    CDSRecStore<afakulcs_rec, 0> store(&keys);
    torzs->FillAfakulcsok(store, sys::DateToLong(TDateTime::CurrentDate()), false);
}

// A VAT text made only of a number: an optional sign, digits and at most one decimal point.
bool IsWholeNumber(const char* text) {
    const char* p = text;
    if (*p == '-' || *p == '+') ++p;
    bool digits = false, point = false;
    for (; *p; ++p) {
        if (*p >= '0' && *p <= '9') digits = true;
        else if (*p == '.' && !point) point = true;
        else return false;
    }
    // At least one digit is required, so an empty text, "-" and "." give false. "12.5" gives true,
    // while "12,5" and "27%" already stop in the loop.
    return digits;
}

// The codes of the first five price forms in code order (0 for a missing one).
std::vector<int32_t> FirstPriceForms(RDMDb* param) {
    std::vector<int32_t> codes;
    if (param) {
        arforma_rec r{};
        for (int s = param->recFirst(dbrec::param::ARFORMA); s == 0; s = param->recNext())
            if (param->recRead(r) == 0) codes.push_back(r.arformakod);
    }
    // The position after sorting decides the price column: codes 7, 2, 4 become 2, 4, 7, 0, 0, so
    // form 4 belongs to the second price. Of more than five forms the five lowest codes stay.
    std::sort(codes.begin(), codes.end());
    codes.resize(kPriceForms, 0);
    return codes;
}

// Fills the records of the service from the current sheet row. The reader's getters leave their
// target alone when the file lacks the column, so a narrower layout changes just the fields it
// carries.
class TermekImportStore : public SheetImportStore {
public:
    TermekImportStore(SheetReader& reader, TAfakulcsCDS* keys, std::vector<int32_t> forms)
        : SheetImportStore(dbrec::anyag::ARUTORZS, sizeof(arutorzs_rec), reader), keys_(keys), forms_(std::move(forms)) {}
    bool fillRecord(void* record, int partKey) override {
        // Also catches the row that next() handed on after a read error, and the remaining parts
        // of a row already refused.
        if (failed) return false;
        switch (partKey) {
            case kPartItem: return fillItem(*static_cast<arutorzs_rec*>(record));
            case kPartStock: {
                // Read through a copy: the record is packed.
                auto* r = static_cast<raktartorzs_rec*>(record);
                double price = r->nyilvar;
                reader_.GetDouble(tsNyilvar, price);
                r->nyilvar = price;
                return true;
            }
            case kPartSecond: {
                auto* m = static_cast<masodcikk_rec*>(record);
                reader_.GetText(tsVonalkod, m->vonalkod, sizeof m->vonalkod);
                return true;
            }
            case kPartPrice: {
                auto* p = static_cast<eladasiar_rec*>(record);
                // Finds the column by the form the record already carries. With forms 2, 4, 7, 0,
                // 0 a record of form 4 matches index 1 and takes its price from tsAr1 + 1. A 0
                // entry is a missing form and matches nothing; a form outside the list, or one
                // without a file column, gives false.
                for (int i = 0; i < kPriceForms; ++i)
                    if (forms_[static_cast<size_t>(i)] != 0 && forms_[static_cast<size_t>(i)] == p->arforma) {
                        if (!reader_.HasColumn(tsAr1 + i)) return false;
                        double price = p->ar;  // a copy: the record is packed
                        reader_.GetDouble(tsAr1 + i, price);
                        p->ar = price;
                        return true;
                    }
                return false;
            }
            default: return false;
        }
    }
private:
    bool fillItem(arutorzs_rec& it) {
        for (const ItemText& t : kItemTexts)
            reader_.GetText(t.id, reinterpret_cast<char*>(&it) + t.offset, static_cast<int>(t.size));
        // The column test is needed because GetString gives an empty text for a missing column,
        // which would reset the type to 0. Characters count from 1, so the empty check has to come
        // before kind[1].
        if (reader_.HasColumn(tsTipus)) {
            const AnsiString kind = reader_.GetString(tsTipus);
            it.termek = !kind.IsEmpty() && (kind[1] == 'S' || kind[1] == 's') ? 2 : 0;
        }
        // The buffer takes the column's 7 characters and the closing zero. The rate starts from
        // the stored value and is written back only after both checks. The limit is written as
        // !(rate <= 100) so that a value that is not a number is refused too; exactly 100 passes.
        if (reader_.HasColumn(tsAfakod)) {
            char text[8] = {};
            reader_.GetText(tsAfakod, text, sizeof text);
            double rate = it.afakulcs;
            TAfakulcsCDS::afaText(0, keys_, rate, text, sizeof text, false);
            // A text that is neither a key nor wholly a number would become 0 or its leading
            // digits: such a row is refused (afaText left the keys ordered by their text).
            if (text[0] && !IsWholeNumber(text) && !keys_->FindKey({Variant(AnsiString(text))}))
                return refuse(AnsiString::Format("Ismeretlen áfakulcs: %s"_cp, text));
            // A rate given as a number is a percentage (a negative one names a special key).
            if (!(rate <= 100)) return refuse(AnsiString::Format("Az áfakulcs legfeljebb 100 lehet: %s"_cp, text));
            it.afakulcs = static_cast<float>(rate);
        }
        int32_t group = it.cikkcsoport;  // a copy: the record is packed
        reader_.GetLong(tsCsoportkod, group);
        it.cikkcsoport = group;
        // A flag without its column keeps its stored value.
        bool special = (it.specialis & 1) != 0, excise = (it.specialis & 2) != 0;
        reader_.GetBool(tsSpecialis, special);
        reader_.GetBool(tsJovedeki, excise);
        // Only the two lowest bits are replaced and the others stay. From 13, with special off and
        // excise on, 13 & ~3 gives 12 and the result is 14.
        it.specialis = static_cast<unsigned char>((it.specialis & ~3) | (special ? 1 : 0) | (excise ? 2 : 0));
        // The test looks at the record and not at the file, so a code already in the record is
        // enough when the layout has no code column. A refusal here stops the whole import, not
        // just this row.
        if (!it.cikkszam[0]) return refuse("Hiányzik a termék kód!"_cp);
        return true;
    }
    TAfakulcsCDS* keys_;
    std::vector<int32_t> forms_;
};

// Gathers the parts of one product into one file row: startRow empties the cells, receive sets
// those of each part, finishRow writes the row.
class TermekExportStore : public RecStore {
public:
    TermekExportStore(SheetWriter& writer, TAfakulcsCDS* keys)
        : RecStore(dbrec::anyag::ARUTORZS, sizeof(arutorzs_rec)), writer_(writer), keys_(keys) {}
    // Without this, a product that has no barcode or price part would carry the cells of the
    // product before it.
    void startRow() override { writer_.ClearRow(); }
    bool receive(const void* record, int partKey) override {
        switch (partKey) {
            case kPartItem: {
                const auto& it = *static_cast<const arutorzs_rec*>(record);
                for (const ItemText& t : kItemTexts) {
                    const char* p = reinterpret_cast<const char*>(&it) + t.offset;
                    writer_.SetText(t.id, AnsiString(std::string(p, strnlen(p, t.size))));
                }
                // The reverse of fillItem: type 2 becomes "S" and any other value "A", which reads
                // back as 0.
                writer_.SetText(tsTipus, it.termek == 2 ? "S" : "A");
                char text[8] = {};
                double rate = it.afakulcs;
                TAfakulcsCDS::afaText(2, keys_, rate, text, sizeof text, false);
                writer_.SetText(tsAfakod, text);
                writer_.SetLong(tsCsoportkod, it.cikkcsoport);
                writer_.SetBool(tsSpecialis, (it.specialis & 1) != 0);
                writer_.SetBool(tsJovedeki, (it.specialis & 2) != 0);
                // A starting value, so that a product without a stock part shows 0 and not an
                // empty cell. The stock part has to come after the item part, or this zero would
                // replace its price.
                writer_.SetDouble(tsNyilvar, 0);
                return true;
            }
            case kPartStock: writer_.SetDouble(tsNyilvar, static_cast<const raktartorzs_rec*>(record)->nyilvar); return true;
            case kPartPrice: {
                const auto* p = static_cast<const eladasiar_rec*>(record);
                if (p->arforma >= 0 && p->arforma < kPriceForms) writer_.SetDouble(tsAr1 + p->arforma, p->ar);
                return true;
            }
            case kPartSecond:
                writer_.SetText(tsVonalkod, Text(static_cast<const masodcikk_rec*>(record)->vonalkod));
                return true;
            // A part with no column here is accepted and ignored, unlike in the import, where an
            // unknown part is answered with false.
            default: return true;
        }
    }
    bool finishRow(int status) override {
        // Here a nonzero status means a row to be written, the opposite of the service's return
        // codes, where 0 is success. A row with status 0 is dropped and not counted.
        if (status) {
            writer_.WriteRow();
            ++written;
        }
        return true;
    }
    int written = 0;

private:
    SheetWriter& writer_;
    TAfakulcsCDS* keys_;
};

}  // namespace

TermekExpImp::TermekExpImp(DBWAnyag* anyag, QzTorzsadatok* torzsadatok)
    : TableSheetJob(kTable, kImportRows, kExportRows, kRanges), anyag_(anyag), torzsadatok_(torzsadatok) {}

bool TermekExpImp::RunImport() {
    created = modified = 0;
    if (!anyag_) return false;
    std::unique_ptr<SheetReader> reader = OpenSheetReader(*this, Ranges());
    if (!reader) return false;
    TAfakulcsCDS keys(nullptr);
    FillVatKeys(torzsadatok_, keys);
    TermekImportStore store(*reader, &keys, FirstPriceForms(anyag_->GetParamDb()));
    // The service counts into locals, and the members stay 0 unless FinishSheetImport returns
    // true, so a failed import does not report records.
    long news = 0, changes = 0;
    const int status = anyag_->ImportTermek(store, warehouse, true, kPriceForms, &news, &changes, true);
    const bool ok = FinishSheetImport(*this, *reader, store, status);
    if (ok) {
        created = static_cast<int>(news);
        modified = static_cast<int>(changes);
    }
    return ok;
}

bool TermekExpImp::RunExport() {
    exported = 0;
    if (!anyag_) return false;
    std::unique_ptr<SheetWriter> writer = OpenSheetWriter(*this);
    if (!writer) return false;
    // Has to come before the service is called, since its rows go into the file behind the header.
    if (writer->header) writer->WriteHeader();
    TAfakulcsCDS keys(nullptr);
    FillVatKeys(torzsadatok_, keys);
    TermekExportStore store(*writer, &keys);
    const int status = anyag_->ReadRaktariaruk(store, dbrec::anyag::K_ARUTORZS_CIKKSZAM, warehouse, "", nullptr, 0, 100,
                                               includeBlocked ? 1 : 0);
    // The count is published only once the writer has closed without error, because closing is
    // what puts the collected lines into the file.
    const bool ok = status == 0 && CloseSheetWriter(*this, *writer);
    if (ok) exported = store.written;
    return ok;
}
