// The "(ellenőrzés)" links of the partner editor: the tax number or group tax number checked, the
// query page that fits it opened in the program's own browser window and its first form filled
// and submitted once; an invalid number and a host set empty open nothing. The pages come from a
// loopback server (lookup_server.py) that logs every request the browser makes.
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cstdio>
#include <cstdlib>
#include <fstream>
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
    }
    void TearDown() override {
        ::unsetenv("TERVIX_CONFIG");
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
PageRun RunPage(TPartnerKeszitesForm* f, bool group, std::vector<std::string> paths, const char* shot) {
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
                for (size_t k = seen; k < paths.size(); ++k)
                    if (s.find(paths[k]) != std::string::npos) seen = k + 1;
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
    const char* caption;                // the window's caption at the end: the page's title
};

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
    EXPECT_EQ(run.caption, c.caption);
    EXPECT_EQ(server.Requests(), c.requests);
    EXPECT_TRUE(statusSlots.calls.empty()) << statusSlots.calls[0];
    // The browser keeps its data in the user's configuration folder, not in the data root.
    EXPECT_TRUE(std::filesystem::exists(dir / "config/web"));
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, AdoszamPageTest,
    ::testing::Values(
        // VAT code 2: the eight digits under "adoszam" of the first form (posted), the answer
        // page, which has a form too, is not filled again.
        PageCase{"VatCode2", "12345676-2-41", "", "", false,
                 {"/cgi-bin/afaalany/afaalany_lekerdez.php", "/valasz"},
                 {"GET /cgi-bin/afaalany/afaalany_lekerdez.php ", "POST /valasz adoszam=12345676"}, "Eredmény"},
        PageCase{"VatCode4", "12345676-4-41", "", "", false,
                 {"/cgi-bin/csoportos/csoportos_adoszam_lekerdez.php", "/valasz"},
                 {"GET /cgi-bin/csoportos/csoportos_adoszam_lekerdez.php ", "POST /valasz adoszam=&csopaz=12345676"}, "Eredmény"},
        PageCase{"GroupNumber", "", "Csoportos adószám"_cp, "12345676-5-41", true,
                 {"/cgi-bin/csoportos/csoportos_adoszam_lekerdez.php", "/valasz"},
                 {"GET /cgi-bin/csoportos/csoportos_adoszam_lekerdez.php ", "POST /valasz adoszam=&csopaz=12345676"}, "Eredmény"},
        // An EU number: the national part under "number", its country chosen in the list.
        PageCase{"EuNumber", "DE123456789", "", "", false,
                 {"/taxation_customs/vies/vieshome.do", "/valasz"},
                 {"GET /taxation_customs/vies/vieshome.do?fromWhichPage=vieshome&selectedLanguage=HU ",
                  "GET /valasz?countryCombobox=DE&number=123456789 "}, "Eredmény"},
        // A page without a form stays as loaded: nothing is submitted.
        PageCase{"PageWithoutForm", "12345676-3-41", "", "", false,
                 {"/cgi-bin/evaalany/evaalany_lekerdez.php"},
                 {"GET /cgi-bin/evaalany/evaalany_lekerdez.php "}, "Karbantartás"}),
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
        RefusedCase{"ViesKeyGivenEmpty", "-ViesCim=\n", "DE123456789", "", "", false, "nincs beállítva"_cp, "ViesCim"}),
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
