/*
 * Maps list parameters to numbered keys, PARAM1 and up, whose meaning differs from list to list. A
 * list routine first calls FillLstHead, which only sets members of the hand-over object, then
 * writes its keys through a short-lived Writer straight into the object's current section. The
 * members become keys only in the object's Save, so the section has to be chosen before the call
 * and Save has to follow it. The invoice lists use typed field members, the stock lists look their
 * fields up by name.
 */
#include "tervix/services/lstprintparams.h"

#include "platform/vcl/db.h"
#include "tervix/db/datasets/szamla/szlalstcds.h"
#include "tervix/services/dbwprintparams.h"

namespace {

const char* const kAsterisks = "****************";  // 16: in place of the product filter
const char* const kLastCode = "ZZZZZZZZZZZZZZZZZ";  // 17: above every product code

// Writes a dataset's fields under keys.
class Writer {
public:
    // Both pointers are borrowed, so a Writer must not outlive the routine that makes it.
    Writer(DBWPrintParams* p, TDataSet* ds) : p_(p), ds_(ds) {}
    void integer(const char* key, TField* f) { p_->WriteInteger(key, f->AsInteger()); }
    // The forms that take a field name look it up in the dataset and pass it on to the form that
    // takes a field, so the conversion stands in one place.
    void integer(const char* key, const char* field) { integer(key, ds_->FieldByName(field)); }
    void flag(const char* key, TField* f) { p_->WriteInteger(key, f->AsBoolean() ? 1 : 0); }
    void text(const char* key, TField* f) { p_->WriteText(key, f->AsString()); }
    void text(const char* key, const char* field) { text(key, ds_->FieldByName(field)); }
    void date(const char* key, TField* f) { p_->WriteDate(key, f->AsDateTime()); }
    void date(const char* key, const char* field) { date(key, ds_->FieldByName(field)); }
    // Fixed values that come from no field; the argument's type picks the number or the text form.
    void value(const char* key, int v) { p_->WriteInteger(key, v); }
    void value(const char* key, const char* v) { p_->WriteString(key, v); }
    // The serial range, from the range fields of the invoice lists or the stock lists' fields.
    void serials(TField* from, TField* to) {
        integer("SORSZAM1", from);
        integer("SORSZAM2", to);
    }
    void serials() { serials(ds_->FieldByName("Sorszamtol"), ds_->FieldByName("Sorszamig")); }
    void dates(TField* from, TField* to) {
        date("DATUM1", from);
        date("DATUM2", to);
    }
    void precisions(TField* item, TField* vat, TField* total) {
        integer("TETELPREC", item);
        integer("TETELAFAPONTOSSAG", vat);
        integer("OSSZEGPREC", total);
    }
    // The stock lists' warehouse and product code range as PARAM1 to PARAM3.
    void stockRange() {
        integer("PARAM1", "Raktar");
        text("PARAM2", "Cikktol");
        text("PARAM3", "Cikkig");
    }
    // "PARAM2"/"PARAM3" the product codes; both empty hand over the open end, every product
    // (the list reads an empty last code as "the first code only").
    void openCodeRange() {
        // The first code goes out as it is in each case; only the last code depends on both. Two
        // empty codes give an empty PARAM2 and seventeen Z in PARAM3. With "A1" and an empty last
        // code PARAM3 stays empty, which keeps the meaning "A1 only".
        text("PARAM2", "Cikktol");
        const AnsiString from = ds_->FieldByName("Cikktol")->AsString(), to = ds_->FieldByName("Cikkig")->AsString();
        if (from.IsEmpty() && to.IsEmpty())
            value("PARAM3", kLastCode);
        else
            text("PARAM3", "Cikkig");
    }
    // "PARAMfirst" to "PARAMlast" as empty texts.
    void emptyParams(int first, int last) {
        // Both ends are included: 5 and 8 write PARAM5, PARAM6, PARAM7 and PARAM8. Writing them
        // empty also replaces what an earlier job left under these keys in the same section.
        for (int i = first; i <= last; ++i) p_->WriteString(("PARAM" + AnsiString(i)).c_str(), "");
    }

private:
    DBWPrintParams* p_;
    TDataSet* ds_;
};

// 1 when the attribute is printed with its name: the flag set and an attribute chosen.
int attributeName(TField* flag, TField* code) { return flag->AsBoolean() && code->AsInteger() != 0 ? 1 : 0; }

}  // namespace

void FillLstHead(DBWPrintParams* p, TDataSet* ds, int listCode) {
    // Nothing is written to the section here. Members not set below, such as nyomtatoVezerlo and
    // initDialog, go into Save with the values the object already has.
    p->listakod = listCode;
    p->cel = ds->FieldByName("Cel")->AsInteger();
    p->nyomtatoEszkoz = ds->FieldByName("Nyomtato")->AsString();
    p->nyomtatoPort = ds->FieldByName("Port")->AsString();
    p->printJobName = ds->FieldByName("KellJobnev")->AsBoolean();
    // Copied whatever the flag says; Save writes it only when printJobName is true.
    p->jobName = ds->FieldByName("Fajlnev")->AsString();
}

void FillSzamlaNyomtatasParams(DBWPrintParams* p, TDBWSzamlanyomtatasParamCDS* ds, int listCode) {
    FillLstHead(p, ds, listCode);
    Writer w(p, ds);
    // The serial range and the two Allomany fields sit in the dataset's range member, the other
    // fields in the dataset itself.
    w.serials(ds->range.Sorszamtol, ds->range.Sorszamig);
    w.integer("PARAM1", ds->range.Allomanyjelleg);
    w.integer("PARAM2", ds->range.Allomanykod);
    w.flag("PARAM3", ds->Cikkszammal);
    w.integer("PARAM4", ds->Nyomtatasimod);
    w.integer("PARAM5", ds->Peldanyszam);
    w.integer("PARAM6", ds->Uressorok);
    w.integer("PARAM7", ds->Formatum);
    w.text("PARAM8", ds->Nyelv);
    w.text("PARAM9", ds->Nyelv);
    w.text("PARAM10", ds->Blokkport);
    w.flag("PARAM11", ds->Penztarbizonylat);
    // The literal 0 is an int, so this picks the number form and not a null text.
    w.value("PARAM12", 0);
    w.integer("PARAM13", ds->Jellemzokod1);
    // With code 12 and the flag set, PARAM13 is 12 and PARAM14 is 1. With code 0 both are 0, even
    // if the flag is set.
    w.value("PARAM14", attributeName(ds->Jellemzonev1, ds->Jellemzokod1));
    w.flag("PARAM15", ds->Targyiadomentes);
    w.integer("PARAM16", ds->Jellemzokod2);
    w.value("PARAM17", attributeName(ds->Jellemzonev2, ds->Jellemzokod2));
    w.flag("ESZAMLA", ds->Eszamla);
    w.flag("ESZAMLA_MASOLAT", ds->Eszamlamasolat);
    w.value("USER_PRINTER", 1);
    w.flag("DEVIZAS", ds->Devizas);
    w.flag("EGYSZERUSITETT", ds->Egyszerusitett);
    w.integer("OSSZEGPREC", ds->OsszegPrec);
    w.integer("TETELPREC", ds->TetelPrec);
    w.integer("TETELAFAPONTOSSAG", ds->AFAPrec);
    w.flag("SZALLITOAR", ds->Szallitoar);
    w.integer("UNITPREC", ds->UnitPrec);
    w.flag("SORSZAMOZAS", ds->Sorszamozas);
    // the invoice printout reads these as the supplier-code block over the first product
    // attribute, so they carry that attribute, not the row's Szallitokod and Szallitonev
    w.integer("SZALLITOKOD", ds->Jellemzokod1);
    // Same value as PARAM14, as SZALLITOKOD equals PARAM13; a change to one pair has to be made in
    // the other.
    w.value("SZALLITONEV", attributeName(ds->Jellemzonev1, ds->Jellemzokod1));
}

// PARAM1 and PARAM2 carry the same fields as in FillSzamlaNyomtatasParams, but from PARAM3 on the
// numbers mean something else, so the two lists cannot share their key assignments.
void FillSzamlaListaParams(DBWPrintParams* p, TDBWSzamlalistaParamCDS* ds, int listCode) {
    FillLstHead(p, ds, listCode);
    Writer w(p, ds);
    w.serials(ds->range.Sorszamtol, ds->range.Sorszamig);
    w.dates(ds->range.Datumtol, ds->range.Datumig);
    w.integer("PARAM1", ds->range.Allomanyjelleg);
    w.integer("PARAM2", ds->range.Allomanykod);
    w.integer("PARAM3", ds->Tipus);
    w.flag("PARAM4", ds->Blokknyomtatora);
    w.integer("PARAM5", ds->Mod);
    w.integer("PARAM6", ds->Nyomtatasimod);
    w.text("PARAM7", ds->Blokkport);
    w.precisions(ds->TetelPrec, ds->AFAPrec, ds->OsszegPrec);
}

void FillAfaListaParams(DBWPrintParams* p, TDBWAFAListaParamCDS* ds, int listCode) {
    FillLstHead(p, ds, listCode);
    Writer w(p, ds);
    // This list is bounded by dates alone; no SORSZAM1 or SORSZAM2 is written.
    w.dates(ds->range.Datumtol, ds->range.Datumig);
    w.integer("PARAM1", ds->Tipus);
    w.flag("PARAM2", ds->Blokknyomtatora);
    w.text("PARAM3", ds->Blokkport);
    // The selection goes out as a value, which keeps its brackets; a key or section name would
    // lose them.
    w.text("PARAM4", ds->Tombok);
    w.precisions(ds->TetelPrec, ds->AFAPrec, ds->OsszegPrec);
}

void FillLeltarListaParams(DBWPrintParams* p, TDataSet* ds, int listCode) {
    FillLstHead(p, ds, listCode);
    Writer w(p, ds);
    w.serials();
    w.integer("PARAM1", "Raktar");
    w.openCodeRange();
    // The asterisks stand at PARAM4 in this list, but at PARAM7 in the two routines below.
    w.value("PARAM4", kAsterisks);
    w.emptyParams(5, 8);
    w.integer("PARAM9", "Arforma");
    w.emptyParams(10, 13);
}

void FillKartonListaParams(DBWPrintParams* p, TDataSet* ds, int listCode) {
    FillLstHead(p, ds, listCode);
    Writer w(p, ds);
    w.serials();
    w.dates(ds->FieldByName("Datumtol"), ds->FieldByName("Datumig"));
    // PARAM1 is written apart from the codes because openCodeRange covers PARAM2 and PARAM3 only.
    w.integer("PARAM1", "Raktar");
    w.openCodeRange();
    w.value("PARAM4", 1);
    w.integer("PARAM5", "Nyomtatasimod");
    w.value("PARAM6", "");
    w.value("PARAM7", kAsterisks);
    w.emptyParams(8, 13);
}

void FillNaplolistaParams(DBWPrintParams* p, TDataSet* ds, int listCode) {
    FillLstHead(p, ds, listCode);
    Writer w(p, ds);
    w.serials();
    // Hands both codes over unchanged, unlike openCodeRange: two empty codes stay two empty texts.
    w.stockRange();
    w.integer("PARAM4", "Mozgasnem");
    w.integer("PARAM5", "Nyomtatasimod");
    w.value("PARAM6", 1);
    w.value("PARAM7", kAsterisks);
    // The warehouse goes out a second time; stockRange has already written it as PARAM1.
    w.integer("PARAM8", "Raktar");
    w.value("PARAM9", "");
    w.value("PARAM10", "");
}
