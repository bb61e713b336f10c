// Texts of the record engine's statuses, as the core shows them in messages.
#pragma once

// Size of the program-wide text buffer that RDMErrorText fills.
constexpr int kRDMErrorTextSize = 200;
// A symbol buffer passed to RDMErrorText must hold this many bytes.
constexpr int kRDMErrorSymbolSize = 20;

// Looks the status up in the status table.
// - Found: its text goes to the program-wide buffer and, when textOut is given, to textOut
//   (whole when textSize is below 1, else at most textSize bytes with the terminator); its
//   symbol goes to symbolOut when given.
// - Not found and not 0: "dberr=%d" with the status, in the same places; symbolOut untouched.
// - Status 0: an empty text.
// Returns textOut when given, else the program-wide buffer (valid until the next call).
const char* RDMErrorText(int status, char* symbolOut = nullptr, char* textOut = nullptr,
                         int textSize = 0);
