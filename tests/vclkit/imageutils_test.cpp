// Picture lists from files, printer names, the diagnostics group.
#include <gtest/gtest.h>

#include <QImage>
#include <fstream>
#include <sstream>

#include "platform/sys/files.h"
#include "platform/vcl/forms.h"
#include "vclkit/Imageutils.h"

namespace {

// Exercises loading picture lists from files, the diagnostics group and the printer name helpers.
// The fixture gives each picture test a private temporary folder, into which small one-colour
// bitmaps are written, and removes it afterwards. The colours serve as identity: reading a pixel
// back from the list tells which file ended up at which index. The diagnostics and printer tests
// need no files and run without the fixture.
class ImageUtils : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        dir = sys::MakePrivateTempFolder("tvximg");
    }
    void TearDown() override { sys::RemoveDirTree(dir); }
    // QImage picks the file format from the name's extension, so the names must end in one it can
    // write.
    void Picture(const char* name, int w, int h, QRgb colour) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(colour);
        img.save(QString::fromStdString((dir + "/" + name).str()));
    }
    AnsiString dir;
};

TEST_F(ImageUtils, LoadImageListModesFallbackAndFailures) {
    Picture("a.bmp", 16, 16, qRgb(255, 0, 0));
    Picture("c.bmp", 16, 16, qRgb(0, 0, 255));
    Picture("joker.bmp", 16, 16, qRgb(0, 255, 0));
    Picture("short.bmp", 16, 10, qRgb(9, 9, 9));
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is loaded.
    std::ofstream((dir + "/bad.bmp").c_str()) << "not a picture";
    TImageList list(nullptr);
    std::string failed;
    // The name arrays end with nullptr, which is how the loader finds their end.
    const char* abc[] = {"a.bmp", "b.bmp", "c.bmp", nullptr};
    EXPECT_TRUE(LoadImageList(&list, dir.c_str(), nullptr, abc, nullptr, 2, clNone, nullptr, failed));
    EXPECT_EQ(list.Count(), 2) << "a missing picture is skipped";
    const char* abMissingLast[] = {"a.bmp", "c.bmp", "b.bmp", nullptr};
    // Here the last name is the missing one and the answer is false, whereas the gap in the middle
    // above still gave true. The pictures that could be read are loaded either way.
    EXPECT_FALSE(LoadImageList(&list, dir.c_str(), nullptr, abMissingLast, nullptr, 0, clNone, nullptr, failed));
    EXPECT_EQ(list.Count(), 2) << "mode 0 cleared the list first";
    EXPECT_TRUE(LoadImageList(&list, dir.c_str(), nullptr, abMissingLast, "joker.bmp", 0, clNone, nullptr, failed));
    ASSERT_EQ(list.Count(), 3);
    TBitmap bmp;
    list.GetBitmap(2, bmp);
    EXPECT_EQ(bmp.Image().pixel(5, 5), qRgb(0, 255, 0)) << "the fallback stands in";
    vclkit::DiagGroup diag(true, false, "test");
    std::ostringstream log;
    diag.output = &log;
    const char* bad[] = {"bad.bmp", "a.bmp", nullptr};
    // Mode 2 adds to what is there: of the two names only a.bmp can be read, so the list grows
    // from 3 to 4.
    EXPECT_TRUE(LoadImageList(&list, dir.c_str(), nullptr, bad, nullptr, 2, clNone, &diag, failed));
    EXPECT_NE(failed.find("bad.bmp"), std::string::npos);
    EXPECT_NE(log.str().find("can't load image: "), std::string::npos);
    EXPECT_EQ(list.Count(), 4);
    // Replace mode: pictures 0..3 replaced, the rest added.
    const char* seven[] = {"c.bmp", "c.bmp", "c.bmp", "c.bmp", "c.bmp", "a.bmp", "short.bmp", nullptr};
    EXPECT_TRUE(LoadImageList(&list, dir.c_str(), nullptr, seven, nullptr, 1, clNone, nullptr, failed));
    // The first four names replace pictures 0 to 3 and the other three are added: 4 + 3 = 7. Index
    // 0 turns from red to blue.
    EXPECT_EQ(list.Count(), 7);
    list.GetBitmap(0, bmp);
    EXPECT_EQ(bmp.Image().pixel(5, 5), qRgb(0, 0, 255));
    list.GetBitmap(6, bmp);
    EXPECT_EQ(bmp.Height(), 16) << "a shorter picture is fitted to the list's height";
}

TEST_F(ImageUtils, MaskColourBecomesTransparent) {
    Picture("m.bmp", 16, 16, qRgb(0, 0, 0));
    TImageList list(nullptr);
    std::string failed;
    const char* names[] = {"m.bmp", nullptr};
    LoadImageList(&list, dir.c_str(), nullptr, names, nullptr, 2, clBlack, nullptr, failed);
    TBitmap bmp;
    // The whole picture is black and black was given as the mask colour, so any pixel will do for
    // the check.
    ASSERT_TRUE(list.GetBitmap(0, bmp));
    EXPECT_EQ(qAlpha(bmp.Image().pixel(3, 3)), 0);
}

TEST(DiagGroupTest, HeaderCounterAndParent) {
    vclkit::DiagGroup root(true, false, "Root");
    std::ostringstream out;
    root.output = &out;
    // Only the file name is kept from a path with backslashes, and the number in brackets counts
    // the headers.
    EXPECT_STREQ(root.header("trace", "C:\\src\\vclkit\\Imageutils.cpp", 42),
                 "trace Root          (   1) Imageutils.cpp              42: ");
    vclkit::DiagGroup child(true, false, "Child");
    child.parent = &root;
    // The child has no count of its own: its first header is number 2 because it is counted in the
    // parent. A null file name becomes "file?".
    EXPECT_NE(std::string(child.header("warn", nullptr, 7)).find("(   2) file?"), std::string::npos);
    child.reset();
    child.stream() << "szöveg";
    child.flush();
    // The child writes to its parent's output, and flush adds the line end. Neither header is in
    // the output.
    EXPECT_EQ(out.str(), "szöveg\n");
    root.headerOn = 0;
    EXPECT_STREQ(root.header("trace", "x", 1), "");
}

TEST(PrinterUtils, SimplifyNetworkNames) {
    TStringList list;
    list.Add("\\\\szerver\\HP LaserJet");
    list.Add("Helyi nyomtató");
    list.Add("\\\\csakszerver");
    SimplifyPrinterNames(&list);
    EXPECT_EQ(list[0], "HP LaserJet");
    EXPECT_EQ(list[1], "Helyi nyomtató");
    // A server name with no printer part after it is left whole, since cutting it would leave
    // nothing.
    EXPECT_EQ(list[2], "\\\\csakszerver");
    EXPECT_FALSE(PrinterPortrait("nincs ilyen nyomtató"));
    // At 96 pixels per inch this is 9600 / 96 - 2 = 98.
    EXPECT_EQ(LifesizeScale(), 9600 / Screen->PixelsPerInch() - 2);
}

}  // namespace
