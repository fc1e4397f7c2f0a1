// Today's date on the machine's clock, in its local time: the date of a real platform.
#pragma once

#include <ctime>

inline void LocalDate(int& day, int& month, int& year) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    day = local.tm_mday;
    month = local.tm_mon + 1;
    year = local.tm_year + 1900;
}
