// The templates of the code screens (included by codescreen.h).
#pragma once
#include "tervix/db/datasets/cdsrecstore.h"
#include "tervix/db/engine/dbwriters.h"
#include "tervix/db/engine/keymanip.h"
#include "tervix/db/engine/recselector.h"
#include "tervix/modules/common/moduleshell.h"

// True comes back on every path, also when the right is refused or the window is not made: it says
// the function was handled, not that a screen opened. The request pointer must point to a
// DKYOperationParam or be null.
template <class Form, class Make>
bool OpenCodeScreen(ShellGuiModule* module, int rightsModule, Form*& global, Make make, void* request, int level,
                    int defaultMode, bool toFront) {
    TShellDMod* dmod = module->GetDMod();
    if (!module->CheckFunctionRight(level, rightsModule, dmod ? dmod->GetModCeg()[rightsModule] : 0)) return true;
    auto* param = static_cast<DKYOperationParam*>(request);
    if (param && param->select) return true;
    bool created = false;
    Form* form = ShowSingleForm(global, make, created, toFront);
    if (!form) return true;
    DKYOperationParam fresh;
    fresh.mode = defaultMode;
    // A local request is enough, since the form copies the mode and select flag it has to keep
    // instead of holding the pointer.
    form->applyRequest(param ? param : &fresh);
    return true;
}

// The dataset and the create of a table of records of one class.
template <class Rec, int Type, class CDS>
class RecordCodeTable : public CodeTable {
public:
    TClientDataSet* makeDataSet(TComponent* owner) const override { return new CDS(owner); }
    int create(TClientDataSet* edit, RDMDb* db, TShellDMod*) const override {
        // The cast is unchecked: the dataset must come from makeDataSet of the same table, or be
        // of a class derived from CDS, as a list dataset with extra fields has to be.
        CDSRecStore<Rec, Type> store(static_cast<CDS*>(edit));
        return create_rec(store, true, nullptr, db);
    }

protected:
    // Every record of the range.
    static int selectRange(TClientDataSet* list, RecSelector& range, RDMDb* db) {
        CDSRecStore<Rec, Type> store(static_cast<CDS*>(list));
        DbRef ref;
        return ref.select(store, range, true, db);
    }
    // The record of the key rewritten from the edit row.
    static int updateOne(SingleRecSelector& one, TClientDataSet* edit, RDMDb* db) {
        CDSRecStore<Rec, Type> store(static_cast<CDS*>(edit));
        return update_rec(one, store, true, nullptr, db);
    }
};

// A table keyed by a 32-bit number.
template <class Rec, int Type, int KeyField, class CDS>
class NumberedCodeTable : public RecordCodeTable<Rec, Type, CDS> {
public:
    using Range = TypedRecSelector<int32_t, Type, KeyField, ByteStructManipL>;
    using One = TypedSingleRecSelector<int32_t, Type, KeyField, ByteStructManipL>;
    int selectAll(TClientDataSet* list, RDMDb* db, TShellDMod*) const override {
        // The bounds run from 0 to the largest 32-bit number, so a record with a negative key
        // would not be listed.
        Range all(0, 2147483647);
        return this->selectRange(list, all, db);
    }
    int update(const CodeKey& key, TClientDataSet* edit, RDMDb* db, TShellDMod*) const override {
        One byKey{int32_t(key.number)};
        return this->updateOne(byKey, edit, db);
    }
    int erase(const CodeKey& key, RDMDb* db, TShellDMod*) const override {
        // Equal ends narrow the range to one key: for key 7 it runs from 7 to 7.
        Range range{int32_t(key.number), int32_t(key.number)};
        return find_erase_rec(range, true, nullptr, db);
    }
    int lastKey(int32_t& key, RDMDb* db) const override {
        return ReadLastKey(&key, KeyField, Type, true, db);
    }
};

// A table keyed by a text of N bytes.
template <class Rec, int Type, int KeyField, int N, class CDS>
class TextCodeTable : public RecordCodeTable<Rec, Type, CDS> {
public:
    // The key has a fixed width of N bytes, whatever the length of the text.
    struct Key {
        char text[N];
    };
    using Range = TypedRecSelector<Key, Type, KeyField, ByteStructManipS<N>>;
    using One = TypedSingleRecSelector<Key, Type, KeyField, ByteStructManipS<N>>;
    // Zero filling gives equal texts equal bytes, and copying at most N - 1 of them keeps a
    // closing zero. With N = 4, "AB" becomes A, B, 0, 0 and "ABCDE" is cut to A, B, C, 0.
    static Key Of(const AnsiString& s) {
        Key k{};
        std::strncpy(k.text, s.c_str(), N - 1);
        return k;
    }
    bool textKey() const override { return true; }
    int selectAll(TClientDataSet* list, RDMDb* db, TShellDMod*) const override {
        // No bounds are set, so text keys need no lowest or highest value here.
        Range all;
        return this->selectRange(list, all, db);
    }
    int update(const CodeKey& key, TClientDataSet* edit, RDMDb* db, TShellDMod*) const override {
        One byKey{Of(key.text)};
        return this->updateOne(byKey, edit, db);
    }
    int erase(const CodeKey& key, RDMDb* db, TShellDMod*) const override {
        const Key k = Of(key.text);
        Range range{k, k};
        return find_erase_rec(range, true, nullptr, db);
    }
    // A text has no next number, so this answers as an empty table does; fillNewRow returns before
    // asking a text-keyed table.
    int lastKey(int32_t&, RDMDb*) const override { return 2; }
};
