// Byte outputs of the character and raw printers.
//
// TPortFile writes bytes to a port or a file: a port name ("LPT1", "COM2", "PRN", with or
// without a trailing ":") maps through WIN.INI [ports] (key "LPT1" = a device or file path) to
// its device, by default LPTn to /dev/lp(n-1), COMn to /dev/ttyS(n-1) and PRN to LPT1; any other
// name is a file path. Every write goes to the system at once, so a failed write is seen by its
// caller and may be tried again. A file is written under a temporary name beside it and put in
// place whole by Close (an appended file starts as a copy of the old one), so a job killed or
// failing on the way leaves the old file as it was; a device is written directly.
//
// TRawPrintDC hands bytes unchanged to an installed printer: a CUPS queue gets one raw job per
// document; the PDF printer (which cannot take printer bytes) writes each document as
// "<document name>.prn" into its output folder (a new name, made as the PDF printer makes its
// files), the file empty from the document's start and its bytes appearing whole when it ends.
// Bytes reach it through the pass-through escape: a record of a 16-bit little-endian count and
// that many bytes.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "platform/owl/printer.h"

namespace sys {
class AtomicFile;
}

namespace owl {
// The device or file path a port or file name stands for. `systemDevice` (optional) tells that
// the path is the port's default device, not one named in the setting.
std::string PortPath(const char* name, bool* systemDevice = nullptr);
// A port name ("LPT1" ... "LPT9", "COM1" ... "COM9", "PRN", "AUX", with an optional ":").
bool IsPortName(const char* name);
}  // namespace owl

class TPortFile {
public:
    TPortFile();
    ~TPortFile();
    TPortFile(const TPortFile&) = delete;
    TPortFile& operator=(const TPortFile&) = delete;

    // Opens the port or file for writing (a file is replaced, or appended to with `append`).
    bool Open(const char* name, bool append = false);
    bool IsOpen() const { return fd_ >= 0 || file_ != nullptr; }
    // The size of the file when it was opened (0 for a device).
    long long OpenedLength() const { return openedLength_; }
    // True for a regular file (not a device).
    bool IsRegular() const { return regular_; }
    // All bytes or false; the system error stays in LastError. After a failed write into a file
    // its new content is dropped (the old file stays) and every later write fails too.
    bool Write(const void* data, size_t count);
    bool Write(const std::string& bytes) { return Write(bytes.data(), bytes.size()); }
    // Puts the written bytes on disk and a file in place of the old one, and closes; false when
    // that failed (a file then stays as it was).
    bool Close();
    // Closes without putting a file in place: the file stays as it was before Open.
    void Discard();
    int LastError() const { return error_; }
    const std::string& Path() const { return path_; }

private:
    int fd_ = -1;                           // a device
    std::unique_ptr<sys::AtomicFile> file_;  // a file
    bool failed_ = false;
    int error_ = 0;
    long long openedLength_ = 0;
    bool regular_ = false;
    std::string path_;
};

enum : int { PASSTHROUGH = 19 };

class TRawPrintDC {
public:
    // The context of the set-up's installed printer (CreateDC); null when it is not installed.
    static std::unique_ptr<TRawPrintDC> Create(const TPrintDialog::TData& setup);
    ~TRawPrintDC();
    TRawPrintDC(const TRawPrintDC&) = delete;
    TRawPrintDC& operator=(const TRawPrintDC&) = delete;

    // A positive number when the document started; a spooler code (SP_ERROR) otherwise.
    int StartDoc(const char* name);
    // PASSTHROUGH: `in` is the record (count, bytes); the bytes go to the document. `inSize` is the
    // record's size, or 0 to go by its count. The number of bytes taken, or a negative value (no
    // document, another escape, a short record, a failed write).
    int Escape(int escape, const void* in, size_t inSize);
    int EndDoc();
    int AbortDoc();
    // The file of the last document of the PDF printer.
    const std::string& LastFile() const { return lastFile_; }

private:
    TRawPrintDC() = default;
    std::string device_;
    std::string queue_;   // the CUPS queue's name (UTF-8)
    std::string folder_;  // the PDF printer's output folder; empty for a CUPS queue
    std::string lastFile_;
    std::string tempFile_;
    TPortFile file_;
    int job_ = 0;
    bool inDoc_ = false;
    bool failed_ = false;
};
