// Private to platform/owl: CP1250 texts to and from Qt, the pictures of the shipped skin, and
// the application object that widgets and fonts need.
#pragma once
#include <QImage>
#include <QString>

namespace owl {

QString ToQ(const char* cp1250);
// Characters CP1250 lacks become '?'.
std::string FromQ(const QString& s);
// Makes sure a QApplication exists (tests and the library's own windows may come first).
void EnsureApplication();
// A picture of data/skin/print by its file name ("btn_ok.png"); a null image when missing.
QImage SkinImage(const char* name);

}  // namespace owl
