// TXyPrinter: the Windows printer of a print job. It holds the printer set-up (driver, device,
// orientation, page range) of TPrinter; printing pages on it is added with the graphic output.
#pragma once
#include "platform/owl/printer.h"

class TXyPrinter : public TPrinter {
public:
    TXyPrinter() = default;
    ~TXyPrinter() override = default;
};
