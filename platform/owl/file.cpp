/*
 * Reads and writes a byte file through one C stdio stream. Open turns the name and mode bits into
 * an fopen call, and the other methods work on that stream until Close. A failed write or flush
 * sets a flag that lasts until the next Open, so later calls to Write and Flush, and the Close
 * that ends the file, still report it.
 */
#include "platform/owl/file.h"

#include <cstdlib>

#include "platform/sys/files.h"

TFile::~TFile() {
    Close();
    std::free(lineBuf_);
}

bool TFile::Open(const char* name, uint32_t mode) {
    Close();
    failed_ = false;
    if (!name || !*name) return false;
    AnsiString path = sys::ResolvePath(AnsiString(name));
    const char* how = "rb";
    // ReadWrite is both low bits, so the pair is compared as a whole. Here Create wins over
    // Append; for WriteOnly, Append wins.
    if ((mode & ReadWrite) == ReadWrite)
        how = (mode & Create) ? "w+b" : (mode & Append) ? "a+b" : "r+b";
    else if (mode & WriteOnly)
        how = (mode & Append) ? "ab" : "wb";
    f_ = std::fopen(sys::ToOsPath(path).c_str(), how);
    return f_ != nullptr;
}

bool TFile::Close() {
    if (!f_) return true;
    bool ok = !failed_ && !std::ferror(f_);
    // fclose writes out what is still buffered, so a full disk may show only here.
    if (std::fclose(f_) != 0) ok = false;
    f_ = nullptr;
    return ok;
}

uint32_t TFile::Read(void* buffer, uint32_t count) {
    if (!f_) return 0;
    return static_cast<uint32_t>(std::fread(buffer, 1, count, f_));
}

bool TFile::Write(const void* buffer, uint32_t count) {
    if (!f_) return false;
    if (count && std::fwrite(buffer, 1, count, f_) != count) failed_ = true;
    return !failed_;
}

bool TFile::ReadLine(std::string& line) {
    line.clear();
    if (!f_) return false;
    ssize_t n = getline(&lineBuf_, &lineCap_, f_);
    if (n < 0) return false;
    // "ab\r\n" is read as 4 bytes and cut to 2; a blank line gives an empty string and true.
    if (n > 0 && lineBuf_[n - 1] == '\n') --n;
    if (n > 0 && lineBuf_[n - 1] == '\r') --n;
    line.assign(lineBuf_, static_cast<size_t>(n));
    return true;
}

int64_t TFile::Seek(int64_t offset, seek_dir origin) {
    if (!f_ || fseeko(f_, offset, origin) != 0) return -1;
    return ftello(f_);
}

int64_t TFile::Position() const { return f_ ? ftello(f_) : -1; }

int64_t TFile::Length() const {
    if (!f_) return -1;
    // The position is kept and put back, so measuring does not disturb reading or writing.
    off_t here = ftello(f_);
    if (fseeko(f_, 0, SEEK_END) != 0) return -1;
    off_t len = ftello(f_);
    fseeko(f_, here, SEEK_SET);
    return len;
}

bool TFile::Flush() {
    if (!f_) return false;
    if (std::fflush(f_) != 0) failed_ = true;
    return !failed_;
}

bool TFile::Exists(const char* name) { return name && *name && sys::FileExists(AnsiString(name)); }
