// The master-data module's built-in texts ("torzsmsg_" keys); entry i of the table is the caption
// of front function i for i below 32.
#pragma once

struct ModuleTextPair;
const char* TorzsMsg(const char* key);
const ModuleTextPair* TorzsMsgTable();
