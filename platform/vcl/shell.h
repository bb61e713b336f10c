// The desktop's opener: files, folders and links open with the application the desktop chooses.
// Nothing is run through a shell, and no command is built from the text.
#pragma once
#include <functional>

#include "platform/sys/ansistring.h"

namespace vcl {
// Opens a file or folder (CP1250 path, "\" or "/"); false when it does not exist or the desktop
// cannot open it.
bool ShellOpen(const AnsiString& path);
// Opens a link ("mailto:...", "https://..."); false when the desktop cannot open it.
bool OpenUrl(const AnsiString& url);
// Replaces the opener (tests record what would be opened); an empty function restores it.
void SetShellOpenHook(std::function<bool(const AnsiString& target, bool isUrl)> hook);
}  // namespace vcl
