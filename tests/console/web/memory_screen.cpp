// The screen the game shows on the memory platform after a script of key strokes, for the browser
// tests to compare the page with: ks3_memory_screen SEED KEY... runs the whole program in the
// working directory with the generator seeded with SEED and prints, once the game waits for a key
// the script does not have, the screen as JSON: {"rows": 50 strings of 80 characters, "attrs":
// 50 rows of 80 attribute bytes}, as window.ks3Screen() gives it in the page.
//
// The keys are named as the browser tests press them (puppeteer's names): ArrowUp, ArrowDown,
// ArrowLeft, ArrowRight, Enter, Escape, Tab, Space, Backspace, F1 to F6, or one character. Each
// is typed a second after the one before, from a minute on, so that every screen has shown
// itself and waits when its key comes, as in the page.
#include "console/console.h"
#include "console/memory_platform.h"
#include "console/platform.h"
#include "shell/program.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr uint64_t FIRST_KEY_MS = 60'000;
constexpr uint64_t BETWEEN_KEYS_MS = 1'000;

// The platform key of a key name; -1 for a name that is none.
int KeyOfName(std::string_view name) {
    struct Named {
        std::string_view name;
        int key;
    };
    constexpr Named NAMED[] = {
        {"ArrowUp", PLATFORM_EXTENDED + SCAN_UP},
        {"ArrowDown", PLATFORM_EXTENDED + SCAN_DOWN},
        {"ArrowLeft", PLATFORM_EXTENDED + SCAN_LEFT},
        {"ArrowRight", PLATFORM_EXTENDED + SCAN_RIGHT},
        {"Enter", KEY_ENTER},
        {"Escape", KEY_ESC},
        {"Tab", KEY_TAB},
        {"Space", KEY_SPACE},
        {"Backspace", KEY_BACKSPACE},
        {"F1", PLATFORM_EXTENDED + SCAN_F1},
        {"F2", PLATFORM_EXTENDED + SCAN_F2},
        {"F3", PLATFORM_EXTENDED + SCAN_F3},
        {"F4", PLATFORM_EXTENDED + SCAN_F4},
        {"F5", PLATFORM_EXTENDED + SCAN_F5},
        {"F6", PLATFORM_EXTENDED + SCAN_F6},
    };
    for (const Named& named : NAMED)
        if (named.name == name) return named.key;
    if (name.size() == 1 && name[0] > ' ' && name[0] < 127) return static_cast<uint8_t>(name[0]);
    return -1;
}

void AppendJsonString(std::string& out, const std::string& utf8) {
    out += '"';
    for (char c : utf8) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

std::string ScreenJson() {
    std::string out = "{\"rows\": [";
    for (int y = 1; y <= SCREEN_HEIGHT; ++y) {
        if (y > 1) out += ",\n";
        AppendJsonString(out, ScreenText(1, y, SCREEN_WIDTH));
    }
    out += "],\n\"attrs\": [";
    for (int y = 1; y <= SCREEN_HEIGHT; ++y) {
        out += y > 1 ? ",\n[" : "[";
        for (int x = 1; x <= SCREEN_WIDTH; ++x) {
            if (x > 1) out += ',';
            out += std::to_string(ScreenAttr(x, y));
        }
        out += ']';
    }
    out += "]}\n";
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: ks3_memory_screen SEED [KEY...]\n", stderr);
        return 2;
    }
    ResetMemoryPlatform(static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)));
    uint64_t at = FIRST_KEY_MS;
    for (int i = 2; i < argc; ++i, at += BETWEEN_KEYS_MS) {
        const int key = KeyOfName(argv[i]);
        if (key < 0) {
            std::fprintf(stderr, "ks3_memory_screen: no such key: %s\n", argv[i]);
            return 2;
        }
        PushKeyAt(at, key);
    }
    try {
        RunProgram();
        std::fputs("ks3_memory_screen: the program ended before the keys did\n", stderr);
        return 1;
    } catch (const KeyScriptDry&) {
        std::fputs(ScreenJson().c_str(), stdout);
    }
    return 0;
}
