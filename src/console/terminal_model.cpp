#include "console/terminal_model.h"

#include "console/platform.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace {
// Text palette colour 0-7 to the curses colour of the same hue.
constexpr std::array<int, 8> PALETTE_TO_TERMINAL = {
    TERM_BLACK, TERM_BLUE, TERM_GREEN, TERM_CYAN, TERM_RED, TERM_MAGENTA, TERM_YELLOW, TERM_WHITE,
};

// Eight-colour terminals usually offer 64 pairs, of which pair 0 cannot be set: one of the 64
// combinations of colour and background goes without a pair. It is bright magenta on magenta,
// which nothing draws, and magenta on magenta shows as a blank magenta cell anyway.
constexpr int EIGHT_DROPPED = 5 * 8 + 5;
constexpr int EIGHT_LAST = 7 * 8 + 7;

constexpr std::array<char, 256> ASCII_GLYPHS = [] {
    std::array<char, 256> table{};
    for (int i = 0; i < 256; ++i) table[i] = '?';
    for (int i = 32; i < 127; ++i) table[i] = static_cast<char>(i);
    const char* low = " @@Vo%&.#o#mfdd*><|!PS_|^v><L-^v";
    for (int i = 0; i < 32; ++i) table[i] = low[i];
    table[127] = '^';
    // 128-175: accented letters and a few signs.
    const char* latin = "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--//!<>";
    for (int i = 0; i < 48; ++i) table[128 + i] = latin[i];
    table[176] = ':';
    table[177] = '%';
    table[178] = '#';
    for (int i = 179; i <= 218; ++i) table[i] = '+';
    table[179] = '|';
    table[186] = '|';
    table[196] = '-';
    table[205] = '=';
    for (int i = 219; i <= 223; ++i) table[i] = '#';
    // 224-254: Greek letters and mathematical signs.
    const char* greek = "aBGpSsutFOOd8fen=+><()/~o..vn2#";
    for (int i = 0; i < 31; ++i) table[224 + i] = greek[i];
    table[255] = ' ';
    return table;
}();
} // namespace

ColourDepth ColourDepthOf(bool hasColours, int colours, int pairs) {
    if (!hasColours) return ColourDepth::Mono;
    if (colours >= 16 && pairs > ColourPairCount(ColourDepth::Sixteen)) return ColourDepth::Sixteen;
    if (colours >= 8 && pairs > ColourPairCount(ColourDepth::Eight)) return ColourDepth::Eight;
    return ColourDepth::Mono;
}

int TerminalColour(int textColour, ColourDepth depth) {
    int base = PALETTE_TO_TERMINAL[textColour & 7];
    return depth == ColourDepth::Sixteen && (textColour & 8) ? base + 8 : base;
}

CellLook CellLookOf(uint8_t attr, ColourDepth depth) {
    int fg = attr & 15;
    int bg = (attr >> 4) & 7;
    CellLook look;
    look.blink = (attr & 0x80) != 0;
    switch (depth) {
    case ColourDepth::Sixteen: look.pair = 1 + fg * 8 + bg; break;
    case ColourDepth::Eight: {
        look.bold = fg >= 8;
        int index = (fg & 7) * 8 + bg;
        if (index == EIGHT_DROPPED) {
            index = bg; // black on the same background
            look.blank = true;
            look.bold = false;
        }
        look.pair = index == EIGHT_LAST ? EIGHT_DROPPED + 1 : index + 1;
        break;
    }
    case ColourDepth::Mono:
        // What the colours mean, with what the terminal has: the bright colours are bold (dark
        // grey is dim rather than bright), cyan, the colour of chosen values and selections, is
        // underlined against the blue of the others, a coloured background is reversed, and
        // text in the colour of its background stays unseen.
        look.bold = fg > COLOUR_DARK_GREY;
        look.underline = fg == COLOUR_CYAN;
        look.reverse = bg != 0;
        look.blank = fg == bg;
        break;
    }
    return look;
}

int ColourPairCount(ColourDepth depth) {
    switch (depth) {
    case ColourDepth::Sixteen: return 16 * 8;
    case ColourDepth::Eight: return 8 * 8 - 1;
    case ColourDepth::Mono: return 0;
    }
    return 0;
}

void ColourPairColours(ColourDepth depth, int pair, int& foreground, int& background) {
    int fg = 0, bg = 0;
    if (depth == ColourDepth::Sixteen) {
        fg = (pair - 1) / 8;
        bg = (pair - 1) % 8;
    } else {
        int index = pair == EIGHT_DROPPED + 1 ? EIGHT_LAST : pair - 1;
        fg = index / 8;
        bg = index % 8;
    }
    foreground = TerminalColour(fg, depth);
    background = TerminalColour(bg, depth);
}

char Cp437Ascii(uint8_t glyph) {
    return ASCII_GLYPHS[glyph];
}

int Cp437FromUnicode(char32_t c) {
    if (c >= 0x20 && c < 0x7F) return static_cast<int>(c);
    for (int i = 1; i < 256; ++i)
        if (i != ' ' && CP437_UNICODE[i] == c) return i;
    return -1;
}

uint8_t ModifiersOfParameter(int parameter) {
    if (parameter < 2 || parameter > 8) return 0;
    return static_cast<uint8_t>(parameter - 1);
}

bool ParseModifiedArrowName(std::string_view name, int& scan, uint8_t& modifiers) {
    struct Base {
        std::string_view prefix;
        int scan;
    };
    constexpr std::array<Base, 4> BASES = {
        {{"kUP", SCAN_UP}, {"kDN", SCAN_DOWN}, {"kLFT", SCAN_LEFT}, {"kRIT", SCAN_RIGHT}}};
    for (const Base& base : BASES) {
        if (!name.starts_with(base.prefix)) continue;
        std::string_view rest = name.substr(base.prefix.size());
        if (rest.empty()) {
            modifiers = MOD_SHIFT;
        } else if (rest.size() == 1 && rest[0] >= '2' && rest[0] <= '8') {
            modifiers = ModifiersOfParameter(rest[0] - '0');
        } else {
            return false;
        }
        scan = base.scan;
        return true;
    }
    return false;
}

int KeyOfCharacter(char32_t c) {
    switch (c) {
    case U'\r':
    case U'\n': return KEY_ENTER;
    case 127:
    case 8: return KEY_BACKSPACE;
    // A lone zero byte (Ctrl+Space) would read as the first half of an extended key.
    case 0: return -1;
    default: break;
    }
    if (c < 0x7F) return static_cast<int>(c);
    return Cp437FromUnicode(c);
}

namespace {

QueuedKey Extended(int scan, uint8_t modifiers = 0) {
    return QueuedKey{PLATFORM_EXTENDED + scan, modifiers};
}

} // namespace

void ForEachKeySequence(void (*take)(const std::string& bytes, QueuedKey key)) {
    // Arrows in both cursor modes, and with xterm's modifier parameter.
    struct Arrow {
        char letter;
        int scan;
    };
    for (Arrow arrow : {Arrow{'A', SCAN_UP}, Arrow{'B', SCAN_DOWN}, Arrow{'C', SCAN_RIGHT},
                        Arrow{'D', SCAN_LEFT}}) {
        take(std::string("\033[") + arrow.letter, Extended(arrow.scan));
        take(std::string("\033O") + arrow.letter, Extended(arrow.scan));
        for (int parameter = 2; parameter <= 8; ++parameter)
            take("\033[1;" + std::to_string(parameter) + arrow.letter,
                        Extended(arrow.scan, ModifiersOfParameter(parameter)));
        // rxvt's shifted arrows.
        take(std::string("\033[") + static_cast<char>(arrow.letter - 'A' + 'a'),
                    Extended(arrow.scan, MOD_SHIFT));
    }
    // F1 to F6: VT100 and xterm forms, the Linux console's, and their modified forms.
    for (int f = 0; f < 6; ++f) {
        int scan = SCAN_F1 + f;
        constexpr std::array<int, 6> TILDE = {11, 12, 13, 14, 15, 17};
        take("\033[" + std::to_string(TILDE[f]) + "~", Extended(scan));
        take(std::string("\033[[") + static_cast<char>('A' + f), Extended(scan));
        if (f < 4) take(std::string("\033O") + static_cast<char>('P' + f), Extended(scan));
        for (int parameter = 2; parameter <= 8; ++parameter) {
            uint8_t modifiers = ModifiersOfParameter(parameter);
            std::string p = std::to_string(parameter);
            if (f < 4)
                take("\033[1;" + p + static_cast<char>('P' + f), Extended(scan, modifiers));
            take("\033[" + std::to_string(TILDE[f]) + ";" + p + "~",
                        Extended(scan, modifiers));
        }
    }
    // The keypad in application mode: its digits, operators and Enter.
    for (int digit = 0; digit <= 9; ++digit)
        take(std::string("\033O") + static_cast<char>('p' + digit), QueuedKey{'0' + digit});
    for (auto [letter, key] : {std::pair{'j', '*'}, std::pair{'k', '+'}, std::pair{'m', '-'},
                               std::pair{'n', '.'}, std::pair{'o', '/'}, std::pair{'M', '\r'}})
        take(std::string("\033O") + letter, QueuedKey{KeyOfCharacter(key)});
    // The editing keys.
    for (auto [bytes, scan] :
         {std::pair{"\033[H", SCAN_HOME}, std::pair{"\033OH", SCAN_HOME},
          std::pair{"\033[1~", SCAN_HOME}, std::pair{"\033[7~", SCAN_HOME},
          std::pair{"\033[F", SCAN_END}, std::pair{"\033OF", SCAN_END},
          std::pair{"\033[4~", SCAN_END}, std::pair{"\033[8~", SCAN_END},
          std::pair{"\033[2~", SCAN_INSERT}, std::pair{"\033[3~", SCAN_DELETE},
          std::pair{"\033[5~", SCAN_PAGE_UP}, std::pair{"\033[6~", SCAN_PAGE_DOWN}})
        take(bytes, Extended(scan));
}

namespace {

struct KnownSequence {
    std::string bytes;
    QueuedKey key;
};

struct KnownSequences {
    std::array<KnownSequence, 192> entries{};
    int count = 0;
};

KnownSequences Known;

void AddKnown(const std::string& bytes, QueuedKey key) {
    if (Known.count < static_cast<int>(Known.entries.size()))
        Known.entries[static_cast<size_t>(Known.count++)] = KnownSequence{bytes, key};
}

// The length of a control sequence (Esc [ or Esc O, parameters, a final byte) at the start of
// bytes, or 0 when there is none.
size_t ControlSequenceLength(std::string_view bytes) {
    if (bytes.size() < 3 || bytes[0] != '\033' || (bytes[1] != '[' && bytes[1] != 'O')) return 0;
    for (size_t i = 2; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x40 && c <= 0x7E && !(bytes[1] == '[' && i == 2 && c == '[')) return i + 1;
        if (c < 0x20 || c > 0x7E) return 0;
    }
    return 0;
}

// A UTF-8 character at the start of bytes, and how many bytes it took (a stray byte is taken
// alone as itself).
char32_t TakeCharacter(std::string_view bytes, size_t& length) {
    const auto first = static_cast<unsigned char>(bytes[0]);
    length = 1;
    if (first < 0x80) return first;
    const size_t more = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : 0;
    if (more == 0 || bytes.size() <= more) return first;
    char32_t c = first & (0x3F >> more);
    for (size_t i = 1; i <= more; ++i) {
        const auto next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xC0) != 0x80) return first;
        c = (c << 6) | (next & 0x3F);
    }
    length = more + 1;
    return c;
}

} // namespace

void DecodeKeyBytes(std::string_view bytes, KeyQueue& queue) {
    if (Known.count == 0) ForEachKeySequence(AddKnown);
    size_t i = 0;
    while (i < bytes.size()) {
        const std::string_view rest = bytes.substr(i);
        if (rest[0] == '\033' && rest.size() > 1) {
            const KnownSequence* longest = nullptr;
            for (int k = 0; k < Known.count; ++k) {
                const KnownSequence& known = Known.entries[static_cast<size_t>(k)];
                if (rest.starts_with(known.bytes) &&
                    (longest == nullptr || known.bytes.size() > longest->bytes.size()))
                    longest = &known;
            }
            if (longest != nullptr) {
                PushKey(queue, longest->key);
                i += longest->bytes.size();
                continue;
            }
            if (const size_t unknown = ControlSequenceLength(rest); unknown > 0) {
                i += unknown;
                continue;
            }
        }
        size_t length = 0;
        const int key = KeyOfCharacter(TakeCharacter(rest, length));
        if (key >= 0) PushKey(queue, QueuedKey{key});
        i += length;
    }
}

bool KeyQueueFull(const KeyQueue& queue) {
    return queue.count == static_cast<int>(queue.keys.size());
}

bool PushKey(KeyQueue& queue, QueuedKey key) {
    if (KeyQueueFull(queue)) return false;
    int size = static_cast<int>(queue.keys.size());
    queue.keys[(queue.head + queue.count) % size] = key;
    ++queue.count;
    return true;
}

bool PopKey(KeyQueue& queue, QueuedKey& key) {
    if (queue.count == 0) return false;
    key = queue.keys[queue.head];
    queue.head = (queue.head + 1) % static_cast<int>(queue.keys.size());
    --queue.count;
    return true;
}

void RememberKey(ModifierMemory& memory, const QueuedKey& key, uint64_t nowMs) {
    memory.modifiers = key.modifiers;
    memory.readAtMs = nowMs;
}

uint8_t HeldModifiers(const ModifierMemory& memory, uint64_t nowMs) {
    if (nowMs < memory.readAtMs || nowMs - memory.readAtMs >= MODIFIER_HOLD_MS) return 0;
    return memory.modifiers;
}

MessageLines TooSmallMessage(int columns, int rows, int width) {
    // Each sentence is wrapped on its own so that none starts in the middle of a line.
    const std::array<std::string, 4> sentences = {
        "Kestrion 3 needs a terminal of at least " + std::to_string(SCREEN_WIDTH) + " x " +
            std::to_string(SCREEN_HEIGHT) + ";",
        "this one is " + std::to_string(columns) + " x " + std::to_string(rows) +
            ". Please enlarge it.",
        "",
        "Ctrl-C quits.",
    };
    MessageLines message;
    width = std::max(width, 1);
    auto addLine = [&](std::string line) {
        if (message.count < static_cast<int>(message.lines.size()))
            message.lines[message.count++] = std::move(line);
    };
    for (const std::string& text : sentences) {
        // Word wrap; a word longer than the width is cut.
        std::string line;
        size_t i = 0;
        while (i < text.size()) {
            size_t end = text.find(' ', i);
            if (end == std::string::npos) end = text.size();
            std::string word = text.substr(i, end - i);
            i = end + 1;
            while (static_cast<int>(word.size()) > width) {
                if (!line.empty()) addLine(std::exchange(line, {}));
                addLine(word.substr(0, width));
                word.erase(0, width);
            }
            if (word.empty()) continue;
            if (line.empty()) {
                line = word;
            } else if (static_cast<int>(line.size() + 1 + word.size()) <= width) {
                line += ' ' + word;
            } else {
                addLine(std::exchange(line, word));
            }
        }
        if (!line.empty() || text.empty()) addLine(line);
    }
    return message;
}

int ScreenOrigin(int available, int needed) {
    return std::max(0, (available - needed) / 2);
}

void AppendCapability(std::string& out, const char* capability) {
    ForEachCapabilityByte(capability, [&out](char c) { out += c; });
}

int ChangedCells(const std::array<ScreenCell, SCREEN_WIDTH * SCREEN_HEIGHT>& cells,
                 std::array<ScreenCell, SCREEN_WIDTH * SCREEN_HEIGHT>& shown, bool all,
                 std::array<uint16_t, SCREEN_WIDTH * SCREEN_HEIGHT>& changed, uint64_t rows) {
    // Four cells are compared at once, as one 64-bit word: most of the screen stays as it was.
    constexpr size_t AT_ONCE = 4;
    static_assert(sizeof(ScreenCell) * AT_ONCE == sizeof(uint64_t) && SCREEN_WIDTH % AT_ONCE == 0);
    int count = 0;
    for (; rows != 0; rows &= rows - 1) {
        const auto row = static_cast<size_t>(std::countr_zero(rows));
        if (row >= SCREEN_HEIGHT) break;
        for (size_t i = row * SCREEN_WIDTH; i < (row + 1) * SCREEN_WIDTH; i += AT_ONCE) {
            if (!all) {
                uint64_t now = 0, before = 0;
                std::memcpy(&now, &cells[i], sizeof now);
                std::memcpy(&before, &shown[i], sizeof before);
                if (now == before) continue;
            }
            for (size_t j = i; j < i + AT_ONCE; ++j) {
                if (!all && cells[j] == shown[j]) continue;
                shown[j] = cells[j];
                changed[count++] = static_cast<uint16_t>(j);
            }
        }
    }
    return count;
}
