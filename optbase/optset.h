// The company-parameter store of optbase: text and numeric parameters by number, the table of
// the sixteen business modules and the paths of a company's module databases.
#pragma once

// The address of text parameter `number` (null when undefined); with a buffer, the value is
// copied there first ("" when undefined). The buffer must hold the capacity plus one.
char* GetOPTSETString(int number, char* buffer);
// Copies the text into the parameter and returns its address; null, nothing copied, when the
// number is undefined or the text does not fit the parameter's capacity.
char* SetOPTSETString(int number, const char* text);
// The value of numeric parameter `number`, 0 when undefined.
long GetOPTSETLong(int number);
// Stores the value and returns the previous one; 19 and nothing stored when undefined.
long SetOPTSETLong(int number, long value);
// The capacity of text parameter `number` in characters (-1 when undefined).
int OPTSETStringCapacity(int number);

// The size of a buffer that holds every database path.
inline constexpr int kDbPathSize = 340;

// "%03ld\%02ld\%03ld\%s" of the company (parameter 17), module, sub-number and the module's
// short name. A module outside 1 to 16 gives an empty text.
char* GetDbSubPath(long module, long sub, char* buffer);
// The database root (parameter 7) followed by the sub-path; empty for a module outside 1 to 16.
char* GetDbPath(long module, long sub, char* buffer);
// Text parameter 8 becomes the root followed by "biltosys\biltosys" (empty when that does not
// fit its capacity); values 521 to 536 are -1.
void InitOPTSET();
// The library's instance (its window class and picture belong to it).
void* GetOPTSETInstance();

// Puts every parameter back to its value when the library is loaded (tests).
void ResetOPTSET();
