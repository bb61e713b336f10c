// The database an operation object locks and writes in its own transactions, taken from the
// data service that serves it: the partner database of a DBWPartner, the parameter database of
// a DBWParam; null for no service or when that database is not open.
#pragma once
#include "tervix/services/DBWParam.h"
#include "tervix/services/DBWPartner.h"

inline RDMDb* GetServiceDb(const DBWPartner* service) { return service ? service->GetPartnerDb() : nullptr; }
inline RDMDb* GetServiceDb(const DBWParam* service) { return service ? service->GetParamDb() : nullptr; }
