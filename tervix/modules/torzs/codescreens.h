// The master-data code screens: banks, product characteristic types, product groups and quantity
// units, each a configuration of the code-screen base.
#pragma once
#include "tervix/modules/common/codescreen.h"

class TorzsGuiModule;

extern TCodeScreenForm* BankForm;
extern TCodeScreenForm* AnyagjellemzoForm;
extern TCodeScreenForm* CikkcsoportForm;
extern TCodeScreenForm* MennyegysegForm;

// The openers of the front functions 5, 19, 16 and 6.
bool OpenBankForm(TorzsGuiModule* module, void* request);
bool OpenAnyagjellemzoForm(TorzsGuiModule* module, void* request);
bool OpenCikkcsoportForm(TorzsGuiModule* module, void* request);
bool OpenMennyegysegForm(TorzsGuiModule* module, void* request);
// Closes the open code screens.
void CloseTorzsCodeScreens();
