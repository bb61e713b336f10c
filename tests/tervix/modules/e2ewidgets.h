// What the end-to-end runs do with the real widgets as a user would: keys typed into edits, clicks,
// popup items, lookup rows and combo items chosen, screenshots of the windows, and the reading of
// printouts (the PDF printer's files, amounts as printed, a line with given words).
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/codepage.h"
#include <QTableView>

#include "platform/vcl/dbctrls.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/stdctrls.h"

namespace e2e {

inline std::string U(const AnsiString& text) { return sys::ToUtf8(std::string_view(text.str())); }

// The window's picture saved as build/<type>/screenshots/<file>.png.
inline void SaveShot(TWinControl* form, const std::string& file) {
    if (!form) return;
    const std::string dir = TERVIX_SCREENSHOT_DIR;
    std::filesystem::create_directories(dir);
    QApplication::processEvents();
    form->Widget()->grab().save(QString::fromStdString(dir + "/" + file + ".png"));
}

// Key presses of a text: a letter outside ASCII goes as the key event of its text.
inline void Keys(QWidget* target, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(target, c.toLatin1());
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
    }
}

// The user's click into a field of another window activates that window. Some window is always
// active on the road: a box, a dialog or a window that closes hands the activation back.
inline void ActivateWindowOf(TWinControl* control) {
    QWidget* top = control->Widget()->window();
    EXPECT_NE(QApplication::activeWindow(), nullptr) << "no window active before a click into " << U(control->Name);
    if (top && QApplication::activeWindow() != top) {
        top->activateWindow();
        QApplication::processEvents();
    }
}

// Types the text into the edit as a user would, over what it held.
inline void Type(TWinControl* edit, const char* text) {
    ActivateWindowOf(edit);
    QTest::mouseClick(edit->Widget(), Qt::LeftButton);  // the user clicks into the field
    edit->SetFocus();
    QApplication::processEvents();
    if (auto* line = qobject_cast<QLineEdit*>(edit->Widget())) line->selectAll();
    Keys(edit->Widget(), QString::fromUtf8(text));
    QApplication::processEvents();
}

inline void Key(TWinControl* control, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    ActivateWindowOf(control);
    control->SetFocus();
    QApplication::processEvents();
    QTest::keyClick(control->Widget(), static_cast<Qt::Key>(key), modifiers);
    QApplication::processEvents();
}

// The item `caption` of a popup menu chosen, as the user picks it from the menu.
inline void PopupItem(TPopupMenu* menu, const char* caption) {
    TMenuItem* items = menu->Items();
    TMenuItem* chosen = nullptr;
    for (int i = 0; i < items->Count(); ++i)
        if (U(items->Items(i)->Caption) == caption) chosen = items->Items(i);
    ASSERT_NE(chosen, nullptr) << caption;
    chosen->OnClick(chosen);
    QApplication::processEvents();
}

// A click into another edit: the one left takes what was typed.
inline void ClickInto(TWinControl* edit) {
    ActivateWindowOf(edit);
    QTest::mouseClick(edit->Widget(), Qt::LeftButton);
    edit->SetFocus();
    QApplication::processEvents();
}

// A click on a check box or any other control, in its middle.
inline void ClickOn(TWinControl* control) {
    ActivateWindowOf(control);
    QTest::mouseClick(control->Widget(), Qt::LeftButton);
    QApplication::processEvents();
}

// A click on the radio button `caption` of a radio group.
inline void ClickRadio(TWinControl* group, const char* caption) {
    for (QRadioButton* b : group->Widget()->findChildren<QRadioButton*>())
        if (b->text().remove('&') == QString::fromUtf8(caption)) {
            ActivateWindowOf(group);
            QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(4, b->height() / 2));
            QApplication::processEvents();
            return;
        }
    ADD_FAILURE() << "no radio button " << caption;
}

inline void Click(TButton* button) {
    QTest::mouseClick(button->Widget(), Qt::LeftButton);
    QApplication::processEvents();
}

// A click on the row `row` (from 0) of the grid, in its first column; a double click with `twice`.
inline void ClickRow(TDBGrid* grid, int row, bool twice = false) {
    QTableView* view = grid->View();
    ActivateWindowOf(grid);
    const QRect cell = view->visualRect(view->model()->index(row, 0));
    if (twice) QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    else QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QApplication::processEvents();
}

// A click on a check box's square, as the user ticks or unticks it.
inline void Tick(TWinControl* box) {
    ActivateWindowOf(box);
    QWidget* w = box->Widget();
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(6, w->height() / 2));
    QApplication::processEvents();
}

// The control of the form by its name (the editors make many of their edits by name).
template <class C = TWinControl>
C* Named(TComponent* form, const char* name) {
    auto* c = dynamic_cast<C*>(form->FindComponent(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Chooses the row of a lookup combo whose shown text starts with `text`, as a click in its list.
inline bool Choose(TDBLookupControl* combo, const AnsiString& text) {
    combo->RebuildList();
    for (int i = 0; i < combo->ListCount(); ++i)
        if (combo->ListText(i).SubString(1, text.Length()) == text) {
            combo->SelectListRow(i);
            QApplication::processEvents();
            return true;
        }
    ADD_FAILURE() << "no row " << U(text) << " in the list";
    return false;
}

// Picks the item `text` of a combo box as the user would: typed into an editable one, chosen from
// the list of another.
inline void Pick(TComboBox* combo, const char* text) {
    auto* box = qobject_cast<QComboBox*>(combo->Widget());
    ASSERT_NE(box, nullptr);
    combo->SetFocus();
    if (box->isEditable()) {
        box->lineEdit()->selectAll();
        Keys(box->lineEdit(), QString::fromUtf8(text));
    } else {
        const int at = box->findText(QString::fromUtf8(text));
        ASSERT_GE(at, 0) << text;
        box->setCurrentIndex(at);
        emit box->activated(at);
    }
    QApplication::processEvents();
}

// The PDF files of the data root's PDF printer folder.
inline std::vector<std::string> Pdfs(const std::string& root) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(root + "/pdf", ec))
        if (e.path().extension() == ".pdf") out.push_back(e.path().string());
    std::sort(out.begin(), out.end());
    return out;
}

// The one PDF of `after` that `before` did not have; empty when there is not exactly one.
inline std::string NewPdf(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    std::vector<std::string> added;
    for (const auto& f : after)
        if (std::find(before.begin(), before.end(), f) == before.end()) added.push_back(f);
    return added.size() == 1 ? added[0] : std::string();
}

// An amount as the printouts show it: thousands with dots, two decimals after a comma.
inline std::string Money(double v) {
    const long long cents = std::llround(v * 100);
    const bool negative = cents < 0;
    const long long a = negative ? -cents : cents;
    std::string whole = std::to_string(a / 100);
    for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(static_cast<size_t>(at), ".");
    char frac[4];
    std::snprintf(frac, sizeof frac, "%02lld", a % 100);
    return (negative ? "-" : "") + whole + "," + frac;
}

// One line of a printout with its words in this order, blanks between them of any width.
inline bool HasLine(const std::string& text, const std::vector<std::string>& words) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        size_t at = 0;
        bool all = true;
        for (const auto& w : words) {
            const size_t found = line.find(w, at);
            if (found == std::string::npos) {
                all = false;
                break;
            }
            at = found + w.size();
        }
        if (all) return true;
    }
    return false;
}

}  // namespace e2e
