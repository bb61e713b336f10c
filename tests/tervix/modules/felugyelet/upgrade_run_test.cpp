// The previous-version converter end to end on a prepared company whose databases hold old
// records written through the engine: the converted records, a repeated run, a company without
// old records, and the failures that must leave every record as it was.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace std::string_literals;

#include "platform/rdm/rdm.h"
#include "platform/sys/literal.h"
#include "platform/vcl/richedit.h"
#include "tests/tervix/modules/felugyelet/fixture.h"
#include "tervix/db/engine/rdmlocks.h"
#include "tervix/db/records/partner.h"
#include "tervix/db/records/szamla.h"
#include "platform/sys/inifiles.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/stdctrls.h"
#include "tervix/db/datasets/work/nevcds.h"
#include "tervix/modules/felugyelet/convtvv6form.h"
#include "tervix/modules/felugyelet/tvv6converter.h"
#include "tervix/services/DBWPartner.h"
#include "tervix/services/DBWSzamla.h"
#include "tests/tervix/db/engine/dbtest.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Every record of the listed types, by type, in storage order.
using Dump = std::map<int, std::vector<Bytes>>;

// Walks the records of a listed type with recFirst and recNext and copies the current record's
// bytes at the size given beside the type. Two dumps are therefore equal when the same bytes lie
// in the same storage order, which is how the tests compare the state before and after a run.
Dump DumpTypes(RDMDb* db, const std::vector<std::pair<int, int>>& types) {
    Dump out;
    for (auto [type, size] : types) {
        // Indexing the map here makes an entry even for a type without records, so an empty type
        // compares as an empty list and Count can look it up with at().
        auto& list = out[type];
        for (int st = db->recFirst(type); st == S_OKAY; st = db->recNext()) {
            Bytes b(static_cast<size_t>(size));
            // EXPECT rather than ASSERT, because gtest's fatal checks return without a value and
            // cannot stand in a function that returns a Dump.
            EXPECT_EQ(db->recRead(b.data(), b.size()), S_OKAY);
            list.push_back(b);
        }
    }
    return out;
}

// Pairs of record type and record size in bytes. Old and converted types stand side by side, for
// example 10000 with 476 bytes and 10012 with 526, so a dump shows a changed source record as well
// as a changed result. A size has to agree with what the fixture stores for that type.
const std::vector<std::pair<int, int>> kPartnerTypes = {
    {10000, 476}, {10005, 140}, {10006, 11}, {10009, 240}, {10012, 526},
    {10013, 43},  {10014, 140}, {10015, 11}, {10016, 327}};
// The converted types start at 10015 here: the pads of 10000 turn up in 10015, and the 66-byte
// notes of 10005 in 10022.
const std::vector<std::pair<int, int>> kSzamlaTypes = {
    {10000, 111}, {10001, 294}, {10002, 165}, {10003, 33},  {10004, 56},  {10005, 66},
    {10006, 390}, {10007, 47},  {10008, 7},   {10009, 183}, {10012, 92},  {10014, 223},
    {10015, 111}, {10016, 360}, {10017, 165}, {10018, 33},  {10019, 56},  {10020, 390},
    {10021, 254}, {10022, 66},  {10023, 47},  {10024, 7},   {10027, 92},  {10029, 223}};
// 10015 is the old company record and 10017 the converted one. The fixture's prepared company
// already has a record of type 10017.
const std::vector<std::pair<int, int>> kSystemTypes = {{10015, 573}, {10017, 598}};

// Gives a test the three databases the converter works on, a writer of old records and a dump to
// compare. The usual order is WriteOldData, DumpAll where the start state matters,
// converter.Attach, converter.Run, then a second dump with the log and the messages.
class UpgradeRun : public FelugyeletFixture {
protected:
    void SetUp() override {
        FelugyeletFixture::SetUp();
        // The assignment sits inside the check, so a database that does not open ends the set-up
        // before a null pointer is used.
        ASSERT_NE(partner = session->openModuleDb(11, 1), nullptr);
        ASSERT_NE(szamla = session->openModuleDb(6, 1), nullptr);
        system = SystemDb();
        logPath = AnsiString((dir / "dbupgrade.log").c_str());
        converter.setLogPath(logPath);
        converter.setMessages(&messages);
    }

    // A record of `size` bytes whose every 4-byte word holds a number of its own, so no two
    // fixture records share a key.
    Bytes Filled(int size) {
        // With serial at 0 the first words are 0x100, 0x101 and so on. Bytes after the last whole
        // word stay zero: a 43-byte record gets ten numbers and three zero bytes, a 7-byte one a
        // single number. The mask makes the numbers repeat after 32768 words; WriteOldData uses
        // 764.
        Bytes b(static_cast<size_t>(size), 0);
        for (size_t i = 0; i + 4 <= b.size(); i += 4) {
            const int32_t v = 0x100 + (serial++ & 0x7fff);
            std::memcpy(&b[i], &v, 4);
        }
        return b;
    }
    // Copies the closing zero too and checks no length, so the caller has to keep offset plus text
    // plus one byte inside the record.
    static void Text(Bytes& b, int offset, const char* s) { std::memcpy(&b[static_cast<size_t>(offset)], s, std::strlen(s) + 1); }
    static void Int(Bytes& b, int offset, int32_t v) { std::memcpy(&b[static_cast<size_t>(offset)], &v, 4); }

    // Needs an open transaction on the session, as WriteOldData and the test with a current
    // partner begin one first. A failed ASSERT leaves this helper, not its caller.
    void Store(RDMDb* db, int type, const Bytes& b) { ASSERT_EQ(db->fillNew(type, b.data()), S_OKAY) << type; }
    // connect names just the set, so the member is the record Store has just made current, and the
    // owner is the one an earlier setOwner chose for that set.
    void Member(RDMDb* db, int set, int type, const Bytes& b) {
        Store(db, type, b);
        ASSERT_EQ(db->connect(set), S_OKAY) << set;
    }

    // The previous version's data: an old company; two partners, one with sites, a
    // classification and history, one alone; their invoice addresses; two pads with notes;
    // three invoices with a member in every set; a print mode; two invoice addresses.
    void WriteOldData(bool duplicateInvoiceAddress = false) {
        // One transaction spans the writes to all three databases, so a dump taken after
        // WriteOldData reads committed records.
        ASSERT_TRUE(session->beginTrans("fixture"));
        Bytes ceg(573, 0);
        // The values here come back in the converted record: the number at 24 as cegkod 1, the
        // text at 126 as cegnev, and "Fő utca 12/A" at 199 split so that utca is "Fő" and epulet
        // is "A".
        Int(ceg, 24, 1);
        Text(ceg, 126, "Régi Kft."_cp);
        Text(ceg, 168, "Budapest");
        Text(ceg, 199, "Fő utca 12/A"_cp);
        Text(ceg, 292, "Régi Kereskedelmi Kft."_cp);
        Store(system, 10015, ceg);

        for (int p = 0; p < 2; ++p) {
            Bytes old(476, 0);
            Text(old, 24, p == 0 ? "P00001" : "P00002");
            Text(old, 47, p == 0 ? "Első Partner"_cp : "Második Partner"_cp);
            Text(old, 230, "Szeged");
            Text(old, 262, "Kossuth tér 1-3"_cp);
            Store(partner, 10000, old);
            // The owners are set while the partner is still the current record. Storing the first
            // site makes that site current, and a setOwner after it would name the site instead of
            // the partner.
            ASSERT_EQ(partner->setOwner(20001), S_OKAY);
            ASSERT_EQ(partner->setOwner(20002), S_OKAY);
            ASSERT_EQ(partner->setOwner(20000), S_OKAY);
            // The second partner gets no members, so the conversion also meets empty sets.
            if (p == 0) {
                for (int s = 0; s < 2; ++s) {
                    Bytes site(140, 0);
                    Int(site, 24, s + 1);
                    Text(site, 28, "P00001");
                    Text(site, 35, s == 0 ? "Telep" : "Raktár"_cp);
                    Member(partner, 20001, 10005, site);
                }
                Bytes cls(11, 0);
                Int(cls, 0, 7);
                Text(cls, 4, "P00001");
                Member(partner, 20002, 10006, cls);
                // The history keeps its type through the conversion: source and copy are both
                // 10013, so this single record is counted as two afterwards.
                Member(partner, 20000, 10013, Filled(43));
            }
            // The invoice address is in no set; the partner code at offset 0 is what ties it to
            // its partner.
            Bytes addr(240, 0);
            Text(addr, 0, p == 0 ? "P00001" : "P00002");
            Text(addr, 7, "Számlázási név"_cp);
            Text(addr, 89, "Pécs"_cp);
            Text(addr, 130, "Zsolnay utca 3");
            Store(partner, 10009, addr);
        }

        for (int pad = 1; pad <= 2; ++pad) {
            Bytes old(111, 0);
            // The words at 24 and 28 number the pads (1, 1) and (1, 2). The invoices below carry 1
            // and 1 in the same places, followed by their own number at 32.
            Int(old, 24, 1);
            Int(old, 28, pad);
            Store(szamla, 10000, old);
            ASSERT_EQ(szamla->setOwner(20005), S_OKAY);
            // Pads and invoices share the note type 10005 through different sets, 20005 here and
            // 20003 below. This is why the converted notes are expected as 2 + 3.
            Member(szamla, 20005, 10005, Filled(66));
        }
        for (int inv = 1; inv <= 3; ++inv) {
            Bytes head(294, 0);
            Int(head, 24, 1);
            Int(head, 28, 1);
            Int(head, 32, inv);
            Text(head, 36, ("SZ-" + std::to_string(inv)).c_str());
            Text(head, 60, "Vevő Kft."_cp);
            Text(head, 123, "Baross út 7."_cp);
            Store(szamla, 10001, head);
            const struct { int set, type, size; } members[] = {
                {20000, 10002, 165}, {20001, 10003, 33}, {20002, 10004, 56}, {20003, 10005, 66},
                {20004, 10006, 390}, {20008, 10009, 183}, {20006, 10007, 47}, {20007, 10008, 7}};
            // A loop of its own, run before any member is stored, because the invoice head has to
            // be the current record for all eight setOwner calls.
            for (const auto& m : members) ASSERT_EQ(szamla->setOwner(m.set), S_OKAY);
            for (const auto& m : members) {
                Bytes b = Filled(m.size);
                // This type carries a name and an address line, so the number filling is wiped and
                // replaced by text the converter can take apart.
                if (m.type == 10009) {
                    std::memset(b.data(), 0, b.size());
                    Text(b, 0, "Kiállító Kft."_cp);
                    Text(b, 58, "Bartók Béla út 62"_cp);
                }
                Member(szamla, m.set, m.type, b);
            }
        }
        Bytes mode = Filled(92);
        Store(szamla, 10012, mode);
        for (int a = 1; a <= 2; ++a) {
            Bytes addr(223, 0);
            Int(addr, 0, 1);
            Int(addr, 4, 1);
            // The third number tells the two addresses apart: (1, 1, 1) and (1, 1, 2). With
            // duplicateInvoiceAddress both become (1, 1, 1). The old type accepts that, as Store
            // checks, but the converted type refuses the second one, which makes a run fail after
            // a good part of its work.
            Int(addr, 8, duplicateInvoiceAddress ? 1 : a);
            Text(addr, 12, "Címzett"_cp);
            Text(addr, 135, "Piac utca 20/C");
            Store(szamla, 10014, addr);
        }
        ASSERT_TRUE(session->commitTrans());
    }

    // The defaulted comparison goes down to the single bytes of the records in the three
    // databases.
    struct All {
        Dump partner, szamla, system;
        bool operator==(const All&) const = default;
    };
    // The braces fill the members by position, so the order has to stay partner, szamla, system as
    // All declares them.
    All DumpAll() { return {DumpTypes(partner, kPartnerTypes), DumpTypes(szamla, kSzamlaTypes), DumpTypes(system, kSystemTypes)}; }

    // Reads the file anew on each call, so lines added by a later run are seen. A log that does
    // not exist gives an empty list.
    std::vector<std::string> LogLines() {
        std::ifstream in(logPath.c_str());
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }

    // The fixture does not delete these pointers. A test that gives a database back to the session
    // sets its pointer to null.
    RDMDb* partner = nullptr;
    RDMDb* szamla = nullptr;
    RDMDb* system = nullptr;
    AnsiString logPath;
    TVv6Converter converter;
    TVv6Converter::Messages messages;
    // gtest builds a new fixture for each test, so the numbering restarts at 0 and Filled gives
    // the same bytes whatever tests ran before.
    int serial = 0;
};

// A second user of the same data root holding the write lock of the partners.
class OtherTask {
public:
    explicit OtherTask(const std::string& root) { session_.setup(root.c_str(), "", "INTERNAL"); }
    ~OtherTask() { Release(); }
    bool HoldPartnerWriteLock() {
        // The order matters: the session is opened first, then database (0, 0) and the catalogue,
        // and after these the partner database. The first step that fails ends the chain.
        if (!session_.open() || !session_.openModuleDb(0, 0) || !session_.loadCatalogue()) return false;
        RDMDb* partner = session_.openModuleDb(11, 1);
        if (!partner || !session_.beginTrans("other")) return false;
        // Set as soon as the transaction runs and before the lock is asked for, so Release also
        // ends the transaction when the lock is refused.
        open_ = true;
        locks_.reset(partner);
        // 10012 is the type the converted partners are written to, so this lock stands in the way
        // of the conversion though the old records of type 10000 are not locked.
        locks_.add('w', 10012);
        return partner->lock(locks_);
    }
    // Can be called twice: the tests release by hand and the destructor calls it again, when the
    // cleared flag makes it return at once. The transaction is aborted before the databases and
    // the session close, so this task leaves no change behind.
    void Release() {
        if (!open_) return;
        open_ = false;
        session_.abortTrans();
        session_.closeAll();
        session_.close();
    }

private:
    DKYSession session_;
    RDMLocks locks_;
    bool open_ = false;
};

// at() throws for a type missing from the dumped list, so a mistyped number cannot pass as a count
// of zero.
size_t Count(const Dump& d, int type) { return d.at(type).size(); }

TEST_F(UpgradeRun, ConvertsEveryOldRecordAndARepeatedRunGivesTheSameBytes) {
    WriteOldData();
    ASSERT_TRUE(converter.Attach(*session));
    ASSERT_TRUE(converter.Run(*session)) << (messages.empty() ? "" : messages.back().str());
    EXPECT_FALSE(converter.nothingConverted());
    const All first = DumpAll();

    // The counts follow from WriteOldData: two partners, two sites and one classification of the
    // first partner, and two invoice addresses.
    EXPECT_EQ(Count(first.partner, 10012), 2u);
    EXPECT_EQ(Count(first.partner, 10014), 2u);
    EXPECT_EQ(Count(first.partner, 10015), 1u);
    EXPECT_EQ(Count(first.partner, 10016), 2u);
    EXPECT_EQ(Count(first.partner, 10013), 2u) << "the old history and its copy";
    EXPECT_EQ(Count(first.szamla, 10015), 2u);
    // Two notes from the pads and three from the invoices.
    EXPECT_EQ(Count(first.szamla, 10022), 2u + 3u);
    EXPECT_EQ(Count(first.szamla, 10016), 3u);
    for (int t : {10017, 10018, 10019, 10020, 10021, 10023, 10024}) EXPECT_EQ(Count(first.szamla, t), 3u) << t;
    EXPECT_EQ(Count(first.szamla, 10027), 1u);
    EXPECT_EQ(Count(first.szamla, 10029), 2u);
    // The prepared company's record is there before the run, so a conversion that merely added the
    // old company would give two.
    ASSERT_EQ(Count(first.system, 10017), 1u) << "the prepared company is replaced by the old one";

    // The dump is in storage order and P00001 was written first, hence index 0. Its address line
    // "Kossuth tér 1-3" has to arrive as three fields: street, kind of street and house number.
    const auto& p = *reinterpret_cast<const partner_rec*>(first.partner.at(10012)[0].data());
    EXPECT_STREQ(p.partnerkod, "P00001");
    EXPECT_STREQ(p.utca, "Kossuth");
    EXPECT_STREQ(p.kozttipus, "tér"_cp);
    EXPECT_STREQ(p.hazszam, "1-3");
    const auto& c = *reinterpret_cast<const ceg_rec*>(first.system.at(10017)[0].data());
    EXPECT_EQ(c.cegkod, 1);
    EXPECT_STREQ(c.cegnev, "Régi Kft."_cp);
    EXPECT_STREQ(c.utca, "Fő"_cp);
    EXPECT_STREQ(c.epulet, "A");

    // The sites hang under the new partner.
    ASSERT_EQ(partner->keyFind(12006, "P00001"), S_OKAY);
    // The partner found by its code becomes the owner of set 20007. The old sites hang in set
    // 20001, so what is counted here are the converted ones.
    ASSERT_EQ(partner->setOwner(20007), S_OKAY);
    int sites = 0;
    for (int st = partner->findFirstMember(20007); st == S_OKAY; st = partner->findNextMember(20007)) ++sites;
    EXPECT_EQ(sites, 2);

    // The partners and invoices read back through the data services.
    DBWPartner partners(session.get());
    ASSERT_TRUE(partners.AttachSession());
    VecStore pr(10012, sizeof(partner_rec)), pa(10016, sizeof(szlacim_rec)), pb(10015, sizeof(partnerbesorolas_rec)),
        ps(10014, sizeof(telephely_rec));
    // Reading by one partner code has to give that partner's rows: one partner, one address and
    // one classification, but both sites.
    ASSERT_EQ(partners.ReadPartner(&pr, &pa, &pb, &ps, nullptr, "P00001", false), 0);
    EXPECT_EQ(pr.rows.size(), 1u);
    ASSERT_EQ(pa.rows.size(), 1u);
    EXPECT_STREQ(pa.row<szlacim_rec>(0).varos, "Pécs"_cp);
    EXPECT_STREQ(pa.row<szlacim_rec>(0).utca, "Zsolnay");
    EXPECT_EQ(pb.rows.size(), 1u);
    EXPECT_EQ(ps.rows.size(), 2u);
    DBWSzamla invoices(session.get());
    ASSERT_TRUE(invoices.AttachSession());
    VecStore fej(10016, sizeof(szamlafej_rec)), cim(10029, sizeof(szamlacim_rec));
    SzamlaKulcs kulcs;
    // The three numbers match the words at 24, 28 and 32 of the second invoice head, so "SZ-2" is
    // the one to come back. The same triple belongs to the second invoice address, so one of the
    // two addresses is read, and its "Piac utca 20/C" gives the building "C".
    kulcs.allomanyjelleg = 1;
    kulcs.allomanykod = 1;
    kulcs.tetelszam = 2;
    ASSERT_EQ(invoices.ReadSzamla(&fej, nullptr, &cim, nullptr, nullptr, nullptr, nullptr, kulcs, 1), 0);
    ASSERT_EQ(fej.rows.size(), 1u);
    EXPECT_STREQ(fej.row<szamlafej_rec>(0).szamlaszam, "SZ-2");
    EXPECT_STREQ(fej.row<szamlafej_rec>(0).kozttipus, "út"_cp);
    ASSERT_EQ(cim.rows.size(), 1u);
    EXPECT_STREQ(cim.row<szamlacim_rec>(0).epulet, "C");

    // The second run uses the attachment made above. Equal dumps also show that the history, which
    // has one type for source and copy, does not grow to more than two records.
    ASSERT_TRUE(converter.Run(*session));
    EXPECT_TRUE(DumpAll() == first) << "a second run gives the same records";
    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 2u) << "one line per run";
    EXPECT_EQ(lines[0], "[INFO ] COPY: CEG: 1, "s + "Régi Kft."_cp);
}

TEST_F(UpgradeRun, ACompanyWithoutOldRecordsKeepsItsData) {
    // The 526 bytes are the converted partner format. This record would be lost if a run cleared
    // the target types before finding that there is nothing to convert.
    Bytes current(526, 0);
    Text(current, 24, "UJ0001");
    ASSERT_TRUE(session->beginTrans("fixture"));
    Store(partner, 10012, current);
    ASSERT_TRUE(session->commitTrans());
    const All before = DumpAll();
    ASSERT_EQ(Count(before.system, 10017), 1u);

    ASSERT_TRUE(converter.Attach(*session));
    // Run succeeds with nothing to do. nothingConverted() tells this case from a real conversion,
    // and a message still reports it.
    ASSERT_TRUE(converter.Run(*session));
    EXPECT_TRUE(converter.nothingConverted());
    EXPECT_TRUE(DumpAll() == before);
    EXPECT_FALSE(messages.empty());
}

TEST_F(UpgradeRun, AStoreRefusedInTheMiddleOfTheInvoicesLeavesEveryRecord) {
    WriteOldData(/*duplicateInvoiceAddress=*/true);
    // Taken over the three databases, so the comparison after the failure also catches partner or
    // company records left behind by a run that stopped in the invoices.
    const All before = DumpAll();
    ASSERT_TRUE(converter.Attach(*session));
    EXPECT_FALSE(converter.Run(*session));
    EXPECT_TRUE(DumpAll() == before);
    ASSERT_FALSE(messages.empty());
    const auto lines = LogLines();
    // The failed copy and the failed step above it are both reported in the single line of the
    // run, so the two searches look into the same string.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("[ERROR] CopyRecs SZAMLACIM1_REC->SZAMLACIM_REC failed: "), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("[ERROR] CopySzamla SZAMLACIM_REC failed:"), std::string::npos) << lines[0];
}

TEST_F(UpgradeRun, LocksHeldByAnotherTaskRefuseTheRunWithoutAChange) {
    WriteOldData();
    const All before = DumpAll();
    // Works on the same root through a session of its own, so its lock is a foreign one for the
    // converter.
    OtherTask other(root);
    ASSERT_TRUE(other.HoldPartnerWriteLock());

    ASSERT_TRUE(converter.Attach(*session));
    EXPECT_FALSE(converter.Run(*session));
    EXPECT_EQ(converter.lastStatus(), 5);
    EXPECT_FALSE(messages.empty());
    // The lock goes before the dump, so the records are read with no other task in the way. The
    // release aborts, so a difference in the dump could come only from the converter.
    other.Release();
    EXPECT_TRUE(DumpAll() == before);
    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    // rfind with position 0 can match just at the start of the string, so this checks the line's
    // beginning.
    EXPECT_EQ(lines[0].rfind("[ERROR] ", 0), 0u);
}

TEST_F(UpgradeRun, AMissingDatabaseIsReportedAndNothingRuns) {
    // The session gives up the invoice database before Attach, so the converter finds one of its
    // databases missing. Run after the refused Attach has to fail too.
    session->releaseModuleDb(szamla);
    szamla = nullptr;
    EXPECT_FALSE(converter.Attach(*session));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].str(), std::string("Nem sikerült megnyitni a Tervix adatbázist!"_cp));
    EXPECT_FALSE(converter.Run(*session));
}

// ---- The wizard.

class UpgradeWizard : public UpgradeRun {
protected:
    void SetUp() override {
        UpgradeRun::SetUp();
        context.mainWindow = &mainWindow;
        context.logDir = (dir / "log").c_str();
        std::filesystem::create_directories(dir / "log");
        std::filesystem::create_directories(dir / "cfg");
        // The run entry is what a successful conversion removes and a failed one keeps. The nyelv
        // entry shows that the rest of the file survives the rewriting.
        std::ofstream(dir / "cfg/setup.cfg") << "[setup]\nrun=tvv6upgrade\nnyelv=hu\n";
    }
    void TearDown() override {
        // Goes before the base TearDown, while the session the wizard works on still exists. Two
        // tests end with the form already gone; the delete then gets the null that the closing
        // form leaves in the global, and does nothing.
        delete ConvTVv6Form;
        UpgradeRun::TearDown();
    }
    // Opens the wizard through the module's function 16 and lets Qt handle the waiting events, so
    // the pages are ready to be looked at. The result is the global form pointer, null when no
    // form was made, which the tests check first.
    TConvTVv6Form* Open() {
        Start();
        EXPECT_TRUE(Front().CallFunc(16, nullptr));
        QApplication::processEvents();
        return ConvTVv6Form;
    }
    // Gives one "name=count" text for a row, such as "Számlák száma=0"; the count is read from the
    // column rovidnev. The walk leaves the list at its end.
    std::vector<std::string> Counts(TConvTVv6Form* form) {
        std::vector<std::string> out;
        for (form->summaryList->First(); !form->summaryList->Eof(); form->summaryList->Next())
            out.push_back(form->summaryList->nev->AsString().str() + "=" + form->summaryList->rovidnev->AsString().str());
        return out;
    }
    std::vector<std::string> Report(TConvTVv6Form* form) {
        std::vector<std::string> out;
        for (int i = 0; i < form->lvJelentes->ItemCount(); ++i) out.push_back(form->lvJelentes->Items(i)->Caption.str());
        return out;
    }
    RecordingMainWindow mainWindow;
};

// With the data folder's documents in place (the program runs in the data folder) the welcome
// and the closing pages show them as rich text and no line says a document is missing.
TEST_F(UpgradeWizard, ShowsTheShippedDocuments) {
    const std::filesystem::path shipped = std::filesystem::path(TERVIX_SOURCE_DIR) / "data" / "doc";
    // The current folder belongs to the whole process. It is put back right after the opening and
    // before the first fatal check, so a failure here cannot leave later tests in a temporary
    // folder.
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::create_directories(std::filesystem::path(dir.path()) / "doc");
    for (const char* name : {"ConvV6Start.rtf", "ConvV6Finish.rtf"})
        std::filesystem::copy_file(shipped / name, std::filesystem::path(dir.path()) / "doc" / name);
    std::filesystem::current_path(dir.path());
    TConvTVv6Form* form = Open();
    std::filesystem::current_path(here);
    ASSERT_NE(form, nullptr);
    const std::string welcome = form->edWelcome->Text().str();
    EXPECT_EQ(welcome.find("Hiányzik"_cp), std::string::npos) << welcome;
    // A first line of plain text shows that the document was read as rich text: shown raw, it
    // would begin with the format's own "{\rtf" mark.
    EXPECT_EQ(form->edWelcome->Lines()[0], "Adatbázis frissítés"_a);
    EXPECT_NE(welcome.find("Készítsen mentést"_cp), std::string::npos) << welcome;
    EXPECT_EQ(form->edHappyEnd->Lines()[0], "A frissítés befejeződött"_a);
    SaveScreenshot(form->WindowWidget(), "upgrade_v6_welcome_documents");
    form->PageControl1->SetActivePage(form->sheetHappyEnd);
    QApplication::processEvents();
    SaveScreenshot(form->WindowWidget(), "upgrade_v6_finish_documents");
}

TEST_F(UpgradeWizard, ShowsTheSummaryConvertsAndClosesWithItsNotices) {
    WriteOldData();
    TConvTVv6Form* form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(mainWindow.events, std::vector<std::string>{"34069:1:0"}) << "the navigator is hidden";
    ASSERT_EQ(form->PageControl1->PageCount(), 3);
    EXPECT_EQ(form->PageControl1->ActivePage(), form->sheetWelcome);
    EXPECT_FALSE(form->btnNext2->Enabled());
    const std::string welcome = form->edWelcome->Text().str();
    // This test does not copy the documents, so the lines about both of them stand on the welcome
    // page while the closing page stays empty.
    EXPECT_NE(welcome.find("Hiányzik a doc\\ConvV6Start.rtf fájl"_cp), std::string::npos) << welcome;
    EXPECT_NE(welcome.find("Hiányzik a doc\\ConvV6Finish.rtf fájl"_cp), std::string::npos) << welcome;
    EXPECT_TRUE(form->edHappyEnd->Text().IsEmpty());
    SaveScreenshot(form->WindowWidget(), "upgrade_v6_welcome");

    EXPECT_EQ(form->labSummary[0]->Caption().str(), "Minta Kft.");
    // A new company has the first start's three pads and neither invoices nor partners.
    const std::vector<std::string> before = {"Számlatömbök száma=3"_cp, "Számlák száma=0"_cp, "Vevők száma=0"_cp};
    // The old data is already written at this point, yet invoices and partners count 0: the
    // summary looks at the converted record types.
    EXPECT_EQ(Counts(form), before);
    ASSERT_TRUE(form->btnConvert->Enabled());

    form->btnNext->Click();
    EXPECT_EQ(form->PageControl1->ActivePage(), form->sheetConvert);
    // Click returns after the conversion has ended, so the buttons, the summary and the files can
    // be checked straight away.
    form->btnConvert->Click();
    EXPECT_FALSE(form->btnConvert->Enabled());
    EXPECT_TRUE(form->btnNext2->Enabled());
    EXPECT_EQ(form->labSummary[0]->Caption().str(), std::string("Régi Kft."_cp));
    EXPECT_EQ(form->labSummary[5]->Caption().str(), std::string("Fő"_cp));
    // The two old pads take the place of the three from the first start and do not add up to five.
    const std::vector<std::string> after = {"Számlatömbök száma=2"_cp, "Számlák száma=3"_cp, "Vevők száma=2"_cp};
    EXPECT_EQ(Counts(form), after);
    // Opened after the conversion, so it reads the file as the wizard left it.
    TMemIniFile setup(AnsiString((dir / "cfg/setup.cfg").c_str()));
    EXPECT_FALSE(setup.ValueExists("setup", "run"));
    EXPECT_EQ(setup.ReadString("setup", "nyelv", "").str(), "hu");
    SaveScreenshot(form->WindowWidget(), "upgrade_v6_convert");

    form->btnNext2->Click();
    EXPECT_EQ(form->PageControl1->ActivePage(), form->sheetHappyEnd);
    SaveScreenshot(form->WindowWidget(), "upgrade_v6_finish");

    std::ifstream report(dir / "log/dbupgrade_v6.txt");
    std::string first;
    std::getline(report, first);
    EXPECT_EQ(first.rfind("Tervix DB konvertálás napló: "_cp, 0), 0u) << first;

    // Emptied first, so the list below holds what the closing sends and not the notice from the
    // opening. The order is checked too: 34069, the notice that hid the navigator, comes last and
    // now ends in 1.
    mainWindow.events.clear();
    delete ConvTVv6Form;
    EXPECT_EQ(mainWindow.events, (std::vector<std::string>{"34070:5:0", "34070:3:0", "34069:1:1"}));
}

TEST_F(UpgradeWizard, AFailedConversionKeepsItsMessagesAndTheButton) {
    WriteOldData(/*duplicateInvoiceAddress=*/true);
    TConvTVv6Form* form = Open();
    ASSERT_NE(form, nullptr);
    form->btnConvert->Click();
    EXPECT_TRUE(form->btnConvert->Enabled()) << "a failed conversion can be started again";
    EXPECT_FALSE(form->btnNext2->Enabled());
    const auto report = Report(form);
    // At least two lines: the heading and a message of the failed run.
    ASSERT_GE(report.size(), 2u);
    EXPECT_EQ(report[0].rfind("Tervix DB konvertálás napló: "_cp, 0), 0u);
    TMemIniFile setup(AnsiString((dir / "cfg/setup.cfg").c_str()));
    // The entry is still there after the failure, while a successful conversion takes it out.
    EXPECT_EQ(setup.ReadString("setup", "run", "").str(), "tvv6upgrade");
    std::ifstream file(dir / "log/dbupgrade_v6.txt");
    std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find(report.back()), std::string::npos) << "the failed run's messages reach the report";
}

// A module that goes while its wizard is open takes the wizard with it, and the closing sends
// the main window nothing: the program is ending, nobody takes the databases back.
TEST_F(UpgradeWizard, GoesWithItsModuleWithoutNotices) {
    ASSERT_NE(Open(), nullptr);
    mainWindow.events.clear();
    // Destroys the module while the form is open. The form has to clear its global pointer on the
    // way, or TearDown would delete it a second time.
    module.reset();
    EXPECT_EQ(ConvTVv6Form, nullptr);
    EXPECT_TRUE(mainWindow.events.empty());
}

TEST_F(UpgradeWizard, ARefusedSummaryDisablesTheConversion) {
    OtherTask other(root);
    ASSERT_TRUE(other.HoldPartnerWriteLock());
    TConvTVv6Form* form = Open();
    // The lock is needed just while the wizard opens and takes its summary. The button stays
    // disabled although the lock is gone by the time it is checked.
    other.Release();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->btnConvert->Enabled());
    // The message is the whole report: without a started conversion there is no heading line
    // before it.
    EXPECT_EQ(Report(form), std::vector<std::string>{"Nem sikerült megnyitni a Tervix adatbázist!"_cp});
}

}  // namespace
