/*
 * Takes one print job from its first checks to its error message. Run goes through InitCheck,
 * InitDialog, the caller's beforeList step, StartAbortDlg, MakeList and EndAbortDlg, and leaves
 * the outcome in ErrorCode, which ErrorMsg words at the end. MakeList has the list written into a
 * queue file through PrnOut, and PrintList closes that stream before an output reads the file.
 * PrnOut and AbortDlg are owned here but also registered in Info, so deleting one goes together
 * with clearing the pointer there. A job with its source flag set skips the making and plays an
 * existing queue file.
 */
#include "pageout/prnlist.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "pageout/abortwin.h"
#include "pageout/msgdlg.h"
#include "pageout/printinfo.h"
#include "pageout/prnchar.h"
#include "pageout/prnexport.h"
#include "pageout/prnout.h"
#include "pageout/prnspec.h"
#include "pageout/prnutil.h"
#include "pageout/xyprinter.h"
#include "pageout/xyprintout.h"
#include "pageout/xyprofile.h"
#include "platform/sys/ansistring.h"
#include "platform/sys/exceptions.h"
#include "platform/sys/files.h"
#include "platform/sys/literal.h"

namespace {

// A temporary file of the job: its name begins with the program's short name (characters a file
// name cannot hold become "_"). Empty when it cannot be made; `error` then holds the reason.
std::string makeTempFile(const char* shortName, std::string& error) {
    std::string prefix = shortName ? shortName : "";
    // The cast matters where char is signed: accented letters above 127 would be negative there,
    // count as below 32 and become "_".
    for (char& c : prefix)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 32) c = '_';
    // A failure becomes an empty name and a reason, so InitList can show the reason and go on.
    try {
        return sys::MakeTempFile(AnsiString(prefix)).str();
    } catch (const Exception& e) {
        error = e.Message.str();
    } catch (const std::exception& e) {
        error = e.what();
    }
    return {};
}

// "A(z) " and at most 58 characters of the file name.
void fileLine(char* line, const char* name) {
    // 58 is what fits: 5 characters of "A(z) ", 58 of the name and the final zero make the 64
    // bytes of LineSize.
    std::snprintf(line, TPrnList::LineSize, "A(z) %.58s", name ? name : "");
}

void upperLine(char* line, const char* name) {
    xstrncpy(line, sys::UpperCase(name ? name : "").c_str(), TPrnList::LineSize);
}

// The line must be a whole LineSize buffer, since that size is what the copy is told.
void setLine(char* line, const char* text) { xstrncpy(line, text, TPrnList::LineSize); }

}  // namespace

// Both texts start empty, so the getters give valid strings before SetupTexts has run. Parent and
// Info are borrowed; the destructor does not delete them.
TPrnList::TPrnList(TWindow* parent, TPrintInfo* info) : Parent(parent), Info(info), PortText(new char[PortTextSize]) {
    DeviceText[0] = 0;
    PortText[0] = 0;
}

TPrnList::~TPrnList() {
    if (AbortDlg) {
        // The comparison keeps a window that another list has registered in the same job since
        // then.
        if (Info && Info->GetAbortDlg() == AbortDlg) Info->SetAbortDlg(nullptr);
        delete AbortDlg;
        AbortDlg = nullptr;
    }
    // A stream is still here when, for example, PrintList found no queue file name and returned
    // before closing it.
    if (PrnOut) {
        if (Info && Info->GetPrnOut() == PrnOut) Info->SetPrnOut(nullptr);
        delete PrnOut;
        PrnOut = nullptr;
    }
    delete[] PortText;
}

void TPrnList::dialogTitle(char* title, int size) {
    // Set first, so a job without a long name gives an empty title and not an unfilled buffer.
    title[0] = 0;
    if (Info->GetPrgLongName()[0]) std::snprintf(title, static_cast<size_t>(size), "%s%s", Info->GetPrgLongName(), " nyomtatás"_cp);
}

void TPrnList::jobTitle(char* title, int size) {
    std::snprintf(title, static_cast<size_t>(size), "%s - %s", Info->GetPrgShortName(), Info->GetFunctionName());
}

int TPrnList::Run() {
    // InitCheck tests nothing once a code is set, so the code of an earlier run would end this one
    // at once.
    ErrorCode = 0;
    if (InitCheck() == 0) {
        if (InitDialog()) {
            // An empty beforeList counts as agreement.
            if (beforeList && !beforeList()) {
                ErrorCode = plRefusedByCaller;
            } else {
                // The window must exist before MakeList, because PrintList hands it to the
                // outputs, and it is gone before ErrorMsg opens its dialog.
                StartAbortDlg();
                MakeList();
                EndAbortDlg();
            }
        } else {
            // Refused: nothing was printed; the caller can tell by the code, the user sees nothing.
            ErrorCode = plDialogCancelled;
        }
    }
    ErrorMsg();
    return ErrorCode;
}

int TPrnList::InitCheck() {
    const int t = Info->GetTarget();
    // These targets need a printer: a missing printer object and an empty device name both give
    // plNoPrinter.
    if (ErrorCode == 0 && (t == 1 || t == 2 || t == 128 || t == 256 || t == 512)) {
        TXyPrinter* p = Info->GetPrinterA();
        if (p) p->EnsureDevice();
        if (!p || !p->GetSetup().GetDeviceName()[0]) ErrorCode = plNoPrinter;
    }
    // The form file is checked for a different set of targets: 8 and 16 need it without a printer,
    // 256 needs a printer but no form file. Check mode 0 skips the test, and a printer error found
    // above is kept.
    if (ErrorCode == 0 && (t == 1 || t == 2 || t == 8 || t == 16 || t == 128 || t == 512) && Info->GetFormChkMode() != 0 &&
        Info->GetFormFile()[0]) {
        // MakeForm gets the job's own section text as a writable pointer, so the name is saved
        // here and put back after the check, whatever an override did to it.
        char section[sizeof Info->FormSection];
        xstrncpy(section, Info->GetFormFileSection(), sizeof section);
        if (!FileExist(Info->GetFormFile())) {
            if (MakeForm(Info->GetFormFile(), Info->GetFormFileSection()) == 0) ErrorCode = plNoFormFile;
        } else if (Info->GetFormChkMode() == 2 && !IniEntryExist(Info->GetFormFile(), Info->GetFormFileSection(), "DATA#1")) {
            if (MakeForm(Info->GetFormFile(), Info->GetFormFileSection()) == 0) ErrorCode = plNoFormSection;
        }
        Info->SetFormFileSection(section);
    }
    return ErrorCode;
}

// Each argument replaces its own text only: a device with a null port keeps the job's port.
// InitDialog and StartAbortDlg pass two nulls, so they take both texts from the job again. Target
// 1 matches no branch and leaves the job's texts empty.
void TPrnList::SetupTexts(const char* device, const char* port) {
    const int t = Info->GetTarget();
    const char* dev = "";
    const char* prt = "";
    TXyPrinter* p = Info->GetPrinterA();
    if (t == 2 || t == 128 || t == 256 || t == 512) {
        if (p) {
            dev = p->GetSetup().GetDeviceName();
            prt = p->GetSetup().GetOutputName();
        }
    } else if (t == 4 || t == 8) {
        dev = Info->GetFile();
    } else if (t == 16 || t == 32 || t == 64) {
        dev = Info->GetDriver();
        prt = Info->GetPort();
    }
    xstrncpy(DeviceText, device ? device : dev, DeviceTextSize);
    xstrncpy(PortText, port ? port : prt, PortTextSize);
}

bool TPrnList::InitDialog() {
    SetupTexts(nullptr, nullptr);
    // A job that asks nothing counts as agreed, but its texts are already set.
    if (!Info->InitialStatus()) return true;
    char title[128];
    dialogTitle(title, sizeof title);
    int answer = 7;
    {
        TPrintInitDialog d(Parent, title, Info->GetPrinterA(), Info->GetModulName(), Info->GetFunctionName(), DeviceText,
                           PortText, Info->GetTarget(), Info->Flag(pfNoCancel) == 0);
        answer = d.Execute();
    }
    // Only 1 lets the job go on; any other answer, like the starting 7, is a refusal.
    return answer == 1;
}

int TPrnList::StartAbortDlg() {
    char title[128];
    dialogTitle(title, sizeof title);
    // The print dialog and beforeList have run since InitDialog took the texts, so they are read
    // from the job again.
    SetupTexts(nullptr, nullptr);
    AbortDlg = new TAbortWindow(Parent, title, Info->GetModulName(), Info->GetFunctionName(), DeviceText, PortText, 0,
                                Info->Flag(pfNoCancel) == 0);
    AbortDlg->Create();
    AbortDlg->Show();
    Info->SetAbortDlg(AbortDlg);
    return 1;
}

int TPrnList::EndAbortDlg() {
    // For target 1 PrintList closes the window before the preview and Run calls this again; the
    // null test makes the second call do nothing.
    if (AbortDlg) {
        if (AbortDlg->IsCreated()) AbortDlg->Destroy();
        delete AbortDlg;
        AbortDlg = nullptr;
        Info->SetAbortDlg(nullptr);
    }
    return 1;
}

int TPrnList::MakeList() {
    if (!Info->GetSource()) {
        InitList();
        // InitList reports a failure through ErrorCode; its returned pointer is not looked at
        // here.
        if (ErrorCode == 0) {
            int r = MakeQuery();
            if (r != 0) {
                // The two codes are kept apart: a query that returns 102 gives ErrorCode 190 and
                // QueryCode 102, from which ErrorLines picks the text for a stopped query.
                QueryCode = r;
                ErrorCode = plQueryFailed;
            }
        }
    }
    // A failure before playing removes the queue files; one inside PrintList does not come back
    // here, so the files stay.
    if (ErrorCode != 0) AbortList();
    else ErrorCode = PrintList();
    return ErrorCode;
}

TPrnOut* TPrnList::InitList() {
    if (PrnOut) {
        if (Info->GetPrnOut() == PrnOut) Info->SetPrnOut(nullptr);
        delete PrnOut;
        PrnOut = nullptr;
    }
    if (!Info->GetSource()) {
        AnsiString folder;
        try {
            folder = sys::TempFolder();
        } catch (const std::exception&) {
        }
        // A missing temporary folder only prints a line; the job goes on and makeTempFile gives
        // its own reason if it fails.
        if (folder.IsEmpty()) std::printf("GetTempPath failed with error %d.\n", errno);
        std::string error;
        // A name the caller has set is kept; only an empty one gets a temporary file.
        if (!Info->GetQueueFile()[0]) {
            std::string name = makeTempFile(Info->GetPrgShortName(), error);
            if (name.empty() || !Info->SetQueueFile(name.c_str())) {
                // The job did not take the name, so the file just made is deleted before its name
                // is lost.
                if (!name.empty()) sys::DeleteFile(AnsiString(name));
                // The message does not end the job; a name that is still empty makes PrintList
                // return plNoQueueFile later.
                ErrorMessageBox(Parent, "Error", error.empty() ? "A temporary file cannot be made." : error.c_str());
            }
        }
        if (!Info->GetQueueIndex()[0]) {
            std::string name = makeTempFile(Info->GetPrgShortName(), error);
            if (!name.empty() && !Info->SetQueueIndex(name.c_str())) sys::DeleteFile(AnsiString(name));
        }
        // The stream gets nothing but the job, so the file names have to be in it by now.
        PrnOut = new TPrnOut(Info);
        Info->SetPrnOut(PrnOut);
    }
    // A job with a source gets no stream and ends up here, which is why MakeList does not call
    // this method for one.
    if (!PrnOut) ErrorCode = plNoStream;
    return PrnOut;
}

int TPrnList::MakeQuery() {
    if (Info->GetSource()) return 0;
    TPrintInfo::QueryFunction f = Info->GetQueryFunction();
    // A job without a query function counts as a successful query.
    return f ? f() : 0;
}

int TPrnList::PrintList() {
    if (!Info->GetQueueFile()[0]) return plNoQueueFile;
    if (!Info->GetSource() && PrnOut) {
        PrnOut->AddFormFeed();
        // End gives 1 for success and the queue's status otherwise. The stream is deleted in both
        // cases before the code is judged, and the file has to be closed before an output reads
        // it.
        int closed = PrnOut->End();
        Info->SetPrnOut(nullptr);
        delete PrnOut;
        PrnOut = nullptr;
        // A queue file that could not be written is no product: its code is the job's result.
        if (closed != 1) return closed;
    }
    if (AbortDlg) AbortDlg->SetTarget(Info->GetTarget());
    char title[80];
    jobTitle(title, sizeof title);
    int r = 0;
    switch (Info->GetTarget()) {
        case 1:
            // With this flag nothing is played: the closed queue file stays for the caller and the
            // result is 0.
            if (Info->Flag(pfQueueToCaller)) break;
            // This stays the result if an override of PreviewList leaves *result alone.
            r = plNoPreview;
            EndAbortDlg();
            PreviewList(&r);
            if (r == 1) r = 0;
            break;
        case 2: {
            if (Info->Flag(pfQueueToCaller)) break;
            TXyPrinter* printer = Info->GetPrinterA();
            // A subclass may play the queue without the checks of Run.
            if (!printer) {
                r = plNoPrinter;
                break;
            }
            auto printout = std::make_unique<TXyPrevPrnPrintout>(title, Info);
            // The printer object belongs to the job and outlives this call, so the copy count is
            // reset after printing, whether it succeeded or not.
            printer->SetNumofCopy(Info->GetNumofCopy());
            r = printer->Print(nullptr, AbortDlg, Info->Flag(pfNoCancel) ? 0 : 1, *printout, 0);
            // Print reports success as 1, the driver as 0.
            if (r == 1) r = 0;
            printer->ResetNumofCopy();
            break;
        }
        case 4: {
            TExport out(Parent, AbortDlg, Info);
            r = out.Export(Info->GetFile(), Info->GetCodePage());
            break;
        }
        // Targets 8, 64 and 512 play nothing here; the job succeeds once its queue file is closed.
        case 8: r = 0; break;
        case 16: {
            TByCharPrint out(Parent, AbortDlg, title, Info);
            r = out.Print(Info->GetPort(), Info->GetCodePage(), Info->GetDriver());
            break;
        }
        case 32: {
            TSpecPrint out(Parent, AbortDlg, Info);
            r = out.Print(Info->GetPort());
            break;
        }
        case 64: r = 0; break;
        // Targets 128 and 256 are given no port, and InitCheck demands a printer for them; 16 and
        // 32 are given the job's port instead.
        case 128: {
            TByCharPrintX out(Parent, AbortDlg, title, Info);
            r = out.Print(Info->GetCodePage(), Info->GetDriver());
            break;
        }
        case 256: {
            TSpecPrintX out(Parent, AbortDlg, title, Info);
            r = out.Print();
            break;
        }
        case 512: r = 0; break;
        default: r = plUnknownTarget; break;
    }
    return r;
}

void TPrnList::AbortList() {
    // The queue file of a job with a source was not made here, so it is not deleted.
    if (Info->GetSource()) return;
    if (PrnOut) {
        PrnOut->AddFormFeed();
        // The result is dropped because the job has already failed; the call closes the files
        // before they are deleted.
        PrnOut->End();
        Info->SetPrnOut(nullptr);
        delete PrnOut;
        PrnOut = nullptr;
    }
    if (Info->GetQueueFile()[0]) {
        sys::DeleteFile(AnsiString(Info->GetQueueFile()));
        if (Info->GetQueueIndex()[0]) sys::DeleteFile(AnsiString(Info->GetQueueIndex()));
    }
}

int TPrnList::MakeForm(char*, char*) { return 0; }

// Only the middle line is filled; ErrorLines has emptied the other four.
void TPrnList::SetQueryErrorText(int code, char*, char*, char* l3, char*, char*) {
    std::snprintf(l3, LineSize, "A lekérdezés alatt hiba történt (%d)!"_cp, code);
}

void TPrnList::SetPrintErrorText(int code, char*, char*, char* l3, char*, char*) {
    std::snprintf(l3, LineSize, "A nyomtatás alatt hiba történt (%d)!"_cp, code);
}

// PrintList judges the preview by *result and ignores the returned value.
int TPrnList::PreviewList(int* result) {
    *result = 0;
    return 0;
}

void TPrnList::ErrorLines(char l[5][LineSize]) {
    // The cases below fill only the lines they need, so all five must be empty strings first.
    for (int i = 0; i < 5; ++i) l[i][0] = 0;
    const char* stopped = "A nyomtatás megszakítva!"_cp;
    switch (ErrorCode) {
        case 101: setLine(l[2], stopped); break;
        case 104:
            setLine(l[1], "Legalább egy nyomtatót telepíteni"_cp);
            setLine(l[2], "kell, hogy a nyomtatás illetve"_cp);
            setLine(l[3], "a 'preview' funkció müködjön!"_cp);
            break;
        case 105: setLine(l[2], "Nincs 'queue' file!"); break;
        case 106:
            setLine(l[1], "A nyomtatáshoz szükséges"_cp);
            upperLine(l[2], Info->GetFormFile());
            setLine(l[3], "formátum file hiányzik!"_cp);
            break;
        case 107:
            setLine(l[0], "A nyomtatáshoz szükséges"_cp);
            upperLine(l[1], Info->GetFormFile());
            setLine(l[2], "formátum file"_cp);
            upperLine(l[3], Info->GetFormFileSection());
            setLine(l[4], "formátum szekciója hiányzik!"_cp);
            break;
        case 108: setLine(l[2], "Ismeretlen nyomtató eszköz!"_cp); break;
        case 109:
            setLine(l[1], "A nyomtatási képet"_cp);
            setLine(l[2], "nem lehet létrehozni!"_cp);
            break;
        case 121:
            setLine(l[1], "A nyomtatás elkészítéséhez"_cp);
            setLine(l[2], "szükséges 'PRNOUT' változót"_cp);
            setLine(l[3], "nem lehet létrehozni!"_cp);
            break;
        case 190:
            if (QueryCode == 102) setLine(l[2], "A lekérdezés megszakítva!"_cp);
            else if (QueryCode == 198) setLine(l[2], "Fejlesztés alatt!"_cp);
            else SetQueryErrorText(QueryCode, l[0], l[1], l[2], l[3], l[4]);
            break;
        case 2111:
        case 2113:
            fileLine(l[1], Info->GetQueueFile());
            setLine(l[2], "output 'QUEUE' file-t nem lehet");
            setLine(l[3], "létrehozni(megnyitni) vagy abba írni!"_cp);
            break;
        case 2112:
        case 2114:
            fileLine(l[1], Info->GetQueueFile());
            setLine(l[2], "output 'QUEUE' file kezelése"_cp);
            setLine(l[3], "közben hiba lépett fel!"_cp);
            break;
        case 2121:
        case 2122:
        case 2123:
        case 2124:
            fileLine(l[1], Info->GetQueueFile());
            setLine(l[2], "input 'QUEUE' file kezelése"_cp);
            setLine(l[3], "alatt hiba lépett fel!"_cp);
            break;
        case 2131:
        case 2132:
            fileLine(l[1], Info->GetFile());
            setLine(l[2], "'EXPORT' file-t nem lehet");
            setLine(l[3], "létrehozni(megnyitni) vagy abba írni!"_cp);
            break;
        // Each negative code shares its text with the code 16384 higher: -5 + 16384 = 16379, and
        // -1 + 16384 = 16383.
        case -5:
        case 16379:
            setLine(l[1], "Nincs elég szabad memória"_cp);
            setLine(l[2], "a nyomtatás elkészítéséhez!"_cp);
            setLine(l[3], stopped);
            break;
        case -4:
        case 16380:
            setLine(l[1], "Nincs elég szabad 'disk' kapacitás"_cp);
            setLine(l[2], "a nyomtatási 'file' elkészítéséhez!"_cp);
            setLine(l[3], stopped);
            break;
        case -3:
        case -2:
        case 16381:
        case 16382: setLine(l[2], stopped); break;
        case -1:
        case 16383: setLine(l[2], "A nyomtatás alatt hiba történt!"_cp); break;
        default: SetPrintErrorText(ErrorCode, l[0], l[1], l[2], l[3], l[4]); break;
    }
}

void TPrnList::ErrorMsg() {
    // A stop by the user (101) is not among the silent codes and still gets its message.
    if (ErrorCode == 0 || ErrorCode == plDialogCancelled || ErrorCode == plRefusedByCaller) return;
    char l[5][LineSize];
    ErrorLines(l);
    char title[128];
    dialogTitle(title, sizeof title);
    TPrintErrorDialog d(Parent, title, l[0], l[1], l[2], l[3], l[4]);
    d.Execute();
}
