// The rich-text control: an RTF file shown with its formats and its lines readable, plain text
// on request, and the two failures a caller turns into its own message.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTextBlock>
#include <QTextEdit>

#include "platform/sys/exceptions.h"
#include "platform/sys/literal.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/richedit.h"
#include "tests/tervix/framework/tempdir.h"

namespace {

// Each test starts with Application->Initialize, which runs before the test builds its form. Write
// puts the bytes in the fixture's temporary directory and returns the path that LoadFromFile
// takes.
class RichEditTest : public ::testing::Test {
protected:
    void SetUp() override { Application->Initialize(); }
    AnsiString Write(const char* name, const std::string& bytes) { return AnsiString(dir.Write(name, bytes).c_str()); }
    TempDir dir;
};

TEST_F(RichEditTest, ShowsAnRtfFileWithItsFormats) {
    TForm form(nullptr);
    auto* edit = new TRichEdit(&form);
    edit->SetParent(&form);
    // In code page 1250 the escape \'ed is í and \'f5 is ő, so the expected text depends on
    // \ansicpg1250 being honoured. The final \par closes the second paragraph and must not add a
    // third, empty line.
    edit->LoadFromFile(Write("a.rtf", "{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0 Arial;}}\\pard\\qc{\\b C\\'edm}\\par "
                                      "Els\\'f5 sor\\par}"));
    ASSERT_EQ(edit->Lines().Count(), 2);
    EXPECT_EQ(edit->Lines()[0], "Cím"_a);
    EXPECT_EQ(edit->Lines()[1], "Első sor"_a);
    auto* q = static_cast<QTextEdit*>(edit->Widget());
    const QTextBlock first = q->document()->firstBlock();
    EXPECT_EQ(first.text(), QString::fromUtf8("Cím"));
    EXPECT_EQ(first.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(first.begin().fragment().charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(first.next().text(), QString::fromUtf8("Első sor"));
}

TEST_F(RichEditTest, FailuresKeepWhatWasShownAndPlainTextReadsAsItStands) {
    TForm form(nullptr);
    auto* edit = new TRichEdit(&form);
    edit->SetParent(&form);
    edit->Lines().Add("korábbi"_a);
    // The two failures differ in type: a path that does not exist raises EFOpenError, an existing
    // file that is not RTF raises EConvertError. After both, the earlier line must still be there.
    EXPECT_THROW(edit->LoadFromFile(AnsiString((dir / "nincs.rtf").c_str())), EFOpenError);
    const AnsiString notRtf = Write("b.rtf", "Ez nem RTF"_cp);
    EXPECT_THROW(edit->LoadFromFile(notRtf), EConvertError);
    EXPECT_EQ(edit->Text(), "korábbi\r\n"_a);
    // The file refused as RTF a moment ago loads now, because plain text is taken as it stands.
    edit->SetPlainText(true);
    edit->LoadFromFile(notRtf);
    EXPECT_EQ(edit->Lines()[0], "Ez nem RTF"_a);
    // lines added after a failed load show as plain text
    edit->Lines().Add("Hiányzik a doc\\X.rtf fájl"_a);
    EXPECT_EQ(static_cast<QTextEdit*>(edit->Widget())->toPlainText(), QString::fromUtf8("Ez nem RTF\nHiányzik a doc\\X.rtf fájl"));
}

}  // namespace
