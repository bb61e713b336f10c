/*
 * Shows and removes a wait cursor and, when parameter 24 is not zero, a small popup with a drawn
 * picture. Open and close share one PopupState, which records whether the cursor was set here and
 * which popup is up. Calls are not counted: after several opens a single close takes everything
 * away. The popup deletes itself when closed, so the state holds it through a QPointer that
 * becomes null with it.
 */
#include "optbase/waitnet.h"

#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include "optbase/optset.h"
#include "platform/owl/qtbridge.h"

namespace {

constexpr int kFrame = 3;  // the dialog frame on each side

class WaitNetWidget : public QWidget {
public:
    explicit WaitNetWidget(const QImage& picture)
        : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint), picture_(picture) {
        setWindowTitle(QString());
        setAttribute(Qt::WA_DeleteOnClose);
        // For the 241 by 97 picture this gives a window of 247 by 103.
        setFixedSize(picture.width() + 2 * kFrame, picture.height() + 2 * kFrame);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        // Leaves a one-pixel black edge, then two pixels of grey before the picture starts at
        // kFrame.
        p.fillRect(rect().adjusted(1, 1, -1, -1), QColor(192, 192, 192));
        p.drawImage(kFrame, kFrame, picture_);
    }
    // A click takes the popup away.
    void mousePressEvent(QMouseEvent* e) override {
        // Removes only the popup; the wait cursor stays until CloseWaitNetMsg.
        if (e->button() == Qt::LeftButton) close();
    }

private:
    QImage picture_;
};

struct PopupState {
    // Qt stacks override cursors, so this flag keeps one set matched by exactly one restore.
    bool cursorSet = false;
    QPointer<WaitNetWidget> window;
};

PopupState& state() {
    static PopupState s;
    return s;
}

// A workstation and a server joined by a zigzag line under the blue caption.
QImage drawPicture() {
    QImage img(241, 97, QImage::Format_RGB32);
    img.fill(QColor(192, 192, 192));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    QFont f("Liberation Sans");
    f.setPixelSize(15);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0, 0, 160));
    p.drawText(QRect(0, 4, 241, 20), Qt::AlignHCenter | Qt::AlignVCenter,
               QString::fromUtf8("Hálózati kommunikáció..."));
    // The workstation: a screen on a desk unit and a keyboard.
    p.setPen(Qt::black);
    p.setBrush(QColor(128, 128, 128));
    p.drawRect(22, 36, 44, 32);
    p.setBrush(QColor(0, 128, 128));
    p.drawRect(27, 40, 34, 23);
    p.setBrush(QColor(255, 255, 255));
    p.drawRect(16, 72, 56, 9);
    p.drawRect(24, 84, 40, 5);
    // The server: a tall case with drive slots and a light.
    p.setBrush(QColor(128, 128, 128));
    p.drawRect(180, 32, 36, 58);
    p.setBrush(QColor(255, 255, 255));
    for (int y : {40, 50, 60}) p.drawRect(186, y, 24, 5);
    p.setBrush(QColor(0, 255, 0));
    p.drawRect(188, 78, 5, 5);
    // The zigzag line between them.
    QPen pen(QColor(255, 0, 0));
    pen.setWidth(2);
    p.setPen(pen);
    QPainterPath path(QPointF(76, 60));
    int x = 76;
    bool up = true;
    // Ten steps take x from 76 to 176, alternating between heights 50 and 66. The closing lineTo
    // then brings the end back to 60, four pixels short of the server case at 180.
    while (x < 170) {
        x += 10;
        path.lineTo(x, up ? 50 : 66);
        up = !up;
    }
    path.lineTo(176, 60);
    // Without this the path would be filled with the green left over from the server's light.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    return img;
}

}  // namespace

QImage WaitNetPicture() {
    static const QImage picture = drawPicture();
    return picture;
}

QWidget* WaitNetWindow() { return state().window.data(); }

int OpenWaitNetMsg() {
    PopupState& s = state();
    // With no application object the cast gives null and the cursor is left for the second attempt
    // below.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && !s.cursorSet) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        s.cursorSet = true;
    }
    if (GetOPTSETLong(24) == 0) return 1;
    owl::EnsureApplication();
    if (!QCoreApplication::instance()) return 0;
    // Reached with the flag still unset when the application has only just been created.
    if (!s.cursorSet) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        s.cursorSet = true;
    }
    if (s.window) return 1;  // one popup at a time
    QImage picture = WaitNetPicture();
    if (picture.isNull()) return 0;
    auto* w = new WaitNetWidget(picture);
    // Centred on the whole screen: half the screen minus half the window, integer halves.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect g = screen->geometry();
        // On a 1920 by 1080 screen at the origin: 960 - 123 = 837 and 540 - 51 = 489.
        w->move(g.x() + g.width() / 2 - w->width() / 2, g.y() + g.height() / 2 - w->height() / 2);
    }
    w->show();
    w->update();
    s.window = w;
    return 1;
}

int CloseWaitNetMsg() {
    PopupState& s = state();
    // The cursor is restored before parameter 24 is looked at, since it is set with or without the
    // popup.
    if (s.cursorSet) {
        QGuiApplication::restoreOverrideCursor();
        s.cursorSet = false;
    }
    if (GetOPTSETLong(24) == 0) return 1;
    if (!s.window) return 0;
    WaitNetWidget* w = s.window.data();
    // Forgotten before closing, so a following open builds a new popup even if Qt puts off the
    // deletion.
    s.window = nullptr;
    w->close();  // deletes itself
    return 1;
}
