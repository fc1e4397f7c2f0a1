#include "setup/game_options.h"

#include "console/console.h"
#include "console/files.h"
#include "console/widgets.h"
#include "setup/level_select.h"

#include <algorithm>

GameOptions Options;
OptionsScreenState OptionsScreen;

namespace {

// The row of each option's label; options 10-13 stand in the right column.
constexpr int ITEM_ROW[OPTION_ITEM_COUNT + 1] = {0,  13, 16, 19, 22, 25, 28, 31,
                                                 34, 37, 13, 16, 19, 22, 32};

bool TwoPlayers() {
    return Options.playerCount == 2;
}
// Exactly one of the players is a computer player.
bool OneComputer() {
    return Options.player1Computer != Options.player2Computer;
}

void Colour(int fg) {
    SetTextBackground(COLOUR_BLACK);
    SetTextColor(fg);
}

void Put(int x, int y, int fg, std::string_view text) {
    Colour(fg);
    WriteXY(x, y, text);
}

// A two- or three-way choice: the label, all values in blue, then the current one in cyan. A
// locked option is all blue; an option that shows no value has its values all blue.
struct ChoiceValue {
    int x;
    std::string_view text;
};

template <size_t N>
void DrawChoice(int x, int y, std::string_view label, const std::array<ChoiceValue, N>& values,
                int current, bool locked) {
    if (!label.empty()) Put(x, y, locked ? COLOUR_BLUE : COLOUR_CYAN, label);
    Colour(COLOUR_BLUE);
    for (const ChoiceValue& v : values) WriteXY(v.x, y, v.text);
    if (!locked) Put(values[current].x, y, COLOUR_CYAN, values[current].text);
}

void DrawNumber(int item, std::string_view label, int value) {
    bool edited = OptionsScreen.editing && OptionsScreen.selectedItem == item;
    int colour = edited ? COLOUR_LIGHT_CYAN : OptionLocked(item) ? COLOUR_BLUE : COLOUR_CYAN;
    Put(9, ITEM_ROW[item], colour, std::string(label) + std::to_string(value) + " ");
}

void DrawItem(int item) {
    const bool H = Options.hiScoreAttempt;
    const bool locked = OptionLocked(item);
    const int row = ITEM_ROW[item];
    switch (item) {
    case 1: Put(9, row, COLOUR_CYAN, "Start game"); break;
    case 2:
        DrawChoice(9, row,
                   "Attempt hi-score:", std::array<ChoiceValue, 2>{{{27, "Yes"}, {31, "No"}}},
                   H ? 0 : 1, false);
        break;
    case 3:
        DrawChoice(9, row, "Number of players:", std::array<ChoiceValue, 2>{{{28, "1"}, {30, "2"}}},
                   TwoPlayers() ? 1 : 0, locked);
        break;
    case 4:
    case 5: {
        bool computer = item == 4 ? Options.player1Computer : Options.player2Computer;
        DrawChoice(9, row, item == 4 ? "Player 1:" : "Player 2:",
                   std::array<ChoiceValue, 2>{{{19, "Human"}, {25, "Computer"}}}, computer ? 1 : 0,
                   locked);
        break;
    }
    case 6:
        DrawChoice(9, row, "Difficulty:",
                   std::array<ChoiceValue, 3>{{{21, "Easy"}, {26, "Medium"}, {33, "Hard"}}},
                   Options.difficulty - 1, locked);
        break;
    case 7: DrawNumber(7, "Game speed: ", Options.gameSpeed); break;
    case 8: DrawNumber(8, "Starting length: ", Options.startingLength); break;
    case 9: DrawNumber(9, "Level goal: ", Options.levelGoal); break;
    case 10:
        DrawChoice(53, row, "Acceleration:", std::array<ChoiceValue, 2>{{{67, "On"}, {70, "Off"}}},
                   Options.acceleration ? 0 : 1, locked);
        break;
    case 11:
        DrawChoice(50, row, "",
                   std::array<ChoiceValue, 2>{{{50, "Score match"}, {62, "Death match"}}},
                   Options.scoreMatch ? 0 : 1, locked);
        break;
    case 12:
        DrawChoice(53, row, "Upgrade shop:", std::array<ChoiceValue, 2>{{{67, "On"}, {70, "Off"}}},
                   Options.upgradeShop ? 0 : 1, locked);
        break;
    case 13:
        DrawChoice(52, row, "",
                   std::array<ChoiceValue, 2>{{{52, "Full game"}, {62, "Single game"}}},
                   Options.singleGame ? 1 : 0, locked);
        break;
    case 14:
        LevelBox.editing = OptionsScreen.editing && OptionsScreen.selectedItem == 14;
        LevelBox.locked = H;
        LevelBox.fullGame = !Options.singleGame;
        DrawLevelFrames();
        break;
    default: break;
    }
}

// The bracket that points at the selected option, white at its tip fading to dark grey; drawn, or
// overwritten with blanks.
void DrawMarker(int item, bool show) {
    auto mark = [&](int x, int y, int fg, std::string_view glyphs) {
        std::string text = show ? Cp(glyphs) : std::string(Cp(glyphs).size(), ' ');
        Put(x, y, fg, text);
    };
    if (item <= 9) {
        int row = ITEM_ROW[item];
        mark(7, row - 1, COLOUR_WHITE, "┌");
        mark(8, row - 1, COLOUR_LIGHT_GREY, "─");
        mark(9, row - 1, COLOUR_DARK_GREY, "─");
        mark(6, row, COLOUR_WHITE, "─┤");
        mark(7, row + 1, COLOUR_WHITE, "└");
        mark(8, row + 1, COLOUR_LIGHT_GREY, "─");
        mark(9, row + 1, COLOUR_DARK_GREY, "─");
        return;
    }
    int top = item == 14 ? 24 : ITEM_ROW[item] - 1;
    int bottom = item == 14 ? 40 : ITEM_ROW[item] + 1;
    int middle = item == 14 ? 32 : ITEM_ROW[item];
    mark(74, top, COLOUR_WHITE, "┐");
    mark(73, top, COLOUR_LIGHT_GREY, "─");
    mark(72, top, COLOUR_DARK_GREY, "─");
    for (int y = top + 1; y < bottom; ++y) mark(74, y, COLOUR_WHITE, y == middle ? "├─" : "│");
    mark(74, bottom, COLOUR_WHITE, "┘");
    mark(73, bottom, COLOUR_LIGHT_GREY, "─");
    mark(72, bottom, COLOUR_DARK_GREY, "─");
}

void DrawHelp() {
    ClearBox(4, 46, 77, 50);
    Colour(COLOUR_WHITE);
    WriteXY(20, 47, Cp("Use '↑', '↓', '←' and '→' to select option"));
    const bool editing = OptionsScreen.editing;
    if (editing) WriteXY(28, 49, "Press SPACE when finished");
    struct Help {
        int column;
        const char* text;
    };
    static constexpr Help BROWSING[OPTION_ITEM_COUNT + 1] = {
        {0, ""},
        {28, "Press SPACE to start game"},
        {18, "Press SPACE to toggle hi-score attempt on/off"},
        {19, "Press SPACE to change the number of players"},
        {16, "Press SPACE to change the controller for player 1"},
        {16, "Press SPACE to change the controller for player 2"},
        {23, "Press SPACE to change the difficulty"},
        {23, "Press SPACE to change the game speed"},
        {18, "Press SPACE to change the starting worm length"},
        {10, "Press SPACE to change the points required to complete a level"},
        {15, "Press SPACE to toggle game speed acceleration on/off"},
        {23, "Press SPACE to change the match type"},
        {18, "Press SPACE to toggle the upgrade shop on/off"},
        {23, "Press SPACE to change the game type"},
        {25, "Press SPACE to edit the playlist"},
    };
    const int item = OptionsScreen.selectedItem;
    if (!editing) {
        if (item == 14 && Options.singleGame)
            WriteXY(20, 49, "Press SPACE to select the level to play on");
        else
            WriteXY(BROWSING[item].column, 49, BROWSING[item].text);
        return;
    }
    switch (item) {
    case 7: WriteXY(20, 47, Cp(" Use '↑' and '↓' to change the game speed ")); break;
    case 8: WriteXY(16, 47, Cp("Use '↑' and '↓' to change the starting worm length")); break;
    case 9: WriteXY(20, 47, Cp(" Use '↑' and '↓' to change the level goal ")); break;
    case 14:
        if (Options.singleGame) {
            WriteXY(18, 47, Cp("Use '↑' and '↓' to select the level to play on"));
        } else {
            WriteXY(25, 46, Cp("Use '↑' and '↓' to select level"));
            WriteXY(14, 47, Cp("Use '←' to add and '→' to remove level from playlist"));
            WriteXY(27, 48, "Press 'C' to clear playlist");
        }
        break;
    default: break;
    }
}

void DrawScreen() {
    for (int item = 1; item <= OPTION_ITEM_COUNT; ++item) DrawItem(item);
    DrawMarker(OptionsScreen.selectedItem, true);
    DrawHelp();
}

// Reads the options file on opening: the settings, the level directory, the level box and the
// playlist. A file that cannot be read is reported and the last visit's choices stay.
void OpenScreen() {
    ClearBox(5, 10, 76, 50);
    Put(35, 8, COLOUR_WHITE, "GAME OPTIONS");

    // What the last visit left, for a file that cannot be read now.
    long previousTop = Levels.levelListTop;
    std::string previousName = CursorLevelName();
    std::array<std::string, PLAYLIST_MAX> previousPlaylist;
    for (int slot = 1; slot <= PLAYLIST_MAX; ++slot)
        previousPlaylist[static_cast<size_t>(slot - 1)] = PlaylistName(slot);

    OptionLines lines;
    bool present = OptionsFilePresent();
    int code = IO_OK;
    OptionsScreen.levelDirectoryLine.clear();
    if (present) {
        code = ReadOptionLines(lines);
        if (code == IO_OK)
            OptionsScreen.levelDirectoryLine = lines[LEVEL_DIRECTORY_LINE];
        else
            ReportFileError(code, OPTIONS_FILE_NAME);
    }
    BuildLevelList(code == IO_OK && present ? LevelDirectoryFromLines(lines) : "");
    if (!present) {
        Options = GameOptions{};
    } else if (code == IO_OK) {
        GameOptionsFromLines(lines, Options);
        RestoreLevelStateFromLines(lines);
    } else {
        RestoreLevelState(previousTop, previousName, previousPlaylist);
    }
    OptionsScreen.selectedItem = 1;
    OptionsScreen.editing = false;
    DrawScreen();
}

// Rewrites the whole options file; the key lines are carried over from the file as it is now,
// byte for byte. Gives the key names the match is played with.
KeyNameList SaveOptions() {
    KeyNameList keys = DEFAULT_KEY_NAMES;
    OptionLines lines;
    KeyNamesToLines(keys, lines);
    if (OptionsFilePresent()) {
        OptionLines old;
        int code = ReadOptionLines(old);
        if (code == IO_OK) {
            KeyNamesFromLines(old, keys);
            for (int line = FIRST_KEY_LINE; line < FIRST_KEY_LINE + KEY_NAME_COUNT; ++line)
                lines[line] = old[line];
        } else {
            ReportFileError(code, OPTIONS_FILE_NAME);
        }
    }
    GameOptionsToLines(Options, lines);
    StoreLevelState(lines);
    lines[LEVEL_DIRECTORY_LINE] = OptionsScreen.levelDirectoryLine;
    int code = WriteOptionLines(lines);
    if (code != IO_OK) ReportFileError(code, OPTIONS_FILE_NAME);
    return keys;
}

void ShowEmptyPlaylistNotice() {
    MessageBox(24, 20, 55, 26, COLOUR_WHITE, COLOUR_BLUE, 15);
    SetTextBackground(COLOUR_BLUE);
    SetTextColor(COLOUR_WHITE);
    WriteXY(29, 22, "The playlist is empty!");
    SetTextColor(COLOUR_LIGHT_GREY);
    WriteXY(26, 24, "Press any key to continue...");
    if (ReadKey() == 0) ReadKey();
    ClearBox(24, 20, 55, 26);
    for (int item : {4, 5, 13, 14}) DrawItem(item);
}

void ChangeValue(int scan) {
    bool up = scan == SCAN_UP;
    if (!up && scan != SCAN_DOWN) return;
    switch (OptionsScreen.selectedItem) {
    case 7:
        if (up && Options.gameSpeed < 10) ++Options.gameSpeed;
        if (!up && Options.gameSpeed > 1) --Options.gameSpeed;
        break;
    case 8:
        if (up && Options.startingLength < 100) ++Options.startingLength;
        if (!up && Options.startingLength > 1) --Options.startingLength;
        break;
    case 9:
        // A goal typed into the file off the tens still never leaves 10..1000.
        if (up && Options.levelGoal < 1000)
            Options.levelGoal = static_cast<uint16_t>(std::min(Options.levelGoal + 10, 1000));
        if (!up && Options.levelGoal > 10)
            Options.levelGoal = static_cast<uint16_t>(std::max(Options.levelGoal - 10, 10));
        break;
    default: return;
    }
    DrawItem(OptionsScreen.selectedItem);
}

void Select(int item) {
    if (item == 0) return;
    DrawMarker(OptionsScreen.selectedItem, false);
    OptionsScreen.selectedItem = item;
    DrawMarker(item, true);
}

// SPACE on the selected option; true when the match is to start.
bool PressSpace() {
    const int item = OptionsScreen.selectedItem;
    const bool H = Options.hiScoreAttempt;
    switch (item) {
    case 1:
        if (!Options.singleGame && !H && LevelPlaylist.length == 0) {
            ShowEmptyPlaylistNotice();
            return false;
        }
        return true;
    case 2:
        Options.hiScoreAttempt = !H;
        Options.player2Computer = !Options.player1Computer;
        for (int i = 2; i <= OPTION_ITEM_COUNT; ++i) DrawItem(i);
        break;
    case 3:
        Options.playerCount = TwoPlayers() ? 1 : 2;
        for (int i : {3, 5, 6, 11}) DrawItem(i);
        break;
    case 4:
    case 5:
        if (item == 4 || H) Options.player1Computer = !Options.player1Computer;
        if (item == 5 || H) Options.player2Computer = !Options.player2Computer;
        for (int i : {4, 5, 6}) DrawItem(i);
        break;
    case 6:
        Options.difficulty = static_cast<uint8_t>(Options.difficulty % 3 + 1);
        DrawItem(6);
        break;
    case 7:
    case 8:
    case 9:
    case 14:
        OptionsScreen.editing = !OptionsScreen.editing;
        DrawItem(item);
        break;
    case 10:
        Options.acceleration = !Options.acceleration;
        DrawItem(10);
        break;
    case 11:
        Options.scoreMatch = !Options.scoreMatch;
        DrawItem(11);
        break;
    case 12:
        Options.upgradeShop = !Options.upgradeShop;
        DrawItem(12);
        break;
    case 13:
        Options.singleGame = !Options.singleGame;
        for (int i : {13, 12, 14}) DrawItem(i);
        break;
    default: break;
    }
    return false;
}

} // namespace

void ResetGameOptions() {
    Options = GameOptions{};
    OptionsScreen = OptionsScreenState{};
}

bool OptionLocked(int item) {
    const bool H = Options.hiScoreAttempt;
    switch (item) {
    case 3: return H;
    case 5: return !H && !TwoPlayers();
    case 6: return !(H || (TwoPlayers() && OneComputer()));
    case 8:
    case 9:
    case 10:
    case 13:
    case 14: return H;
    case 11: return H || !TwoPlayers();
    case 12: return H || Options.singleGame;
    default: return false;
    }
}

int MoveSelection(int from, int scan) {
    const bool H = Options.hiScoreAttempt;
    const bool N2 = TwoPlayers();
    const bool X = OneComputer();
    const bool single = Options.singleGame;
    const bool up = scan == SCAN_UP;
    const bool down = scan == SCAN_DOWN;
    if (!up && !down && scan != SCAN_LEFT && scan != SCAN_RIGHT) return 0;
    switch (from) {
    case 1: return up ? (H ? 7 : 9) : down ? 2 : (H ? 0 : 10);
    case 2: return up ? 1 : down ? (H ? 4 : 3) : (H ? 0 : N2 ? 11 : 10);
    case 3: return up ? 2 : down ? 4 : single ? 13 : 12;
    case 4: return up ? (H ? 2 : 3) : down ? (H || N2 ? 5 : 7) : (H ? 0 : 13);
    case 5: return up ? 4 : down ? (H || (N2 && X) ? 6 : 7) : (H ? 0 : 14);
    case 6: return up ? (H || N2 ? 5 : 4) : down ? 7 : (H ? 0 : 14);
    case 7: return up ? (H || (N2 && X) ? 6 : N2 ? 5 : 4) : down ? (H ? 1 : 8) : (H ? 0 : 14);
    case 8: return up ? 7 : down ? 9 : 14;
    case 9: return up ? 8 : down ? 1 : 14;
    case 10: return up ? 14 : down ? (N2 ? 11 : single ? 13 : 12) : 1;
    case 11: return up ? 10 : down ? (single ? 13 : 12) : 2;
    case 12: return up ? (N2 ? 11 : 10) : down ? 13 : 3;
    case 13: return up ? (!single ? 12 : N2 ? 11 : 10) : down ? 14 : 4;
    case 14: return up ? 13 : down ? 10 : 7;
    default: return 0;
    }
}

MatchSettings BuildMatchSettings(const GameOptions& options, const KeyNameList& keys) {
    MatchSettings s;
    s.hiScoreAttempt = options.hiScoreAttempt;
    s.players = options.playerCount;
    s.computer[1] = options.player1Computer;
    s.computer[2] = options.player2Computer;
    s.startLength = options.startingLength;
    s.difficulty = options.difficulty;
    s.levelGoal = options.levelGoal;
    s.acceleration = options.acceleration;
    s.scoreMatch = options.scoreMatch ? 1 : 0;
    s.shopOn = options.upgradeShop;
    s.singleGame = options.singleGame;
    if (options.hiScoreAttempt) {
        for (int n = 1; n <= BUILTIN_LEVEL_COUNT; ++n) {
            std::string name = "Level " + std::to_string(n);
            name.resize(LEVEL_NAME_CHARS, ' ');
            s.levelNames[static_cast<size_t>(n - 1)] = name;
        }
        s.levelCount = BUILTIN_LEVEL_COUNT;
        s.players = 2;
        s.startLength = 10;
        s.levelGoal = 300;
        s.acceleration = false;
        s.scoreMatch = 1;
        s.shopOn = true;
        s.singleGame = false;
    } else if (options.singleGame) {
        s.levelNames[0] = CursorLevelName();
        s.levelCount = 1;
    } else {
        for (int slot = 1; slot <= LevelPlaylist.length; ++slot)
            s.levelNames[static_cast<size_t>(slot - 1)] = PlaylistName(slot);
        s.levelCount = LevelPlaylist.length;
    }
    if (s.computer[1] && s.computer[2]) s.difficulty = 3;
    if (s.players == 1) s.scoreMatch = 1;
    s.tickDelay = static_cast<uint16_t>(160 - 15 * options.gameSpeed);
    for (size_t i = 0; i < keys.size() && i < s.keyNames.size(); ++i) s.keyNames[i] = keys[i];
    return s;
}

void ShowGameOptions() {
    OpenScreen();
    for (;;) {
        uint8_t key = ReadKey();
        if (key == 0) {
            uint8_t scan = ReadKey();
            if (!OptionsScreen.editing)
                Select(MoveSelection(OptionsScreen.selectedItem, scan));
            else if (OptionsScreen.selectedItem == 14)
                HandleLevelBoxKey(scan, true);
            else
                ChangeValue(scan);
        } else if (key == KEY_ESC) {
            SaveOptions();
            return;
        } else if (key == KEY_SPACE) {
            if (PressSpace()) {
                KeyNameList keys = SaveOptions();
                if (OptionsScreen.startMatch)
                    OptionsScreen.startMatch(BuildMatchSettings(Options, keys));
                return;
            }
        } else if ((key == 'C' || key == 'c') && OptionsScreen.editing &&
                   OptionsScreen.selectedItem == 14) {
            HandleLevelBoxKey(key, false);
        }
        DrawHelp();
    }
}
