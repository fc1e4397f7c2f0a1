#include "match/message_line.h"

#include "console/console.h"
#include "match/match_state.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr int LINE_X = 21;
constexpr int LINE_Y = 46;
constexpr int LINE_WIDTH = 42;
constexpr int BRACKET_COLOUR = 9;

// The whole line's width in blanks, written from a constant so that clearing or blinking the
// line needs no memory.
constexpr std::string_view BLANKS = "                                          "; // 42
static_assert(BLANKS.size() == LINE_WIDTH);

void WriteBlanks(size_t count) {
    while (count > 0) {
        const size_t part = std::min(count, BLANKS.size());
        Write(BLANKS.substr(0, part));
        count -= part;
    }
}

int PadOf(std::string_view text) {
    // 11 characters give (42 - 19) / 2 = 11 blanks.
    int pad = (LINE_WIDTH - (static_cast<int>(text.size()) + 8)) / 2;
    // From 33 characters on the pad is 0; a negative one would turn huge as size_t.
    return pad > 0 ? pad : 0;
}

// pad, " [ ", the text (or as many blanks) in its colour, " ]  ", and optionally pad again.
void DrawFull(int colour, std::string_view text, bool showText, bool trailingPad) {
    int pad = PadOf(text);
    SetTextBackground(COLOUR_BLACK);
    SetTextColor(BRACKET_COLOUR);
    GotoXY(LINE_X, LINE_Y);
    WriteBlanks(static_cast<size_t>(pad));
    Write(" [ ");
    SetTextColor(colour);
    if (showText)
        Write(text);
    else
        WriteBlanks(text.size());
    SetTextColor(BRACKET_COLOUR);
    Write(" ]  ");
    if (trailingPad) WriteBlanks(static_cast<size_t>(pad));
}

} // namespace

void SetMessage(std::string_view text, int colour) {
    MessageLine& m = Match.level.message;
    m.text.assign(text); // into the room kept at the level start
    m.colour = static_cast<uint8_t>(colour);
    m.ticks = MESSAGE_TICKS;
}

void TickMessage() {
    MessageLine& m = Match.level.message;
    if (m.ticks == 0) return;
    // Drawn before the decrement, so a count of 1 still reaches the clearing case.
    DrawMessageLine(m.colour, m.text, m.ticks);
    --m.ticks;
}

void DrawMessageLine(int colour, std::string_view text, int ticksLeft) {
    switch (ticksLeft) {
    case 60:
    case 56:
    case 51: DrawFull(colour, text, false, true); break; // blink: the text hidden
    case 59:
    case 54:
    case 49: DrawFull(colour, text, true, true); break;
    case 1:
        SetTextBackground(COLOUR_BLACK);
        GotoXY(LINE_X - 1, LINE_Y);
        Write(BLANKS);
        break;
    default:
        // The line stays as it is; nothing needs writing.
        break;
    }
}

void ShowMessageLine(std::string_view text, int colour) {
    // Without the trailing pad, cells right of the bracket keep their contents.
    DrawFull(colour, text, true, false);
}
