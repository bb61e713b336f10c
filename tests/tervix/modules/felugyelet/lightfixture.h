// Writes light-edition databases for the converter's tests: the system database (the program's
// dictionary), the invoice database of level 1, 2 or 3 (the test dictionary light/szamla.dbd cut
// at its level markers), optionally the parameter database, "param\param_db.ini" and the form
// files, all records written through the engine.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/rdm/rdm.h"
#include "platform/sys/ansistring.h"
#include "tervix/db/datasets/biltosys/passwordhash.h"
#include "tervix/db/engine/dkysession.h"
#include "tervix/db/engine/rdmdb.h"
#include "tervix/db/records/biltosys.h"
#include "tervix/db/records/param.h"

// Builds the files in the constructor and then adds records through the open databases. The light
// invoice records are composed byte by byte at the offsets of the light dictionary, whereas the
// system and parameter records use the program's own structures. All buffers start zeroed, which
// ends the copied strings. Close or destroy the writer before another session reads the folder, as
// the databases stay open until then.
class LightDbWriter {
public:
    // The order matters: the dictionaries are copied before the session opens, the system database
    // is opened next because the catalogue rows live in it, and the invoice and parameter
    // databases are opened only after loadCatalogue has read those rows. A folder takes one
    // writer, as copy_file throws when the dictionary is already there.
    LightDbWriter(const std::string& folder, int level, bool withParam = true)
        : folder_(folder), level_(level), withParam_(withParam) {
        namespace fs = std::filesystem;
        const std::string src = TERVIX_SOURCE_DIR;
        fs::create_directories(folder + "/biltosys");
        fs::create_directories(folder + "/szamla");
        fs::copy_file(src + "/data/cat/dbd/biltosys.dbd", folder + "/biltosys/biltosys.dbd");
        std::ifstream in(src + "/tests/tervix/modules/felugyelet/light/szamla.dbd");
        std::stringstream all;
        all << in.rdbuf();
        std::string text = all.str();
        // Level 1 keeps the text before the level 2 marker, level 2 the text before the level 3
        // marker, and any other value keeps the whole dictionary. A marker that is not found also
        // keeps everything, since find then returns npos.
        const char* cut = level == 1 ? "# level 2" : level == 2 ? "# level 3" : nullptr;
        if (cut) text = text.substr(0, text.find(cut));
        std::ofstream(folder + "/szamla/szamla.dbd") << text;
        if (withParam) {
            fs::create_directories(folder + "/param");
            fs::copy_file(src + "/data/cat/dbd/param.dbd", folder + "/param/param.dbd");
        }
        session.setup(folder.c_str(), "", "INTERNAL");
        session.checkLayouts(false);  // the light invoice dictionary is not the program's
        EXPECT_TRUE(session.open());
        sys = session.openModuleDb(0, 0);
        EXPECT_NE(sys, nullptr);
        catalogue(6, "szamla", "szamla\\szamla");
        if (withParam) catalogue(1, "param", "param\\param");
        EXPECT_TRUE(session.loadCatalogue());
        szamla = session.openModuleDb(6, 0);
        EXPECT_NE(szamla, nullptr);
        if (withParam) param = session.openModuleDb(1, 0);
    }
    ~LightDbWriter() { close(); }
    // Can be called more than once: sys doubles as the open flag, so the destructor does nothing
    // after an explicit close. No record can be added afterwards, as the three pointers are null.
    void close() {
        if (!sys) return;
        session.closeAll();
        session.close();
        sys = szamla = param = nullptr;
    }

    void user(int32_t code, const char* shortName, const char* password, int32_t right = 1) {
        felhasznalo_rec u{};
        u.felhasznalokod = code;
        std::strncpy(u.rovidnev, shortName, sizeof u.rovidnev - 1);
        std::strncpy(u.felhasznalonev, shortName, sizeof u.felhasznalonev - 1);
        // The encoding takes the short name as well as the password, so the name stored above and
        // the one given here must be the same.
        pwhash::LegacyEncode(reinterpret_cast<unsigned char(&)[9]>(u.jelszo), shortName, password);
        u.defaultjogkod = right;
        u.aktiv = 1;
        EXPECT_EQ(sys->fillNew(10006, &u), S_OKAY);
    }
    // A record of the light invoice database from a zeroed buffer with texts at offsets.
    struct Text { int offset; const char* text; };
    // Copies each text without its end mark and relies on the zeroed buffer for it. Offsets are
    // not checked, so offset plus length has to stay within size. An intOffset of -1 means no
    // number; otherwise value fills four bytes there, after the texts.
    void record(int type, int size, std::initializer_list<Text> texts, int intOffset = -1, int32_t value = 0) {
        std::string buf(static_cast<size_t>(size), '\0');
        for (const Text& t : texts) std::memcpy(&buf[static_cast<size_t>(t.offset)], t.text, std::strlen(t.text));
        if (intOffset >= 0) std::memcpy(&buf[static_cast<size_t>(intOffset)], &value, 4);
        EXPECT_EQ(szamla->fillNew(type, buf.data()), S_OKAY);
    }
    // The type number and the record size belong together and follow the light dictionary; a
    // layout change there has to be carried over here and to the offsets the tests pass.
    void company(std::initializer_list<Text> texts) { record(10010, 416, texts); }
    void customer(std::initializer_list<Text> texts) { record(10008, 385, texts); }
    void address(std::initializer_list<Text> texts) { record(10012, 263, texts); }
    // Code at 24, name in 28 to 47 with byte 48 left zero, days at 49: 49 + 4 = 53, the size of
    // the buffer.
    void paymentMethod(int32_t code, const char* name, int32_t days) {
        char buf[53] = {};
        std::memcpy(buf + 24, &code, 4);
        std::strncpy(buf + 28, name, 20);
        std::memcpy(buf + 49, &days, 4);
        EXPECT_EQ(szamla->fillNew(10009, buf), S_OKAY);
    }
    void currency(const char* code, const char* name) {
        deviza_rec d{};
        std::strncpy(d.mnbkod, code, sizeof d.mnbkod - 1);
        std::strncpy(d.devizanev, name, sizeof d.devizanev - 1);
        d.valtasiegyseg = 1;
        EXPECT_EQ(sys->fillNew(10001, &d), S_OKAY);
    }
    // Goes to the parameter database, so the writer must have been built with withParam. Buying
    // and selling rates are the same.
    void rate(const char* code, int32_t date, double buying) {
        arfolyam_rec a{};
        std::strncpy(a.mnbkod, code, sizeof a.mnbkod - 1);
        a.ervenyes = date;
        a.vetel = a.eladas = buying;
        a.rogzitesido = 1234;
        EXPECT_EQ(param->fillNew(10000, &a), S_OKAY);
    }
    // A light product: code, name, unit, selling price, VAT, product and gross-price flags, the
    // two running-total numbers, last purchase and book price.
    struct Product {
        const char* code;
        const char* name;
        const char* unit;
        double price, vat;
        int16_t kind, gross;
        double in, out, lastPrice, bookPrice;
    };
    // The fields lie without padding: a 16-character code from 24 ends at 39, byte 40 stays zero,
    // and the name starts at 41. The four closing doubles run from 115 to 146, the last byte of
    // the record.
    void product(const Product& p) {
        char buf[147] = {};
        std::strncpy(buf + 24, p.code, 16);
        std::strncpy(buf + 41, p.name, 30);
        std::strncpy(buf + 72, p.unit, 6);
        put(buf, 79, p.price);
        put(buf, 87, p.vat);
        std::strcpy(buf + 95, "1234");
        std::memcpy(buf + 111, &p.kind, 2);
        std::memcpy(buf + 113, &p.gross, 2);
        put(buf, 115, p.in);
        put(buf, 123, p.out);
        put(buf, 131, p.lastPrice);
        put(buf, 139, p.bookPrice);
        EXPECT_EQ(szamla->fillNew(10007, buf), S_OKAY);
    }
    // A light stock document (direction 1: issue) with its items in set 20003.
    struct StockItem { const char* code; double quantity, price; };
    void stockDoc(int32_t number, int32_t direction, int32_t date, const char* text,
                  std::initializer_list<StockItem> items) {
        char h[100] = {};
        std::memcpy(h + 24, &number, 4);
        std::memcpy(h + 28, &direction, 4);
        std::memcpy(h + 32, &date, 4);
        std::strncpy(h + 36, text, 15);
        std::strcpy(h + 57, "megjegyzes");
        ASSERT_EQ(szamla->fillNew(10005, h), S_OKAY);
        DB_ADDR head{};
        // Remembers the head's address, because storing an item makes the item the current record.
        szamla->crGet(&head);
        for (const StockItem& i : items) {
            char b[115] = {};
            std::memcpy(b, &number, 4);
            std::strncpy(b + 12, i.code, 16);
            put(b, 29, i.quantity);
            put(b, 37, i.price);
            member(head, 20003, 10006, b);
        }
    }
    // A light pad: kind, number, name, prefix, options, currency (four characters), year.
    struct Pad {
        int32_t kind, number;
        const char* name;
        const char* prefix;
        unsigned char options;
        const char* currency;
    };
    void pad(const Pad& p, std::initializer_list<const char*> notes = {}) {
        char b[177] = {};
        std::memcpy(b + 24, &p.kind, 4);
        std::memcpy(b + 28, &p.number, 4);
        std::strncpy(b + 32, p.name, 25);
        std::strncpy(b + 63, p.prefix, 6);
        const int32_t first = 1;
        std::memcpy(b + 70, &first, 4);
        const int16_t decimals = 2;
        std::memcpy(b + 74, &decimals, 2);
        b[76] = static_cast<char>(p.options);
        int32_t cur = 0;
        // Packs the currency with its first character in the highest byte and zeros below a short
        // code: EUR becomes 0x45555200, and an empty text gives 0.
        for (int i = 0; i < 4 && p.currency[i]; ++i) cur = (cur << 8) | static_cast<unsigned char>(p.currency[i]);
        for (size_t n = std::strlen(p.currency); n < 4; ++n) cur <<= 8;
        std::memcpy(b + 149, &cur, 4);
        std::memcpy(b + 157, "2008", 4);
        ASSERT_EQ(szamla->fillNew(10000, b), S_OKAY);
        // The pad just stored is still the current record, which owned takes as the owner of the
        // notes.
        owned(20000, 10001, notes);
    }
    // A light invoice head with its items and notes.
    struct Invoice {
        int32_t kind, pad, number;
        const char* customer;
        int32_t paymentMethod, date;
        int32_t cancel;
        const char* street = "";
    };
    struct InvoiceItem { int32_t line; const char* code; double vat; const char* unit; double quantity, price; };
    void invoice(const Invoice& v, std::initializer_list<InvoiceItem> items, std::initializer_list<const char*> notes = {}) {
        char b[471] = {};
        std::memcpy(b + 24, &v.kind, 4);
        std::memcpy(b + 28, &v.pad, 4);
        std::memcpy(b + 32, &v.number, 4);
        // The printed number follows from the serial, such as SZ-1; 17 bytes from 36 end right
        // before the issuer's name at 53.
        std::snprintf(b + 36, 17, "SZ-%d", v.number);
        std::strcpy(b + 53, "Kibocsato Kft");
        std::strcpy(b + 84, "1111");
        std::strcpy(b + 91, "Budapest");
        std::strcpy(b + 122, "Fo u. 1.");
        std::strcpy(b + 153, "12345678-2-41");
        std::strcpy(b + 166, "OTP");
        std::strcpy(b + 197, "11111111");
        std::strcpy(b + 206, "22222222");
        std::strcpy(b + 215, "333");
        std::strncpy(b + 224, v.customer, 6);
        std::strcpy(b + 231, " Vevo");
        std::strncpy(b + 300, v.street, 132);
        std::memcpy(b + 433, &v.paymentMethod, 4);
        for (int off : {437, 441, 445}) std::memcpy(b + off, &v.date, 4);
        const int16_t printed = 2;
        std::memcpy(b + 449, &printed, 2);
        std::memcpy(b + 467, &v.cancel, 4);
        ASSERT_EQ(szamla->fillNew(10002, b), S_OKAY);
        DB_ADDR head{};
        szamla->crGet(&head);
        for (const InvoiceItem& i : items) {
            char t[186] = {};
            std::memcpy(t + 12, &i.line, 4);
            std::strncpy(t + 16, i.code, 16);
            std::strcpy(t + 33, "Aru");
            put(t, 80, i.vat);
            std::strncpy(t + 88, i.unit, 6);
            put(t, 95, i.quantity);
            put(t, 103, i.price);
            member(head, 20001, 10003, t);
        }
        // The last item is now the current record. Without this step owned would take that item,
        // not the invoice head, as the owner of the notes.
        szamla->crSet(&head);
        owned(20002, 10004, notes);
    }
    // The extra record of an invoice (levels 2 and 3).
    void extra(int32_t kind, int32_t pad, int32_t number, const char* rate, std::initializer_list<Text> texts = {}) {
        // Belongs to its invoice by the three key numbers alone, with no set connected. The texts
        // are copied last and can overwrite the rate.
        char b[504] = {};
        std::memcpy(b, &kind, 4);
        std::memcpy(b + 4, &pad, 4);
        std::memcpy(b + 8, &number, 4);
        std::strncpy(b + 447, rate, 9);
        for (const Text& t : texts) std::memcpy(b + t.offset, t.text, std::strlen(t.text));
        ASSERT_EQ(szamla->fillNew(10011, b), S_OKAY);
    }
    // A light payment (level 3).
    void payment(int32_t kind, int32_t pad, int32_t invoice, int32_t number, int32_t date, double amount,
                 const char* text) {
        char b[138] = {};
        for (auto [off, v] : {std::pair{0, kind}, {4, pad}, {8, invoice}, {12, number}, {16, date}})
            std::memcpy(b + off, &v, 4);
        put(b, 20, amount);
        std::strncpy(b + 28, text, 20);
        ASSERT_EQ(szamla->fillNew(10013, b), S_OKAY);
    }
    // A text parameter of the light parameter database.
    void textParam(int32_t id, const char* text) {
        str50param_rec p{};
        p.kod = id;
        std::strncpy(p.adat, text, sizeof p.adat - 1);
        ASSERT_EQ(param->fillNew(10014, &p), S_OKAY);
    }
    // Creates the folder itself, so the ini file can also be written without a parameter database.
    void paramIni(const char* text) {
        std::filesystem::create_directories(folder_ + "/param");
        std::ofstream(folder_ + "/param/param_db.ini") << text;
    }
    void formFile(const char* name, const char* text) {
        std::filesystem::create_directories(folder_ + "/FORM");
        std::ofstream(folder_ + "/FORM/" + name) << text;
    }

    DKYSession session;
    RDMDb* sys = nullptr;
    RDMDb* szamla = nullptr;
    RDMDb* param = nullptr;

private:
    // Copies bytes because offsets such as 79 or 29 are not aligned for a double.
    static void put(char* buf, int offset, double v) { std::memcpy(buf + offset, &v, sizeof v); }
    // A record of the type stored as a member of the owner's set.
    void member(const DB_ADDR& owner, int set, int type, const char* record) {
        // setOwner takes the current record as the owner, so the owner is made current first;
        // fillNew then makes the new record current and connect links it. A failed assertion ends
        // this helper alone, not its caller.
        szamla->crSet(&owner);
        ASSERT_EQ(szamla->setOwner(set), S_OKAY);
        ASSERT_EQ(szamla->fillNew(type, record), S_OKAY);
        ASSERT_EQ(szamla->connect(set), S_OKAY);
    }
    // 66-byte notes of the current record's set.
    void owned(int set, int type, std::initializer_list<const char*> notes) {
        // The caller must have left the owner as the current record. Its address is read once,
        // before the first member moves the current position; notes longer than 65 characters are
        // cut.
        DB_ADDR owner{};
        szamla->crGet(&owner);
        for (const char* n : notes) {
            char b[66] = {};
            std::strncpy(b, n, 65);
            member(owner, set, type, b);
        }
    }
    // Adds the row loadCatalogue needs to find a module's database; the path is relative to the
    // folder given to setup.
    void catalogue(int module, const char* name, const char* path) {
        adatbazis_rec a{};
        a.modulkod = module;
        a.adatbaziskod = 1;
        std::strncpy(a.adatbazisnev, name, sizeof a.adatbazisnev - 1);
        std::strncpy(a.eleresiut, path, sizeof a.eleresiut - 1);
        EXPECT_EQ(sys->fillNew(10005, &a), S_OKAY);
    }
    std::string folder_;
    int level_;
    bool withParam_;
};
