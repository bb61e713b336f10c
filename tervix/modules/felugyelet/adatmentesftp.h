// The maker's upload server of the backup window: its address and account are settings of the
// installation's parameter file, never texts of the program.
#pragma once
#include <string>

class EasyParam;

struct MakerFtpAccount {
    std::string host;       // host[:port]; empty when the installation names no server
    std::string user;
    std::string password;
};

// "ftphost", "ftphostusr" and "ftphostpwd" of the installation's parameters, each empty when
// missing: the account is the installation's (a prepared data folder's parameter file names it),
// never the program's.
MakerFtpAccount ReadMakerFtpAccount(const EasyParam& installation);
