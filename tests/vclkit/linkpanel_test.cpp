// The label link's looks under the mouse (fixed style, inactive link, click and Enter), the
// paint panel's tiling and transparency, the transparent panel and radio button, and the detail
// SQL dataset's link pairs.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <string>
#include <vector>

#include "kittestutil.h"
#include "vclkit/Detailsqldataset.h"
#include "vclkit/Labellink.h"
#include "vclkit/Paintpanel.h"
#include "vclkit/TransRad.h"
#include "vclkit/TransparentPanel.h"

namespace {

// Drives the visual link, panel and radio controls by calling their mouse, key and command methods
// directly, then checks their state or the pixels of a grabbed widget. The link tests share a
// fixture holding one loaded label on a form; the other tests build their own forms. Painted
// results are probed at single pixels chosen so that only the right tile, bevel or background can
// give the expected colour. The last test leaves the widgets and checks how a detail dataset pairs
// its fields with those of its master.
class LinkTest : public ::testing::Test, protected KitInit {
protected:
    void SetUp() override {
        form.SetClientWidth(300);
        form.SetClientHeight(200);
        link = new TLabelLink(&form);
        link->SetParent(&form);
        link->SetBounds(10, 10, 100, 13);
        link->SetCaption("Partnerek");
        link->Font().SetColor(clBlack);
        link->Font().SetStyle(0);
        // Called by hand because no form file is streamed in here. It has to come after the font
        // is set, since it records the font as the normal look to return to.
        link->Loaded();
    }
    // Blue stands for the highlighted look, so the fixture's black normal colour must stay
    // different from it.
    bool highlighted() { return link->Font().Color() == clBlue; }
    TForm form{nullptr};
    TLabelLink* link = nullptr;
};

TEST_F(LinkTest, HighlightFollowsTheMouseUnlessFixedOrInactive) {
    EXPECT_EQ(link->Cursor(), crHandPoint);
    EXPECT_EQ(link->Height(), 13);
    EXPECT_EQ(link->NormalFontStyle, 0) << "the normal look is read after loading";
    // Positions are relative to the label, which is 100 by 13: (5, 5) is inside and x = 150 is
    // outside. The mouse is captured on entry so that the move which leaves the label still
    // arrives here.
    link->MouseMove(0, 5, 5);  // enters: captured and highlighted
    EXPECT_TRUE(link->MouseCapture());
    EXPECT_TRUE(highlighted());
    EXPECT_EQ(link->Font().Style(), fsUnderline);
    link->MouseMove(0, 6, 5);  // inside
    link->MouseMove(0, 150, 5);  // leaves: released, normal again
    EXPECT_FALSE(link->MouseCapture());
    EXPECT_FALSE(highlighted());
    EXPECT_EQ(link->Font().Style(), 0);

    // the platform reports a captured pointer leaving the label as a move to (-1, -1)
    link->MouseMove(0, 5, 5);
    link->MouseMove(0, 5, 6);
    link->MouseMove(0, -1, -1);
    EXPECT_FALSE(highlighted());

    // fixed style 1: highlighted, also after the mouse leaves
    link->SetStyle(1);
    // Setting the style repaints the look at once, without waiting for a mouse move.
    EXPECT_TRUE(highlighted());
    link->MouseMove(0, 5, 5);
    link->MouseMove(0, 5, 6);
    link->MouseMove(0, 500, 5);
    EXPECT_TRUE(highlighted());
    link->SetStyle(0);
    EXPECT_FALSE(highlighted());

    // an inactive link never captures and keeps its normal look
    link->LinkActive = false;
    link->MouseMove(0, 5, 5);
    EXPECT_FALSE(link->MouseCapture());
    EXPECT_FALSE(highlighted());
}

TEST_F(LinkTest, ClickAndEnterFireOnClickAndRestoreTheLook) {
    int clicks = 0;
    link->OnClick = [&](TObject*) { ++clicks; };
    // Captures and highlights first, so that the click has something to undo.
    link->MouseMove(0, 5, 5);
    link->Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(link->MouseCapture());
    EXPECT_FALSE(highlighted());
    char enter = 13, other = 'x';
    link->KeyPress(enter);
    link->KeyPress(other);
    // One from Click and one from Enter (13); the other key must not count.
    EXPECT_EQ(clicks, 2);
    // a background colour of the highlighted look, and back to the parent's colour
    link->LinkBkgndColor = clYellow;
    link->DrawStyle(1);
    EXPECT_EQ(link->Color(), clYellow);
    link->DrawStyle(0);
    EXPECT_TRUE(link->ParentColor());
}

TEST(PaintPanel, TilesTransparencyAndBevels) {
    InitKit();
    // a 10 x 10 picture on a 25 x 15 panel: 3 across, 2 down, the last ones cut at the edge
    const auto tiles = TPaintPanel::TilePositions(25, 15, 10, 10);
    std::vector<std::pair<int, int>> at;
    for (const TPoint& p : tiles) at.emplace_back(p.X, p.Y);
    // The order is row by row. A tile is placed while its top left corner is inside the panel, so
    // x = 20 still counts for a width of 25 and y = 10 for a height of 15.
    EXPECT_EQ(at, (std::vector<std::pair<int, int>>{{0, 0}, {10, 0}, {20, 0}, {0, 10}, {10, 10}, {20, 10}}));

    TForm form(nullptr);
    form.SetClientWidth(100);
    form.SetClientHeight(60);
    auto* panel = new TPaintPanel(&form);
    panel->SetParent(&form);
    // Without a bevel the picture reaches the panel's edges, which the pixel checks at the last
    // column and row depend on.
    panel->SetBevelOuter(bvNone);
    panel->SetBounds(0, 0, 25, 15);
    EXPECT_TRUE(panel->Transparent());
    TPicture pic;
    pic.Bitmap.Image() = QImage(10, 10, QImage::Format_ARGB32);
    pic.Bitmap.Image().fill(QColor(200, 0, 0));
    // One odd pixel marks the position inside each tile. The tile at (20, 10) puts it at (24, 14),
    // the very last pixel of the 25 x 15 panel, so a tile that is skipped or shifted shows up.
    pic.Bitmap.Image().setPixelColor(4, 4, QColor(0, 0, 200));
    panel->SetImage(&pic);
    panel->SetTiled(true);
    EXPECT_FALSE(panel->Transparent()) << "tiling makes the panel opaque";
    int paints = 0;
    panel->OnPaint = [&](TObject*) { ++paints; };
    form.Show();
    const QImage img = panel->Widget()->grab().toImage();
    EXPECT_GT(paints, 0);
    EXPECT_EQ(img.pixelColor(24, 14), QColor(0, 0, 200)) << "the third tile of the second row, cut at the edge";
    EXPECT_EQ(img.pixelColor(14, 4), QColor(0, 0, 200));
    EXPECT_EQ(img.pixelColor(3, 3), QColor(200, 0, 0));

    // without a picture and with the parent's background: no fill, only the bevel
    auto* plain = new TPaintPanel(&form);
    plain->SetParent(&form);
    plain->SetBounds(40, 0, 30, 30);
    // Not transparent and red, yet the parent's background has priority over both, so red must not
    // appear.
    plain->SetTransparent(false);
    plain->ParentBackground = true;
    plain->SetColor(clRed);
    plain->SetBevelOuter(bvLowered);
    const QImage p2 = plain->Widget()->grab().toImage();
    EXPECT_EQ(p2.pixelColor(0, 0), vcl::ToQColor(clBtnShadow)) << "lowered: shadow at the top left";
    EXPECT_EQ(p2.pixelColor(29, 29), QColor(Qt::white));
    const QImage whole = form.Widget()->grab().toImage();
    // The point (55, 15) on the form is the middle of the panel, which starts at (40, 0) and is 30
    // by 30, well away from the bevel.
    EXPECT_NE(whole.pixelColor(55, 15), QColor(Qt::red)) << "the panel's colour is not filled in";
}

TEST(TransControls, RadioGroupsFocusAndMouse) {
    InitKit();
    TForm form(nullptr);
    form.SetClientWidth(300);
    form.SetClientHeight(120);
    auto* box = new TTransPanel(&form);
    box->SetParent(&form);
    box->SetBounds(0, 60, 300, 60);
    EXPECT_EQ(box->Width(), 300);
    // Only the top is set, so the width and height checked below are the control's own defaults.
    auto radio = [&](TWinControl* parent, int top, uint8_t group) {
        auto* r = new TTransRadioButton(&form);
        r->SetParent(parent);
        r->SetTop(top);
        r->GroupIndex = group;
        return r;
    };
    TTransRadioButton* a = radio(&form, 0, 0);
    TTransRadioButton* b = radio(&form, 20, 0);
    TTransRadioButton* c = radio(&form, 40, 1);
    TTransRadioButton* d = radio(box, 0, 0);
    EXPECT_EQ(a->Width(), 150);
    EXPECT_EQ(a->Height(), 17);
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    // These three can be checked together: a and d share group 0 but have different parents, and c
    // is in group 1. Checking b afterwards may therefore clear only a.
    for (auto* r : {a, c, d}) r->SetChecked(true);
    b->SetChecked(true);
    // Setting the check from code fires OnClick just as a user's click does.
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(a->Checked()) << "same parent and group";
    EXPECT_TRUE(c->Checked()) << "another group";
    EXPECT_TRUE(d->Checked()) << "another parent";
    // The tab stop follows the check, so that Tab enters a group at its checked button.
    EXPECT_TRUE(b->TabStop);
    EXPECT_FALSE(a->TabStop);

    // a press inside and a release outside: Down cleared, the check unchanged
    a->MouseDown(mbLeft, 0, 5, 5);
    EXPECT_TRUE(a->Down());
    // The button is 150 wide, so x = 400 is a release outside.
    a->MouseUp(mbLeft, 0, 400, 5);
    EXPECT_FALSE(a->Down());
    EXPECT_FALSE(a->Checked());
    a->MouseDown(mbLeft, 0, 5, 5);
    a->MouseUp(mbLeft, 0, 5, 5);
    EXPECT_TRUE(a->Checked());
    EXPECT_FALSE(b->Checked());

    // the accelerator and the command notifications
    c->SetCaption("&Kettes");
    // Unchecked first, so that the accelerator has a change to make. The letter matches in either
    // case: the caption has K and the key is k.
    c->SetChecked(false);
    form.Show();
    EXPECT_TRUE(c->DialogChar('k'));
    EXPECT_TRUE(c->Checked());
    EXPECT_FALSE(c->DialogChar('x'));
    int doubles = 0;
    d->OnDblClick = [&](TObject*) { ++doubles; };
    d->SetChecked(false);
    // Together the two notifications leave the button checked and fire OnDblClick once.
    d->Command(0);
    d->Command(5);
    EXPECT_TRUE(d->Checked());
    EXPECT_EQ(doubles, 1);

    // the focus checks and unchecks
    form.Widget()->activateWindow();
    QApplication::setActiveWindow(form.Widget());
    b->SetFocus();
    QApplication::processEvents();
    // A display may refuse to give keyboard focus. The skip leaves the test here, after all the
    // checks that do not need focus have run.
    if (!b->Focused()) GTEST_SKIP() << "no keyboard focus on this display";
    EXPECT_TRUE(b->Checked());
    // At this point b is checked. Giving the focus to a moves the check over within their group,
    // without a click.
    a->SetFocus();
    QApplication::processEvents();
    EXPECT_TRUE(a->Checked());
    EXPECT_FALSE(b->Checked());
}

TEST(TransControls, ThePanelShowsThePictureBeneath) {
    InitKit();
    TForm form(nullptr);
    form.SetClientWidth(120);
    form.SetClientHeight(80);
    auto* back = new TPaintPanel(&form);
    back->SetParent(&form);
    back->SetBevelOuter(bvNone);
    back->SetBounds(0, 0, 120, 80);
    TPicture pic;
    pic.Bitmap.Image() = QImage(8, 8, QImage::Format_ARGB32);
    pic.Bitmap.Image().fill(QColor(0, 128, 0));
    back->SetImage(&pic);
    back->SetTiled(true);
    auto* glass = new TTransPanel(&form);
    glass->SetParent(back);
    glass->SetBounds(10, 10, 60, 40);
    // The border is drawn at the panel's edge; the points probed below lie inside it.
    glass->SetBorder(true);
    EXPECT_TRUE(glass->Border());
    auto* r = new TTransRadioButton(&form);
    r->SetParent(glass);
    r->SetBounds(2, 2, 56, 17);
    r->SetCaption("Igen");
    form.Show();
    const QImage img = back->Widget()->grab().toImage();
    // The panel covers x 10 to 69 and y 10 to 49 of the picture, and the radio button inside it x
    // 12 to 67 and y 12 to 28. So (65, 45) is bare panel, while (55, 20) is in the radio button,
    // to the right of its short caption.
    EXPECT_EQ(img.pixelColor(65, 45), QColor(0, 128, 0)) << "the picture shows through the panel";
    EXPECT_EQ(img.pixelColor(55, 20), QColor(0, 128, 0)) << "and through the radio button's background";
}

// Has no expectations of its own: it writes a picture for a person to look at.
TEST(TransControls, ScreenshotOfAMenuPageOverAPicture) {
    InitKit();
    TForm form(nullptr);
    form.SetClientWidth(360);
    form.SetClientHeight(170);
    auto* back = new TPaintPanel(&form);
    back->SetParent(&form);
    back->SetBevelOuter(bvNone);
    back->SetBounds(0, 0, 360, 170);
    TPicture pic;
    pic.Bitmap.Image() = QImage(16, 16, QImage::Format_ARGB32);
    // The colour darkens by 15 steps down the tile and jumps back at the next one, which makes the
    // seams between the 16-pixel tiles visible.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) pic.Bitmap.Image().setPixelColor(x, y, QColor(226 - y, 236 - y, 248 - y));
    back->SetImage(&pic);
    back->SetTiled(true);
    const char* links[] = {"Partnerek", "Számlák", "Készlet"};
    for (int i = 0; i < 3; ++i) {
        auto* l = new TLabelLink(&form);
        l->SetParent(back);
        l->SetBounds(16, 16 + i * 22, 120, 16);
        l->SetCaption(Cp(links[i]));
        l->Font().SetStyle(0);
        l->Loaded();
        // The middle link is fixed in its highlighted look, so both looks appear in one picture.
        if (i == 1) l->SetStyle(1);
    }
    auto* glass = new TTransPanel(&form);
    glass->SetParent(back);
    glass->SetBounds(160, 12, 190, 100);
    const char* options[] = {"Nyomtatás most", "Nyomtatás később", "Előnézet"};
    for (int i = 0; i < 3; ++i) {
        auto* r = new TTransRadioButton(&form);
        r->SetParent(glass);
        r->SetBounds(4, 4 + i * 24, 180, 17);
        r->SetCaption(Cp(options[i]));
        if (i == 0) r->SetChecked(true);
    }
    form.Show();
    SaveShot(form.Widget(), "vclkit_links_radios");
}

TEST(DetailSQLDataSet, LinkPairs) {
    auto fields = [](TClientDataSet& ds, std::initializer_list<const char*> names) {
        for (const char* n : names) ds.FieldDefs()->Add(n, ftInteger);
        ds.CreateDataSet();
    };
    TClientDataSet master(nullptr);
    fields(master, {"fejazon", "raktar", "ev"});
    TDataSource src(nullptr);
    src.SetDataSet(&master);
    TDetailSQLDataSet detail(nullptr);
    fields(detail, {"azon", "raktarkod", "ev"});
    // Returns the field names of one side. Both lists come from the same call and must be equally
    // long, because a pair is formed by equal positions.
    auto names = [&](bool masterSide) {
        std::vector<TField*> m, d;
        detail.GetDetailLinkFields(m, d);
        EXPECT_EQ(m.size(), d.size());
        std::vector<std::string> out;
        for (size_t i = 0; i < m.size(); ++i) out.push_back((masterSide ? m[i] : d[i])->FieldName.c_str());
        return out;
    };
    using V = std::vector<std::string>;
    // without links: the parameters' names on both sides
    detail.Params.Add("ev");
    detail.SetDataSource(&src);
    // Only ev is a parameter, and both datasets have a field of that name, so it pairs with
    // itself.
    EXPECT_EQ(names(true), V{"ev"});
    // the links: missing fields add no pair, empty lines are skipped, a repeated detail name
    // takes the master field of its first line
    detail.addLink("azon=fejazon");
    detail.addLink("");
    detail.addLink("nincs=raktar");
    detail.addLink("raktarkod=raktar");
    detail.addLink("azon=ev");
    // Five lines leave three pairs: the empty one is skipped, and nincs is not a field of the
    // detail. The second azon line still counts as a pair, but its master is looked up by name and
    // so comes out as fejazon instead of ev.
    EXPECT_EQ(names(false), (V{"azon", "raktarkod", "azon"}));
    EXPECT_EQ(names(true), (V{"fejazon", "raktar", "fejazon"}));
    // only empty lines: two empty lists, not the parameters' pairs
    TStringList blank;
    blank.Add("");
    blank.Add("");
    detail.SetLinks(&blank);
    EXPECT_EQ(names(true), V{});
    // no master: empty
    detail.SetLinks(nullptr);
    detail.addLink("azon=fejazon");
    detail.SetDataSource(nullptr);
    EXPECT_EQ(names(true), V{});
}

}  // namespace
