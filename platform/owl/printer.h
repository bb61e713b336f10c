// The printer of a print job: the printer's set-up data (driver, device and output names, the
// device mode), the print dialog's data (flags, page range, copies), the printers installed
// (CUPS through Qt, and the PDF printer, which is always there), the printer device context, the
// print dialog and the printer set-up dialog.
//
// The PDF printer: driver and device "PDF"; its output name is the folder that receives one file
// per spooled document ("<document name>.pdf"), by default the folder "pdf" of the data root.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class TWindow;
class TPrintDC;

// The device-mode members the print library reads and sets.
struct TDevMode {
    enum { Portrait = 1, Landscape = 2 };
    int16_t dmOrientation = Portrait;
    int16_t dmPaperSize = 9;  // A4
    int16_t dmCopies = 1;
};

// Flags of the print dialog's data.
enum : uint32_t {
    PD_ALLPAGES = 0x0,
    PD_SELECTION = 0x1,
    PD_PAGENUMS = 0x2,
    PD_NOSELECTION = 0x4,
    PD_NOPAGENUMS = 0x8,
    PD_PRINTSETUP = 0x40,
    PD_RETURNDC = 0x100,
    PD_RETURNDEFAULT = 0x400,
    PD_HIDEPRINTTOFILE = 0x100000,
};
enum : int { PDERR_DEFAULTDIFFERENT = 0x100C };

class TPrintDialog {
public:
    enum : uint32_t { PageNums = PD_PAGENUMS };  // print the page range FromPage..ToPage
    // The most copies of one job: the print dialog takes no more, and a print queue file that
    // asks for more is refused.
    enum : int { MaxCopies = 999 };

    // The data a print dialog shows and returns, also the set-up of a printer.
    class TData {
    public:
        uint32_t Flags = 0;
        int FromPage = 1;
        int ToPage = 1;
        int MinPage = 1;
        int MaxPage = 1;
        int Copies = 1;
        int Error = 0;  // of the last dialog

        const char* GetDriverName() const { return driver_.c_str(); }
        const char* GetDeviceName() const { return device_.c_str(); }
        const char* GetOutputName() const { return output_.c_str(); }
        void SetDevNames(const char* driver, const char* device, const char* output);

        TDevMode* GetDevMode() { return &devMode_; }
        const TDevMode* GetDevMode() const { return &devMode_; }
        void SetDevMode(const TDevMode& m) { devMode_ = m; }

    private:
        std::string driver_;
        std::string device_;
        std::string output_;
        TDevMode devMode_;
    };
};

// One installed printer: the names a printer's set-up carries.
struct TPrinterEntry {
    std::string driver;
    std::string device;
    std::string output;
};

class TPrinter {
public:
    TPrinter();
    virtual ~TPrinter() = default;
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    TPrintDialog::TData& GetSetup() { return setup_; }
    const TPrintDialog::TData& GetSetup() const { return setup_; }

    bool IsLandscape() const { return setup_.GetDevMode()->dmOrientation == TDevMode::Landscape; }
    void SetOrientation(int orientation) { setup_.GetDevMode()->dmOrientation = static_cast<int16_t>(orientation); }

    // The installed printers (CUPS, in Qt's order), then the PDF printer.
    static std::vector<TPrinterEntry> Printers();
    // The PDF printer's entry with its default folder.
    static TPrinterEntry PdfPrinter();
    // The system's default printer, else the first installed one, else the PDF printer.
    virtual void GetDefaultPrinter();
    // Sets the set-up's names; false (nothing changed) when no installed printer has the device
    // name, except the PDF printer, whose output folder may be any.
    bool SetPrinter(const char* driver, const char* device, const char* output);
    // Empties the set-up data (the next dialog starts from the default printer).
    virtual void ClearDevice();

    // A printer device context for the set-up's names and device mode (the default printer when
    // none is set); null when the device is not installed. The caller owns it.
    TPrintDC* MakeDC();
    // Fills the set-up with the default printer when it names none.
    void EnsureDevice();

    // The print dialog over the parent: printer, page range and copies. With PD_RETURNDC it also
    // makes the device context into `dc`. False when the user refused it.
    bool ExecPrintDialog(TWindow* parent, TPrintDC** dc = nullptr);
    // The printer set-up dialog (printer and orientation); false when refused.
    virtual bool Setup(TWindow* parent);

    // The result of the last print run.
    int Error = 0;
    // The user's request to stop printing: the device context it names, -1 for every one, 0 none.
    static intptr_t UserAbortDC;

private:
    TPrintDialog::TData setup_;
};
