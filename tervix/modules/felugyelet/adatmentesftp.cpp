#include "tervix/modules/felugyelet/adatmentesftp.h"

#include "tervix/framework/services/easyparam.h"
#include "tervix/framework/services/paramlookup.h"

MakerFtpAccount ReadMakerFtpAccount(const EasyParam& installation) {
    auto value = [&](const char* key, const char* def) {
        const char* v = GetValueIC(installation, key);
        return std::string(v ? v : def);
    };
    MakerFtpAccount a;
    a.host = value("ftphost", "");
    a.user = value("ftphostusr", "rovenb");
    a.password = value("ftphostpwd", "rovenb");
    return a;
}
