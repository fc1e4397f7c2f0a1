#include "world/keys.h"

#include "console/console.h"

#include <algorithm>

const std::array<std::string_view, BINDABLE_KEY_COUNT> BINDABLE_KEY_NAMES = {
    "TAB", "RETURN", "SPACE", "UP", "DO", "LE", "RI", "+", ",", "-", ".", "0", "1", "2", "3", "4",
    "5",   "6",      "7",     "8",  "9",  "A",  "B",  "C", "D", "E", "F", "G", "H", "I", "J", "K",
    "L",   "M",      "N",     "O",  "P",  "Q",  "R",  "S", "T", "U", "V", "W", "X", "Y", "Z"};

KeyName KeyNameOf(uint8_t key, bool extended) {
    if (extended) {
        switch (key) {
        case SCAN_UP: return "UP";
        case SCAN_DOWN: return "DO";
        case SCAN_LEFT: return "LE";
        case SCAN_RIGHT: return "RI";
        default: return "";
        }
    }
    if (key >= 'a' && key <= 'z') key = static_cast<uint8_t>(key - 'a' + 'A');
    switch (key) {
    case KEY_TAB: return "TAB";
    case KEY_ENTER: return "RETURN";
    case KEY_ESC: return "ESC";
    case KEY_SPACE: return "SPACE";
    case '+':
    case ',':
    case '-':
    case '.': return KeyName(1, static_cast<char>(key));
    default: break;
    }
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return KeyName(1, static_cast<char>(key));
    return "";
}

KeyName ReadKeyName() {
    uint8_t key = ReadKey();
    if (key == 0) return KeyNameOf(ReadKey(), true);
    return KeyNameOf(key);
}

bool IsBindableKeyName(std::string_view name) {
    return std::find(BINDABLE_KEY_NAMES.begin(), BINDABLE_KEY_NAMES.end(), name) !=
           BINDABLE_KEY_NAMES.end();
}
