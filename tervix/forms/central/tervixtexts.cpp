/*
 * Keeps the central module's Hungarian captions and longer warning texts in one constant table and
 * finds a text by its key. A lookup walks the table from the top until a key matches or the
 * closing pair without a key is reached. The search takes the table as a parameter, so a table of
 * another module with the same pair layout and closing pair can use it too. Nothing here changes
 * at run time, and a result points at the text held in the table, so the caller must not free it.
 */
#include "tervix/forms/central/tervixtexts.h"

#include <cstring>

#include "platform/sys/literal.h"

namespace {

// In table order; the end is a pair without a key.
const ModuleTextPair kTexts[] = {
    {"tervixmsg_TervixSzamlaKereses", "Számlák"_cp},
    {"tervixmsg_TervixSzamlaKeszites", "Új számla"_cp},
    {"tervixmsg_TervixSzallitoLevelKereses", "Szállítólevelek"_cp},
    {"tervixmsg_TervixSzallitoLevelKeszites", "Új szállítólevél"_cp},
    {"tervixmsg_TervixEgyszeruSzamlaKereses", "Egyszerűsített számlák"_cp},
    {"tervixmsg_TervixEgyszeruSzamlaKeszites", "Új egyszerűsített számla"_cp},
    {"tervixmsg_TervixEgyebbizKereses", "Proforma számlák"_cp},
    {"tervixmsg_TervixEgyebbizKeszites", "Új proforma számla"_cp},
    {"tervixmsg_TervixSzamlaAllomany", "Számlatömbök"_cp},
    {"tervixmsg_TervixSzallitoAllomany", "Szállítólevél tömbök"_cp},
    {"tervixmsg_TervixEgyebbizAllomany", "Proforma tömbök"_cp},
    {"tervixmsg_TervixBefizetesKereses", "Kiegyenlítések"_cp},
    {"tervixmsg_TervixBefizetesKeszites", "Új kiegyenlítés"_cp},
    {"tervixmsg_TervixRaktariKonyvelesKereses", "Raktári könyv."_cp},
    {"tervixmsg_TervixRaktariKonyvelesKeszites", "Új könyvelés"_cp},
    {"tervixmsg_TervixRaktar", "Raktár"_cp},
    {"tervixmsg_TervixEvnyitas", "Évnyitás"_cp},
    {"tervixmsg_TervixAruKereses", "Termékek"_cp},
    {"tervixmsg_TervixAruKeszites", "Új termék"_cp},
    {"tervixmsg_TervixCikkcsoport", "Termékcsoportok"_cp},
    {"tervixmsg_TervixArforma", "Árformák"_cp},
    {"tervixmsg_TervixArgeneralas", "Eladási ár generálás"_cp},
    {"tervixmsg_TervixFizetesiModok", "Fizetési módok"_cp},
    {"tervixmsg_TervixPartnerKereses", "Partnerek"_cp},
    {"tervixmsg_TervixPartnerKeszites", "Új partner"_cp},
    {"tervixmsg_TervixBesorolas", "Besorolások"_cp},
    {"tervixmsg_TervixGyujtokod", "Gyűjtőkódok"_cp},
    {"tervixmsg_TervixDevizaArfolyam", "Deviza árfolyamok"_cp},
    {"tervixmsg_TervixDevizanem", "Devizanemek"_cp},
    {"tervixmsg_TervixBank", "Bankok"_cp},
    {"tervixmsg_TervixAFAkulcs", "ÁFA kulcsok"_cp},
    {"tervixmsg_TervixIranyitoszam", "Irányítószámok"_cp},
    {"tervixmsg_TervixSzamlatipus", "Számlatípusok"_cp},
    {"tervixmsg_TervixAnyagjellemzo", "Jellemzők"_cp},
    {"tervixmsg_TervixMennyegyseg", "Mennyiségi egységek"_cp},
    {"tervixmsg_TervixMozgasnem", "Mozgásnemek"_cp},
    {"tervixmsg_TervixSzamlaLista", "Számla lista"_cp},
    {"tervixmsg_TervixSzallitolevelLista", "Szállítólevél lista"_cp},
    {"tervixmsg_TervixEgyebbizLista", "Proforma számla lista"_cp},
    {"tervixmsg_TervixAFALista", "ÁFA lista"_cp},
    {"tervixmsg_TervixVevoLista", "Vevő lista"_cp},
    {"tervixmsg_TervixNaploLista", "Raktár lista"_cp},
    {"tervixmsg_TervixKartonLista", "Karton lista"_cp},
    {"tervixmsg_TervixLeltarLista", "Leltár lista"_cp},
    {"tervixmsg_TervixEtikettNyomtatas", "Etikett nyomtatás"_cp},
    {"tervixmsg_TervixCeg", "Saját cég(ek)"_cp},
    {"tervixmsg_TervixParameterek", "Működési paraméterek"_cp},
    {"tervixmsg_TervixNyomtato", "Nyomtatók"_cp},
    {"tervixmsg_TervixLogo", "Számla logó"_cp},
    {"tervixmsg_TervixFelhasznalo", "Felhasználók"_cp},
    {"tervixmsg_TervixJelszo", "Saját jelszó"_cp},
    {"tervixmsg_TervixAdatmentes", "Adatmentés"_cp},
    {"tervixmsg_TervixConvertDKL", "DKLight adatbetöltés"_cp},
    {"tervixmsg_TervixUpgradeV6", "Adatátvétel a 6-os változatból"_cp},
    {"tervixmsg_TervixKarbantartas", "Karbantartás"_cp},
    {"tervixmsg_TervixPartnerKarbantartas", "Partnerek karbantartása"_cp},
    {"tervixmsg_TervixSzamlaKarbantartas", "Számlák karbantartása"_cp},
    {"tervixmsg_TervixRaktariKonyvelesKarbantartas", "Könyvelés karbatnartása"_cp},
    {"tervixmsg_TervixRendszerKarbantartas", "Rendszer karbantartása"_cp},
    {"tervixmsg_TervixTermekKarbantartas", "Termékek karbantartása"_cp},
    {"tervixmsg_TervixPartnerExpImp", "Partner exort/import"_cp},
    {"tervixmsg_TervixTermekExpImp", "Termék export/import"_cp},
    {"tervixmsg_TervixSzamlaExport", "NAV számla export"_cp},
    {"tervixmsg_TervixFirstRunSetup", "Első indítás"_cp},
    {"tervixmsg_mainmenu", "Tervix"_cp},
    {"tervixmsg_Listak", "Listák"_cp},
    {"tervixmsg_Alapadatok", "Alap adatok"_cp},
    {"tervixmsg_Parameterek", "Beállítások"_cp},
    {"tervixmsg_Karbantartas", "Karbantartás"_cp},
    {"tervixmsg_dbeditor_danger", "A különleges karbantartási üzemmódban különleges kockázatot jelent!"_cp},
    {"tervixmsg_dbeditor_danger_desc",
     "Különleges karbantartási üzemmódban indította a programot!\n"
     "Ebben olyan módosításokat lehet végezni, amik akár törvényetlenek is lehetnek, de mindenképpen\n"
     "veszélyeztethetik a program további működését és az adatok épségét is."_cp},
    {nullptr, nullptr},
};

}  // namespace

// A null table or null key gives null before anything is read. The table carries no length, so it
// must end with a pair whose key is null; without that pair the loop would run past its end. With
// kTexts, "tervixmsg_TervixBank" gives "Bankok", while "tervixmsg_tervixbank" gives null because
// strcmp tells upper and lower case apart.
const char* LookupModuleText(const ModuleTextPair* table, const char* key) {
    if (!key || !table) return nullptr;
    // The first match decides. If its text is null or empty the result is null at once, and a
    // later pair with the same key is not tried, so a duplicate added further down has no effect.
    // The cost grows with the pair's position, since each key before it is compared.
    for (const ModuleTextPair* p = table; p->key; ++p)
        if (std::strcmp(p->key, key) == 0) return p->text && *p->text ? p->text : nullptr;
    // Reached when the closing pair comes up without a match, which includes a table holding
    // nothing but that pair. The caller can't tell this from a key with an empty text, so it needs
    // one fallback for both.
    return nullptr;
}

// Binds the general search to the table of this file, which is not visible outside it. A null key
// is passed on and gives null there. Callers must test the result before building a string from
// it.
const char* LookupTervixText(const char* key) { return LookupModuleText(kTexts, key); }
