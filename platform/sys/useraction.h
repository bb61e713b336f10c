// The user's actions: the class library counts one up when a user input event begins (a key
// pressed, a mouse button pressed); the record engine's server store ends its read-ahead there,
// so that what an action reads is what was committed before it began.
#pragma once

namespace sys {

// How many user actions have begun in the process.
unsigned long long UserActions();
// A user action begins (called by the class library's event dispatch).
void BeginUserAction();

}  // namespace sys
