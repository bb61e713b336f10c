// The users-and-rights service's access to the system database, through the system data
// service.
#pragma once
#include <memory>

#include "tervix/framework/core/dkmsys.h"

// Makes the service over DBWBiltosys on the session; the program's maker of SystemDbService.
std::unique_ptr<SystemDbService> MakeBiltosysSystemDbService(DKYSession& session);
// Sets that maker for the users-and-rights module and registers "dkmsys".
void UseBiltosysRightsModule();
