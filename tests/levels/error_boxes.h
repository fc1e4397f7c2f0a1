// Collects the file-error boxes a test provokes: each key wait is answered with SPACE, and the
// "Error: NAME" line of the box on screen at that moment is kept.
#pragma once

#include "console/console.h"
#include "console/memory_platform.h"

#include <string>
#include <vector>

inline std::vector<std::string>& CollectErrorBoxes() {
    static std::vector<std::string> boxes;
    boxes.clear();
    MemoryPlatform.keyFeeder = [](int& key, bool blocking, uint64_t) {
        if (!blocking) return false;
        std::string line = ScreenText(29, 21, 24);
        line.erase(line.find_last_not_of(' ') + 1);
        boxes.push_back(line);
        key = ' ';
        return true;
    };
    return boxes;
}
