// The message-box functions of the package. Texts are CP1250; each may be null. Without a title,
// a text with a line break gives its first line as the title and the rest as the body, and a text
// without a line break (nor the two characters "\n") is both title and body. In the body a line
// break and the two characters "\n" are line ends. Details show under a "Részletek..." button.
// Every box returns the MsgResult value of the button pressed (2 when the window was closed).
#pragma once
#include "platform/vcl/component.h"
#include "vclkit/Messageboxform.h"

int showMessagebox(TComponent* owner, const char* caption, const char* title, const char* text, int kind,
                   int buttons, int defaultAnswer, const char* details, int ticks);

int Msgbox(TComponent* owner, const char* title, const char* text, const char* details = nullptr);
int Warningbox(TComponent* owner, const char* title, const char* text, const char* details = nullptr);
int Errorbox(TComponent* owner, const char* title, const char* text, const char* details = nullptr);
int Successbox(TComponent* owner, const char* title, const char* text, const char* details = nullptr);
int Exceptionbox(TComponent* owner, const char* title, const char* text, const char* details = nullptr);
int Questionbox(TComponent* owner, const char* title, const char* text, int buttons, int defaultAnswer,
                const char* details = nullptr);
int YesNobox(TComponent* owner, const char* title, const char* text, const char* details, int defaultAnswer);
int OkCancelbox(TComponent* owner, const char* title, const char* text, const char* details = nullptr);
// As Msgbox; with ticks above 1 the box closes by itself after that many milliseconds.
int MsgboxTimed(TComponent* owner, const char* title, int ticks, const char* text, const char* details = nullptr);
