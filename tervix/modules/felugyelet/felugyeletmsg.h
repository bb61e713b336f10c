// The supervision module's built-in texts by key ("felugyeletmsg_..."), the fallback of the
// module's text file.
#pragma once

// The text of the key (exact, case-sensitive), or null when the key is not in the table. CP1250.
const char* FelugyeletMsg(const char* key);
