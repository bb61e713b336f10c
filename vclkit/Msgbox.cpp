/*
 * Prepares the title and body, builds a TFormMessagebox and returns its answer. The short
 * functions differ in the caption, kind and buttons they hand to showMessagebox, which does all
 * the work. When a sink is set it is offered the finished box first, and the box runs modally if
 * the sink declines.
 */
#include "vclkit/Msgbox.h"

#include <memory>
#include <string>

#include "platform/sys/literal.h"

MessageboxSink& CurrentMessageboxSink();

namespace {
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    // Stepping past the inserted text keeps the "\n" inside a new "\r\n" from being found again.
    // An empty search string would match forever, so it must not be passed.
    for (size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size()) s.replace(p, from.size(), to);
}
void Unquote(std::string& s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
}
// The kind is compared as a whole number, not as bits, so a combination such as 5 takes the
// default icon.
int IconOfKind(int kind) {
    switch (kind) {
        case 1: return 5;
        case 2: return 0;
        case 4: return 3;
        case 8: return 2;
        case 16: return 1;
        case 32: return 4;
        case 64: return 6;
        default: return 5;
    }
}
}  // namespace

int showMessagebox(TComponent* owner, const char* caption, const char* title, const char* text, int kind,
                   int buttons, int defaultAnswer, const char* details, int ticks) {
    std::unique_ptr<TFormMessagebox> box;
    try {
        box = std::make_unique<TFormMessagebox>(owner);
    } catch (...) {
        // Without a box there is nothing to ask, and 0 is returned; a 0 from ShowModal is turned
        // into 2 further down.
        return 0;
    }
    std::string t = title ? title : "";
    std::string body = text ? text : "";
    bool haveTitle = title && *title;
    if (!haveTitle) {
        // "Saved\r\nAll done" gives the title "Saved", with its "\r" dropped, and the body "All
        // done". A text holding just the two characters "\n" keeps an empty title.
        const size_t nl = body.find('\n');
        if (nl != std::string::npos) {
            t = body.substr(0, nl);
            if (!t.empty() && t.back() == '\r') t.pop_back();
            body.erase(0, nl + 1);
        } else if (body.find("\\n") == std::string::npos) {
            t = body;
        }
    }
    // All line ends are first brought to a bare "\n"; expanding an existing "\r\n" directly would
    // double its "\r".
    ReplaceAll(body, "\r\n", "\n");
    ReplaceAll(body, "\\n", "\n");
    ReplaceAll(body, "\n", "\r\n");
    Unquote(t);
    Unquote(body);
    // The bits are not passed in numeric order: 64 and 32 come before 16. YesNobox's 12 sets the
    // flags for 4 and 8, OkCancelbox's 3 those for 1 and 2.
    box->setup(caption ? caption : "", t.c_str(), text ? body.c_str() : nullptr, details, IconOfKind(kind),
               buttons & 1, buttons & 2, buttons & 4, buttons & 8, buttons & 64, buttons & 32, buttons & 16,
               buttons & 128, defaultAnswer);
    if (ticks > 1) box->startTimer(ticks);
    if (MessageboxSink& sink = CurrentMessageboxSink()) {
        // The box is shown and laid out first, so that the sink sees it as a user would. A
        // negative answer declines, and the box is hidden again because a visible VCL form cannot
        // be shown modally.
        box->Show();
        box->layout();
        const int answer = sink(*box);
        if (answer >= 0) return answer;
        box->Hide();
    }
    const int r = box->ShowModal();
    return r == 0 ? 2 : r;
}

// The temporary caption string lives until the whole return expression is done, so its pointer
// stays valid while the box is open.
int Msgbox(TComponent* owner, const char* title, const char* text, const char* details) {
    return showMessagebox(owner, "Üzenet!"_a.c_str(), title, text, 1, 1, 1, details, 0);
}
int Warningbox(TComponent* owner, const char* title, const char* text, const char* details) {
    return showMessagebox(owner, "Figyelmeztetés!"_a.c_str(), title, text, 4, 1, 1, details, 0);
}
int Errorbox(TComponent* owner, const char* title, const char* text, const char* details) {
    return showMessagebox(owner, "Hiba történt!"_a.c_str(), title, text, 8, 1, 1, details, 0);
}
int Successbox(TComponent* owner, const char* title, const char* text, const char* details) {
    return showMessagebox(owner, "Sikerült!"_a.c_str(), title, text, 16, 1, 1, details, 0);
}
int Exceptionbox(TComponent* owner, const char* title, const char* text, const char* details) {
    return showMessagebox(owner, "Súlyos hiba történt!"_a.c_str(), title, text, 32, 1, 1, details, 0);
}
int Questionbox(TComponent* owner, const char* title, const char* text, int buttons, int defaultAnswer,
                const char* details) {
    return showMessagebox(owner, "Kérem válasszon!"_a.c_str(), title, text, 2, buttons, defaultAnswer, details, 0);
}
int YesNobox(TComponent* owner, const char* title, const char* text, const char* details, int defaultAnswer) {
    return showMessagebox(owner, "Kérem válasszon!"_a.c_str(), title, text, 2, 12, defaultAnswer, details, 0);
}
int OkCancelbox(TComponent* owner, const char* title, const char* text, const char* details) {
    return showMessagebox(owner, "Kérem válasszon!"_a.c_str(), title, text, 2, 3, 1, details, 0);
}
int MsgboxTimed(TComponent* owner, const char* title, int ticks, const char* text, const char* details) {
    return showMessagebox(owner, "Üzenet!"_a.c_str(), title, text, 1, 1, 1, details, ticks);
}
