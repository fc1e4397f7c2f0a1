#include "console/widgets.h"

#include "console/console.h"

#include <algorithm>

TitleState Title;

void ResetTitleState() {
    // Every dot goes back to (0, 0), which DrawDots takes as having no place and skips.
    Title = TitleState{};
}

const std::array<std::string, 3>& BannerArt() {
    // K e s t r i o n, each letter one to three cells wide with a blank column between letters.
    static const std::array<std::string, 3> art = {
        Cp("╦ ╦ ╔╗ ╔═ ╬═ ╔═ ╦ ╔╗ ╔═╗"),
        Cp("╠╦╝ ╠╝ ╚╗ ║  ║  ║ ║║ ║ ║ 3"),
        Cp("╩╚═ ╚═ ═╝ ╚═ ╩  ╩ ╚╝ ╩ ╩"),
    };
    return art;
}

// The single-line frame of the message box, as code page 437 bytes.
constexpr std::string_view LINE_H = "\xC4";    // ─
constexpr std::string_view LINE_V = "\xB3";    // │
constexpr std::string_view CORNER_TL = "\xDA"; // ┌
constexpr std::string_view CORNER_TR = "\xBF"; // ┐
constexpr std::string_view CORNER_BL = "\xC0"; // └
constexpr std::string_view CORNER_BR = "\xD9"; // ┘

// Stops at the target, so two edges with unequal distances to go can share one loop without the
// nearer one overshooting.
static int StepTowards(int from, int to) {
    if (from < to) return from + 1;
    if (from > to) return from - 1;
    return from;
}

void MessageBox(int x1, int y1, int x2, int y2, int fg, int bg, int delayMs) {
    int cx = x1 + (x2 - x1) / 2;
    int cy = y1 + (y2 - y1) / 2;
    int left = cx, right = cx;
    do {
        SetTextColor(fg);
        SetTextBackground(bg);
        WriteXY(left, cy, LINE_H);
        WriteXY(right, cy, LINE_H);
        Delay(delayMs);
        left = StepTowards(left, x1);
        right = StepTowards(right, x2);
    } while (left != x1 || right != x2);

    // A row of blanks and a row of the frame's line, as wide as the box, in rooms of the screen's
    // width: a box opened during a level needs no memory.
    const auto width = static_cast<size_t>(right - left + 1);
    std::array<char, SCREEN_WIDTH> blankRow{}, lineRow{};
    blankRow.fill(' ');
    lineRow.fill(LINE_H[0]);
    const std::string_view blanks(blankRow.data(), std::min(width, blankRow.size()));
    const std::string_view line(lineRow.data(), std::min(width, lineRow.size()));
    int top = cy, bottom = cy;
    do {
        SetTextColor(fg);
        SetTextBackground(bg);
        WriteXY(left, top, blanks);
        WriteXY(left, bottom, blanks);
        WriteXY(left, top, LINE_V);
        WriteXY(left, bottom, LINE_V);
        WriteXY(right, top, LINE_V);
        WriteXY(right, bottom, LINE_V);
        top = StepTowards(top, y1);
        bottom = StepTowards(bottom, y2);
        WriteXY(left, top, line);
        WriteXY(left, bottom, line);
        WriteXY(left, top, CORNER_TL);
        WriteXY(left, bottom, CORNER_BL);
        WriteXY(right, top, CORNER_TR);
        WriteXY(right, bottom, CORNER_BR);
        Delay(delayMs);
    } while (top != y1 || bottom != y2);
}

bool ChooseYesNo(int x, int y, int bg) {
    bool yes = true;
    for (;;) {
        SetTextBackground(bg);
        // The selected word gets colour 15 and the other 9; both are rewritten after each key.
        SetTextColor(yes ? 15 : 9);
        WriteXY(x, y, "Yes");
        SetTextColor(yes ? 9 : 15);
        WriteXY(x + 4, y, "No");
        uint8_t key = ReadKey();
        switch (key) {
        case 0: {
            // A zero byte announces an extended key, whose second byte must be read here or the
            // next pass would take it for a key of its own.
            uint8_t scan = ReadKey();
            if (scan == SCAN_RIGHT) yes = false;
            if (scan == SCAN_LEFT) yes = true;
            break;
        }
        case KEY_TAB: yes = !yes; break;
        case KEY_ENTER:
        case KEY_SPACE: return yes;
        case 'Y':
        case 'y': return true;
        case 'N':
        case 'n':
        case KEY_ESC: return false;
        default: break;
        }
    }
}

static std::string_view FileErrorText(int code) {
    switch (code) {
    case 2: return "File not found";
    case 3: return "Path not found";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case 100: return "Disk read error";
    case 101: return "Disk write error";
    case 150: return "Disk is write protected";
    case 152: return "Drive is not ready";
    case 154: return "CRC error in data";
    case 156: return "Disk seek error";
    case 157: return "Unknown media type";
    case 162: return "Hardware failure";
    // Any code without a text of its own ends here, including 0.
    default: return "Unknown error";
    }
}

void ReportFileError(int code, std::string_view name) {
    MessageBox(27, 19, 54, 25, COLOUR_WHITE, COLOUR_LIGHT_BLUE, 15);
    SetTextColor(COLOUR_WHITE);
    SetTextBackground(COLOUR_BLUE);
    // The name follows from column 36, which leaves 18 cells before the right side of the frame at
    // column 54.
    WriteXY(29, 21, "Error: ");
    Write(name);
    WriteXY(29, 23, FileErrorText(code));
    WaitForAnyKey(); // one key stroke dismisses the box
    ClearBox(27, 19, 54, 25);
}

void WaitForAnyKey() {
    if (ReadKey() == 0) ReadKey();
}

namespace {

// The cursor cell of the input widgets: a full block and a space in turn, each shown for about
// 200 ms (10 polls 20 ms apart) while no key arrives. Returns the key read, or -1 when none came.
struct BlinkingCursor {
    bool blockShown = false;

    int Blink(int x, int y) {
        // Flipped before drawing, so a new cursor shows its block on the first call.
        blockShown = !blockShown;
        GotoXY(x, y);
        Write(blockShown ? static_cast<char>(GLYPH_BLOCK) : ' ');
        for (int poll = 0; poll < 10; ++poll) {
            if (KeyPressed()) return ReadKey();
            Delay(20);
        }
        // Lies outside the range of a key byte, so callers test for a negative value.
        return -1;
    }
};

bool IsLineInputCharacter(int c) {
    // Leaves out the apostrophe (39), ? and @ (63, 64), the signs between Z and a, and everything
    // above z.
    return (c >= 32 && c <= 38) || (c >= 40 && c <= 62) || (c >= 65 && c <= 90) ||
           (c >= 97 && c <= 122);
}

bool IsNameCharacter(int c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
}

int UpperCase(int c) {
    return c >= 'a' && c <= 'z' ? c - 32 : c;
}

int Length(const std::string& text) {
    return static_cast<int>(text.size());
}

// Backspace in an input field: the last character goes from the text and from the screen.
void EraseLastCharacter(std::string& text, int x, int y) {
    if (text.empty()) return;
    // Blanks the cursor cell, so it must run before the text gets shorter. With "ABC" at column 10
    // this clears column 13; the next Blink then draws at 12, over the C.
    WriteXY(x + Length(text), y, " ");
    text.pop_back();
}

// The status panel's numbers stand at column 13 for player 1 and 76 for player 2, in the
// player's colour.
void StartPanelNumber(int player, int row) {
    if (player == 1) {
        GotoXY(13, row);
        SetTextColor(COLOUR_LIGHT_CYAN);
    } else {
        GotoXY(76, row);
        SetTextColor(COLOUR_LIGHT_GREEN);
    }
}

} // namespace

std::string LineInput(std::string& text, bool escEnds, bool upperOnly, int maxLen, int colour,
                      int x, int y) {
    text.clear();
    BlinkingCursor cursor;
    for (;;) {
        SetTextColor(colour);
        WriteXY(x, y, text);
        int key = cursor.Blink(x + Length(text), y);
        if (key < 0) continue;
        if (key == KEY_ENTER || (key == KEY_ESC && escEnds)) {
            // The added space wipes the cursor block that may still stand after the text.
            WriteXY(x, y, text + " ");
            return text;
        }
        if (key == KEY_BACKSPACE) {
            EraseLastCharacter(text, x, y);
            continue;
        }
        if (upperOnly) {
            // Folded first because IsNameCharacter accepts capitals only.
            key = UpperCase(key);
            if (!IsNameCharacter(key)) continue;
        } else if (!IsLineInputCharacter(key)) {
            continue;
        }
        // At full length further characters are dropped, while Backspace and Enter still work.
        if (Length(text) < maxLen) text.push_back(static_cast<char>(key));
    }
}

std::string FileNameInput(std::string& text, int maxLen, int fg, int bg, int x, int y,
                          std::string_view initial, bool cancelToEmpty) {
    // Copied before text is overwritten, so initial may be a view of text itself. The copy also
    // serves to restore the name on Esc.
    std::string start(initial.substr(0, 8));
    text = start;
    int limit = std::min(maxLen, 8);
    BlinkingCursor cursor;
    for (;;) {
        SetTextColor(fg);
        SetTextBackground(bg);
        WriteXY(x, y, text);
        int key = cursor.Blink(x + Length(text), y);
        if (key < 0) continue;
        key = UpperCase(key);
        if (key == KEY_ENTER) {
            // With Enter refused here, an empty result can only mean that Esc was pressed.
            if (cancelToEmpty && text.empty()) continue;
            WriteXY(x, y, text + " ");
            return text;
        }
        if (key == KEY_ESC) {
            if (cancelToEmpty) {
                text.clear();
                return text;
            }
            // Nine blanks cover eight characters and the cursor cell, so nothing of a longer typed
            // name remains behind the restored one.
            WriteXY(x, y, std::string(9, ' '));
            WriteXY(x, y, start + " ");
            text = start;
            return text;
        }
        if (key == KEY_BACKSPACE) {
            EraseLastCharacter(text, x, y);
            continue;
        }
        if (IsNameCharacter(key) && Length(text) < limit) text.push_back(static_cast<char>(key));
    }
}

void ShowPoints(int player, int points) {
    StartPanelNumber(player, 49);
    WriteInt(points);
    // The padding makes number and blanks fill at least four cells, which wipes the digits of a
    // longer earlier value: 7 gets three blanks, 42 two and 100 one.
    int pad = 1;
    if (points >= -99 && points <= -10) pad = 2;
    if (points >= -9 && points <= 9) pad = 3;
    if (points >= 10 && points <= 99) pad = 2;
    Write(std::string(static_cast<size_t>(pad), ' '));
}

void ShowLength(int player, int length) {
    StartPanelNumber(player, 50);
    WriteInt(length);
    // One blank is enough when the length loses a single digit, as from 10 to 9.
    Write(" ");
}

void DrawDots() {
    SetTextColor(COLOUR_WHITE);
    for (const DotPosition& dot : Title.dots) {
        if (dot.x < 1 || dot.y < 1) continue; // not scattered yet
        GotoXY(dot.x, dot.y);
        Write(static_cast<char>(GLYPH_MIDDLE_DOT));
    }
}

void DrawBanner(int row) {
    SetTextColor(COLOUR_LIGHT_BLUE);
    const auto& art = BannerArt();
    for (int i = 0; i < 3; ++i) WriteXY(BANNER_COLUMN, row + i, art[static_cast<size_t>(i)]);
}

void SlideBanner(int fromRow, int toRow) {
    const std::string wide(BANNER_WIDTH, ' '), middle(BANNER_MIDDLE_WIDTH, ' ');
    if (toRow < fromRow) {
        for (int r = fromRow - 1; r >= toRow; --r) {
            // The banner still stands one row lower, at r + 1 to r + 3, and is wiped before being
            // drawn at r. The middle row needs the wider blank because of its digit. Going from 10
            // to 8, the first pass clears rows 10 to 12 and draws at 9.
            WriteXY(BANNER_COLUMN, r + 1, wide);
            WriteXY(BANNER_COLUMN, r + 2, middle);
            WriteXY(BANNER_COLUMN, r + 3, wide);
            DrawBanner(r);
            Delay(60);
        }
    } else {
        // Equal rows also come here, and the loop then draws nothing.
        for (int r = fromRow + 1; r <= toRow; ++r) {
            WriteXY(BANNER_COLUMN, r - 1, wide);
            WriteXY(BANNER_COLUMN, r, middle);
            WriteXY(BANNER_COLUMN, r + 1, wide);
            DrawBanner(r);
            Delay(60);
        }
    }
}

std::string StripSpaces(std::string_view text) {
    size_t blank = text.find(' ');
    // Without a space, find gives npos and substr takes the whole text; a leading space gives an
    // empty result.
    return std::string(text.substr(0, blank));
}
