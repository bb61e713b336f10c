/*
 * Reads the upload account from an installation's parameters; a lookup that returns null becomes
 * an empty string, since std::string cannot be built from null.
 */
#include "tervix/modules/felugyelet/adatmentesftp.h"

#include "tervix/framework/services/easyparam.h"
#include "tervix/framework/services/paramlookup.h"

MakerFtpAccount ReadMakerFtpAccount(const EasyParam& installation) {
    auto value = [&](const char* key) {
        const char* v = GetValueIC(installation, key);
        return std::string(v ? v : "");
    };
    MakerFtpAccount a;
    a.host = value("ftphost");
    a.user = value("ftphostusr");
    a.password = value("ftphostpwd");
    return a;
}
