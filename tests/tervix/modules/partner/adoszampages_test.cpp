// The "(ellenőrzés)" links of the partner editor: the tax number or group tax number checked, the
// query page that fits it opened in the program's own browser window and its first form filled
// and submitted once; an invalid number and a host set empty open nothing. The pages come from a
// loopback server (lookup_server.py) that logs every request the browser makes.
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QPainter>
#include <QTest>
#include <QTextBrowser>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "tests/casename.h"
#include "tests/platform/net/loopback.h"
#include "tests/tervix/modules/partner/partnerfixture.h"
#include "tervix/modules/partner/adoszamellenorzesview.h"
#include "tervix/modules/partner/partnerkeszitesform.h"

namespace partnertest {
namespace {

// The page server on 127.0.0.1, stopped with the test (also when the test dies).
class PageServer {
public:
    bool Start(const std::string& log) {
        log_ = log;
        const std::string here = std::string(TERVIX_SOURCE_DIR) + "/tests/tervix/modules/partner/";
        port_ = loopback::StartPythonServer(here + "lookup_server.py", {here + "lookuppages", log}, pid_);
        return port_ > 0;
    }
    ~PageServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    std::string Host() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // The requests so far, one "<method> <path> <body>" each, without the browser's own asks
    // for the site's icon.
    std::vector<std::string> Requests() const {
        std::vector<std::string> out;
        std::ifstream in(log_);
        for (std::string l; std::getline(in, l);)
            if (l.rfind("GET /favicon.ico", 0) != 0) out.push_back(l);
        return out;
    }

private:
    std::string log_;
    pid_t pid_ = -1;
    int port_ = 0;
};

class AdoszamPagesFixture : public PartnerFixture {
protected:
    void SetUp() override {
        PartnerFixture::SetUp();
        // The browser's sandbox refuses to run as root, as the test machine runs; the program
        // itself keeps it.
        if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
        ::setenv("TERVIX_CONFIG", (dir / "config").c_str(), 1);
        // The folders where a browser profile would keep its files: the test's own.
        for (const char* v : {"XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            if (const char* old = std::getenv(v)) saved.emplace_back(v, old);
            ::setenv(v, (dir / ("xdg/" + std::string(v))).c_str(), 1);
        }
    }
    void TearDown() override {
        ::unsetenv("TERVIX_CONFIG");
        for (const char* v : {"XDG_DATA_HOME", "XDG_CACHE_HOME"}) ::unsetenv(v);
        for (const auto& [v, value] : saved) ::setenv(v.c_str(), value.c_str(), 1);
        delete PartnerKeszitesForm;
        PartnerFixture::TearDown();
    }
    TPartnerKeszitesForm* EditorWith(const char* adoszam, const char* tipus = "", const char* azonosito = "") {
        Start();
        Partners({{"AB001", "Alfa Kft", "Budapest"}});
        TPartnerKeszitesForm* f = LoadEditor("AB001");
        if (!f) return nullptr;
        f->partner->Edit();
        f->partner->adoszam->SetAsString(adoszam);
        f->partner->csekkszamlaszam->SetAsString(tipus);
        f->partner->jovedekiszam->SetAsString(azonosito);
        f->partner->Post();
        statusSlots.calls.clear();
        statusSlots.details.clear();
        return f;
    }
    // The files the browser left on disk: in the test's folders, the data root among them.
    std::vector<std::string> BrowserFiles() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
            if (e.is_regular_file() && (e.path().string().find("/xdg/") != std::string::npos ||
                                        e.path().string().find("/config/web/") != std::string::npos ||
                                        e.path().string().find("QtWebEngine") != std::string::npos))
                out.push_back(e.path().string());
        return out;
    }
    std::vector<std::pair<std::string, std::string>> saved;   // the variables' values before
};

// What one run of the page window showed.
struct PageRun {
    bool windowShown = false;
    int width = 0, height = 0;
    std::string caption;
};

// Runs the check of the editor; while the page window is up, waits until the browser has loaded
// `loads` documents whose addresses contain the paths given, then keeps it up a little longer
// (a second submit would show in the server's log meanwhile), saves a picture of the window over
// the editor and closes it.
PageRun RunPage(TPartnerKeszitesForm* f, bool group, std::vector<std::string> paths, const char* shot,
                std::function<void(QWebEngineView*)> atFirst = {}) {
    PageRun run;
    QElapsedTimer clock;
    clock.start();
    size_t seen = 0;
    qint64 settledAt = -1;
    bool asking = false;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* view = modal ? modal->findChild<QWebEngineView*>() : nullptr;
        if (!view) return;
        if (!run.windowShown) {
            run.windowShown = true;
            run.width = modal->width();
            run.height = modal->height();
        }
        const bool timeUp = clock.elapsed() > 30000;
        if (settledAt < 0 && seen == paths.size()) settledAt = clock.elapsed();
        if (timeUp || (settledAt >= 0 && clock.elapsed() - settledAt > 700)) {
            if (shot) {
                // The page window over the editor, on a picture that holds both.
                QWidget* editor = f->Widget()->window();
                const QRect e(editor->mapToGlobal(QPoint(0, 0)), editor->size());
                const QRect m(modal->mapToGlobal(QPoint(0, 0)), modal->size());
                const QRect all = e.united(m);
                QPixmap picture(all.size());
                picture.fill(Qt::darkGray);
                QPainter painter(&picture);
                painter.drawPixmap(e.topLeft() - all.topLeft(), editor->grab());
                painter.drawPixmap(m.topLeft() - all.topLeft(), modal->grab());
                painter.end();
                run.caption = modal->windowTitle().toStdString();
                QDir().mkpath(QString::fromUtf8(TERVIX_SCREENSHOT_DIR));
                picture.save(QString::fromUtf8(TERVIX_SCREENSHOT_DIR) + QLatin1Char('/') + shot + QStringLiteral(".png"));
            }
            poll.stop();
            modal->close();
            return;
        }
        if (seen < paths.size() && !asking) {
            asking = true;
            view->page()->runJavaScript(QStringLiteral("document.readyState + ' ' + location.href"), [&, view](const QVariant& r) {
                asking = false;
                const std::string s = r.toString().toStdString();
                if (s.rfind("complete ", 0) != 0) return;
                // a document may already have given way to the next when it is asked
                const size_t before = seen;
                for (size_t k = seen; k < paths.size(); ++k)
                    if (s.find(paths[k]) != std::string::npos) seen = k + 1;
                if (before == 0 && seen > 0 && atFirst) atFirst(view);
            });
        }
    });
    QTimer::singleShot(0, [&] { poll.start(); });
    f->checkTaxNumber(group);
    return run;
}

struct PageCase {
    const char* name;
    const char* adoszam;     // the tax number field
    const char* tipus;       // identifier type, with `group`
    const char* azonosito;   // the identifier field, with `group`
    bool group;
    std::vector<std::string> loads;     // the documents the window loads, in order
    std::vector<std::string> requests;  // the server's log, in order
};

// The page window's own caption, whatever title the page gives itself.
const std::string kPageCaption = "Adószám ellenőrzése";   // UTF-8, as the window shows it

class AdoszamPageTest : public AdoszamPagesFixture, public ::testing::WithParamInterface<PageCase> {};

TEST_P(AdoszamPageTest, TheWindowFillsTheFirstFormOnce) {
    const PageCase& c = GetParam();
    PageServer server;
    ASSERT_TRUE(server.Start(dir / "requests.log"));
    std::filesystem::create_directories(dir / "cfg");
    std::ofstream(dir / "cfg/partner.cfg") << "-AdoszamLekerdezesCim=" << server.Host() << "\n-ViesCim=" << server.Host() << "\n";
    TPartnerKeszitesForm* f = EditorWith(c.adoszam, c.tipus, c.azonosito);
    ASSERT_NE(f, nullptr);
    const PageRun run = RunPage(f, c.group, c.loads, (std::string("adoszam_oldal_") + c.name).c_str());
    ASSERT_TRUE(run.windowShown);
    EXPECT_EQ(run.width, AdoszamEllenorzesView::kPageWidth);
    EXPECT_EQ(run.height, AdoszamEllenorzesView::kPageHeight);
    EXPECT_EQ(run.caption, kPageCaption);
    EXPECT_EQ(server.Requests(), c.requests);
    EXPECT_TRUE(statusSlots.calls.empty()) << statusSlots.calls[0];
    // The browser keeps nothing on disk: not the query addresses (they carry the tax number),
    // cookies, cache or its preferences.
    EXPECT_EQ(BrowserFiles(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, AdoszamPageTest,
    ::testing::Values(
        // VAT code 2: the eight digits under "adoszam" of the first form (posted), the answer
        // page, which has a form too, is not filled again.
        PageCase{"VatCode2", "12345676-2-41", "", "", false,
                 {"/cgi-bin/afaalany/afaalany_lekerdez.php", "/valasz"},
                 {"GET /cgi-bin/afaalany/afaalany_lekerdez.php ", "POST /valasz adoszam=12345676"}},
        PageCase{"VatCode4", "12345676-4-41", "", "", false,
                 {"/cgi-bin/csoportos/csoportos_adoszam_lekerdez.php", "/valasz"},
                 {"GET /cgi-bin/csoportos/csoportos_adoszam_lekerdez.php ", "POST /valasz adoszam=&csopaz=12345676"}},
        PageCase{"GroupNumber", "", "Csoportos adószám"_cp, "12345676-5-41", true,
                 {"/cgi-bin/csoportos/csoportos_adoszam_lekerdez.php", "/valasz"},
                 {"GET /cgi-bin/csoportos/csoportos_adoszam_lekerdez.php ", "POST /valasz adoszam=&csopaz=12345676"}},
        // An EU number: the national part under "number", its country chosen in the list.
        PageCase{"EuNumber", "DE123456789", "", "", false,
                 {"/taxation_customs/vies/vieshome.do", "/valasz"},
                 {"GET /taxation_customs/vies/vieshome.do?fromWhichPage=vieshome&selectedLanguage=HU ",
                  "GET /valasz?countryCombobox=DE&number=123456789 "}},
        // A page without a form stays as loaded: nothing is submitted.
        PageCase{"PageWithoutForm", "12345676-3-41", "", "", false,
                 {"/cgi-bin/evaalany/evaalany_lekerdez.php"},
                 {"GET /cgi-bin/evaalany/evaalany_lekerdez.php "}}),
    [](const auto& info) { return casename::Make(info.index, info.param.name); });

// A page of the window that tries to leave: a link of a scheme the browser does not show
// (clicked), and a script that goes on to another site a moment later. The link never reaches
// the desktop's opener; the script's address is loaded only when it is the other configured site.
struct LeavingCase {
    const char* name;
    bool otherSiteConfigured;   // the EU page's site is the one the script goes to
};

class AdoszamLeavingTest : public AdoszamPagesFixture, public ::testing::WithParamInterface<LeavingCase> {};

TEST_P(AdoszamLeavingTest, TheWindowStaysOnTheConfiguredSites) {
    const LeavingCase& c = GetParam();
    PageServer server;
    ASSERT_TRUE(server.Start(dir / "requests.log"));
    const std::string port = server.Host().substr(server.Host().rfind(':') + 1);
    std::filesystem::create_directories(dir / "cfg");
    std::ofstream(dir / "cfg/partner.cfg") << "-AdoszamLekerdezesCim=" << server.Host() << "\n-ViesCim="
                                           << (c.otherSiteConfigured ? "http://localhost:" + port : server.Host()) << "\n";
    TPartnerKeszitesForm* f = EditorWith("12345676-1-41");
    ASSERT_NE(f, nullptr);
    // What the desktop's opener would be asked to open.
    QTextBrowser opener;
    QDesktopServices::setUrlHandler(QStringLiteral("tervixprobe"), &opener, "setSource");
    std::vector<std::string> loads = {"/cgi-bin/egyebszerv/egyeb_lekerdez.php"};
    std::vector<std::string> requests = {"GET /cgi-bin/egyebszerv/egyeb_lekerdez.php "};
    if (c.otherSiteConfigured) {
        loads.push_back("/valasz?kint");
        requests.push_back("GET /valasz?kint ");
    }
    const PageRun run = RunPage(f, false, loads, (std::string("adoszam_oldal_") + c.name).c_str(), [](QWebEngineView* view) {
        QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, QPoint(40, 40));
    });
    QDesktopServices::unsetUrlHandler(QStringLiteral("tervixprobe"));
    ASSERT_TRUE(run.windowShown);
    EXPECT_TRUE(opener.source().isEmpty()) << opener.source().toString().toStdString();
    EXPECT_EQ(server.Requests(), requests);
    EXPECT_EQ(run.caption, kPageCaption);
}

INSTANTIATE_TEST_SUITE_P(Sites, AdoszamLeavingTest,
                         ::testing::Values(LeavingCase{"AnotherSite", false}, LeavingCase{"TheOtherConfiguredSite", true}),
                         [](const auto& info) { return casename::Make(info.index, info.param.name); });

// Numbers that open no window: the message says why.
struct RefusedCase {
    const char* name;
    const char* cfg;  // the file's text
    const char* adoszam;
    const char* tipus;
    const char* azonosito;
    bool group;
    const char* message;
    const char* detail;  // in the message's detail, or null
};

class AdoszamRefusedTest : public AdoszamPagesFixture, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(AdoszamRefusedTest, NoWindowOpensAndTheMessageSaysWhy) {
    const RefusedCase& c = GetParam();
    std::filesystem::create_directories(dir / "cfg");
    std::ofstream(dir / "cfg/partner.cfg") << c.cfg;
    TPartnerKeszitesForm* f = EditorWith(c.adoszam, c.tipus, c.azonosito);
    ASSERT_NE(f, nullptr);
    bool windowShown = false;
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            windowShown = true;
            modal->close();
        }
    });
    f->checkTaxNumber(c.group);
    QApplication::processEvents();
    EXPECT_FALSE(windowShown);
    bool shown = false;
    for (const std::string& s : statusSlots.calls) shown = shown || s.find(c.message) != std::string::npos;
    EXPECT_TRUE(shown) << c.message;
    if (c.detail) {
        ASSERT_EQ(statusSlots.details.size(), 1u);
        EXPECT_NE(statusSlots.details[0].find(c.detail), std::string::npos) << statusSlots.details[0];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, AdoszamRefusedTest,
    ::testing::Values(
        RefusedCase{"WrongCheckDigit", "", "12345677-2-41", "", "", false, "Az adószám hibás!"_cp, nullptr},
        RefusedCase{"UnknownCountry", "", "XX123456789", "", "", false, "Az adószám hibás!"_cp, nullptr},
        RefusedCase{"EmptyTaxNumber", "", "", "", "", false, "Az ellenőrzés csak az adószám megadása után lehetséges!"_cp,
                    nullptr},
        RefusedCase{"GroupNeedsItsType", "", "", "Jövedéki eng. szám"_cp, "12345676-5-41", true,
                    "Az ellenőrzés csak a csoportos adószám megadása után lehetséges!"_cp, nullptr},
        RefusedCase{"TaxAuthorityKeyGivenEmpty", "-AdoszamLekerdezesCim=\n", "12345676-2-41", "", "", false,
                    "nincs beállítva"_cp, "AdoszamLekerdezesCim"},
        RefusedCase{"ViesKeyGivenEmpty", "-ViesCim=\n", "DE123456789", "", "", false, "nincs beállítva"_cp, "ViesCim"},
        // Only a site reached safely: https (http on this machine alone), no path.
        RefusedCase{"PlainHttpSite", "-AdoszamLekerdezesCim=http://nav.gov.hu\n", "12345676-2-41", "", "", false,
                    "címe hibás"_cp, "AdoszamLekerdezesCim"},
        RefusedCase{"OtherScheme", "-ViesCim=ftp://ec.europa.eu\n", "DE123456789", "", "", false, "címe hibás"_cp,
                    "ViesCim"},
        RefusedCase{"SiteWithAPath", "-AdoszamLekerdezesCim=https://nav.gov.hu/cgi-bin\n", "12345676-2-41", "", "", false,
                    "címe hibás"_cp, "AdoszamLekerdezesCim"}),
    [](const auto& info) { return casename::Make(info.index, info.param.name); });

// Without "partner.cfg", or without a key, the public servers' https addresses.
TEST(AdoszamHosts, AKeyNotGivenKeepsThePublicServer) {
    TempDir dir;
    EXPECT_EQ(ReadAdoszamLekerdezesHosts(dir.path().c_str()).taxAuthority, AnsiString("https://nav.gov.hu"));
    EXPECT_EQ(ReadAdoszamLekerdezesHosts(dir.path().c_str()).euVies, AnsiString("https://ec.europa.eu"));
    std::ofstream(dir / "partner.cfg") << "-ViesCim=https://eu.example\n";
    const AdoszamLekerdezesHosts hosts = ReadAdoszamLekerdezesHosts(dir.path().c_str());
    EXPECT_EQ(hosts.taxAuthority, AnsiString("https://nav.gov.hu"));
    EXPECT_EQ(hosts.euVies, AnsiString("https://eu.example"));
}

}  // namespace
}  // namespace partnertest
