#include "pageout/prnexport.h"

#include <cstdio>
#include <cstring>

#include "pageout/printinfo.h"
#include "pageout/prnutil.h"
#include "platform/owl/rawdc.h"
#include "platform/sys/literal.h"

namespace {
bool startsWith(const char* s, const char* prefix) { return std::strncmp(s, prefix, std::strlen(prefix)) == 0; }

// The error-state bits a failed write leaves on a stream: a lost stream.
const int kStreamLost = 4;
}  // namespace

TExport::TExport(TWindow*, TAbortWindow* progress, TPrintInfo* job) : TQueueOutput(progress, job) {}

TExport::~TExport() = default;

void TExport::write(const std::string& bytes) {
    if (result_ != 0 || !file_) return;
    while (!file_->Write(bytes)) {
        char code[64];
        std::snprintf(code, sizeof code, "(Hibakód: %d)"_cp, kStreamLost);
        if (!askRetry("", "Az export közben hiba történt !"_cp, code, "Újra megpróbálja ?"_cp, "")) {
            result_ = poStopped;
            return;
        }
    }
}

void TExport::writeCell(const char* text) {
    // A token is an empty cell; a TAB or line break inside a text would split the cell or the row.
    std::string t = startsWith(text, "!/*") ? std::string() : OneLineText(text, '\t');
    CodeConvert(t, codePageType_);
    write(t + separator_);
}

void TExport::writeLine(const TLine& line, bool headline) {
    for (const TFormatString& item : line) {
        if (headline && startsWith(item.GetText(), "!/*title*/")) trackTitle_ = true;
        writeCell(item.GetText());
    }
    write("\r\n");
}

void TExport::writeTemplate() {
    const std::vector<TLine>* parts[3] = {&queue_->GetHeader(), &queue_->GetHeadLine(), &queue_->GetFooter()};
    for (int p = 0; p < 3; ++p) {
        if (!goOn()) return;
        for (const TLine& line : *parts[p]) {
            if (result_ != 0) return;
            writeLine(line, p == 1);
            goOn();
        }
    }
}

void TExport::writePage() {
    if (trackTitle_ && lastTitle_ != queue_->GetTitle()) {
        lastTitle_ = queue_->GetTitle();
        writeCell(lastTitle_.c_str());
        write("\r\n");
    }
    if (!goOn()) return;
    for (const TLine& line : queue_->GetPage()) {
        if (result_ != 0) return;
        writeLine(line, false);
        goOn();
    }
}

int TExport::Export(const char* fileName, const char* codePage) {
    result_ = 0;
    codePageType_ = CodePageType(codePage);
    const char* name = fileName && *fileName ? fileName : "export.txt";
    if (!queue_->isOK()) return result_ = queue_->GetClassStatus();
    file_ = std::make_unique<TPortFile>();
    if (!file_->Open(name, job_->Flag(pfOverwrite) == 0)) {
        file_.reset();
        return result_ = poExportOpen;
    }
    const long long before = file_->OpenedLength();
    const bool regular = file_->IsRegular();
    writeTemplate();
    eachPage([this] { writePage(); });
    // A stopped export into a new file leaves no file, and one that was to replace a file leaves
    // that file as it was; an appended file keeps its older lines and the lines written so far.
    // The file is put in place only here, whole, so a killed export changes nothing.
    if (result_ == poStopped && before == 0 && regular) file_->Discard();
    else if (!file_->Close() && result_ == 0) result_ = poExportOpen;
    file_.reset();
    return result_;
}
