// Private to platform/vcl: conversions between the class library's values and Qt's.
// CP1250 AnsiString <-> QString, TColor <-> QColor, TFont -> QFont, and the map from a widget to
// the control that owns it.
#pragma once
#include <QColor>
#include <QEvent>
#include <QFont>
#include <QString>
#include <QWidget>

#include "platform/sys/ansistring.h"
#include "platform/vcl/graphics.h"

class TControl;
struct TMessage;

namespace vcl {

QString ToQ(const AnsiString& s);
QString ToQ(const char* s);
AnsiString FromQ(const QString& s);
QColor ToQColor(TColor c);
TColor FromQColor(const QColor& c);
QFont ToQFont(const TFont& f);
// Sets the widget's background colour (clNone / clDefault leave the style's colour).
void ApplyColor(QWidget* w, TColor c);
void ApplyTextColor(QWidget* w, TColor c);

// The control whose widget (or one of its inner widgets) this is; null for foreign widgets.
TControl* ControlOf(const QObject* w);
void BindWidget(QWidget* w, TControl* c);
// Stops a watched widget's events from reaching its control.
void UnhookWidget(QWidget* w);

// The Qt event that carries a window message to a control's widget.
class MessageEvent : public QEvent {
public:
    static QEvent::Type TypeId();
    MessageEvent(unsigned msg, uintptr_t w, intptr_t l);
    unsigned msg;
    uintptr_t wParam;
    intptr_t lParam;
};
// Deferred free of a form (Release).
class ReleaseEvent : public QEvent {
public:
    static QEvent::Type TypeId();
    ReleaseEvent();
};

}  // namespace vcl
