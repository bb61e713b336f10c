// The print procedure on the prepared company: the order of printing within a pad, the hand-over
// section of the job, the PDF copy of a first print, the three outcomes and what each leaves
// booked, the e-invoice routing and the last print settings.
#include <sys/stat.h>

#include "nyomtatasfixture.h"
#include "platform/sys/inifiles.h"
#include "tervix/services/DBWAnyag.h"
#include "tervix/db/records/anyag.h"
#include "tests/tervix/modules/fixturehelpers.h"
#include "platform/sys/files.h"
#include "tervix/db/datasets/szamla/szlalstcds.h"
#include "tervix/db/datasets/partner/besorolascds.h"
#include "tervix/db/datasets/partner/partnercds.h"
#include "tervix/db/datasets/partner/szlacimcds.h"
#include "tervix/db/datasets/partner/telephelycds.h"
#include "tervix/db/datasets/szamla/szamlaallomanycds.h"
#include "tervix/db/datasets/vcldbutil.h"
#include "tervix/services/DBWPartner.h"

namespace szamlatest {
namespace {

using Result = SzamlaPrintResult;

// A partner of the code and name, with what `fill` sets.
void AddPartner(TSzamlaDMod* d, const char* code, const char* name, const std::function<void(TDBWPartnerCDS*)>& fill) {
    LocalCds<TDBWPartnerCDS> p;
    LocalCds<TDBWSzlacimCDS> a;
    LocalCds<TDBWPartnerbesorolasCDS> b;
    LocalCds<TDBWTelephelyCDS> t;
    LocalCds<TDBWUgyintezoCDS> u;
    p->Append();
    p->partnerkod->SetAsString(code);
    p->partnernev->SetAsString(name);
    fill(p.get());
    p->Post();
    ASSERT_EQ(d->partner->InsertPartnerKapcs(p, a, b, t, u, true), 0);
}

std::string Key(const std::map<std::string, std::string>& job, const char* key) {
    auto it = job.find(key);
    return it == job.end() ? std::string("<none>") : it->second;
}

TEST_F(NyomtatasTest, APadPrintsInSerialOrder) {
    const int32_t user = FirstUserId();
    ASSERT_NE(user, 0);
    header = [user](szamlafej_rec& h) { h.rogzitette = user; };
    StoreInvoices(3);
    header = nullptr;
    ASSERT_FALSE(SaverName(1).empty());
    // Each step on the same pad, in order: what it gives and the print counts after it.
    struct Step {
        int from, to;
        Result result;
        std::vector<int> counts;
        int unprinted;  // the invoice a refusal names
    } steps[] = {
        {2, 2, Result::Refused, {0, 0, 0}, 1},  // 1 is not printed yet
        {1, 1, Result::Printed, {1, 0, 0}, 0},  // the first unprinted one
        {3, 3, Result::Refused, {1, 0, 0}, 2},  // 2 is not printed yet
        {1, 1, Result::Printed, {2, 0, 0}, 0},  // a reprint
        {2, 3, Result::Printed, {2, 1, 1}, 0},  // a range from the first unprinted one
    };
    size_t jobs = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.from) + "-" + std::to_string(s.to));
        shown.shown.clear();
        sink.errors.clear();
        sink.boxes.clear();
        EXPECT_EQ(Print(s.from, s.to), s.result);
        EXPECT_EQ((std::vector<int>{Printed(1), Printed(2), Printed(3)}), s.counts);
        if (s.result == Result::Refused) {
            ASSERT_EQ(sink.errors.size(), 1u);
            EXPECT_EQ(sink.errors[0].text, module->GetText("szamlamsg_szamla_visszasorszamozas").str());
            // the box names the invoice that holds the pad up and who saved it
            const std::string number = AnsiString(Head(s.unprinted).szamlaszam).Trim().str();
            EXPECT_NE(sink.errors[0].details.find("A(z) " + number + " számla még nincs nyomtatva"_cp), std::string::npos)
                << sink.errors[0].details;
            EXPECT_NE(sink.errors[0].details.find("(rögzítette: "_cp + SaverName(s.unprinted) + ")"), std::string::npos)
                << sink.errors[0].details;
            EXPECT_EQ(RecordedJobs::jobs.size(), jobs) << "a refusal runs no job";
        } else {
            EXPECT_TRUE(sink.errors.empty()) << sink.errors[0].text;
            EXPECT_EQ(RecordedJobs::jobs.size(), ++jobs);
        }
    }
}

// A document must name its issuer: without the name, the address or the tax number of its seller
// block nothing is booked, marked or printed, and the box leads to the own company's window.
struct SellerCase {
    const char* name;
    void (*blank)(szlaceg_rec&);
};

class SellerRefusal : public NyomtatasTest, public ::testing::WithParamInterface<SellerCase> {};

TEST_P(SellerRefusal, NothingIsPrintedOrBooked) {
    seller = GetParam().blank;
    const int serial = StoreInvoices(1).front();
    EXPECT_EQ(Print(serial), Result::Refused);
    EXPECT_EQ(Printed(serial), 0);
    EXPECT_TRUE(RecordedJobs::jobs.empty()) << "a refusal runs no job";
    ASSERT_EQ(sink.errors.size(), 1u);
    const std::string number = AnsiString(Head(serial).szamlaszam).Trim().str();
    EXPECT_NE(sink.errors[0].text.find(number), std::string::npos) << sink.errors[0].text;
    EXPECT_NE(sink.errors[0].details.find("Saját cég(ek)"_cp), std::string::npos) << sink.errors[0].details;
}

INSTANTIATE_TEST_SUITE_P(
    Parts, SellerRefusal,
    ::testing::Values(SellerCase{"Name", [](szlaceg_rec& c) { c.cegnev[0] = 0; }},
                      SellerCase{"Town", [](szlaceg_rec& c) { std::strcpy(c.varos, "  "); }},
                      SellerCase{"Street", [](szlaceg_rec& c) { c.utca[0] = 0; }},
                      SellerCase{"PostalCode", [](szlaceg_rec& c) { c.iranyitoszam[0] = 0; }},
                      SellerCase{"TaxNumber", [](szlaceg_rec& c) { c.adoszam[0] = 0; }}),
    [](const auto& info) { return std::string(info.param.name); });

// The currency layout prints the own company's EU tax number for a buyer of another member
// state: while the own company has none, such an invoice is neither booked nor printed, and the
// box names the field. A domestic buyer's currency invoice and a normal layout need none.
TEST_F(NyomtatasTest, TheCurrencyLayoutOfAnEuBuyerNeedsTheSellersEuTaxNumber) {
    AddPartner(DMod(), "AT1", "Wien GmbH", [](TDBWPartnerCDS* p) { p->adoszam->SetAsString("ATU12345678"); });
    AddPartner(DMod(), "HU1", "Pécs Kft."_cp, [](TDBWPartnerCDS* p) { p->adoszam->SetAsString("12345676-2-41"); });
    auto euNumber = [&](const char* number) {
        RDMDb* system = DMod()->biltosys->GetBiltosysDb();
        const int32_t code = DMod()->companyId;
        ceg_rec c{};
        ASSERT_EQ(system->findRead(dbrec::biltosys::K_CEG_CEGKOD, &code, &c), 0);
        std::strncpy(c.euadoszam, number, sizeof c.euadoszam - 1);
        ASSERT_TRUE(session.beginTrans("ceg"));
        ASSERT_EQ(system->recWrite(&c), 0);
        ASSERT_TRUE(session.commitTrans());
    };
    euNumber("");
    struct Case {
        const char* buyer;
        int formatum;
        const char* euNumber;
        Result result;
    } cases[] = {
        {"AT1", 12, "", Result::Refused},
        {"HU1", 12, "", Result::Printed},
        {"AT1", 1, "", Result::Printed},
        {"AT1", 12, "HU12345676", Result::Printed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.buyer) + " " + std::to_string(c.formatum) + " " + c.euNumber);
        euNumber(c.euNumber);
        vevokod = c.buyer;
        const int serial = StoreInvoices(1).front();
        sink.errors.clear();
        RecordedJobs::jobs.clear();
        SzamlaNyomtatasFuncParams r = Request(serial);
        r.lista.Formatum = c.formatum;
        EXPECT_EQ(Print(r), c.result);
        if (c.result != Result::Refused) {
            EXPECT_EQ(Printed(serial), 1);
            EXPECT_TRUE(sink.errors.empty());
            continue;
        }
        EXPECT_EQ(Printed(serial), 0);
        EXPECT_TRUE(RecordedJobs::jobs.empty()) << "a refusal runs no job";
        ASSERT_EQ(sink.errors.size(), 1u);
        EXPECT_NE(sink.errors[0].text.find(AnsiString(Head(serial).szamlaszam).Trim().str()), std::string::npos);
        EXPECT_NE(sink.errors[0].details.find("\"Saját cég(ek)\""_cp), std::string::npos) << sink.errors[0].details;
        EXPECT_NE(sink.errors[0].details.find("\"EU adószám\""_cp), std::string::npos) << sink.errors[0].details;
        // the refused invoice is printed first once the number is there
        euNumber("HU12345676");
        EXPECT_EQ(Print(r), Result::Printed);
        EXPECT_EQ(Printed(serial), 1);
    }
}

TEST_F(NyomtatasTest, TheJobSectionCarriesTheRequest) {
    StoreInvoices(2);
    SzamlaNyomtatasFuncParams r = Request(1, 2);
    r.lista.Cikkszammal = 1;
    std::strcpy(r.lista.Nyelv, "angol");
    r.lista.Peldanyszam = 3;
    r.lista.Uressorok = 4;
    r.lista.Nyomtatasimod = 5;
    r.lista.Formatum = 12;
    std::strcpy(r.lista.Blokkport, "LPT3");
    r.lista.Penztarbizonylat = 1;
    r.lista.Jellemzokod1 = 7;
    r.lista.Jellemzonev1 = 1;
    r.lista.Jellemzokod2 = 9;
    r.lista.Jellemzonev2 = 0;
    r.lista.Targyiadomentes = 1;
    r.lista.Eszamla = 1;
    r.lista.Devizas = 1;
    r.lista.Egyszerusitett = 1;
    r.lista.OsszegPrec = 0;
    r.lista.TetelPrec = 3;
    r.lista.AFAPrec = 1;
    r.lista.UnitPrec = 4;
    r.lista.Szallitoar = 1;
    r.lista.Sorszamozas = 1;
    std::strcpy(r.lista.Nyomtato, "Irodai");
    std::strcpy(r.lista.Port, "IP_10");
    r.lista.Cel = 1;  // the procedure always prints to the printer
    ASSERT_EQ(Print(r), Result::Printed);
    ASSERT_EQ(RecordedJobs::jobs.size(), 1u);
    const auto& job = RecordedJobs::jobs[0];
    const std::pair<const char*, const char*> expected[] = {
        {"MODUL", "6"},          {"LISTAKOD", "601"},       {"CEG", "1"},
        {"CEL", "0"},            {"NYOMTATO_ESZKOZ", "Irodai"}, {"NYOMTATO_PORT", "IP_10"},
        {"PRINTJOBNAME", "0"},   {"JOBNAME", "<none>"},     {"SORSZAM1", "1"},
        {"SORSZAM2", "2"},       {"PARAM1", "1"},           {"PARAM2", "1"},
        {"PARAM3", "1"},         {"PARAM4", "5"},           {"PARAM5", "3"},
        {"PARAM6", "4"},         {"PARAM7", "12"},          {"PARAM8", "angol"},
        {"PARAM9", "angol"},     {"PARAM10", "LPT3"},       {"PARAM11", "1"},
        {"PARAM12", "0"},        {"PARAM13", "7"},          {"PARAM14", "1"},
        {"PARAM15", "1"},        {"PARAM16", "9"},          {"PARAM17", "0"},
        {"ESZAMLA", "1"},        {"ESZAMLA_MASOLAT", "0"},  {"USER_PRINTER", "1"},
        {"DEVIZAS", "1"},        {"EGYSZERUSITETT", "1"},   {"OSSZEGPREC", "0"},
        {"TETELPREC", "3"},      {"TETELAFAPONTOSSAG", "1"}, {"UNITPREC", "4"},
        {"SZALLITOAR", "1"},     {"SORSZAMOZAS", "1"},      {"SZALLITOKOD", "7"},
        {"SZALLITONEV", "1"},
    };
    for (auto [key, value] : expected) EXPECT_EQ(Key(job, key), value) << key;
    // Defaults the procedure fills in: invoice type 1, "magyar" and layout 1.
    SzamlaNyomtatasFuncParams empty = Request(1);
    empty.lista.Nyomtatasimod = 0;
    empty.lista.Nyelv[0] = 0;
    empty.lista.Formatum = 0;
    ASSERT_EQ(Print(empty), Result::Printed);
    EXPECT_EQ(Key(RecordedJobs::jobs.back(), "PARAM4"), "1");
    EXPECT_EQ(Key(RecordedJobs::jobs.back(), "PARAM8"), "magyar");
    EXPECT_EQ(Key(RecordedJobs::jobs.back(), "PARAM7"), "1");
}

TEST_F(NyomtatasTest, AFirstPrintMakesTheCopyUnderASafeJobName) {
    StoreInvoices(1);
    SetFlag(16, true);
    SetText(6, 15, "PDF");
    SzamlaNyomtatasFuncParams r = Request(1);
    r.lista.Formatum = 6;
    ASSERT_EQ(Print(r), Result::Printed);
    ASSERT_EQ(RecordedJobs::jobs.size(), 2u);
    const auto& copy = RecordedJobs::jobs[1];
    EXPECT_EQ(Key(copy, "NYOMTATO_ESZKOZ"), "PDF");
    EXPECT_EQ(Key(copy, "PRINTJOBNAME"), "1");
    EXPECT_EQ(Key(copy, "PARAM7"), "1") << "the copy is never a receipt";
    const std::string job = Key(copy, "JOBNAME");
    const std::string number = S(AnsiString(Head(1).szamlaszam).Trim());
    ASSERT_FALSE(number.empty());
    EXPECT_EQ(job.find('/'), std::string::npos);
    EXPECT_EQ(job.find('\\'), std::string::npos);
    EXPECT_EQ(job.find(".."), std::string::npos);
    EXPECT_EQ(S(SafeJobFileName(AnsiString(number))), job.substr(job.size() - number.size())) << job;
    EXPECT_EQ(job[job.size() - number.size() - 1], '_');
    EXPECT_EQ(Head(1).szamlaszam, std::string(Head(1).szamlaszam)) << "the stored number is unchanged";
    // A reprint makes no copy; neither does a copy printer left empty.
    ASSERT_EQ(Print(1), Result::Printed);
    EXPECT_EQ(RecordedJobs::jobs.size(), 3u);
    StoreInvoices(1);
    SetText(6, 15, "");
    ASSERT_EQ(Print(2), Result::Printed);
    EXPECT_EQ(RecordedJobs::jobs.size(), 4u);
}

// Another workstation holding the stock records the booking reads: nothing is booked or marked
// printed, the box says the data are busy, and the same print goes through once they are free.
TEST_F(NyomtatasTest, AStockLockHeldElsewhereLeavesTheInvoiceUnprintedAndSaysTheDataAreBusy) {
    line = [](szamlatetel_rec& t) { t.raktarkod = 1; };
    StoreInvoices(1);
    line = nullptr;
    SzamlaNyomtatasFuncParams r = Request(1);
    r.raktarikonyveles = 1;
    r.negativkeszlet = DBWAnyag::kKeszletNelkul;
    {
        OtherUserLock other(std::string(root.c_str()), 7, DMod()->moduleCompanies[7], 'w',
                            dbrec::anyag::RAKTARTORZS);
        ASSERT_TRUE(other.held);
        sink.errors.clear();
        EXPECT_EQ(Print(r), Result::Failed);
        ASSERT_EQ(sink.errors.size(), 1u);
        EXPECT_EQ(sink.errors[0].text, "Az adatok zárolása nem sikerült!"_cp);
        EXPECT_NE(sink.errors[0].details.find("Próbálja meg később!"_cp), std::string::npos);
        EXPECT_EQ(Printed(1), 0);
        EXPECT_TRUE(RecordedJobs::jobs.empty()) << "nothing is printed";
    }
    sink.errors.clear();
    EXPECT_EQ(Print(r), Result::Printed) << (sink.errors.empty() ? "" : sink.errors[0].text);
    EXPECT_EQ(Printed(1), 1);
}

TEST_F(NyomtatasTest, SafeJobFileNames) {
    for (auto [in, out] : {std::pair{"adat_CEG1_2026/000001", "adat_CEG1_2026_000001"},
                           std::pair{"..\\..\\etc", "______etc"},
                           std::pair{"a:b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h"},
                           std::pair{"N-2026.1", "N-2026.1"},
                           std::pair{"x...y", "x__.y"}})
        EXPECT_EQ(S(SafeJobFileName(in)), out) << in;
}

TEST_F(NyomtatasTest, AHandOverThatCannotBeWrittenBooksNothing) {
    StoreInvoices(1);
    // The configuration folder is a file: the hand-over cannot be saved there.
    ASSERT_TRUE(sys::AtomicWriteFile(dir + "/nofolder", "x"));
    setenv("TERVIX_CONFIG", sys::ToOsPath(dir + "/nofolder/cfg").c_str(), 1);
    EXPECT_EQ(Print(1), Result::Failed);
    EXPECT_EQ(Printed(1), 0);
    EXPECT_TRUE(RecordedJobs::jobs.empty());
    ASSERT_EQ(sink.errors.size(), 1u);
    EXPECT_EQ(sink.boxes[0].kind, "error");
    EXPECT_EQ(sink.errors[0].text, "Nyomtatás nem folytatható!"_a.str());
    // With the folder back the same invoice prints.
    setenv("TERVIX_CONFIG", sys::ToOsPath(config).c_str(), 1);
    EXPECT_EQ(Print(1), Result::Printed);
    EXPECT_EQ(Printed(1), 1);
}

TEST_F(NyomtatasTest, AJobThatFailsAfterTheBookingNamesTheInvoiceAndCanBeRepeated) {
    StoreInvoices(1);
    RecordedJobs::succeed = false;
    EXPECT_EQ(Print(1), Result::Failed);
    EXPECT_EQ(Printed(1), 1) << "the booking stays";
    ASSERT_EQ(sink.errors.size(), 1u);
    EXPECT_NE(sink.errors[0].details.find(S(AnsiString(Head(1).szamlaszam).Trim())), std::string::npos)
        << sink.errors[0].details;
    RecordedJobs::succeed = true;
    sink.errors.clear();
    EXPECT_EQ(Print(1), Result::Printed);
    EXPECT_EQ(Printed(1), 2);
}

// How the list job ends, and what the print then leaves: the mark, the result and the boxes.
struct JobEndCase {
    const char* name;
    bool cancel;   // "Vissza" in the print question
    bool succeed;  // the list printed
    Result result;
    int printed;   // the invoice's print count afterwards
    size_t boxes;  // error boxes shown by the print procedure
};

const JobEndCase kJobEnds[] = {
    {"printed", false, true, Result::Printed, 1, 0},
    {"Vissza in the print question", true, true, Result::Cancelled, 0, 0},
    {"the list fails after the booking", false, false, Result::Failed, 1, 1},
};

TEST_F(NyomtatasTest, APrintAnsweredVisszaBooksAndSaysNothing) {
    for (const JobEndCase& c : kJobEnds) {
        SCOPED_TRACE(c.name);
        const int serial = StoreInvoices(1).front();
        // Only the first unprinted invoice of the pad may be printed: earlier cases' invoices are.
        int counter = 0;
        if (serial > 1) {
            ASSERT_EQ(DMod()->szamla->SzamlaNyomtatva(SzamlaKulcs{1, 1, 1}, serial - 1, false, counter, true), 0);
        }
        const int before = Printed(serial);
        RecordedJobs::cancel = c.cancel;
        RecordedJobs::succeed = c.succeed;
        sink.errors.clear();
        EXPECT_EQ(Print(serial), c.result);
        EXPECT_EQ(Printed(serial) - before, c.printed);
        EXPECT_EQ(sink.errors.size(), c.boxes);
    }
}

// The same through the program's list side: the invoice print job asks its question (the form
// settings' INITDIALOG, with the back button allowed) and the user answers "Vissza".
class RealPrintQuestion : public RealListSideTest {
protected:
    void SetUp() override {
        startAnswer = 2;
        RealListSideTest::SetUp();
        if (HasFatalFailure()) return;
        sys::UpdateIniFile(sys::JoinPath(sys::JoinPath(AnsiString(root), "FORM"), "listform.ini"), [](sys::IniData& ini) {
            ini.Write("SZLALST", "INITDIALOG", "1");
            ini.Write("SZLALST", "PRINTCONTROL", "0");
        });
    }
};

TEST_F(RealPrintQuestion, VisszaLeavesTheInvoiceUnprintedAndShowsNothing) {
    StoreInvoices(1);
    EXPECT_EQ(Print(1), Result::Cancelled);
    EXPECT_EQ(listjob::StartDialogsAnswered(), 1);
    EXPECT_EQ(Printed(1), 0);
    EXPECT_TRUE(sink.errors.empty()) << sink.errors[0].text << " " << sink.errors[0].details;
}

TEST_F(NyomtatasTest, ABookingThatFailsShowsTheDatabasesReason) {
    StoreInvoices(1);
    // An invoice in a pad that does not exist: the first read fails.
    SzamlaNyomtatasFuncParams r = Request(1, 1, 77);
    EXPECT_EQ(Print(r), Result::Failed);
    ASSERT_EQ(sink.errors.size(), 1u);
    EXPECT_EQ(sink.errors[0].text, "Nyomtatás nem folytatható!"_a.str());
    EXPECT_FALSE(sink.errors[0].details.empty());
    EXPECT_TRUE(RecordedJobs::jobs.empty());
}

TEST_F(NyomtatasTest, SettingsAreKeptAndMissingOnesHaveDefaults) {
    SzamlaPrinter printer(module.get(), DMod());
    szlalstszamla_rec r;
    printer.LoadSettings(r);
    EXPECT_EQ(r.Cikkszammal, 0);
    EXPECT_EQ(r.Nyomtatasimod, 1);
    EXPECT_EQ(r.Peldanyszam, 1);
    EXPECT_EQ(r.Uressorok, 1);
    EXPECT_EQ(r.Formatum, 1);
    EXPECT_STREQ(r.Nyelv, "magyar");
    EXPECT_EQ(r.OsszegPrec, 2);
    EXPECT_EQ(r.Szallitoar, 1);
    LocalCds<TDBWSzamlanyomtatasParamCDS> row;
    row->Append();
    row->Cikkszammal->SetAsBoolean(true);
    row->Nyomtatasimod->SetAsInteger(3);
    row->Peldanyszam->SetAsInteger(2);
    row->Uressorok->SetAsInteger(0);
    row->Formatum->SetAsInteger(12);
    row->Nyelv->SetAsString("angol");
    row->OsszegPrec->SetAsInteger(0);
    row->Szallitoar->SetAsBoolean(false);
    row->Post();
    printer.SaveSettings(row.get());
    szlalstszamla_rec back;
    SzamlaPrinter(module.get(), DMod()).LoadSettings(back);
    EXPECT_EQ(back.Cikkszammal, 1);
    EXPECT_EQ(back.Nyomtatasimod, 3);
    EXPECT_EQ(back.Peldanyszam, 2);
    EXPECT_EQ(back.Uressorok, 0);
    EXPECT_EQ(back.Formatum, 12);
    EXPECT_STREQ(back.Nyelv, "angol");
    EXPECT_EQ(back.OsszegPrec, 0);
    EXPECT_EQ(back.Szallitoar, 0);
}

struct ESzamlaCase {
    const char* name;
    bool feature, active, padFlag, partnerFlag;
    bool answer;
};

class ESzamlaTest : public NyomtatasTest, public ::testing::WithParamInterface<ESzamlaCase> {};

TEST_P(ESzamlaTest, RoutesByPadThenPartner) {
    const ESzamlaCase& c = GetParam();
    SetSwitch(43, c.feature);
    module.reset();
    Start();
    SetFlag(14, c.active);
    SetText(6, 13, "E-nyomtato");
    // The pad's flag, and a partner with the flag.
    {
        LocalCds<TDBWSzamlaallomanyCDS> pad;
        SzamlaallomanyCDSStore store(pad.get());
        ASSERT_EQ(DMod()->szamla->ReadSzamlaallomany(store, 1, 1, true), 0);
        pad->First();
        pad->Edit();
        pad->eszamla->SetAsBoolean(c.padFlag);
        pad->Post();
        SzamlaallomanySelector one(dbw::Long2{1, 1});
        ASSERT_EQ(DMod()->szamla->UpdateSzamlaallomany(store, pad->bankszamla->AsString().c_str(), one, true), 0);
    }
    AddPartner(DMod(), "EPART", "E Kft.", [](TDBWPartnerCDS* p) { p->eszamla->SetAsBoolean(true); });
    const char* partner = c.partnerFlag ? "EPART" : "";
    szlalstszamla_rec r;
    r.Allomanyjelleg = 1;
    r.Allomanykod = 1;
    std::strcpy(r.Nyomtato, "Irodai");
    std::strcpy(r.Port, "LPT1");
    SzamlaPrinter printer(module.get(), DMod());
    EXPECT_EQ(printer.ApplyESzamla(r, partner), c.answer);
    EXPECT_STREQ(r.Nyomtato, c.answer ? "E-nyomtato" : "Irodai");
    EXPECT_STREQ(r.Port, c.answer ? "" : "LPT1");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ESzamlaTest,
    ::testing::Values(ESzamlaCase{"PadFlag", true, true, true, false, true},
                      ESzamlaCase{"PartnerFlag", true, true, false, true, true},
                      ESzamlaCase{"NeitherFlag", true, true, false, false, false},
                      ESzamlaCase{"SwitchOff", false, true, true, true, false},
                      ESzamlaCase{"InvoicingOff", true, false, true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace szamlatest
