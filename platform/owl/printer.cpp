#include "platform/owl/printer.h"

void TPrintDialog::TData::SetDevNames(const char* driver, const char* device, const char* output) {
    driver_ = driver ? driver : "";
    device_ = device ? device : "";
    output_ = output ? output : "";
}
