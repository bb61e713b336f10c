// The program's help documents: the HTML pages of its documentation folder, opened by topic.
#pragma once
#include "platform/sys/ansistring.h"

// The page of a topic in the documentation folder: "<topic>.html", or "index.html" without a
// topic. Empty unless the topic is a plain name (no folder separators, no "..", no drive or
// scheme, no control characters, not starting with "." or "-") and the page is a regular file
// that lies inside the folder once links are followed.
AnsiString HelpDocumentPath(const AnsiString& docFolder, const char* topic);

// Opens the page of the topic with the desktop's viewer; false when there is no such page.
bool OpenHelpDocument(const AnsiString& docFolder, const char* topic);

class TComponent;
// The help as the user asks for it ("Segít", a window's help): the topic's page, else the
// program's main help page ("index.html"); when neither can be shown, a warning box over
// `owner` says why and where the pages were looked for. False then.
bool ShowHelp(TComponent* owner, const AnsiString& docFolder, const char* topic);

// The documentation folder of the installation, set at start (the login's help uses it).
void SetHelpFolder(const AnsiString& folder);
const AnsiString& HelpFolder();
