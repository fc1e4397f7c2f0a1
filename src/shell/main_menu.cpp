#include "shell/main_menu.h"

#include "between/match_driver.h"
#include "console/console.h"
#include "console/widgets.h"
#include "editor/level_manager.h"
#include "manual/manual.h"
#include "setup/controls.h"
#include "setup/game_options.h"
#include "setup/hiscores.h"

#include <array>
#include <optional>
#include <string_view>

MenuState Menu;

void ResetMenuState() {
    Menu = MenuState{};
}

namespace {

// Columns and rows count from 1. For START GAME the left frame piece fills columns 32-34, the
// label 36-45 and the right piece 47-49, with one blank column on each side of the label.
struct MenuItem {
    std::string_view label;
    int x, y;        // where the label stands
    int left, right; // the outer columns of its frame
    std::string_view help;
};

// The help lines are all 39 characters, so each covers the one before.
constexpr std::array<MenuItem, MENU_ITEM_COUNT> ITEMS = {{
    {"START GAME", 36, 15, 32, 49, "     Press SPACE to start the game     "},
    {"LEVEL EDITOR", 35, 19, 31, 50, " Press SPACE to enter the level editor "},
    {"CUSTOMIZE CONTROLS", 32, 23, 28, 53, "Press SPACE to change the game controls"},
    {"VIEW HI-SCORES", 34, 27, 30, 51, "   Press SPACE to view the hi-scores   "},
    {"MANUAL", 38, 31, 34, 47, "    Press SPACE to read the manual     "},
    {"QUIT", 39, 35, 35, 46, "          Press SPACE to quit          "},
}};

constexpr std::string_view CREDIT_LINE = "M A D E   B Y   K S 3   T E A M";
// DrawMenu writes the credit at the fixed column 26, so 31 characters end in column 56 and stand
// centred on 80 columns; a text of another length needs another column.
static_assert(CREDIT_LINE.size() == 31);

// Frame pieces as code page 437 bytes.
constexpr std::string_view FRAME_TOP_LEFT = "\xDA";        // ┌
constexpr std::string_view FRAME_TOP_RIGHT = "\xBF";       // ┐
constexpr std::string_view FRAME_BOTTOM_LEFT = "\xC0";     // └
constexpr std::string_view FRAME_BOTTOM_RIGHT = "\xD9";    // ┘
constexpr std::string_view FRAME_LEFT_SIDE = " \xC4\xB4";  // " ─┤"
constexpr std::string_view FRAME_RIGHT_SIDE = "\xC3\xC4 "; // "├─ "
constexpr std::string_view FRAME_LINE = "\xC4";            // ─

// The frame around the selected label fades from white corners to dark grey towards the label.
void DrawFrame(const MenuItem& item) {
    int row = item.y;
    SetTextColor(COLOUR_WHITE);
    WriteXY(item.left + 2, row - 1, FRAME_TOP_LEFT);
    WriteXY(item.left, row, FRAME_LEFT_SIDE);
    WriteXY(item.left + 2, row + 1, FRAME_BOTTOM_LEFT);
    WriteXY(item.right - 2, row - 1, FRAME_TOP_RIGHT);
    WriteXY(item.right - 2, row, FRAME_RIGHT_SIDE);
    WriteXY(item.right - 2, row + 1, FRAME_BOTTOM_RIGHT);
    // Each pass moves one column inwards from the corners: for START GAME, offset 3 draws columns
    // 35 and 46, offset 4 columns 36 and 45.
    for (auto [offset, colour] : {std::pair{3, 7}, std::pair{4, 8}}) {
        SetTextColor(colour);
        WriteXY(item.left + offset, row - 1, FRAME_LINE);
        WriteXY(item.left + offset, row + 1, FRAME_LINE);
        WriteXY(item.right - offset, row - 1, FRAME_LINE);
        WriteXY(item.right - offset, row + 1, FRAME_LINE);
    }
}

void EraseFrame(const MenuItem& item) {
    int row = item.y;
    // Three blanks cover a corner with its two line cells, or one side piece. On the right the
    // outer rows start at right - 4, because there the lines lie left of the corner. The label is
    // not touched.
    for (auto [x, y] : {std::pair{item.left + 2, row - 1},
                        {item.left, row},
                        {item.left + 2, row + 1},
                        {item.right - 4, row - 1},
                        {item.right - 2, row},
                        {item.right - 4, row + 1}})
        WriteXY(x, y, "   ");
}

void DrawMenu() {
    SetTextBackground(COLOUR_BLACK);
    SetTextColor(COLOUR_DARK_GREY);
    WriteXY(26, 50, CREDIT_LINE);
    SetTextColor(COLOUR_WHITE);
    WriteXY(29, 42, Cp("Use '↑' and '↓' to select"));
    WriteXY(22, 44, ITEMS[static_cast<size_t>(Menu.selected - 1)].help);
    // Erasing the frame of every unselected item removes the old one after a move, without having
    // to remember which item had it.
    for (int i = 1; i <= MENU_ITEM_COUNT; ++i) {
        const MenuItem& item = ITEMS[static_cast<size_t>(i - 1)];
        bool selected = i == Menu.selected;
        SetTextColor(selected ? 3 : 1);
        WriteXY(item.x, item.y, item.label);
        if (selected)
            DrawFrame(item);
        else
            EraseFrame(item);
    }
}

// While a sub-screen runs the banner sits at rows 2-4 over the dots.
void EnterSubScreen() {
    SetTextBackground(COLOUR_BLACK);
    ClearScreen();
    DrawDots();
    SlideBanner(6, 2);
}

// Without clearFirst, cells that the dots, the banner and the menu do not overwrite keep what the
// sub-screen left there.
void LeaveSubScreen(bool clearFirst) {
    SetTextBackground(COLOUR_BLACK);
    if (clearFirst) ClearScreen();
    DrawDots();
    SlideBanner(2, 6);
}

void RunSelectedItem() {
    switch (Menu.selected) {
    case MENU_START_GAME:
        EnterSubScreen();
        if (const std::optional<MatchSettings> settings = ShowGameOptions()) RunMatch(*settings);
        LeaveSubScreen(true);
        break;
    case MENU_LEVEL_EDITOR:
        EnterSubScreen();
        RunLevelManager();
        LeaveSubScreen(false);
        break;
    case MENU_CUSTOMIZE_CONTROLS:
        EnterSubScreen();
        CustomizeControls();
        LeaveSubScreen(false);
        break;
    case MENU_VIEW_HI_SCORES:
        EnterSubScreen();
        ShowHiScores(COLOUR_BLACK, 0, false);
        LeaveSubScreen(true);
        break;
    case MENU_MANUAL:
        EnterSubScreen();
        ShowManual();
        LeaveSubScreen(false);
        break;
    default: break;
    }
}

} // namespace

void MainMenu() {
    for (;;) {
        DrawMenu();
        uint8_t key = ReadKey();
        // An arrow key arrives as two bytes, 0 and then a scan code. The second is read even if it
        // is of no use here, or the next turn would take it for a key of its own.
        if (key == 0) {
            uint8_t scan = ReadKey();
            // The selection wraps: up from item 1 goes to 6, down from 6 to 1.
            if (scan == SCAN_UP)
                Menu.selected = Menu.selected == 1 ? MENU_ITEM_COUNT : Menu.selected - 1;
            if (scan == SCAN_DOWN)
                Menu.selected = Menu.selected == MENU_ITEM_COUNT ? 1 : Menu.selected + 1;
        } else if (key == KEY_SPACE) {
            if (Menu.selected == MENU_QUIT) return;
            RunSelectedItem();
        }
    }
}
