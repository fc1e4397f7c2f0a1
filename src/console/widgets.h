// The small drawing and input routines every screen shares: the message box that opens from its
// centre, the Yes/No chooser, the file-error box, two one-line text inputs with a blinking block
// cursor, the status-panel number writers, the title dots and the sliding title banner. They all
// leave TextAttr as they set it last; callers set their colours again before their own writes.
#pragma once

#include "console/files.h"

#include <array>
#include <string>
#include <string_view>

// The title screen's program-wide state: the 50 scattered dots, chosen once at start-up and
// redrawn at the same places by every screen that shows the title.
constexpr int TITLE_DOT_COUNT = 50;

struct DotPosition {
    int x = 0;
    int y = 0;
    bool operator==(const DotPosition&) const = default;
};

struct TitleState {
    std::array<DotPosition, TITLE_DOT_COUNT> dots{};
};

extern TitleState Title;
void ResetTitleState();

// The title banner: "Kestrion" in double-line box characters followed by the digit 3, three rows
// drawn from column 28. The top and bottom rows are 24 cells wide, the middle one 26 (the letters,
// a space and the 3 in column 53). Code page 437 bytes.
constexpr int BANNER_COLUMN = 28;
constexpr int BANNER_WIDTH = 24;
constexpr int BANNER_MIDDLE_WIDTH = 26;
constexpr int BANNER_DIGIT_COLUMN = 53;
const std::array<std::string, 3>& BannerArt();

// An empty single-line frame with corners at (x1, y1) and (x2, y2), opened from its centre: first a
// horizontal line grows to both sides, then the box grows up and down, delayMs after each step.
// TextAttr is left at fg on bg.
void MessageBox(int x1, int y1, int x2, int y2, int fg, int bg, int delayMs);
// Waits for one key stroke. An arrow or function key is taken whole, so that its scan code does
// not reach the screen that reads keys next.
void WaitForAnyKey();

// "Yes" and "No" side by side at (x, y) on background bg; true for Yes.
bool ChooseYesNo(int x, int y, int bg);

// The file-error box with the name and the text of the result code; waits for a key stroke, then
// clears the box. The caller redraws what lay under it.
void ReportFileError(int code, std::string_view name);

// A line of text typed at (x, y) in colour, at most maxLen characters. The text starts empty. Enter
// (or Esc when escEnds) ends the input; the result is stored in text and returned.
std::string LineInput(std::string& text, bool escEnds, bool upperOnly, int maxLen, int colour,
                      int x, int y);

// A file name of upper-case letters and digits (at most 8, and at most maxLen) typed at (x, y) in
// fg on bg, starting from initial. Esc gives back the initial text, or the empty text when
// cancelToEmpty (which also refuses Enter on an empty name). Stored in text and returned.
std::string FileNameInput(std::string& text, int maxLen, int fg, int bg, int x, int y,
                          std::string_view initial, bool cancelToEmpty);

// A player's points and worm length on the status panel.
void ShowPoints(int player, int points);
void ShowLength(int player, int length);

// The title dots in white, the banner at rows row to row+2 in light blue, and the banner moved one
// row each 60 ms from one row to another.
void DrawDots();
void DrawBanner(int row);
void SlideBanner(int fromRow, int toRow);

// The part of the text before its first space: a level name without the blanks that pad it.
std::string StripSpaces(std::string_view text);

// Text (code page 437) at (x, y) in a colour on black.
void PutText(int x, int y, int colour, std::string_view text);
