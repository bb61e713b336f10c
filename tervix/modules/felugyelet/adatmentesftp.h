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

// "ftphost" (no default), "ftphostusr" and "ftphostpwd" (both "rovenb" when missing) of the
// installation's parameters.
MakerFtpAccount ReadMakerFtpAccount(const EasyParam& installation);
