#include "setup/controls.h"

#include "console/console.h"
#include "console/files.h"
#include "console/widgets.h"
#include "world/options_file.h"

#include <string>

// Within chosen, the first index is the player number itself, 1 or 2, and the second the function
// from 0. An owner of 0 in keys marks a key as still free.
ControlsState Controls;

namespace {

constexpr int PAUSE_BETWEEN_PLAYERS_MS = 1500;

// The picture of the keyboard: number row, top row, home row, bottom row, arrows and SPACE.
constexpr std::array<PictureKey, BINDABLE_KEY_COUNT> KEY_PICTURE = {{
    {"1", "1", 29, 33},         {"2", "2", 31, 33},           {"3", "3", 33, 33},
    {"4", "4", 35, 33},         {"5", "5", 37, 33},           {"6", "6", 39, 33},
    {"7", "7", 41, 33},         {"8", "8", 43, 33},           {"9", "9", 45, 33},
    {"0", "0", 47, 33},         {"+", "+", 49, 33},           {"TAB", "TAB", 24, 35},
    {"Q", "Q", 30, 35},         {"W", "W", 32, 35},           {"E", "E", 34, 35},
    {"R", "R", 36, 35},         {"T", "T", 38, 35},           {"Y", "Y", 40, 35},
    {"U", "U", 42, 35},         {"I", "I", 44, 35},           {"O", "O", 46, 35},
    {"P", "P", 48, 35},         {"RETURN", "RETURN", 52, 35}, {"A", "A", 31, 37},
    {"S", "S", 33, 37},         {"D", "D", 35, 37},           {"F", "F", 37, 37},
    {"G", "G", 39, 37},         {"H", "H", 41, 37},           {"J", "J", 43, 37},
    {"K", "K", 45, 37},         {"L", "L", 47, 37},           {"Z", "Z", 32, 39},
    {"X", "X", 34, 39},         {"C", "C", 36, 39},           {"V", "V", 38, 39},
    {"B", "B", 40, 39},         {"N", "N", 42, 39},           {"M", "M", 44, 39},
    {",", ",", 46, 39},         {".", ".", 48, 39},           {"-", "-", 50, 39},
    {"UP", "\x18", 56, 39},     {"LE", "\x1B", 55, 40},       {"RI", "\x1A", 57, 40},
    {"SPACE", "SPACE", 38, 41}, {"DO", "\x19", 56, 41},
}};

// The "?" of each function blinks here.
struct Place {
    int x, y;
};
// Indexed by function: 0 to 3 lie above, below, left and right of the cross, 4 to 6 behind the
// labels Fire, Next weapon and Previous weapon. NAME_FIELD must keep the same order.
constexpr std::array<Place, CONTROL_FUNCTIONS> BLINK_PLACE = {
    {{40, 16}, {40, 22}, {37, 19}, {43, 19}, {37, 25}, {44, 26}, {48, 27}}};
// Seven blanks here wipe a player's names.
constexpr std::array<Place, CONTROL_FUNCTIONS> NAME_FIELD = {
    {{37, 16}, {37, 22}, {31, 19}, {43, 19}, {37, 25}, {44, 26}, {48, 27}}};

// Gives 11 for player 1 and 10 for player 2, the same colours DrawPicture uses for the keys they
// own.
int PlayerColour(int player) {
    return 12 - player;
}

void DrawLabels() {
    SetTextBackground(COLOUR_BLACK);
    SetTextColor(COLOUR_WHITE);
    WriteXY(32, 8, "CUSTOMIZE CONTROLS");
    WriteXY(40, 18, Cp("│"));
    WriteXY(39, 19, Cp("─┼─"));
    WriteXY(40, 20, Cp("│"));
    WriteXY(31, 25, "Fire:");
    WriteXY(31, 26, "Next weapon:");
    WriteXY(31, 27, "Previous weapon:");
}

// Sets no background, so it relies on the black one left by DrawLabels. The gap in the top edge,
// columns 36 to 45, takes the "Player 1" heading.
void DrawFrames() {
    SetTextColor(COLOUR_LIGHT_BLUE);
    WriteXY(26, 13, Cp("┌─────────"));
    WriteXY(46, 13, Cp("─────────┐"));
    WriteXY(26, 30, Cp("└─────────────┬──────────────┘"));
    WriteXY(22, 31, Cp("┌─────────────────┴──────────────────┐"));
    WriteXY(22, 43, Cp("└───────                      ───────┘"));
    for (int y = 14; y <= 29; ++y) {
        // Rows 18 to 25 stay open at the sides; the rows bordering that gap, 17 and 26, get the
        // darker colour. The lower box does the same around rows 35 to 39.
        if (y > 17 && y < 26) continue;
        SetTextColor(y == 17 || y == 26 ? 1 : 9);
        WriteXY(26, y, Cp("│"));
        WriteXY(55, y, Cp("│"));
    }
    for (int y = 32; y <= 42; ++y) {
        if (y > 34 && y < 40) continue;
        SetTextColor(y == 34 || y == 40 ? 1 : 9);
        WriteXY(22, y, Cp("│"));
        WriteXY(59, y, Cp("│"));
    }
    SetTextColor(COLOUR_BLUE);
    WriteXY(30, 43, Cp("─"));
    WriteXY(51, 43, Cp("─"));
}

void DrawPicture() {
    SetTextBackground(COLOUR_BLACK);
    for (const PictureKey& key : Controls.keys) {
        SetTextColor(key.owner == 1 ? 11 : key.owner == 2 ? 10 : 7);
        WriteXY(key.x, key.y, key.label);
    }
}

// Player p's names for the functions before `upTo`, in the player's colour.
void DrawChosenNames(int player, int upTo) {
    SetTextColor(PlayerColour(player));
    for (int f = 0; f < upTo; ++f) {
        int x = 0, y = 0;
        ChosenNamePosition(f, Controls.chosen[static_cast<size_t>(player)][static_cast<size_t>(f)],
                           x, y);
        DrawKeyName(x, y, Controls.chosen[static_cast<size_t>(player)][static_cast<size_t>(f)]);
    }
}

// The pointer leads into Controls.keys, so setting the owner through it changes the picture's
// state. Null means the picture has no key of that name.
PictureKey* KeyNamed(std::string_view name) {
    for (PictureKey& key : Controls.keys)
        if (key.name == name) return &key;
    return nullptr;
}

enum class Pick { TAKEN, LEAVE };

// Blinks the "?" of function f until player p presses a free key (taken) or ESC (leave).
Pick PickKey(int player, int function) {
    const Place& at = BLINK_PLACE[static_cast<size_t>(function)];
    bool mark = true;
    for (;;) {
        SetTextBackground(COLOUR_BLACK);
        SetTextColor(PlayerColour(player));
        WriteXY(at.x, at.y, mark ? "?" : " ");
        mark = !mark;
        bool pressed = false;
        // Ten polls of 20 ms make each blink phase last about 200 ms, while a key stroke is
        // noticed within one poll.
        for (int poll = 0; poll < 10; ++poll) {
            if (KeyPressed()) {
                pressed = true;
                break;
            }
            Delay(20);
        }
        if (!pressed) continue;
        uint8_t key = ReadKey();
        // An extended key arrives as a 0 byte followed by its scan code, so the second read is
        // needed to keep that code from being taken for the next key.
        KeyName name = key == 0 ? KeyNameOf(ReadKey(), true) : KeyNameOf(key);
        // Tested before the look-up, so ESC always leaves and can never be bound.
        if (name == "ESC") return Pick::LEAVE;
        PictureKey* picked = IsBindableKeyName(name) ? KeyNamed(name) : nullptr;
        // Owners of both players count here, so no key can serve two functions, not even one for
        // each player.
        if (picked == nullptr || picked->owner != 0) continue; // no such key, or already taken
        picked->owner = player;
        Controls.chosen[static_cast<size_t>(player)][static_cast<size_t>(function)] = name;
        return Pick::TAKEN;
    }
}

// Stores the fourteen names in lines 13-26 of the options file, which keeps its other lines (or is
// created with the option defaults). False, after the error box, when nothing could be saved.
bool SaveChosenKeys() {
    // Player 1's seven names come first, then player 2's: player 2's function 2 lands at index 1 *
    // 7 + 2 = 9.
    KeyNameList keys;
    for (int p = 1; p <= 2; ++p)
        for (int f = 0; f < CONTROL_FUNCTIONS; ++f)
            keys[static_cast<size_t>((p - 1) * CONTROL_FUNCTIONS + f)] =
                Controls.chosen[static_cast<size_t>(p)][static_cast<size_t>(f)];
    int code = ReplaceKeyLines(keys);
    if (code == IO_OK) return true;
    ReportFileError(code, OPTIONS_FILE_NAME);
    return false;
}

} // namespace

// Owners are marked in the copy of KEY_PICTURE, so copying it again frees every key.
void ResetControlsState() {
    Controls = ControlsState{};
    Controls.keys = KEY_PICTURE;
}

void DrawKeyName(int x, int y, std::string_view name) {
    std::string_view shown = name;
    if (name == "UP")
        shown = "\x18";
    else if (name == "DO")
        shown = "\x19";
    else if (name == "LE")
        shown = "\x1B";
    else if (name == "RI")
        shown = "\x1A";
    WriteXY(x, y, shown);
}

// The name matters because its length shifts the first three functions. Above and below the cross
// it is centred: "RETURN" starts at 41 - 7 / 2 = 38. On the left it ends at column 37, so "TAB"
// starts at 35. An arrow's name has two letters but is drawn as one glyph, hence its fixed column
// 37.
void ChosenNamePosition(int function, std::string_view name, int& x, int& y) {
    int length = static_cast<int>(name.size());
    bool arrow = name == "UP" || name == "DO" || name == "LE" || name == "RI";
    switch (function) {
    case 0:
    case 1:
        x = 41 - (length + 1) / 2;
        y = function == 0 ? 16 : 22;
        break;
    case 2:
        x = arrow ? 37 : 38 - length;
        y = 19;
        break;
    default:
        x = NAME_FIELD[static_cast<size_t>(function)].x;
        y = NAME_FIELD[static_cast<size_t>(function)].y;
        break;
    }
}

void CustomizeControls() {
    ResetControlsState();
    SetTextBackground(COLOUR_BLACK);
    ClearScreen();
    DrawDots();
    DrawBanner(2);
    ClearBox(25, 12, 56, 29);
    ClearBox(21, 30, 60, 43);
    DrawLabels();
    SetTextColor(COLOUR_WHITE);
    WriteXY(25, 48, "Press one of the grey keys above");
    WriteXY(26, 49, "to select it for this function");
    DrawFrames();

    bool left = false;
    for (int p = 1; p <= 2 && !left; ++p) {
        // Only player 1's names on the screen are wiped; the owners stay, so those keys remain
        // taken for player 2.
        if (p == 2) {
            SetTextBackground(COLOUR_BLACK);
            for (const Place& field : NAME_FIELD) WriteXY(field.x, field.y, "       ");
        }
        SetTextColor(PlayerColour(p));
        WriteXY(37, 13, "Player " + std::to_string(p));
        for (int f = 0; f < CONTROL_FUNCTIONS && !left; ++f) {
            // Redrawn before each pick, so the name just chosen replaces its "?" and its key
            // changes colour.
            DrawChosenNames(p, f);
            DrawPicture();
            left = PickKey(p, f) == Pick::LEAVE;
        }
        if (left) break;
        DrawChosenNames(p, CONTROL_FUNCTIONS);
        DrawPicture();
        // Leaves player 1's complete set readable before the next round wipes it.
        if (p == 1) Delay(PAUSE_BETWEEN_PLAYERS_MS);
    }

    if (!left) {
        Controls.save = true;
        bool saved = SaveChosenKeys();
        // Player 2's names were the ones on show; DrawLabels goes first because it also sets the
        // black background they need.
        if (!saved) { // the error box covered the middle of the screen
            DrawLabels();
            DrawChosenNames(2, CONTROL_FUNCTIONS);
        }
        SetTextBackground(COLOUR_BLACK);
        SetTextColor(COLOUR_WHITE);
        if (saved)
            WriteXY(25, 46, "Your selections have been saved");
        else
            WriteXY(23, 46, "Your selections could not be saved");
        // The blanks pad both lines to the 32 and 30 characters of the prompt they overwrite, so
        // nothing of it remains.
        WriteXY(25, 48, "    Press any key to return     ");
        WriteXY(26, 49, "     to the main menu...      ");
        WaitForAnyKey();
    }
    SetTextBackground(COLOUR_BLACK);
    ClearScreen();
}
