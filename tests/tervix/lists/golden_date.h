// A list prints the day it runs in its page header, which a golden file cannot hold: golden
// files carry "YYYY.MM.DD" there, and a list's text is compared with today's date (in the form
// the lists print it) replaced the same way, so the comparison holds on any day.
#pragma once
#include <ctime>
#include <string>

namespace listtest {

inline std::string WithoutRunDate(std::string text) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char today[16];
    std::strftime(today, sizeof today, "%Y.%m.%d", &local);
    const std::string day = today;
    for (size_t at = 0; (at = text.find(day, at)) != std::string::npos; at += day.size())
        text.replace(at, day.size(), "YYYY.MM.DD");
    return text;
}

}  // namespace listtest
