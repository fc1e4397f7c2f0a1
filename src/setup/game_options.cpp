#include "setup/game_options.h"

#include "console/console.h"
#include "console/files.h"
#include "console/widgets.h"
#include "setup/level_select.h"

#include <algorithm>

GameOptions Options;
OptionsScreenState OptionsScreen;

namespace {

// The row of each option's label; acceleration to game type stand in the right column.
constexpr int ITEM_ROW[OPTION_ITEM_COUNT + 1] = {0,  13, 16, 19, 22, 25, 28, 31,
                                                 34, 37, 13, 16, 19, 22, 32};

// Reads the stored count, which a hi-score attempt leaves as it was. During an attempt this can be
// false although BuildMatchSettings makes it two players, so the attempt has to be tested as well.
bool TwoPlayers() {
    return Options.playerCount == 2;
}
// Exactly one of the players is a computer player.
bool OneComputer() {
    // Compares the two flags only; the callers add TwoPlayers() because player 2's flag keeps its
    // value in a one-player game.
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

// The blank at the end wipes the digit left over when a value gets shorter, as from 10 to 9 or
// from 1000 to 990. One blank is enough because a single step never loses more than one digit.
void DrawNumber(int item, std::string_view label, int value) {
    bool edited = OptionsScreen.editing && OptionsScreen.selectedItem == item;
    int colour = edited ? COLOUR_LIGHT_CYAN : OptionLocked(item) ? COLOUR_BLUE : COLOUR_CYAN;
    Put(9, ITEM_ROW[item], colour, std::string(label) + std::to_string(value) + " ");
}

// Redraws one option from the current contents of Options, with its lock worked out afresh, so it
// has to be called after the change. The item must be 1 to 14, since it indexes ITEM_ROW before
// the switch.
void DrawItem(int item) {
    const bool H = Options.hiScoreAttempt;
    const bool locked = OptionLocked(item);
    const int row = ITEM_ROW[item];
    switch (item) {
    case OPTION_START_GAME: Put(9, row, COLOUR_CYAN, "Start game"); break;
    case OPTION_HISCORE_ATTEMPT:
        DrawChoice(9, row,
                   "Attempt hi-score:", std::array<ChoiceValue, 2>{{{27, "Yes"}, {31, "No"}}},
                   H ? 0 : 1, false);
        break;
    case OPTION_PLAYER_COUNT:
        DrawChoice(9, row, "Number of players:", std::array<ChoiceValue, 2>{{{28, "1"}, {30, "2"}}},
                   TwoPlayers() ? 1 : 0, locked);
        break;
    case OPTION_PLAYER1:
    case OPTION_PLAYER2: {
        bool computer = item == OPTION_PLAYER1 ? Options.player1Computer : Options.player2Computer;
        DrawChoice(9, row, item == OPTION_PLAYER1 ? "Player 1:" : "Player 2:",
                   std::array<ChoiceValue, 2>{{{19, "Human"}, {25, "Computer"}}}, computer ? 1 : 0,
                   locked);
        break;
    }
    case OPTION_DIFFICULTY:
        DrawChoice(9, row, "Difficulty:",
                   std::array<ChoiceValue, 3>{{{21, "Easy"}, {26, "Medium"}, {33, "Hard"}}},
                   Options.difficulty - 1, locked);
        break;
    case OPTION_GAME_SPEED: DrawNumber(OPTION_GAME_SPEED, "Game speed: ", Options.gameSpeed); break;
    case OPTION_STARTING_LENGTH:
        DrawNumber(OPTION_STARTING_LENGTH, "Starting length: ", Options.startingLength);
        break;
    case OPTION_LEVEL_GOAL: DrawNumber(OPTION_LEVEL_GOAL, "Level goal: ", Options.levelGoal); break;
    case OPTION_ACCELERATION:
        DrawChoice(53, row, "Acceleration:", std::array<ChoiceValue, 2>{{{67, "On"}, {70, "Off"}}},
                   Options.acceleration ? 0 : 1, locked);
        break;
    case OPTION_MATCH_TYPE:
        DrawChoice(50, row, "",
                   std::array<ChoiceValue, 2>{{{50, "Score match"}, {62, "Death match"}}},
                   Options.scoreMatch ? 0 : 1, locked);
        break;
    case OPTION_UPGRADE_SHOP:
        DrawChoice(53, row, "Upgrade shop:", std::array<ChoiceValue, 2>{{{67, "On"}, {70, "Off"}}},
                   Options.upgradeShop ? 0 : 1, locked);
        break;
    case OPTION_GAME_TYPE:
        DrawChoice(52, row, "",
                   std::array<ChoiceValue, 2>{{{52, "Full game"}, {62, "Single game"}}},
                   Options.singleGame ? 1 : 0, locked);
        break;
    case OPTION_LEVELS:
        // The level box has its own state, so its three flags are refreshed before
        // DrawLevelFrames. Changes of the attempt, the game type or the editing flag therefore
        // have to redraw this option.
        LevelBox.editing = OptionsScreen.editing && OptionsScreen.selectedItem == OPTION_LEVELS;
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
    if (item <= OPTION_LEVEL_GOAL) { // the left column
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
    // The level box gets a tall bracket, rows 24 to 40 with the tip at 32. Other options on the
    // right get three rows: the upgrade shop on row 19 has its bracket on 18 to 20, and the loop
    // below runs once.
    int top = item == OPTION_LEVELS ? 24 : ITEM_ROW[item] - 1;
    int bottom = item == OPTION_LEVELS ? 40 : ITEM_ROW[item] + 1;
    int middle = item == OPTION_LEVELS ? 32 : ITEM_ROW[item];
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
    // This general line is written even while editing; the editing texts for row 47 then have to
    // cover it completely, columns 20 to 61.
    WriteXY(20, 47, Cp("Use '↑', '↓', '←' and '→' to select option"));
    const bool editing = OptionsScreen.editing;
    if (editing) WriteXY(28, 49, "Press SPACE when finished");
    struct Help {
        int column;
        const char* text;
    };
    // Indexed by option number, with entry 0 unused. The column is worked out by hand to centre
    // the text on column 40: the 25 characters of "Press SPACE to start game" start at 28 and end
    // at 52. A changed text needs a new column.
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
        if (item == OPTION_LEVELS && Options.singleGame)
            WriteXY(20, 49, "Press SPACE to select the level to play on");
        else
            WriteXY(BROWSING[item].column, 49, BROWSING[item].text);
        return;
    }
    switch (item) {
    case OPTION_GAME_SPEED:
        // The blanks at both ends bring the text to 42 characters, just enough to hide the general
        // line under it.
        WriteXY(20, 47, Cp(" Use '↑' and '↓' to change the game speed "));
        break;
    case OPTION_STARTING_LENGTH:
        WriteXY(16, 47, Cp("Use '↑' and '↓' to change the starting worm length"));
        break;
    case OPTION_LEVEL_GOAL:
        WriteXY(20, 47, Cp(" Use '↑' and '↓' to change the level goal "));
        break;
    case OPTION_LEVELS:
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
    for (int item = OPTION_START_GAME; item <= OPTION_ITEM_COUNT; ++item) DrawItem(item);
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
    // Names are kept rather than positions, because BuildLevelList runs before they are put back
    // and a position might then mean another level.
    std::string previousName = CursorLevelName();
    std::array<std::string, PLAYLIST_MAX> previousPlaylist;
    for (int slot = 1; slot <= PLAYLIST_MAX; ++slot)
        previousPlaylist[static_cast<size_t>(slot - 1)] = PlaylistName(slot);

    OptionLines lines;
    // Three outcomes follow: no file gives the defaults, a file that was read gives its contents,
    // and an unreadable one leaves Options untouched. The code stays IO_OK when the file is
    // absent, so present must be tested too.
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
    // The marker starts at the top on each visit, and an edit cut short by ESC does not carry
    // over.
    OptionsScreen.selectedItem = OPTION_START_GAME;
    OptionsScreen.editing = false;
    DrawScreen();
}

// Rewrites the whole options file; the key lines are carried over from the file as it is now,
// byte for byte. A file that is there but cannot be read is reported and left as it is, as the
// controls screen and the level manager leave it: writing would put default keys and an empty
// level directory over the player's own. Gives the key names the match is played with.
KeyNameList SaveOptions() {
    KeyNameList keys = DEFAULT_KEY_NAMES;
    OptionLines lines;
    KeyNamesToLines(keys, lines);
    if (OptionsFilePresent()) {
        OptionLines old;
        int code = ReadOptionLines(old);
        if (code != IO_OK) {
            ReportFileError(code, OPTIONS_FILE_NAME);
            return keys;
        }
        KeyNamesFromLines(old, keys);
        for (int line = FIRST_KEY_LINE; line < FIRST_KEY_LINE + KEY_NAME_COUNT; ++line)
            lines[line] = old[line];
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
    WaitForAnyKey();
    ClearBox(24, 20, 55, 26);
    // The box lay over rows 20 to 26, which hold player 1 on row 22, player 2 on 25, the game type
    // on 22 and part of the level box. The marker is at Start game here, on rows 12 to 14, and
    // needs no redraw.
    for (int item : {OPTION_PLAYER1, OPTION_PLAYER2, OPTION_GAME_TYPE, OPTION_LEVELS})
        DrawItem(item);
}

void ChangeValue(int scan) {
    bool up = scan == SCAN_UP;
    if (!up && scan != SCAN_DOWN) return;
    switch (OptionsScreen.selectedItem) {
    case OPTION_GAME_SPEED:
        // Speed stays within 1 to 10, which BuildMatchSettings needs: its delay of 160 - 15 *
        // speed is 10 at speed 10 and would drop below zero at 11.
        if (up && Options.gameSpeed < 10) ++Options.gameSpeed;
        if (!up && Options.gameSpeed > 1) --Options.gameSpeed;
        break;
    case OPTION_STARTING_LENGTH:
        if (up && Options.startingLength < 100) ++Options.startingLength;
        if (!up && Options.startingLength > 1) --Options.startingLength;
        break;
    // Moves in tens and stops at the ends: 995 goes up to 1000, and 15 goes down to 10. The sum is
    // an int, clamped before the cast to uint16_t.
    case OPTION_LEVEL_GOAL:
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

// The old marker must be blanked while selectedItem still names it. With NO_OPTION the marker
// stays where it is.
void Select(int item) {
    if (item == NO_OPTION) return;
    DrawMarker(OptionsScreen.selectedItem, false);
    OptionsScreen.selectedItem = item;
    DrawMarker(item, true);
}

// SPACE on the selected option; true when the match is to start.
bool PressSpace() {
    const int item = OptionsScreen.selectedItem;
    const bool H = Options.hiScoreAttempt;
    switch (item) {
    case OPTION_START_GAME:
        // Only a full game of the player's own needs a playlist: an attempt plays the built-in
        // levels, a single game the level under the cursor.
        if (!Options.singleGame && !H && LevelPlaylist.length == 0) {
            ShowEmptyPlaylistNotice();
            return false;
        }
        return true;
    case OPTION_HISCORE_ATTEMPT:
        Options.hiScoreAttempt = !H;
        // An attempt has one human and one computer, so player 2 becomes the opposite of player 1.
        // This runs when the attempt is switched off as well.
        Options.player2Computer = !Options.player1Computer;
        for (int i = OPTION_HISCORE_ATTEMPT; i <= OPTION_ITEM_COUNT; ++i) DrawItem(i);
        break;
    case OPTION_PLAYER_COUNT:
        Options.playerCount = TwoPlayers() ? 1 : 2;
        for (int i : {OPTION_PLAYER_COUNT, OPTION_PLAYER2, OPTION_DIFFICULTY, OPTION_MATCH_TYPE})
            DrawItem(i);
        break;
    case OPTION_PLAYER1:
    case OPTION_PLAYER2:
        // In an attempt both flags flip together, which keeps exactly one computer: human against
        // computer becomes computer against human, whichever of the two options is selected.
        // Otherwise only the selected player's flag changes.
        if (item == OPTION_PLAYER1 || H) Options.player1Computer = !Options.player1Computer;
        if (item == OPTION_PLAYER2 || H) Options.player2Computer = !Options.player2Computer;
        for (int i : {OPTION_PLAYER1, OPTION_PLAYER2, OPTION_DIFFICULTY}) DrawItem(i);
        break;
    case OPTION_DIFFICULTY:
        // Cycles 1, 2, 3 and back to 1, since 3 % 3 + 1 is 1.
        Options.difficulty = static_cast<uint8_t>(Options.difficulty % 3 + 1);
        DrawItem(OPTION_DIFFICULTY);
        break;
    case OPTION_GAME_SPEED:
    case OPTION_STARTING_LENGTH:
    case OPTION_LEVEL_GOAL:
    case OPTION_LEVELS:
        // The same key opens and closes editing. ShowGameOptions sends the arrow keys by this
        // flag, and the redraw switches the highlight of the number or the state of the level box.
        OptionsScreen.editing = !OptionsScreen.editing;
        DrawItem(item);
        break;
    case OPTION_ACCELERATION:
        Options.acceleration = !Options.acceleration;
        DrawItem(OPTION_ACCELERATION);
        break;
    case OPTION_MATCH_TYPE:
        Options.scoreMatch = !Options.scoreMatch;
        DrawItem(OPTION_MATCH_TYPE);
        break;
    case OPTION_UPGRADE_SHOP:
        Options.upgradeShop = !Options.upgradeShop;
        DrawItem(OPTION_UPGRADE_SHOP);
        break;
    case OPTION_GAME_TYPE:
        // A single game locks the upgrade shop and switches the level box from the playlist to one
        // level, so both are redrawn.
        Options.singleGame = !Options.singleGame;
        for (int i : {OPTION_GAME_TYPE, OPTION_UPGRADE_SHOP, OPTION_LEVELS}) DrawItem(i);
        break;
    default: break;
    }
    return false;
}

} // namespace

// Also puts startMatch back to RunMatch, so a replacement must be set after this call. The level
// list and the playlist are not touched.
void ResetGameOptions() {
    Options = GameOptions{};
    OptionsScreen = OptionsScreenState{};
}

// True means the option is closed to the player. MoveSelection does not consult this function; its
// table encodes the same conditions, so a lock changed here needs its counterpart in OPTION_MOVES,
// or the marker could stop on a locked option.
bool OptionLocked(int item) {
    const bool H = Options.hiScoreAttempt;
    switch (item) {
    case OPTION_PLAYER_COUNT: return H;
    case OPTION_PLAYER2: return !H && !TwoPlayers();
    case OPTION_DIFFICULTY: return !(H || (TwoPlayers() && OneComputer()));
    case OPTION_STARTING_LENGTH:
    case OPTION_LEVEL_GOAL:
    case OPTION_ACCELERATION:
    case OPTION_GAME_TYPE:
    case OPTION_LEVELS: return H;
    case OPTION_MATCH_TYPE: return H || !TwoPlayers();
    case OPTION_UPGRADE_SHOP: return H || Options.singleGame;
    default: return false;
    }
}

namespace {

// What a move through the options depends on.
enum class When {
    ALWAYS,
    HISCORE, // a hi-score attempt
    NOT_HISCORE,
    TWO_PLAYERS,
    HISCORE_OR_TWO_PLAYERS, // player 2's controller can be chosen
    DIFFICULTY_OPEN,        // a hi-score attempt, or two players of whom one is a computer
    SINGLE_GAME,
    FULL_GAME,
};

// One way an arrow key leads: to the option when the condition holds. The rules of a key are
// tried in order and the first that holds gives the option (NO_OPTION: the selection stays).
struct MoveRule {
    // The defaults matter: a Move has three places, and one left out holds always and leads to
    // NO_OPTION. A lone conditional rule therefore means staying put when its condition fails, as
    // for left or right from Start game during an attempt.
    When when = When::ALWAYS;
    int to = NO_OPTION;
};
using Move = std::array<MoveRule, 3>;

struct OptionMoves {
    Move up, down, side; // side: left or right, which both jump to the other column
};

constexpr MoveRule Always(int to) {
    return {When::ALWAYS, to};
}

// The moves from each option, in the order of the options (index 0 unused).
constexpr std::array<OptionMoves, OPTION_ITEM_COUNT + 1> OPTION_MOVES = {{
    {},
    // Start game
    {{{{When::HISCORE, OPTION_GAME_SPEED}, Always(OPTION_LEVEL_GOAL)}},
     {{Always(OPTION_HISCORE_ATTEMPT)}},
     {{{When::NOT_HISCORE, OPTION_ACCELERATION}}}},
    // Attempt hi-score
    {{{Always(OPTION_START_GAME)}},
     {{{When::HISCORE, OPTION_PLAYER1}, Always(OPTION_PLAYER_COUNT)}},
     {{{When::HISCORE, NO_OPTION},
       {When::TWO_PLAYERS, OPTION_MATCH_TYPE},
       Always(OPTION_ACCELERATION)}}},
    // Number of players
    {{{Always(OPTION_HISCORE_ATTEMPT)}},
     {{Always(OPTION_PLAYER1)}},
     {{{When::SINGLE_GAME, OPTION_GAME_TYPE}, Always(OPTION_UPGRADE_SHOP)}}},
    // Player 1
    {{{{When::HISCORE, OPTION_HISCORE_ATTEMPT}, Always(OPTION_PLAYER_COUNT)}},
     {{{When::HISCORE_OR_TWO_PLAYERS, OPTION_PLAYER2}, Always(OPTION_GAME_SPEED)}},
     {{{When::NOT_HISCORE, OPTION_GAME_TYPE}}}},
    // Player 2
    {{{Always(OPTION_PLAYER1)}},
     {{{When::DIFFICULTY_OPEN, OPTION_DIFFICULTY}, Always(OPTION_GAME_SPEED)}},
     {{{When::NOT_HISCORE, OPTION_LEVELS}}}},
    // Difficulty
    {{{{When::HISCORE_OR_TWO_PLAYERS, OPTION_PLAYER2}, Always(OPTION_PLAYER1)}},
     {{Always(OPTION_GAME_SPEED)}},
     {{{When::NOT_HISCORE, OPTION_LEVELS}}}},
    // Game speed
    {{{{When::DIFFICULTY_OPEN, OPTION_DIFFICULTY},
       {When::TWO_PLAYERS, OPTION_PLAYER2},
       Always(OPTION_PLAYER1)}},
     {{{When::HISCORE, OPTION_START_GAME}, Always(OPTION_STARTING_LENGTH)}},
     {{{When::NOT_HISCORE, OPTION_LEVELS}}}},
    // Starting length
    {{{Always(OPTION_GAME_SPEED)}}, {{Always(OPTION_LEVEL_GOAL)}}, {{Always(OPTION_LEVELS)}}},
    // Level goal
    {{{Always(OPTION_STARTING_LENGTH)}}, {{Always(OPTION_START_GAME)}}, {{Always(OPTION_LEVELS)}}},
    // Acceleration
    {{{Always(OPTION_LEVELS)}},
     {{{When::TWO_PLAYERS, OPTION_MATCH_TYPE},
       {When::SINGLE_GAME, OPTION_GAME_TYPE},
       Always(OPTION_UPGRADE_SHOP)}},
     {{Always(OPTION_START_GAME)}}},
    // Score match or death match
    {{{Always(OPTION_ACCELERATION)}},
     {{{When::SINGLE_GAME, OPTION_GAME_TYPE}, Always(OPTION_UPGRADE_SHOP)}},
     {{Always(OPTION_HISCORE_ATTEMPT)}}},
    // Upgrade shop
    {{{{When::TWO_PLAYERS, OPTION_MATCH_TYPE}, Always(OPTION_ACCELERATION)}},
     {{Always(OPTION_GAME_TYPE)}},
     {{Always(OPTION_PLAYER_COUNT)}}},
    // Full game or single game
    {{{{When::FULL_GAME, OPTION_UPGRADE_SHOP},
       {When::TWO_PLAYERS, OPTION_MATCH_TYPE},
       Always(OPTION_ACCELERATION)}},
     {{Always(OPTION_LEVELS)}},
     {{Always(OPTION_PLAYER1)}}},
    // Levels
    {{{Always(OPTION_GAME_TYPE)}}, {{Always(OPTION_ACCELERATION)}}, {{Always(OPTION_GAME_SPEED)}}},
}};

// Tests a condition against Options as they are at the key press. TWO_PLAYERS looks at the stored
// count even in an attempt, so where that matters the table puts HISCORE or a combined condition
// before it.
bool Holds(When when) {
    const bool H = Options.hiScoreAttempt;
    switch (when) {
    case When::ALWAYS: return true;
    case When::HISCORE: return H;
    case When::NOT_HISCORE: return !H;
    case When::TWO_PLAYERS: return TwoPlayers();
    case When::HISCORE_OR_TWO_PLAYERS: return H || TwoPlayers();
    // Must stay the exact opposite of the lock on the difficulty in OptionLocked.
    case When::DIFFICULTY_OPEN: return H || (TwoPlayers() && OneComputer());
    case When::SINGLE_GAME: return Options.singleGame;
    case When::FULL_GAME: return !Options.singleGame;
    }
    return false;
}

} // namespace

int MoveSelection(int from, int scan) {
    // Guards the table index below; a number outside 1 to 14 leaves the selection alone.
    if (from < OPTION_START_GAME || from > OPTION_ITEM_COUNT) return NO_OPTION;
    const OptionMoves& moves = OPTION_MOVES[static_cast<size_t>(from)];
    const Move* move = nullptr;
    if (scan == SCAN_UP)
        move = &moves.up;
    else if (scan == SCAN_DOWN)
        move = &moves.down;
    else if (scan == SCAN_LEFT || scan == SCAN_RIGHT)
        move = &moves.side;
    else
        return NO_OPTION;
    // Order decides. Going up from the game speed with two human players and no attempt,
    // DIFFICULTY_OPEN fails, TWO_PLAYERS holds and the result is player 2; with one player both
    // fail and the last rule gives player 1.
    for (const MoveRule& rule : *move)
        if (Holds(rule.when)) return rule.to;
    return NO_OPTION;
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
    // Runs after the plain copy so that the fixed values win. Game speed, difficulty and the
    // controllers are not replaced, matching the options that stay open in an attempt.
    if (options.hiScoreAttempt) {
        for (size_t i = 0; i < BUILT_IN_LEVEL_NAMES.size(); ++i)
            s.levelNames[i] = std::string(BUILT_IN_LEVEL_NAMES[i]);
        s.levelCount = BUILT_IN_LEVELS;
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
    // Comes after the attempt block, which sets players to 2, so this sees the final count. A
    // stored death match must not reach a match with one player.
    if (s.players == 1) s.scoreMatch = 1;
    // Higher speed means a shorter delay: speed 1 gives 145, speed 10 gives 10. An attempt uses
    // the chosen speed too.
    s.tickDelay = static_cast<uint16_t>(160 - 15 * options.gameSpeed);
    for (size_t i = 0; i < keys.size() && i < s.keyNames.size(); ++i) s.keyNames[i] = keys[i];
    return s;
}

void ShowGameOptions() {
    OpenScreen();
    for (;;) {
        uint8_t key = ReadKey();
        if (key == 0) {
            // A zero announces an extended key, whose scan code must be read at once, or the next
            // pass would take it for an ordinary key.
            uint8_t scan = ReadKey();
            if (!OptionsScreen.editing)
                Select(MoveSelection(OptionsScreen.selectedItem, scan));
            else if (OptionsScreen.selectedItem == OPTION_LEVELS)
                HandleLevelBoxKey(scan, true);
            else
                ChangeValue(scan);
        } else if (key == KEY_ESC) {
            // ESC leaves even in the middle of an edit, and the values reached so far are saved.
            SaveOptions();
            return;
        } else if (key == KEY_SPACE) {
            if (PressSpace()) {
                // Saved before the match runs, because the key names for the match come out of
                // this call.
                KeyNameList keys = SaveOptions();
                if (OptionsScreen.startMatch)
                    OptionsScreen.startMatch(BuildMatchSettings(Options, keys));
                return;
            }
        } else if ((key == 'C' || key == 'c') && OptionsScreen.editing &&
                   OptionsScreen.selectedItem == OPTION_LEVELS) {
            HandleLevelBoxKey(key, false);
        }
        // The help depends on the selection, the editing flag and the game type, and the key may
        // have changed them, so it is redrawn after each key that does not leave the screen.
        DrawHelp();
    }
}
