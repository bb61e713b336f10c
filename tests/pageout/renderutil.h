// Helpers of the page-rendering, printer, dialog and preview tests: a job with its form file in
// a temporary folder, pages drawn onto images, pixel probes, and an answer for modal dialogs.
#pragma once
#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <string>
#include <vector>

#include "pageout/printinfo.h"
#include "pageout/prnout.h"
#include "platform/owl/dc.h"
#include "platform/owl/window.h"
#include "testutil.h"

namespace pagetest {

// The form used by the drawing tests: one Courier font (10 characters an inch); header and
// footer lines of one 40-column cell; data line 0 with cells at columns 0 (10 wide), 20 (10
// wide, right-aligned) and 40 (10 wide, centred); data line 1 with one cell at column 5, 30 wide
// (for tokens); an absolute cell in data line 2 at (1.00 in, 2.00 in).
inline const char* kForm =
    "[SETUP]\r\nVersion=1.00\r\nFont#1=0,10.00,12,Courier New CE\r\n"
    "[LISTA]\r\nNAME=Lista\r\nHEADER#1=0,0,0,0,0,40;\r\nHEADLINE#1=0,0,0,0,0,40;\r\n"
    "FOOTER#1=0,0,0,0,0,40;\r\n"
    "DATA#1=0,0,0,0,0,10;0,0,2,20,0,10;0,0,1,40,0,10;\r\n"
    "DATA#2=0,0,0,5,0,30,2;\r\n"
    "DATA#3=1,0,0,100,200,50;\r\n";

class JobFixture : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile(tmp.file("lista.ini"), kForm);
        setJob(info);
    }
    void TearDown() override { TDialog::SetExecuteHook(nullptr); }

    void setJob(TPrintInfo& job) {
        job.SetQueueFile(tmp.file("job.que").c_str());
        job.SetQueueIndex(tmp.file("job.idx").c_str());
        job.SetFormFile(tmp.file("lista.ini").c_str());
        job.SetFormFileSection("LISTA");
    }

    // Composes a job through the print stream; `body` writes the data part.
    void compose(const std::function<void(TPrnOut&)>& body) {
        TPrnOut out(&info);
        body(out);
        out << pageout::formfeed;
        ASSERT_EQ(out.End(), 1);
    }

    // Every modal dialog is answered by `answer`; the texts of its five lines are kept.
    void answerDialogs(std::function<int(TDialog&)> answer) {
        TDialog::SetExecuteHook([this, answer](TDialog& d) {
            std::vector<std::string> lines;
            for (int i = 981; i <= 985; ++i) lines.push_back(d.GetDlgItemText(i));
            dialogs.push_back({d.GetTemplateName(), d.GetCaption(), lines});
            return answer(d);
        });
    }

    struct Shown {
        std::string templ, caption;
        std::vector<std::string> lines;
    };
    TempFolder tmp;
    TPrintInfo info;
    std::vector<Shown> dialogs;
};

// Dark pixels (any channel below 128) in a rectangle of the image.
inline int dark(const QImage& img, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(img.height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width(), x1); ++x) {
            QRgb p = img.pixel(x, y);
            if (qRed(p) < 128 && qGreen(p) < 128 && qBlue(p) < 128) ++n;
        }
    return n;
}

// Pixels of a colour (each channel within 40) in a rectangle.
inline int colored(const QImage& img, QRgb c, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(img.height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width(), x1); ++x) {
            QRgb p = img.pixel(x, y);
            if (std::abs(qRed(p) - qRed(c)) < 40 && std::abs(qGreen(p) - qGreen(c)) < 40 && std::abs(qBlue(p) - qBlue(c)) < 40) ++n;
        }
    return n;
}

// A build-folder file for pictures a reviewer looks at.
inline std::string artifact(const std::string& name) {
    std::string dir = std::string(TERVIX_BUILD_DIR) + "/artifacts";
    sys::ForceDirectories(AnsiString(dir));
    return dir + "/" + name;
}

}  // namespace pagetest
