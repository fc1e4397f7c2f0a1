// The options files of the setup and options-file tests.
#pragma once

#include <string>

// The options file the game writes when it starts from no file and the player changes nothing.
inline const std::string DEFAULT_OPTIONS_FILE = "0\r\n2\r\n0\r\n1\r\n2\r\n5\r\n10\r\n300\r\n"
                                                "0\r\n1\r\n1\r\n1\r\n"
                                                "UP\r\nDO\r\nLE\r\nRI\r\nRETURN\r\n+\r\n-\r\n"
                                                "E\r\nX\r\nS\r\nF\r\nTAB\r\nQ\r\nA\r\n"
                                                "1\r\nLevel 1 \r\n"
                                                "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
                                                "\r\n";

// An options file of 40 lines whose line n (1-based) is lines[n - 1], CR LF ended.
inline std::string OptionsFile(std::initializer_list<std::string> first) {
    std::string out;
    int n = 0;
    for (const std::string& line : first) {
        out += line + "\r\n";
        ++n;
    }
    for (; n < 40; ++n) out += "\r\n";
    return out;
}
