/*
 * Holds the module's built-in Hungarian texts in a constant table and finds one by its key. The
 * module constructor installs the lookup function as its source of built-in texts, and the menu
 * builder takes its captions by the same keys. A key is therefore a contract between this table
 * and the code that asks for it: renaming one here means renaming it there, for example in the
 * main menu table.
 */
#include "tervix/modules/felugyelet/felugyeletmsg.h"

#include "platform/sys/literal.h"
#include "tervix/forms/central/tervixtexts.h"

namespace {

// The row with two nulls closes the table, so new rows belong above it. Literals with accented
// letters carry the _cp suffix to be stored as CP1250; the few without it are plain ASCII, which
// reads the same in that code page. Some captions occur under two keys, such as "Karbantartás",
// and changing one leaves the other as it was. Two messages contain a single %s, which a
// translation or rewording has to keep.
const ModuleTextPair kTexts[] = {
    {"felugyeletmsg_Cegek", "Cégek"_cp},
    {"felugyeletmsg_Adatbazisok", "Adatbázisok"_cp},
    {"felugyeletmsg_Felhasznalok", "Felhasználók"_cp},
    {"felugyeletmsg_Jogosultsagok", "Jogosultságok"_cp},
    {"felugyeletmsg_MukodesiParameterek", "Paraméterek"_cp},
    {"felugyeletmsg_Nyomtatok", "Nyomtatók"_cp},
    {"felugyeletmsg_Testreszabas", "Testreszabás"_cp},
    {"felugyeletmsg_Jelszo", "Jelszó megadása"_cp},
    {"felugyeletmsg_Backup", "Biztonsági mentés"_cp},
    {"felugyeletmsg_Tavfelugyelet", "Távfelügyelet"_cp},
    {"felugyeletmsg_ProgramUpdate", "Program frissítés"_cp},
    {"felugyeletmsg_AdatbazisLista", "Adatbázisok"_cp},
    {"felugyeletmsg_NimbrelImportDBW", "DBW import"},
    {"felugyeletmsg_NimbrelFirstRunSetup", "Első indítás"_cp},
    {"felugyeletmsg_TervixImportDKL", "DKL import"},
    {"felugyeletmsg_RendszerKarbantartas", "Karbantartás"_cp},
    {"felugyeletmsg_main_menu", "Felügyelet"_cp},
    {"felugyeletmsg_Listak", "Listák"_cp},
    {"felugyeletmsg_Alapadatok", "Alap adatok"},
    {"felugyeletmsg_Parameterek", "Paraméterek"_cp},
    {"felugyeletmsg_Karbantartas", "Karbantartás"_cp},
    {"felugyeletmsg_load_module_failed", "Nem sikerült betölteni a felugyelet szerver modult."_cp},
    {"felugyeletmsg_load_brothers_failed", "Nem sikerült betölteni egy társ modult."_cp},
    {"felugyeletmsg_unload_brothers_failed", "Nem sikerült elengedni egy társ modult."_cp},
    {"felugyeletmsg_missing_file", "Hiányzó fájl: %s"_cp},
    {"felugyeletmsg_load_userface_failed", "Nem sikerült egy vagy több képfájl betöltése: %s"_cp},
    {"felugyeletmsg_azonosito_torlese", "Biztos benne hogy törölni akarja ezt az alapadatot?"_cp},
    {"felugyeletmsg_azonosito_torlese_desc",
     "Az alapadatokra egyéb helyeken hivatkozás lehet ami egy ilyen törléssel\n"
     "érvénytelenné válik és ezzel zavart okozhat a program működésében!"_cp},
    {"felugyeletmsg_unsafepwd", "A megadott jelszó nem megfelelő!"_cp},
    {"felugyeletmsg_unsafepwd_desc",
     "A jelszó hossza legalább 3 karakter legyen nem tartalmazhat\n"
     "csak betűket és számokat és a szóköz sem megengedett."_cp},
    {"felugyeletmsg_invalidusrname", "Érvénytelen felhasználói név!"_cp},
    {"felugyeletmsg_invalidusrname_desc",
     "A bejelentkezési névben nem szerepelhetnek ékezetes karakterek és írásjelek."_cp},
    {"felugyeletmsg_aktiv_ceg_torlese", "Aktív céget nem lehet törölni csak deaktiválni!"_cp},
    {"felugyeletmsg_aktiv_ceg_torlese_desc2",
     "Egy céget először inaktívvá kell tenni, aztán menteni kell az adatbázisát,\n"
     "és csak ezt követően lehet törölni! (Karbantartási funckiók)"_cp},
    {"felugyeletmsg_ceg_deaktivalas", "Valóban deaktiválni akarja a céget?"_cp},
    {"felugyeletmsg_ceg_deaktivalas_desc",
     "Az inaktív cég többé nem fog szerepelni a bejelentkezéskor választható cégek között."_cp},
    {"felugyeletmsg_inaktiv_ceg_torlese", "Inaktív céget a karabantartásnál lehet törölni!"_cp},
    {"felugyeletmsg_inaktiv_ceg_torlese_desc2",
     "A törlés előtt szükséges egy biztonsági mentést készíteni az adatokról."_cp},
    {"felugyeletmsg_egyetlen_ceg_torlese", "Az egyetlen céget nem lehet törölni!"_cp},
    {nullptr, nullptr},
};

}  // namespace

// The result can be null for an unknown key, so callers must test it before using it as a string.
const char* FelugyeletMsg(const char* key) { return LookupModuleText(kTexts, key); }
