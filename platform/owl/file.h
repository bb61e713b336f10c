// TFile: a byte file. Names may use "\" and any letter case (resolved as platform/sys does);
// new files are created with the name as written.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

class TFile {
public:
    // Open modes; ReadOnly, WriteOnly (with Create: replace or create; with Append: add at the
    // end, creating the file when missing) and ReadWrite.
    enum : uint32_t {
        ReadOnly = 0x1,
        WriteOnly = 0x2,
        ReadWrite = 0x3,
        Create = 0x10,
        Append = 0x20,
    };
    enum seek_dir { beg = SEEK_SET, cur = SEEK_CUR, end = SEEK_END };

    TFile() = default;
    TFile(const char* name, uint32_t mode) { Open(name, mode); }
    ~TFile();
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;

    bool Open(const char* name, uint32_t mode);
    bool IsOpen() const { return f_ != nullptr; }
    // Flushes and closes; false when a write could not be completed.
    bool Close();

    // Bytes read (0 at the end or on error).
    uint32_t Read(void* buffer, uint32_t count);
    bool Write(const void* buffer, uint32_t count);
    bool Write(const std::string& bytes) { return Write(bytes.data(), static_cast<uint32_t>(bytes.size())); }
    // One line without its line end (LF or CR LF); false at the end of the file.
    bool ReadLine(std::string& line);

    int64_t Seek(int64_t offset, seek_dir origin = beg);
    int64_t Position() const;
    int64_t Length() const;
    bool Flush();
    // False once a read or write failed.
    bool Good() const { return f_ && !failed_ && !std::ferror(f_); }

    // True when the named file exists (a regular file).
    static bool Exists(const char* name);

private:
    std::FILE* f_ = nullptr;
    bool failed_ = false;
    char* lineBuf_ = nullptr;  // kept between ReadLine calls
    size_t lineCap_ = 0;
};
