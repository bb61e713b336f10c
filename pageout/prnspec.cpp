/*
 * Streams the cell texts of a queue as raw bytes, to a port or file or to a printer's device
 * context. Both Print methods clear result_, return early on a queue whose status is not 0, and
 * give eachPage a callback that walks the lines and cells of queue_->GetPage(). result_ is the
 * shared stop signal: the callbacks test it between lines, and a nonzero value ends their loops.
 */
#include "pageout/prnspec.h"

#include <cstring>

#include "pageout/printinfo.h"
#include "pageout/prnutil.h"
#include "pageout/xyprinter.h"
#include "platform/owl/dc.h"
#include "platform/owl/rawdc.h"

namespace {
bool startsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }
}  // namespace

// ---- TSpecPrint -------------------------------------------------------------------------------

TSpecPrint::TSpecPrint(TWindow*, TAbortWindow* progress, TPrintInfo* job) : TQueueOutput(progress, job) {}

// Defined here because the header only forward-declares TPortFile, and unique_ptr needs the
// complete type to delete it.
TSpecPrint::~TSpecPrint() = default;

void TSpecPrint::put(const char* data, size_t count, bool always) {
    if (port_) portWrite(*port_, data, count, always);
}

int TSpecPrint::Print(const char* port) {
    result_ = 0;
    if (!queue_->isOK()) return result_ = queue_->GetClassStatus();
    port_ = std::make_unique<TPortFile>();
    if (!port_->Open(port && *port ? port : "LPT1")) {
        port_.reset();
        return result_ = poPortOpen;
    }
    eachPage([this] {
        if (!goOn()) return;
        for (const TLine& line : queue_->GetPage()) {
            if (result_ != 0) return;
            for (const TFormatString& item : line) put(item.GetText(), std::strlen(item.GetText()));
            put("\r\n", 2);
            // The return value is not used here; the result_ test before the next line ends the
            // loop.
            goOn();
        }
    });
    // ESC @ resets an ESC/P printer. It stands outside the page callback, so it is sent after a
    // stopped run too.
    put("\x1B", 1, true);
    put("@", 1, true);
    // A failed close is reported only when no earlier code is held.
    if (!port_->Close() && result_ == 0) result_ = SP_ERROR;
    port_.reset();
    return result_;
}

// ---- TSpecPrintX ------------------------------------------------------------------------------

TSpecPrintX::TSpecPrintX(TWindow*, TAbortWindow* progress, const char* jobName, TPrintInfo* job)
    : TQueueOutput(progress, job), jobName_(jobName ? jobName : "") {}

TSpecPrintX::~TSpecPrintX() = default;

void TSpecPrintX::put(const std::string& bytes) {
    if (dc_) passThrough(*dc_, bytes.data(), bytes.size());
}

void TSpecPrintX::expandToken(std::string& text) {
    size_t close = text.find("*/", 3);
    if (close == std::string::npos) return;
    std::string name = text.substr(3, close - 3);
    std::string tail = text.substr(close + 2);
    if (startsWith(name, "page"))
        text = PageTokenText(tail, std::to_string(currentPage_), copy_, true);
    else if (startsWith(name, "totalpage"))
        text = PageTokenText(tail, std::to_string(currentPage_) + "/" + std::to_string(pageCount_), copy_, true);
}

int TSpecPrintX::Print() {
    result_ = 0;
    if (!queue_->isOK()) return result_ = queue_->GetClassStatus();
    if (!startDocument(jobName_)) return result_;
    eachPage([this] {
        const std::vector<TLine>* parts[4] = {&queue_->GetHeader(), &queue_->GetHeadLine(), &queue_->GetPage(),
                                              &queue_->GetFooter()};
        for (int p = 0; p < 4; ++p) {
            if (!goOn()) break;
            for (const TLine& line : *parts[p]) {
                if (result_ != 0) break;
                for (const TFormatString& item : line) {
                    std::string text = item.GetText();
                    // Index 1 is the headline, the one part where title tokens count. The whole
                    // cell is replaced, so text behind the token is lost.
                    if (p == 1 && startsWith(text, "!/*title*/"))
                        text = queue_->GetTitle();
                    else if (p == 1 && startsWith(text, "!/*subtitle*/"))
                        text = queue_->GetSubTitle();
                    if (startsWith(text, "!/*")) expandToken(text);
                    put(text);
                }
                put("\r\n");
                goOn();
            }
        }
    });
    endDocument();
    return result_;
}
