/*
 * Holds the built-in Hungarian texts of the master-data module in one constant array of key and
 * text pairs and gives access to it in two ways: one text looked up by its key, or the whole array
 * for a caller that goes by position. Both ways share the same array, so its order matters as much
 * as its keys. The captions of the front functions have to stay at the front in function order,
 * while the texts behind them have no such tie and can grow in number as long as they stay before
 * the closing pair of null pointers.
 */
#include "tervix/modules/torzs/torzsmsg.h"

#include "platform/sys/literal.h"
#include "tervix/forms/central/tervixtexts.h"

namespace {

// Entries 0 to 31 are the captions of the front functions by index.
const ModuleTextPair kTexts[] = {
    {"torzsmsg_FokonyviSzamok", "Főkönyvi számok"_cp},
    {"torzsmsg_Devizanemek", "Devizanemek"},
    {"torzsmsg_DevizaArfolyamok", "Deviza árfolyamok"_cp},
    {"torzsmsg_Kamatszintek", "Kamatszintek"},
    {"torzsmsg_AfaKulcsok", "ÁFA kulcsok"_cp},
    {"torzsmsg_Bankok", "Bankok"},
    {"torzsmsg_Mennyegysegek", "Mennyiségi egységek"_cp},
    {"torzsmsg_VTSZ", "Vámtarifa számok"_cp},
    {"torzsmsg_Fkvtipusok", "Főkönyvi típusok"_cp},
    {"torzsmsg_Iranyitoszamok", "Irányítószámok"_cp},
    {"torzsmsg_Orszagok", "Országok"_cp},
    {"torzsmsg_Gyujtokodok", "Gyűjtőkódok"_cp},
    {"torzsmsg_Gyujtotipusok", "Gyűjtőtípusok"_cp},
    {"torzsmsg_Esemenyek", "Események"_cp},
    {"torzsmsg_TermekKereses", "Termék keresés"_cp},
    {"torzsmsg_TermekKeszites", "Új termék"_cp},
    {"torzsmsg_Cikkcsoportok", "Termékcsoportok"_cp},
    {"torzsmsg_Arformak", "Árformák"_cp},
    {"torzsmsg_CikkcsoportArformak", "Árformák"_cp},
    {"torzsmsg_TermekJellemzok", "Termék jellemzők"_cp},
    {"torzsmsg_Argeneralas", "Eladási árak számítása"_cp},
    {"torzsmsg_Vonalkodgeneralas", "Vonalkód generálás"_cp},
    {"torzsmsg_MennyKedvezmeny", "Mennyiségi kedvezmények"_cp},
    {"torzsmsg_EtikettNyomt", "Etikett nyomtatás"_cp},
    {"torzsmsg_FkvszamLista", "Számlaszám lista"_cp},
    {"torzsmsg_GyujtokodLista", "Gyűjtőkód lista"_cp},
    {"torzsmsg_ArfolyamLista", "Árfolyam lista"_cp},
    {"torzsmsg_AfakulcsModositas", "ÁFA kulcsok módosítása"_cp},
    {"torzsmsg_TorzsParameterek", "Törzs beállítások"_cp},
    {"torzsmsg_TorzsKarbantartas", "Karbantartás"_cp},
    {"torzsmsg_TorzsExpImp", "Export/Import"},
    {"torzsmsg_TermekExpImp", "Termék export/import"_cp},
    {"torzsmsg_main_menu", "Törzsadatok"_cp},
    {"torzsmsg_Listak", "Listák"_cp},
    {"torzsmsg_Alapadatok", "Alap adatok"},
    {"torzsmsg_Parameterek", "Paraméterek"_cp},
    {"torzsmsg_Karbantartas", "Karbantartás"_cp},
    {"torzsmsg_ExportImport", "Export/Import"},
    {"torzsmsg_Termekfunkciok", "Termék funkciók"_cp},
    {"torzsmsg_load_module_failed", "Nem sikerült betölteni a törzs modult."_cp},
    {"torzsmsg_load_brothers_failed", "Nem sikerült betölteni egy kapcsolt modult."_cp},
    {"torzsmsg_unload_brothers_failed", "Nem sikerült elengedni egy kapcsolt modult."_cp},
    {"torzsmsg_missing_file", "Hiányzó fájl: %s"_cp},
    {"torzsmsg_load_userface_failed", "Nem sikerült egy vagy több képfájl betöltése: %s"_cp},
    {"torzsmsg_gykod_nemtorolheto", "Törlés helyett zárolni kell a gyűjtőkódot!"_cp},
    {"torzsmsg_gykod_nemtorolheto_desc",
     "Gyűjtőkód törlése nem lehetséges közvetlenül.\nLehetséges, hogy más adatok hivatkoznak erre,\nezért a "
     "törlése zavart okozhat a program működésében.\nHa mégis törölni akarja, akkor először zárolni zárolni "
     "kell,\nmajd a karbantartásnál lehet a zárolt gyűjtőkódokat törölni."_cp},
    {"torzsmsg_gykod_toroles2", "Valóban törölni akarja a gyűjtőkódot és a partnert is?"_cp},
    {"torzsmsg_gykod_toroles2_desc",
     "Partner típusú gyűjtókód törlése a partner törlését is jelenti,\nminden adatával együtt!"_cp},
    {"torzsmsg_fkvszam_nemtorolheto", "Törlés helyett zárolni kell a főkönyvi számot!"_cp},
    {"torzsmsg_fkvszam_nemtorolheto_desc",
     "Főkönyvi szám törlése nem lehetséges közvetlenül.\nLehetséges, hogy más adatok hivatkoznak erre,\nezért a "
     "törlése zavart okozhat a program működésében.\nHa mégis törölni akarja, akkor először zárolni kell,\nmajd "
     "a karbantartásnál lehet a zárolt főkönyvi számokat törölni."_cp},
    {"torzsmsg_azonosito_torlese", "Biztos benne, hogy törölni akarja ezt az alapadatot?"_cp},
    {"torzsmsg_azonosito_torlese_desc",
     "Az alapadatokra egyéb helyeken hivatkozás lehet, ami egy ilyen törléssel\nérvénytelenné válik, és ezzel "
     "zavart okozhat a program működésében!"_cp},
    {"torzsmsg_gytipus_kotelezo", "Gyűjtőtípust kötelező megadni!"_cp},
    {"torzsmsg_mnbarf_loaded", "MNB árfolyamok betöltése sikeresen befejeződött!"_cp},
    {"torzsmsg_mnbarf_failed", "MNB árfolyamok betöltése nem sikerült!"_cp},
    {"torzsmsg_arujellemzo_change_failed", "Áru jellemző megadása nem sikerült!"_cp},
    {"torzsmsg_arujellemzo_change_failed_desc",
     "- Jellemző típust kötelező megadni.\n- Egy típust csak egyszer lehet használni.\n- Értéket kötelező "
     "megadni."_cp},
    {"torzsmsg_aruar_change_failed", "Ár megadása nem sikerült!"_cp},
    {"torzsmsg_aruar_change_failed_desc",
     "Egy árformával csak egy árat lehet felvenni.\n0-t nem lehet megadni, ilyenkor törölni kell az adott "
     "árat."_cp},
    {"torzsmsg_arforma_toroles2", "Valóban törölni akarja az árformát?"_cp},
    {"torzsmsg_arforma_toroles2_desc",
     "Ehhez az árformához árak lehetnek kötve, partnerekhez lehet megadva.\nCsak akkor törölje, ha már "
     "ellenőrizte, hogy valóban nincs ilyen ár megadva!"_cp},
    {"torzsmsg_devtorles", "Valóban törli ezt a devizanemet az árfolyamokkal együtt?"_cp},
    {"torzsmsg_devtorles_desc",
     "A deviznanem törlése együtt jár az ehhez a devizához rögzített \nárfolyamok törlésével!"_cp},
    {"torzsmsg_argen_cikkszam_input", "Cikkszám tartomány és a maszk közül csak az egyik lehet megadva!"_cp},
    {"torzsmsg_confirm_arak_torlese", "Biztosan törölni akarja az eladási árakat?"_cp},
    {"torzsmsg_import_sure", "Valóban betölti a megadott fájl tartalmát a termék adatok közé?"_cp},
    {"torzsmsg_import_success", "Termék adatok importálása sikerült!"_cp},
    {"torzsmsg_import_fail", "Hiba történt a termék adatok importálása közben!"_cp},
    {"torzsmsg_termekimport_kotelezomezo", "Kötelező oszlop a termék kód!"_cp},
    {nullptr, nullptr},
};

}  // namespace

// The key is passed on unchanged, so it has to carry the full "torzsmsg_" prefix as it stands in
// the table. The texts torzsmsg_missing_file and torzsmsg_load_userface_failed each contain one %s
// and need one string formatted into them before they are shown. Several questions have a longer
// explanation under the same key with "_desc" added, such as torzsmsg_devtorles and
// torzsmsg_devtorles_desc, so the two keys have to be renamed together. A text cannot stand in for
// its key: "Árformák" is the caption of both entry 17 and entry 18.
const char* TorzsMsg(const char* key) { return LookupModuleText(kTexts, key); }
// The table comes without a count. The pair of null pointers at its end is the only end mark, so a
// walk stops there and a new entry has to go before it. Entry 14, torzsmsg_TermekKereses, is the
// caption of front function 14, the product search; entry 31, torzsmsg_TermekExpImp, is the last
// caption, and torzsmsg_main_menu at 32 is the first text without a function. A line inserted at
// position 10 would give functions 11 to 31 the caption of the function before them. The array is
// static, so the caller does not free it.
const ModuleTextPair* TorzsMsgTable() { return kTexts; }
