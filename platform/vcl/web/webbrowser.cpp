#include "platform/vcl/web/webbrowser.h"

#include <QApplication>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <algorithm>

#include "platform/vcl/qtbridge.h"

namespace {

// The browser profile of the process, off the record: cookies, cache, history and the
// profile's preferences stay in memory (a query page's address carries the partner's tax
// number). Links of schemes the browser does not handle are refused, not handed to the desktop.
QWebEngineProfile* Profile() {
    static QWebEngineProfile* profile = [] {
        auto* p = new QWebEngineProfile(qApp);
        p->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
        return p;
    }();
    return profile;
}

// A site of an address: its scheme, host and port (the scheme's own when not given).
struct Site {
    QString scheme, host;
    int port = -1;
    explicit Site(const QUrl& u)
        : scheme(u.scheme().toLower()), host(u.host().toLower()),
          port(u.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1)) {}
    bool operator==(const Site& o) const { return scheme == o.scheme && host == o.host && port == o.port; }
};

// The page of the browser: its main document goes only to the allowed sites (when any are set).
class Page : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;
    std::vector<Site> allowed;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        if (!isMainFrame || allowed.empty()) return true;
        const Site to(url);
        return std::find(allowed.begin(), allowed.end(), to) != allowed.end();
    }
};

// The script that fills and submits the first form. Its argument is a JSON array of
// [name, value] pairs, inserted as a literal (JSON is valid script data), so a value can never
// become code. The form's own submit is called through the prototype: a form element named
// "submit" would hide the form's method.
const char* const kFillScript = R"JS(
(function (pairs) {
  var form = document.forms.length > 0 ? document.forms[0] : null;
  if (!form) return false;
  for (var i = 0; i < pairs.length; ++i) {
    var el = form.elements.namedItem(pairs[i][0]);
    if (el && !(el instanceof Element) && el.length) el = el[0];
    if (!el) continue;
    var tag = el.tagName ? el.tagName.toLowerCase() : '';
    if (tag === 'input' || tag === 'select') el.value = pairs[i][1];
  }
  HTMLFormElement.prototype.submit.call(form);
  return true;
})(%1)
)JS";

}  // namespace

TWebBrowser::TWebBrowser(TComponent* owner) : TWinControl(owner) {
    auto* view = new QWebEngineView;
    view->setPage(new Page(Profile(), view));
    bounds_[2] = 300;
    bounds_[3] = 150;
    SetWidget(view);
    QObject::connect(view, &QWebEngineView::titleChanged, view, [this](const QString& title) {
        if (!OnTitleChange) return;
        const AnsiString text = vcl::FromQ(title);
        GuardedCall([&] { OnTitleChange(this, text); });
    });
    QObject::connect(view, &QWebEngineView::loadFinished, view, [this, view](bool) {
        if (!OnDocumentComplete) return;
        const AnsiString url = vcl::FromQ(view->url().toString());
        GuardedCall([&] { OnDocumentComplete(this, url); });
    });
}

TWebBrowser::~TWebBrowser() = default;

void TWebBrowser::Navigate(const AnsiString& url) {
    if (auto* view = static_cast<QWebEngineView*>(Widget())) view->setUrl(QUrl(vcl::ToQ(url)));
}

void TWebBrowser::AllowOnly(const std::vector<AnsiString>& sites) {
    auto* view = static_cast<QWebEngineView*>(Widget());
    if (!view) return;
    auto* page = static_cast<Page*>(view->page());
    page->allowed.clear();
    for (const AnsiString& s : sites) page->allowed.emplace_back(QUrl(vcl::ToQ(s)));
}

bool TWebBrowser::SecureSite(const AnsiString& site) {
    const QUrl u(vcl::ToQ(site), QUrl::StrictMode);
    if (!u.isValid() || u.host().isEmpty() || !u.userInfo().isEmpty() || u.hasQuery() || u.hasFragment() ||
        (!u.path().isEmpty() && u.path() != QLatin1String("/")))
        return false;
    const QString scheme = u.scheme().toLower();
    if (scheme == QLatin1String("https")) return true;
    if (scheme != QLatin1String("http")) return false;
    const QHostAddress address(u.host());
    return u.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           (!address.isNull() && address.isLoopback());
}

AnsiString TWebBrowser::LocationURL() const {
    auto* view = static_cast<QWebEngineView*>(Widget());
    return view ? vcl::FromQ(view->url().toString()) : AnsiString();
}

void TWebBrowser::FillFirstForm(const FormValues& values, std::function<void(bool)> done) {
    auto* view = static_cast<QWebEngineView*>(Widget());
    if (!view) return;
    QJsonArray pairs;
    for (const auto& [name, value] : values) pairs.append(QJsonArray{vcl::ToQ(name), vcl::ToQ(value)});
    const QString data = QString::fromUtf8(QJsonDocument(pairs).toJson(QJsonDocument::Compact));
    view->page()->runJavaScript(QString::fromUtf8(kFillScript).arg(data), [this, done](const QVariant& r) {
        if (done) GuardedCall([&] { done(r.toBool()); });
    });
}
