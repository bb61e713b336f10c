// The network-wait popup: an hourglass cursor around slow network work and, when company
// parameter 24 switches it on, a small centred window with the "WaitNet" picture.
#pragma once

class QWidget;
class QImage;

// Hourglass cursor; with parameter 24 the popup too (one at a time). 0 when the popup could not
// be shown (no window system, no picture), else 1.
int OpenWaitNetMsg();
// Restores the cursor; with parameter 24 closes the popup: non-zero when it was closed, 0 when
// there was none.
int CloseWaitNetMsg();
// The popup while it is shown (tests), else null.
QWidget* WaitNetWindow();
// The popup's picture, 241 by 97 pixels.
QImage WaitNetPicture();
