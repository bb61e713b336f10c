#include "platform/vcl/web/webbrowser.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "platform/sys/files.h"
#include "platform/vcl/qtbridge.h"

namespace {

// The browser profile: its storage in "web/" of the user's configuration folder. Made at the
// first browser and kept for the next; made anew when the configuration folder has changed and
// no browser uses the old one (a page must not outlive its profile).
int liveBrowsers = 0;

QWebEngineProfile* Profile() {
    static QWebEngineProfile* profile = nullptr;
    static QString profileRoot;
    QString root;
    try {
        root = vcl::ToQ(sys::JoinPath(sys::ConfigFolder(), "web"));
    } catch (...) {
        // Without a configuration folder the browser keeps its data in memory only.
    }
    if (profile && (root == profileRoot || liveBrowsers > 0)) return profile;
    delete profile;
    profileRoot = root;
    profile = new QWebEngineProfile(QStringLiteral("tervix"), qApp);
    // Cookies and the cache are the user's own: the folder is readable by the owner alone.
    if (!root.isEmpty() && QDir().mkpath(root))
        QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    else
        root.clear();
    if (!root.isEmpty()) {
        profile->setPersistentStoragePath(root + QStringLiteral("/storage"));
        profile->setCachePath(root + QStringLiteral("/cache"));
    } else {
        profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    }
    return profile;
}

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
    view->setPage(new QWebEnginePage(Profile(), view));
    ++liveBrowsers;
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

TWebBrowser::~TWebBrowser() { --liveBrowsers; }

void TWebBrowser::Navigate(const AnsiString& url) {
    if (auto* view = static_cast<QWebEngineView*>(Widget())) view->setUrl(QUrl(vcl::ToQ(url)));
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
