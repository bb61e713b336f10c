// The printer object of a print job: the printer's set-up data (driver, device and output names,
// the device mode) and the print dialog's data (flags, page range, copies).
// Drawing on a printer is added where the outputs need it; this holds what the job parameters
// and the print stream set and read.
#pragma once
#include <cstdint>
#include <string>

// The device-mode members the print library reads and sets.
struct TDevMode {
    enum { Portrait = 1, Landscape = 2 };
    int16_t dmOrientation = Portrait;
    int16_t dmPaperSize = 9;  // A4
    int16_t dmCopies = 1;
};

class TPrintDialog {
public:
    // Flags of the print dialog's data.
    enum : uint32_t { PageNums = 0x2 };  // print the page range FromPage..ToPage

    // The data a print dialog shows and returns, also the set-up of a printer.
    class TData {
    public:
        uint32_t Flags = 0;
        int FromPage = 1;
        int ToPage = 1;
        int MinPage = 1;
        int MaxPage = 1;
        int Copies = 1;

        const char* GetDriverName() const { return driver_.c_str(); }
        const char* GetDeviceName() const { return device_.c_str(); }
        const char* GetOutputName() const { return output_.c_str(); }
        void SetDevNames(const char* driver, const char* device, const char* output);

        TDevMode* GetDevMode() { return &devMode_; }
        const TDevMode* GetDevMode() const { return &devMode_; }

    private:
        std::string driver_;
        std::string device_;
        std::string output_;
        TDevMode devMode_;
    };
};

class TPrinter {
public:
    TPrinter() = default;
    virtual ~TPrinter() = default;
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    TPrintDialog::TData& GetSetup() { return setup_; }
    const TPrintDialog::TData& GetSetup() const { return setup_; }

    bool IsLandscape() const { return setup_.GetDevMode()->dmOrientation == TDevMode::Landscape; }
    void SetOrientation(int orientation) { setup_.GetDevMode()->dmOrientation = static_cast<int16_t>(orientation); }

private:
    TPrintDialog::TData setup_;
};
