// Hands the stock module's list connector the list engine's stock print window.
#pragma once

void RegisterAnyPrintWindowMaker();
