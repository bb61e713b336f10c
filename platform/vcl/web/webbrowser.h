// An embedded web browser control: it loads pages by address and tells when a document has
// loaded; the program reaches the loaded document's first HTML form through FillFirstForm. Its
// browsing data (cookies, cache, history) are kept in memory for the process only: nothing of
// the pages shown is written to disk. A link of a scheme the browser does not show itself never
// reaches the desktop's opener.
#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "platform/sys/ansistring.h"
#include "platform/vcl/controls.h"

class TWebBrowser : public TWinControl {
public:
    explicit TWebBrowser(TComponent* owner);
    ~TWebBrowser() override;

    // Starts loading the page; OnDocumentComplete follows when it has loaded (or failed to).
    void Navigate(const AnsiString& url);
    // The sites the browser may show, each as "scheme://host[:port]" (an address's path is left
    // out): the main document goes nowhere else, by a link, a submit, a redirect or a script,
    // Navigate included. Empty (the default): anywhere.
    void AllowOnly(const std::vector<AnsiString>& sites);
    // Whether an address names a site alone ("scheme://host[:port]", a closing "/" allowed) that
    // is reached safely: over https, or over http on this machine (a loopback address or
    // "localhost", which nothing between can read).
    static bool SecureSite(const AnsiString& site);
    // The address of the document shown (empty before the first navigation).
    AnsiString LocationURL() const;

    // The main document has loaded: the control, the document's address. A page that could not
    // be loaded fires it too (the browser then shows its own error page, which has no form).
    std::function<void(TObject* sender, const AnsiString& url)> OnDocumentComplete;

    // The document's title has changed (the title given).
    std::function<void(TObject* sender, const AnsiString& title)> OnTitleChange;

    // Sets named elements of the document's first form and submits it: an input element gets
    // the value, a select element the value as its selected option; other elements and names
    // the form lacks are skipped. A document without a form is left alone. The values are
    // handed to the page as data, never as script. `done` (optional) learns whether a form was
    // found and submitted.
    using FormValues = std::vector<std::pair<AnsiString, AnsiString>>;
    void FillFirstForm(const FormValues& values, std::function<void(bool submitted)> done = {});
};
