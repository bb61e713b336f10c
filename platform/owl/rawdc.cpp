/*
 * Sends raw printer bytes to a port or file (TPortFile) or as a print document (TRawPrintDC).
 * PortPath turns a port name into a path; TPortFile then writes a regular file through an
 * AtomicFile, which Close commits, or a device through a descriptor. TRawPrintDC expects StartDoc,
 * then Escape calls, then EndDoc or AbortDoc. Its folder_ selects the route: non-empty means a
 * file written through file_, empty means a CUPS job. Failed writes are remembered, so an
 * incomplete file is not put in place.
 */
#include "platform/owl/rawdc.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/owl/dc.h"
#include "platform/sys/ansistring.h"
#include "platform/sys/codepage.h"
#include "platform/sys/exceptions.h"
#include "platform/sys/files.h"
#include "platform/sys/profile.h"

namespace owl {

namespace {
// The port name without its ":" and upper-cased; empty when the name is no port.
std::string portKey(const char* name) {
    std::string n = name ? name : "";
    // "lpt1:" becomes "LPT1". LPT and COM need exactly one digit from 1 to 9, so "COM0" and
    // "LPT10" count as ordinary file names.
    if (!n.empty() && n.back() == ':') n.pop_back();
    for (char& c : n)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (n == "PRN" || n == "AUX") return n;
    if (n.size() == 4 && (n.compare(0, 3, "LPT") == 0 || n.compare(0, 3, "COM") == 0) && n[3] >= '1' && n[3] <= '9')
        return n;
    return {};
}
}  // namespace

bool IsPortName(const char* name) { return !portKey(name).empty(); }

std::string PortPath(const char* name, bool* systemDevice) {
    if (systemDevice) *systemDevice = false;
    std::string key = portKey(name);
    if (key.empty()) return name ? name : "";
    char value[256];
    // A path set in the [ports] section comes first and leaves systemDevice false, so Open may
    // create a file at that path.
    if (GetProfileString("ports", key.c_str(), "", value, sizeof value) > 0) return value;
    // PRN and AUX are redirected only after their own entry is missing; the second call may still
    // find a [ports] entry for LPT1 or COM1.
    if (key == "PRN") return PortPath("LPT1", systemDevice);
    if (key == "AUX") return PortPath("COM1", systemDevice);
    if (systemDevice) *systemDevice = true;
    // Device numbers start at 0: LPT1 gives /dev/lp0 and COM3 gives /dev/ttyS2.
    int n = key[3] - '1';
    return (key[0] == 'L' ? "/dev/lp" : "/dev/ttyS") + std::to_string(n);
}

}  // namespace owl

// ---- TPortFile --------------------------------------------------------------------------------

TPortFile::TPortFile() = default;

// Closes only a device descriptor; the commit of a regular file is made in Close, which must be
// called for the output to count.
TPortFile::~TPortFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool TPortFile::Open(const char* name, bool append) {
    // Reopening finishes the earlier file as Close does, commit included; call Discard first if
    // that output is not wanted.
    if (IsOpen()) Close();
    error_ = 0;
    failed_ = false;
    openedLength_ = 0;
    bool systemDevice = false;
    path_ = owl::PortPath(name, &systemDevice);
    if (path_.empty()) {
        error_ = ENOENT;
        return false;
    }
    const AnsiString resolved = sys::ResolvePath(AnsiString(path_));
    std::string os = sys::ToOsPath(resolved);
    struct stat st {};
    bool exists = ::stat(os.c_str(), &st) == 0;
    // A port without a device of its own is not there: no file is made in its place, so the job
    // fails instead of printing into a file nobody reads.
    if (systemDevice && !exists) {
        error_ = ENODEV;
        return false;
    }
    // A missing name counts as a regular file to be made. Only an existing node of another kind,
    // such as a character device, takes the descriptor path below.
    regular_ = !exists || S_ISREG(st.st_mode);
    if (regular_) {
        // The file is replaced by a rename, which its own permissions do not stop: a file this
        // user may not write is refused as an open would refuse it.
        // A link at the name is replaced (what it names is neither checked nor read).
        struct stat own {};
        const bool link = ::lstat(os.c_str(), &own) == 0 && S_ISLNK(own.st_mode);
        if (exists && !link && ::access(os.c_str(), W_OK) != 0) {
            error_ = errno;
            return false;
        }
        try {
            file_ = std::make_unique<sys::AtomicFile>(resolved);
            if (append && exists) {
                // The commit replaces the whole file, so appending means copying the old content
                // in first. After 120 old bytes openedLength_ is 120, the offset where new output
                // begins.
                std::string old;
                if (!file_->ReadOld(old)) throw EFOpenError("Cannot open file " + resolved);
                file_->Write(old);
                openedLength_ = static_cast<long long>(old.size());
            }
        } catch (const Exception&) {
            error_ = errno ? errno : EIO;
            file_.reset();
            return false;
        }
        return true;
    }
    // There is no O_CREAT because the node was found above. O_NOCTTY keeps a serial line from
    // becoming the process's controlling terminal.
    fd_ = ::open(os.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) {
        error_ = errno;
        return false;
    }
    return true;
}

bool TPortFile::Write(const void* data, size_t count) {
    if (file_) {
        // After one failure nothing more is accepted and Close skips the commit, so a file with a
        // gap never replaces the old one.
        if (failed_) return false;
        try {
            file_->Write(std::string_view(static_cast<const char*>(data), count));
            return true;
        } catch (const Exception&) {
            error_ = errno ? errno : EIO;
            failed_ = true;
            return false;
        }
    }
    if (fd_ < 0) return false;
    const char* p = static_cast<const char*>(data);
    // write() may take only a part: if 600 of 1000 bytes go out, the next round sends the other
    // 400. An interruption by a signal (EINTR) just repeats the call.
    while (count > 0) {
        ssize_t n = ::write(fd_, p, count);
        if (n < 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            return false;
        }
        p += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

bool TPortFile::Close() {
    if (file_) {
        bool ok = !failed_;
        if (ok) {
            try {
                file_->Commit();
            } catch (const Exception&) {
                error_ = errno ? errno : EIO;
                ok = false;
            }
        }
        file_.reset();
        return ok;
    }
    if (fd_ < 0) return true;
    bool ok = true;
    if (::close(fd_) != 0) {
        error_ = errno;
        ok = false;
    }
    fd_ = -1;
    return ok;
}

// Drops the pending file instead of committing it; bytes already written to a device cannot be
// taken back.
void TPortFile::Discard() {
    if (file_) file_->Discard();
    file_.reset();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// ---- TRawPrintDC ------------------------------------------------------------------------------

std::unique_ptr<TRawPrintDC> TRawPrintDC::Create(const TPrintDialog::TData& setup) {
    std::string device = setup.GetDeviceName();
    if (device.empty()) return nullptr;
    std::unique_ptr<TRawPrintDC> dc(new TRawPrintDC);
    dc->device_ = device;
    // The PDF printer needs no look-up in the list. Its folder_ must not stay empty, because the
    // later calls would then take the document for a CUPS job.
    if (device == "PDF") {
        dc->folder_ = setup.GetOutputName();
        if (dc->folder_.empty()) dc->folder_ = TPrinter::PdfPrinter().output;
        return dc;
    }
    for (const TPrinterEntry& e : TPrinter::Printers())
        if (e.device == device) return dc;
    return nullptr;
}

TRawPrintDC::~TRawPrintDC() {
    // Abandoning an open document removes its files or cancels its job, as nobody could end it
    // afterwards.
    if (inDoc_) AbortDoc();
}

int TRawPrintDC::StartDoc(const char* name) {
    if (inDoc_) return SP_ERROR;
    failed_ = false;
    if (!folder_.empty()) {
        if (!sys::ForceDirectories(AnsiString(folder_))) return SP_ERROR;
        // The document's name is held by an empty file; the bytes go under a hidden name and are
        // renamed over it when whole.
        lastFile_ = owl::DocumentPath(folder_, name, ".prn");
        if (lastFile_.empty()) return SP_ERROR;
        std::string dir = lastFile_.substr(0, lastFile_.rfind('/') + 1);
        // For a lastFile_ of "/out/report.prn" this gives "/out/.report.prn.part". Both names
        // share a folder, so the final rename stays within one file system.
        tempFile_ = dir + "." + lastFile_.substr(dir.size()) + ".part";
        if (!file_.Open(tempFile_.c_str())) {
            // The placeholder was made for this document only; removing it frees the name again.
            sys::DeleteFile(AnsiString(lastFile_));
            lastFile_.clear();
            return SP_ERROR;
        }
        inDoc_ = true;
        return 1;
    }
    // CUPS speaks UTF-8: the queue and document names are converted from CP1250.
    queue_ = sys::ToUtf8(device_);
    const std::string title = sys::ToUtf8(name ? name : "");
    job_ = cupsCreateJob(CUPS_HTTP_DEFAULT, queue_.c_str(), title.c_str(), 0, nullptr);
    if (job_ <= 0) return SP_ERROR;
    // CUPS_FORMAT_RAW has the bytes passed on without filtering, and the final 1 marks this as the
    // job's last document.
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue_.c_str(), job_, title.c_str(), CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE) {
        // The job already exists at this point, so it is cancelled rather than left in the queue
        // without a document.
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue_.c_str(), job_, 0);
        job_ = 0;
        return SP_ERROR;
    }
    inDoc_ = true;
    return job_;
}

int TRawPrintDC::Escape(int escape, const void* in, size_t inSize) {
    if (!inDoc_ || escape != PASSTHROUGH || !in) return SP_ERROR;
    const auto* rec = static_cast<const unsigned char*>(in);
    // The record starts with a 16-bit count, low byte first: 0x2C 0x01 means 300 data bytes, which
    // follow from offset 2. A non-zero inSize includes those two bytes, so an inSize of 10 allows
    // a count of at most 8.
    size_t count = static_cast<size_t>(rec[0]) | static_cast<size_t>(rec[1]) << 8;
    // A size of 0 leaves the length to the record's count.
    if (inSize != 0 && (inSize < 2 || inSize - 2 < count)) return SP_ERROR;
    bool ok = folder_.empty() ? cupsWriteRequestData(CUPS_HTTP_DEFAULT, reinterpret_cast<const char*>(rec + 2), count) ==
                                    HTTP_STATUS_CONTINUE
                              : file_.Write(rec + 2, count);
    if (!ok) {
        // The failure sticks until the next StartDoc, so EndDoc reports an error even if later
        // writes succeed.
        failed_ = true;
        return SP_ERROR;
    }
    return static_cast<int>(count);
}

int TRawPrintDC::EndDoc() {
    if (!inDoc_) return SP_ERROR;
    // Cleared before the outcome is known, so the destructor does not abort a document that was
    // already ended.
    inDoc_ = false;
    if (!folder_.empty()) {
        // The order matters: Close commits the hidden file, and only a whole one is renamed over
        // the placeholder. If any step fails, both names are deleted.
        bool ok = file_.Close() && !failed_ &&
                  sys::RenameFile(AnsiString(tempFile_), AnsiString(lastFile_));
        if (!ok) {
            sys::DeleteFile(AnsiString(tempFile_));
            sys::DeleteFile(AnsiString(lastFile_));
        }
        return ok ? 1 : SP_ERROR;
    }
    // The finish call stands before the failed_ test so that the open request is ended even after
    // a failed write.
    bool ok = cupsFinishDocument(CUPS_HTTP_DEFAULT, queue_.c_str()) == IPP_STATUS_OK && !failed_;
    job_ = 0;
    return ok ? 1 : SP_ERROR;
}

int TRawPrintDC::AbortDoc() {
    if (!inDoc_) return SP_ERROR;
    inDoc_ = false;
    if (!folder_.empty()) {
        file_.Discard();
        sys::DeleteFile(AnsiString(tempFile_));
        sys::DeleteFile(AnsiString(lastFile_));
        lastFile_.clear();
        return 1;
    }
    // The document's request has to be ended before the same connection can carry the cancel
    // request; job_ is cleared last because the cancel needs it.
    cupsFinishDocument(CUPS_HTTP_DEFAULT, queue_.c_str());
    cupsCancelJob2(CUPS_HTTP_DEFAULT, queue_.c_str(), job_, 0);
    job_ = 0;
    return 1;
}
