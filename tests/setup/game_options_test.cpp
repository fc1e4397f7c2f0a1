#include "console/console.h"
#include "fixtures.h"
#include "harness.h"
#include "setup/game_options.h"
#include "setup/level_select.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Settings of the last match start, empty as long as none has happened. A test can therefore tell
// a refused start from a real one, and it has to reset this before another run.
std::optional<MatchSettings> Started;
// Takes the place of the real match through OptionsScreen.startMatch. It copies the settings, so
// they can still be examined after ShowGameOptions has returned.
void CaptureMatch(const MatchSettings& settings) {
    Started = settings;
}

// Screen row of the marker tip for options 1 to 14; index 0 is a filler so that option numbers
// index directly. Options 1 to 9 form the left column and 10 to 14 the right one, which is why 13,
// 16, 19 and 22 occur twice. Option 14 is the level box: its tip is at row 32, halfway down a
// bracket reaching from row 24 to row 40.
const int ROW[] = {0, 13, 16, 19, 22, 25, 28, 31, 34, 37, 13, 16, 19, 22, 32};

// Fixture for tests that run the whole screen. Its helpers share the key queue and the key feeder
// of MemoryPlatform as well as the file KS3.OPT, so the order in which a test calls them matters.
class GameOptionsTest : public FileTest {
  protected:
    // The hook is installed after the base class has set up. Tests that call ResetGameOptions and
    // then expect a match install it again after the reset.
    void SetUp() override {
        FileTest::SetUp();
        Started.reset();
        OptionsScreen.startMatch = CaptureMatch;
    }

    // Key strokes: '^' 'v' '<' '>' the arrows, '~' ESC, anything else itself.
    static void Press(std::string_view keys) {
        // The five symbols cannot be typed as themselves: a lower-case 'v' is the down arrow here,
        // not the letter. A blank goes through the default branch and is the SPACE that toggles,
        // edits or starts.
        for (char c : keys) {
            switch (c) {
            case '^': PushExtended(SCAN_UP); break;
            case 'v': PushExtended(SCAN_DOWN); break;
            case '<': PushExtended(SCAN_LEFT); break;
            case '>': PushExtended(SCAN_RIGHT); break;
            case '~': PushKey(KEY_ESC); break;
            default: PushKey(static_cast<unsigned char>(c)); break;
            }
        }
    }

    // Runs the screen with the keys; the screen is left with ESC unless the keys start a match.
    static void Run(std::string_view keys, bool leave = true) {
        // Pass false for leave when the keys end in a match start. The screen then returns by
        // itself, and an added ESC would stay behind in the queue.
        Press(keys);
        if (leave) Press("~");
        ShowGameOptions();
    }

    // Each time the screen waits with the script used up: look at the screen, then give a key.
    void OnWait(std::vector<std::function<int()>> steps) {
        // Replaces any steps left from an earlier call. Steps often capture locals of the test by
        // reference, so ShowGameOptions has to run while those locals still exist.
        waits = std::move(steps);
        MemoryPlatform.keyFeeder = [this](int& key, bool blocking, uint64_t) {
            // A poll that does not block must not use up a step, or the step would look at the
            // screen before it has settled. With no step left the feeder supplies no key.
            if (!blocking || waits.empty()) return false;
            // The step runs before it is erased, because erasing it first would destroy the
            // function that is about to be called.
            key = waits.front()();
            waits.erase(waits.begin());
            return true;
        };
    }
    // Steps still to run, in order; the feeder takes them from the front.
    std::vector<std::function<int()>> waits;

    // The option the marker points at; -1 when there is none or more than one.
    static int MarkedItem() {
        // The column tells the two sides apart, since options 1 and 10 share row 13: the left tip
        // is looked for at column 6, the right one at column 74. The search goes on after the
        // first find, so a marker that was not wiped after a move gives -1 instead of passing
        // unnoticed.
        int found = -1;
        for (int item = 1; item <= 14; ++item) {
            bool marked =
                item <= 9 ? Text(6, ROW[item], 2) == "─┤" : Text(74, ROW[item], 2) == "├─";
            if (!marked) continue;
            if (found != -1) return -1;
            found = item;
        }
        // Still -1 here when no tip was found at all.
        return found;
    }

    // Returns line n, counted from 1, without its CR LF. It skips n - 1 line ends and cuts at the
    // next one, so the file must hold at least n complete lines. The file is read anew on each
    // call and shows what the last visit wrote.
    static std::string FileLine(int n) {
        std::string file = GetFile("KS3.OPT");
        size_t pos = 0;
        for (int i = 1; i < n; ++i) pos = file.find("\r\n", pos) + 2;
        return file.substr(pos, file.find("\r\n", pos) - pos);
    }

    static void PutOptions(std::initializer_list<std::string> lines) {
        PutFile("KS3.OPT", OptionsFile(lines));
    }
};

// The default file stands for two players, human against computer, at Medium, in a single game of
// Level 1. The queue is empty, so the step sees the screen exactly as it was first drawn.
TEST_F(GameOptionsTest, WithoutAFileTheDefaultsAreShownAndEscWritesTheDefaultFile) {
    OnWait({[] {
        EXPECT_EQ(Text(35, 8, 12), "GAME OPTIONS");
        EXPECT_EQ(Fg(35, 8), 15);
        struct Expect {
            int x, y;
            const char* text;
            int fg;
        };
        const Expect expected[] = {
            {9, 13, "Start game", 3},
            {9, 16, "Attempt hi-score:", 3},
            {27, 16, "Yes", 1},
            {31, 16, "No", 3},
            {9, 19, "Number of players:", 3},
            {28, 19, "1", 1},
            {30, 19, "2", 3},
            {9, 22, "Player 1:", 3},
            {19, 22, "Human", 3},
            {25, 22, "Computer", 1},
            {9, 25, "Player 2:", 3},
            {19, 25, "Human", 1},
            {25, 25, "Computer", 3},
            {9, 28, "Difficulty:", 3},
            {21, 28, "Easy", 1},
            {26, 28, "Medium", 3},
            {33, 28, "Hard", 1},
            {9, 31, "Game speed: 5 ", 3},
            {9, 34, "Starting length: 10 ", 3},
            {9, 37, "Level goal: 300 ", 3},
            {53, 13, "Acceleration:", 3},
            {67, 13, "On", 1},
            {70, 13, "Off", 3},
            {50, 16, "Score match", 3},
            {62, 16, "Death match", 1},
            {53, 19, "Upgrade shop:", 1}, // a single game has no shop
            {67, 19, "On", 1},
            {70, 19, "Off", 1},
            {52, 22, "Full game", 1},
            {62, 22, "Single game", 3},
            {59, 25, "┌── Levels ──┐", 3},
            {61, 27, "Level 1 ", 3},
            {61, 28, "Level 2 ", 1},
            {61, 37, "Level 11", 1},
            {20, 47, "Use '↑', '↓', '←' and '→' to select option", 15},
            {28, 49, "Press SPACE to start game", 15},
            {7, 12, "┌", 15},
            {8, 12, "─", 7},
            {9, 12, "─", 8},
            {6, 13, "─┤", 15},
            {7, 14, "└", 15},
            {8, 14, "─", 7},
            {9, 14, "─", 8},
        };
        for (const Expect& e : expected) {
            // The width has to be counted in screen cells, not in bytes of the literal: "─┤" takes
            // six bytes in UTF-8 but two cells. Cp gives one byte per cell, so its size is the
            // length to read.
            std::string text = e.text;
            EXPECT_EQ(Text(e.x, e.y, static_cast<int>(Cp(text).size())), text) << e.x << "," << e.y;
            // Fg looks at one cell, so this checks the colour of the first character of the text.
            EXPECT_EQ(Fg(e.x, e.y), e.fg) << e.x << "," << e.y << " " << text;
        }
        EXPECT_EQ(Text(70, 27, 1), " ");
        EXPECT_EQ(Text(70, 37, 1), " ");
        EXPECT_EQ(Text(44, 25, 12), "            "); // no playlist in a single game
        return KEY_ESC;
    }});
    ShowGameOptions();
    EXPECT_EQ(GetFile("KS3.OPT"), DEFAULT_OPTIONS_FILE);
    // ESC saves the options but must not start a match.
    EXPECT_FALSE(Started);
}

TEST_F(GameOptionsTest, AHiScoreAttemptInTheFileFlipsPlayerTwoAndLocksOptions) {
    PutOptions({"1", "2", "1", "1", "2", "5", "10", "300", "0", "1", "1", "0"});
    OnWait({[] {
        EXPECT_EQ(Text(9, 22, 24), "Player 1: Human Computer");
        EXPECT_EQ(Fg(25, 22), 3);
        EXPECT_EQ(Fg(19, 22), 1);
        EXPECT_EQ(Fg(19, 25), 3);
        EXPECT_EQ(Fg(25, 25), 1);
        EXPECT_EQ(Fg(27, 16), 3); // Yes
        EXPECT_EQ(Fg(26, 28), 3); // Difficulty stays available
        EXPECT_EQ(Fg(9, 31), 3);  // and so does the game speed
        for (auto [x, y] : {std::pair{9, 19},
                            {30, 19},
                            {9, 34},
                            {9, 37},
                            {53, 13},
                            {70, 13},
                            {50, 16},
                            {53, 19},
                            {67, 19},
                            {52, 22},
                            {59, 25},
                            {61, 27},
                            {44, 25},
                            {46, 27}})
            EXPECT_EQ(Fg(x, y), 1) << x << "," << y;
        EXPECT_EQ(Text(44, 25, 12), "┌ Playlist ┐");
        return KEY_ESC;
    }});
    ShowGameOptions();
    EXPECT_EQ(FileLine(3), "1");
    EXPECT_EQ(FileLine(4), "0");
}

// Each case starts at option 1, presses the keys and expects the marker at one option. In the
// default single game ">vv" goes 1, 10, 11, 13, because the shop, option 12, is locked. With two
// humans "vvvvv" goes 1, 2, 3, 4, 5, 7, because Difficulty, option 6, is locked.
TEST_F(GameOptionsTest, SelectionFollowsTheArrowKeys) {
    struct Case {
        const char* what;
        std::initializer_list<std::string> file; // empty: no file
        const char* keys;
        // Option number from 1 to 14, as MarkedItem returns it.
        int item;
    };
    // Lines 1-12 of the files below: hi-score, players, p1, p2, ..., game type (1 single).
    const Case cases[] = {
        {"down the left column", {}, "vvvvvvvv", 9},
        {"and round to the top", {}, "vvvvvvvvv", 1},
        {"up from the top", {}, "^", 9},
        {"across to the right", {}, ">", 10},
        {"right column, single game skips the shop", {}, ">vv", 13},
        {"on to the levels", {}, ">vvv", 14},
        {"levels up", {}, ">vvv^", 13},
        {"levels back to the left", {}, ">vvv<", 7},
        {"levels down wraps", {}, ">vvvv", 10},
        {"Player 2 across", {}, "vvvv>", 14},
        {"match type across", {}, ">v<", 2},
        {"game type across", {}, ">vv>", 4},
        {"shop across", {"0", "2", "0", "1", "2", "5", "10", "300", "0", "1", "1", "0"}, ">vv<", 3},
        {"full game: down to the shop",
         {"0", "2", "0", "1", "2", "5", "10", "300", "0", "1", "1", "0"},
         ">vv",
         12},
        {"full game: across from players",
         {"0", "2", "0", "1", "2", "5", "10", "300", "0", "1", "1", "0"},
         "vv>",
         12},
        {"hi-score: up from Start game",
         {"1", "2", "0", "1", "2", "5", "10", "300", "0", "1", "1", "1"},
         "^",
         7},
        {"hi-score: down from Game speed",
         {"1", "2", "0", "1", "2", "5", "10", "300", "0", "1", "1", "1"},
         "^v",
         1},
        {"hi-score: down skips players",
         {"1", "2", "0", "1", "2", "5", "10", "300", "0", "1", "1", "1"},
         "vv",
         4},
        {"hi-score: no right column",
         {"1", "2", "0", "1", "2", "5", "10", "300", "0", "1", "1", "1"},
         "><v>",
         2},
        {"one player: Player 1 down skips to speed",
         {"0", "1", "0", "1", "2", "5", "10", "300", "0", "1", "1", "1"},
         "vvvv",
         7},
        {"one player: speed up to Player 1",
         {"0", "1", "0", "1", "2", "5", "10", "300", "0", "1", "1", "1"},
         "vvvv^",
         4},
        {"one player: right column skips match type",
         {"0", "1", "0", "1", "2", "5", "10", "300", "0", "1", "1", "1"},
         ">v",
         13},
        {"two humans: Player 2 down skips Difficulty",
         {"0", "2", "0", "0", "2", "5", "10", "300", "0", "1", "1", "1"},
         "vvvvv",
         7},
        {"two humans: up from speed to Player 2",
         {"0", "2", "0", "0", "2", "5", "10", "300", "0", "1", "1", "1"},
         "vvvvv^",
         5},
        {"two computers: Difficulty skipped too",
         {"0", "2", "1", "1", "2", "5", "10", "300", "0", "1", "1", "1"},
         "vvvvv",
         7},
    };
    for (const Case& c : cases) {
        // Choices survive from one visit to the next, and leaving with ESC has written a file.
        // Without the resets and the removal, a case with no file of its own would start from the
        // case before it.
        ResetGameOptions();
        ResetLevelSelection();
        OptionsScreen.startMatch = CaptureMatch;
        std::filesystem::remove("KS3.OPT");
        if (c.file.size() > 0) PutOptions(c.file);
        int marked = 0;
        Press(c.keys);
        OnWait({[&] {
            // The marker is read once all the keys have been handled and the screen waits again;
            // ESC then ends the visit.
            marked = MarkedItem();
            return KEY_ESC;
        }});
        ShowGameOptions();
        EXPECT_EQ(marked, c.item) << c.what;
    }
}

// Whatever the options, no arrow key ever takes the selection to an option that is locked.
TEST(SelectionTest, NeverLandsOnALockedOption) {
    // The five bits of state cover every combination of the options set below. State 19, which is
    // 16 + 2 + 1, is a hi-score attempt with two players, player 1 human and a single game. No
    // file or screen is involved, so a plain TEST is enough.
    for (int state = 0; state < 32; ++state) {
        ResetGameOptions();
        Options.hiScoreAttempt = state & 1;
        Options.playerCount = state & 2 ? 2 : 1;
        Options.player1Computer = state & 4;
        Options.player2Computer = state & 8;
        Options.singleGame = state & 16;
        // An attempt has exactly one computer player. The bit for player 2 is overruled here so
        // that the loop does not test a combination that breaks this rule.
        if (Options.hiScoreAttempt) Options.player2Computer = !Options.player1Computer;
        for (int from = 1; from <= 14; ++from) {
            // A move is tried from unlocked options, since those are where the selection may
            // stand.
            if (OptionLocked(from)) continue;
            for (int scan : {SCAN_UP, SCAN_DOWN, SCAN_LEFT, SCAN_RIGHT}) {
                int to = MoveSelection(from, scan);
                // 0 is not an option number, so there is no lock to check for it.
                if (to != 0) {
                    EXPECT_FALSE(OptionLocked(to)) << state << ": " << from << " -> " << to;
                }
            }
        }
    }
}

TEST_F(GameOptionsTest, SpaceTogglesAndRedrawsWhatDependsOnIt) {
    struct Case {
        const char* what;
        const char* keys;
        std::vector<std::tuple<int, int, int>> cells; // x, y, colour
        std::vector<std::pair<int, std::string>> lines;
    };
    // Difficulty goes round: from the default 2 one SPACE gives 3, Hard, and a second gives 1,
    // Easy. After "v " a down arrow skips the number of players, so "v v " ends on player 1 and "v
    // vv " on player 2; both cases expect the same swap.
    const Case cases[] = {
        {"hi-score attempt on",
         "v ",
         {{27, 16, 3}, {31, 16, 1}, {9, 19, 1}, {9, 34, 1}, {50, 16, 1}, {61, 27, 1}},
         {{1, "1"}, {3, "0"}, {4, "1"}}},
        {"one player",
         "vv ",
         {{28, 19, 3}, {9, 25, 1}, {25, 25, 1}, {26, 28, 1}, {50, 16, 1}},
         {{2, "1"}}},
        {"player 1 a computer: two computers, no difficulty",
         "vvv ",
         {{25, 22, 3}, {26, 28, 1}, {9, 28, 1}},
         {{3, "1"}}},
        {"player 2 a human: two humans, no difficulty",
         "vvvv ",
         {{19, 25, 3}, {9, 28, 1}},
         {{4, "0"}}},
        {"difficulty twice: round to Easy", "vvvvv  ", {{21, 28, 3}, {26, 28, 1}}, {{5, "1"}}},
        {"difficulty Hard", "vvvvv ", {{33, 28, 3}}, {{5, "3"}}},
        {"acceleration", "> ", {{67, 13, 3}, {70, 13, 1}}, {{9, "1"}}},
        {"death match", ">v ", {{62, 16, 3}, {50, 16, 1}}, {{10, "0"}}},
        {"full game: the shop and the playlist appear",
         ">vv ",
         {{52, 22, 3}, {62, 22, 1}, {53, 19, 3}, {67, 19, 3}, {44, 25, 3}},
         {{12, "0"}}},
        {"shop off", ">vv ^ ", {{70, 19, 3}, {67, 19, 1}}, {{11, "0"}, {12, "0"}}},
        // In a hi-score attempt one player is always the computer: either controller switches both.
        {"hi-score: player 1 becomes the computer",
         "v v ",
         {{25, 22, 3}, {19, 22, 1}, {19, 25, 3}, {25, 25, 1}, {26, 28, 3}},
         {{3, "1"}, {4, "0"}}},
        {"hi-score: player 2 becomes the human",
         "v vv ",
         {{25, 22, 3}, {19, 22, 1}, {19, 25, 3}, {25, 25, 1}, {26, 28, 3}},
         {{3, "1"}, {4, "0"}}},
    };
    for (const Case& c : cases) {
        ResetGameOptions();
        ResetLevelSelection();
        std::filesystem::remove("KS3.OPT");
        std::vector<std::tuple<int, int, int, int>> seen;
        Press(c.keys);
        OnWait({[&] {
            // The colours are noted while the screen waits and compared after it has returned,
            // when the name of the case can go with them.
            for (auto [x, y, fg] : c.cells) seen.emplace_back(x, y, fg, Fg(x, y));
            return KEY_ESC;
        }});
        ShowGameOptions();
        for (auto [x, y, want, got] : seen)
            EXPECT_EQ(got, want) << c.what << " at " << x << "," << y;
        // The file is written when the screen is left, so its lines can be checked only after
        // ShowGameOptions.
        for (auto& [line, text] : c.lines)
            EXPECT_EQ(FileLine(line), text) << c.what << " line " << line;
    }
}

// The bracket of the right column and the tall one of the level box, white at the tip fading to
// dark grey; moving on leaves blanks where the last one stood.
TEST_F(GameOptionsTest, MarkersOfTheRightColumnAndTheLevelBox) {
    // One piece of text at a cell, with the colour of its first character.
    struct Cell {
        int x, y;
        std::string text;
        int fg; // -1: any colour
    };
    struct Case {
        const char* keys;
        std::vector<Cell> cells;
    };
    // ">" marks option 10. ">^" wraps from the top of the right column to the level box, option
    // 14, and a following "<" goes to option 7. The entries made of blanks are the places where
    // the marker stood before each move.
    const Case cases[] = {
        {">",
         {{72, 12, "─", 8},
          {73, 12, "─", 7},
          {74, 12, "┐", 15},
          {74, 13, "├─", 15},
          {72, 14, "─", 8},
          {73, 14, "─", 7},
          {74, 14, "┘", 15},
          {6, 13, "  ", -1},
          {7, 12, "   ", -1},
          {7, 14, "   ", -1}}},
        {">^",
         {{72, 24, "─", 8},
          {73, 24, "─", 7},
          {74, 24, "┐", 15},
          {74, 25, "│", 15},
          {74, 31, "│", 15},
          {74, 32, "├─", 15},
          {74, 33, "│", 15},
          {74, 39, "│", 15},
          {72, 40, "─", 8},
          {73, 40, "─", 7},
          {74, 40, "┘", 15},
          {72, 12, "   ", -1},
          {74, 13, "  ", -1},
          {72, 14, "   ", -1}}},
        {">^<",
         {{7, 30, "┌", 15},
          {6, 31, "─┤", 15},
          {7, 32, "└", 15},
          {72, 24, "   ", -1},
          {74, 28, " ", -1},
          {74, 32, "  ", -1},
          {72, 40, "   ", -1}}},
    };
    for (const Case& c : cases) {
        ResetGameOptions();
        ResetLevelSelection();
        std::filesystem::remove("KS3.OPT");
        std::vector<std::pair<std::string, int>> seen;
        Press(c.keys);
        OnWait({[&] {
            for (const Cell& cell : c.cells)
                seen.emplace_back(Text(cell.x, cell.y, static_cast<int>(Cp(cell.text).size())),
                                  Fg(cell.x, cell.y));
            return KEY_ESC;
        }});
        ShowGameOptions();
        // If the step never ran, seen would be empty and the loop below would check nothing, so
        // the counts are compared first.
        ASSERT_EQ(seen.size(), c.cells.size()) << c.keys;
        for (size_t i = 0; i < seen.size(); ++i) {
            const Cell& cell = c.cells[i];
            EXPECT_EQ(seen[i].first, cell.text) << c.keys << " at " << cell.x << "," << cell.y;
            // Blanks carry -1, because a blank shows no foreground colour.
            if (cell.fg >= 0) {
                EXPECT_EQ(seen[i].second, cell.fg) << c.keys << " at " << cell.x << "," << cell.y;
            }
        }
    }
}

// Each case with keys opens the editor of one value with SPACE and holds one arrow well past the
// limit. A goal of 305 is not a multiple of ten, yet it must still stop at exactly 1000 or 10.
TEST_F(GameOptionsTest, ValuesStopAtTheirLimits) {
    struct Case {
        const char* what;
        std::string goalLine;
        const char* keys;
        int row;
        // The blanks at the end are part of the check: when a goal of 300 shrinks to 10, the cell
        // of its third digit has to be wiped.
        std::string shown;
        int line;
        std::string stored;
    };
    // 120 presses are enough for the longest way: the starting length needs 90 to get from 10 to
    // 100 even in steps of one.
    std::string ups(120, '^'), downs(120, 'v');
    const Case cases[] = {
        {"speed up", "300", "vvvvvv ", 31, "Game speed: 10 ", 6, "10"},
        {"speed down", "300", "vvvvvv ", 31, "Game speed: 1  ", 6, "1"},
        {"length up", "300", "vvvvvvv ", 34, "Starting length: 100 ", 7, "100"},
        {"length down", "300", "vvvvvvv ", 34, "Starting length: 1   ", 7, "1"},
        {"goal up", "300", "vvvvvvvv ", 37, "Level goal: 1000 ", 8, "1000"},
        {"goal down", "300", "vvvvvvvv ", 37, "Level goal: 10   ", 8, "10"},
        {"goal off the tens up", "305", "vvvvvvvv ", 37, "Level goal: 1000 ", 8, "1000"},
        {"goal off the tens down", "305", "vvvvvvvv ", 37, "Level goal: 10   ", 8, "10"},
        {"goal 305 kept", "305", "", 37, "Level goal: 305 ", 8, "305"},
    };
    for (const Case& c : cases) {
        ResetGameOptions();
        ResetLevelSelection();
        PutOptions({"0", "2", "0", "1", "2", "5", "10", c.goalLine, "0", "1", "1", "1"});
        // The direction comes from the name of the case: "up" anywhere in it means the up arrow,
        // and any other name the down arrow. Keep this in mind when naming a new case.
        bool up = std::string(c.what).find("up") != std::string::npos;
        std::string keys = c.keys;
        // Without keys the value is left alone and has to come through the visit unchanged.
        if (!keys.empty()) keys += up ? ups : downs;
        std::string shown;
        int colour = 0;
        Press(keys);
        OnWait({[&] {
            shown = Text(9, c.row, static_cast<int>(c.shown.size()));
            colour = Fg(9, c.row);
            // ESC arrives while the value is still being edited, so the check of the file also
            // shows that no closing SPACE is needed to keep it.
            return KEY_ESC;
        }});
        ShowGameOptions();
        EXPECT_EQ(shown, c.shown) << c.what;
        // Colour 11 marks a value being edited, 3 an available one that is not.
        EXPECT_EQ(colour, keys.empty() ? 3 : 11) << c.what;
        EXPECT_EQ(FileLine(c.line), c.stored) << c.what;
        // The marker is still on the screen after the visit. Rows 31, 34 and 37 belong to options
        // 7, 8 and 9; without keys it stays at option 1.
        EXPECT_EQ(MarkedItem(), keys.empty() ? 1 : c.row == 31 ? 7 : c.row == 34 ? 8 : 9) << c.what;
    }
}

TEST_F(GameOptionsTest, HelpLinesFollowTheSelectionAndEditing) {
    PutOptions({"0", "2", "0", "1", "2", "5", "10", "300", "0", "1", "1", "0"});
    struct Step {
        const char* keys;
        std::vector<std::tuple<int, int, std::string>> texts;
    };
    // Three of the steps replace this line with another, longer or shorter than it.
    const std::string general = "Use '↑', '↓', '←' and '→' to select option";
    // Keys add up from step to step. The first two steps reach option 9 and the third opens its
    // editor. The fourth closes it, and its eight downs wrap to option 1 and go on to 8, where
    // SPACE edits the starting length. The fifth closes that and crosses to the level box, and the
    // sixth opens the playlist. Blanks around some texts check that a longer help line before them
    // is gone.
    const Step steps[] = {
        {"v", {{18, 49, "Press SPACE to toggle hi-score attempt on/off"}, {20, 47, general}}},
        {"vvvvvvv", {{10, 49, "Press SPACE to change the points required to complete a level"}}},
        {" ",
         {{20, 47, " Use '↑' and '↓' to change the level goal "},
          {28, 49, "Press SPACE when finished                    "}}},
        {" vvvvvvvv ", {{16, 47, "Use '↑' and '↓' to change the starting worm length"}}},
        {" <", {{25, 49, "Press SPACE to edit the playlist"}}},
        {" ",
         {{25, 46, "Use '↑' and '↓' to select level"},
          {14, 47, "Use '←' to add and '→' to remove level from playlist"},
          {27, 48, "Press 'C' to clear playlist"},
          {28, 49, "Press SPACE when finished"}}},
    };
    // Each step's keys follow the ones before; the screen is looked at after each.
    std::string keys;
    for (const Step& step : steps) {
        keys += step.keys;
        // The whole key sequence is played again from the start, so the state must be reset too;
        // otherwise the earlier keys would act on values already changed.
        ResetGameOptions();
        ResetLevelSelection();
        std::vector<std::pair<std::string, std::string>> seen;
        Press(keys);
        OnWait({[&] {
            for (auto& [x, y, text] : step.texts)
                seen.emplace_back(text, Text(x, y, static_cast<int>(Cp(text).size())));
            return KEY_ESC;
        }});
        ShowGameOptions();
        for (auto& [want, got] : seen) EXPECT_EQ(got, want) << keys;
        // Leaving the screen has rewritten the file, and the next replay needs the same full game
        // to start from.
        PutOptions({"0", "2", "0", "1", "2", "5", "10", "300", "0", "1", "1", "0"});
    }
}

TEST_F(GameOptionsTest, TheEmptyPlaylistStopsAFullGameFromStarting) {
    PutOptions({"0", "2", "0", "1", "2", "5", "10", "300", "0", "1", "1", "0"});
    Press(" ");
    OnWait({[] {
                EXPECT_EQ(Text(29, 22, 22), "The playlist is empty!");
                EXPECT_EQ(Fg(29, 22), 15);
                EXPECT_EQ(Bg(29, 22), 1);
                EXPECT_EQ(Text(26, 24, 28), "Press any key to continue...");
                EXPECT_EQ(Fg(26, 24), 7);
                EXPECT_EQ(Text(24, 20, 1), "┌");
                EXPECT_EQ(Text(55, 26, 1), "┘");
                // Closes the message. The next step then runs on the options screen, not in the
                // box.
                return 'x';
            },
            [] {
                // The box is gone and what it covered is back.
                EXPECT_EQ(Text(24, 20, 1), " ");
                EXPECT_EQ(Text(9, 22, 24), "Player 1: Human Computer");
                EXPECT_EQ(Text(52, 22, 21), "Full game Single game");
                EXPECT_EQ(Text(44, 25, 12), "┌ Playlist ┐");
                EXPECT_EQ(Text(9, 25, 24), "Player 2: Human Computer");
                // The refused start leaves the selection where it was.
                EXPECT_EQ(MarkedItem(), 1);
                return KEY_ESC;
            }});
    ShowGameOptions();
    EXPECT_FALSE(Started);
}

TEST_F(GameOptionsTest, StartGamePassesTheDerivedSettings) {
    struct Case {
        const char* what;
        std::initializer_list<std::string> file;
        const char* keys;
        std::function<void(const MatchSettings&)> check;
    };
    // A level file of the player's own, listed after the eleven built-in levels under its name
    // without the extension.
    PutFile("ALPHA.LVL", "x");
    // The single game case opens the level box, goes down past Level 11 to ALPHA, closes the box,
    // wraps to option 10, crosses to option 1 and starts. In the full game case "<vv<<" adds Level
    // 1, moves to Level 3 and adds it twice, so the playlist keeps duplicates and order.
    const Case cases[] = {
        {"the default single game",
         {"0", "2", "0", "1", "2", "5", "10", "300", "0", "1", "1", "1"},
         " ",
         [](const MatchSettings& s) {
             EXPECT_FALSE(s.hiScoreAttempt);
             EXPECT_EQ(s.players, 2);
             // Players are numbered from 1 here, so indices 1 and 2 are used.
             EXPECT_FALSE(s.computer[1]);
             EXPECT_TRUE(s.computer[2]);
             // The four speeds tested fit 160 - 15 * speed: 5 gives 85, 7 gives 55, 10 gives 10
             // and 1 gives 145.
             EXPECT_EQ(s.tickDelay, 85);
             EXPECT_EQ(s.startLength, 10);
             EXPECT_EQ(s.difficulty, 2);
             EXPECT_EQ(s.levelGoal, 300);
             EXPECT_FALSE(s.acceleration);
             EXPECT_EQ(s.scoreMatch, 1);
             EXPECT_TRUE(s.shopOn);
             EXPECT_TRUE(s.singleGame);
             EXPECT_EQ(s.levelCount, 1);
             // Level names are padded with blanks to eight characters, so "Level 1" has one blank
             // and "ALPHA" three.
             EXPECT_EQ(s.levelNames[0], "Level 1 ");
             EXPECT_EQ(s.keyNames[4], "RETURN");
             EXPECT_EQ(s.keyNames[13], "A");
         }},
        {"a hi-score attempt plays the built-in levels with fixed rules",
         {"1", "1", "1", "1", "1", "7", "55", "500", "1", "0", "0", "1"},
         " ",
         [](const MatchSettings& s) {
             // The file asks for one player, length 55, goal 500, acceleration, a death match, no
             // shop and a single game, and the attempt overrides all of these. Speed and
             // difficulty are still the player's, and player 2 is turned human because player 1 is
             // the computer.
             EXPECT_TRUE(s.hiScoreAttempt);
             EXPECT_EQ(s.players, 2);
             EXPECT_TRUE(s.computer[1]);
             EXPECT_FALSE(s.computer[2]);
             EXPECT_EQ(s.difficulty, 1);
             EXPECT_EQ(s.tickDelay, 55);
             EXPECT_EQ(s.startLength, 10);
             EXPECT_EQ(s.levelGoal, 300);
             EXPECT_FALSE(s.acceleration);
             EXPECT_EQ(s.scoreMatch, 1);
             EXPECT_TRUE(s.shopOn);
             EXPECT_FALSE(s.singleGame);
             EXPECT_EQ(s.levelCount, 11);
             EXPECT_EQ(s.levelNames[0], "Level 1 ");
             EXPECT_EQ(s.levelNames[8], "Level 9 ");
             EXPECT_EQ(s.levelNames[10], "Level 11");
         }},
        {"two computers play Hard",
         {"0", "1", "1", "1", "1", "10", "10", "300", "0", "0", "1", "1"},
         " ",
         [](const MatchSettings& s) {
             // The file says Easy. Both controller lines say computer, which decides the
             // difficulty even though one player takes part.
             EXPECT_EQ(s.difficulty, 3);
             EXPECT_EQ(s.tickDelay, 10);
             EXPECT_EQ(s.players, 1);
             EXPECT_EQ(s.scoreMatch, 1); // one player always plays a score match
         }},
        {"speed 1, death match of two",
         {"0", "2", "0", "0", "2", "1", "10", "300", "1", "0", "0", "1"},
         " ",
         [](const MatchSettings& s) {
             EXPECT_EQ(s.tickDelay, 145);
             EXPECT_EQ(s.scoreMatch, 0);
             EXPECT_TRUE(s.acceleration);
             EXPECT_FALSE(s.shopOn);
         }},
        {"a single game plays the level under the cursor",
         {"0", "2", "0", "1", "2", "5", "10", "300", "0", "1", "1", "1"},
         ">vvv vvvvvvvvvvv v< ",
         [](const MatchSettings& s) {
             EXPECT_EQ(s.levelCount, 1);
             EXPECT_EQ(s.levelNames[0], "ALPHA   ");
         }},
        {"a full game plays the playlist in order",
         {"0", "2", "0", "1", "2", "5", "10", "300", "0", "1", "1", "0", "W", "S", "A", "D"},
         ">vvvv <vv<< v< ",
         [](const MatchSettings& s) {
             EXPECT_FALSE(s.singleGame);
             // The names below are indexed, so a wrong count has to stop the check here.
             ASSERT_EQ(s.levelCount, 3);
             EXPECT_EQ(s.levelNames[0], "Level 1 ");
             EXPECT_EQ(s.levelNames[1], "Level 3 ");
             EXPECT_EQ(s.levelNames[2], "Level 3 ");
             EXPECT_EQ(s.keyNames[0], "W");
             EXPECT_EQ(s.keyNames[3], "D");
             EXPECT_EQ(s.keyNames[4], "RETURN");
         }},
    };
    for (const Case& c : cases) {
        ResetGameOptions();
        ResetLevelSelection();
        OptionsScreen.startMatch = CaptureMatch;
        Started.reset();
        PutOptions(c.file);
        Run(c.keys, false);
        ASSERT_TRUE(Started) << c.what;
        c.check(*Started);
        // Keys left over would mean that the match started before the script had reached its end.
        EXPECT_TRUE(MemoryPlatform.keys.empty()) << c.what;
    }
}

TEST_F(GameOptionsTest, AHiScoreAttemptLeavesThePlayersOwnChoicesInTheFile) {
    std::string file =
        OptionsFile({"1", "2",   "0",  "1",  "3",  "5",        "20",       "500", "1", "0", "0",
                     "0", "UP",  "DO", "LE", "RI", "RETURN",   "+",        "-",   "E", "X", "S",
                     "F", "TAB", "Q",  "A",  "1",  "Level 1 ", "Level 2 ", "",    "",  "",  "",
                     "",  "",    "",   "",   "",   "",         "LEVELS"});
    PutFile("KS3.OPT", file);
    Run(" ", false);
    ASSERT_TRUE(Started);
    EXPECT_EQ(Started->levelGoal, 300);
    EXPECT_EQ(Started->startLength, 10);
    EXPECT_EQ(GetFile("KS3.OPT"), file);
}

TEST_F(GameOptionsTest, LevelStateSurvivesAVisitByteForByte) {
    std::filesystem::create_directory("LEVELS");
    for (const char* name : {"beta.lvl", "ALPHA.LVL", "gamma.Lvl"})
        PutFile(std::string("LEVELS/") + name, "x");
    std::string file = OptionsFile(
        {"0",        "2", "0",  "1",   "2",  "5",  "10",     "300",      "0",        "1",
         "1",        "0", "UP", "DO",  "LE", "RI", "RETURN", "+",        "-",        "E",
         "X",        "S", "F",  "TAB", "Q",  "A",  "4",      "GAMMA   ", "BETA    ", "Level 2 ",
         "GAMMA   ", "",  "",   "",    "",   "",   "",       "",         "",         "LEVELS"});
    PutFile("KS3.OPT", file);
    OnWait({[] {
        EXPECT_EQ(Text(61, 27, 8), "Level 4 ");
        EXPECT_EQ(Text(61, 37, 8), "GAMMA   ");
        EXPECT_EQ(Fg(61, 37), 3);
        // The arrow shows that there are levels above the first row, here Level 1 to Level 3.
        EXPECT_EQ(Text(70, 27, 1), "↑");
        EXPECT_EQ(Text(46, 27, 8), "BETA    ");
        EXPECT_EQ(Text(46, 28, 8), "Level 2 ");
        EXPECT_EQ(Text(46, 29, 8), "GAMMA   ");
        return KEY_ESC;
    }});
    ShowGameOptions();
    EXPECT_EQ(GetFile("KS3.OPT"), file);
}

// The key lines are the controls screen's: the options screen writes them back exactly as they
// stand, though the match plays with the keys as read (trimmed, cut, defaults for empty lines).
TEST_F(GameOptionsTest, KeyLinesAreWrittenBackByteForByte) {
    std::string file = OptionsFile({"0",      "2",
                                    "0",      "1",
                                    "2",      "5",
                                    "10",     "300",
                                    "0",      "1",
                                    "1",      "1",
                                    " W ",    "LONGKEYNAME",
                                    "",       "RI\t",
                                    "RETURN", "+",
                                    "-",      "E",
                                    "X",      "S",
                                    "F",      "TAB",
                                    "Q",      std::string(255, 'K'),
                                    "1",      "Level 1 "});
    PutFile("KS3.OPT", file);
    Run(" ", false);
    ASSERT_TRUE(Started);
    EXPECT_EQ(GetFile("KS3.OPT"), file);
    // " W " loses its blanks, "LONGKEYNAME" is cut to eight characters, the empty line becomes the
    // default "LE", and the tab after "RI" is dropped.
    EXPECT_EQ(Started->keyNames[0], "W");
    EXPECT_EQ(Started->keyNames[1], "LONGKEYN");
    EXPECT_EQ(Started->keyNames[2], "LE");
    EXPECT_EQ(Started->keyNames[3], "RI");
}

TEST_F(GameOptionsTest, HandDamagedFilesStillOpenAndAreWrittenBackWhole) {
    std::string binary;
    // 37 is odd, so any 256 bytes in a row contain each byte value once, CR, LF and 0 among them.
    // The data is the same on every run.
    for (int i = 0; i < 2000; ++i) binary += static_cast<char>((i * 37 + 11) % 256);
    const std::pair<const char*, std::string> files[] = {
        {"empty", ""},
        {"LF only", "0\n1\n0\n1\n3\n9\n20\n400\n0\n1\n1\n1\n"},
        {"CR only", "0\r1\r0\r1\r3\r9\r20\r400\r0\r1\r1\r1\r"},
        {"cut short with blanks", "0 \r\n1  \r\n0\r\n1\r\n3\r\n9 \r\n20\r\n400   "},
        {"overlong lines", std::string(5000, '9') + "\r\n" + std::string(300, 'x')},
        {"binary", binary},
    };
    for (auto& [what, data] : files) {
        ResetGameOptions();
        ResetLevelSelection();
        PutFile("KS3.OPT", data);
        std::string speed;
        OnWait({[&] {
            speed = Text(9, 31, 14);
            return KEY_ESC;
        }});
        ShowGameOptions();
        const std::string kind = what;
        // In these three files the sixth line can still be read as 9, whatever ends the lines or
        // follows the digit. For the others it is enough that the screen opens and writes a
        // well-formed file.
        if (kind == "LF only" || kind == "CR only" || kind == "cut short with blanks") {
            EXPECT_EQ(speed, "Game speed: 9 ") << what;
        }
        std::string out = GetFile("KS3.OPT");
        size_t lines = 0;
        // Counts the CR LF pairs, stepping past each one found. Forty pairs, with the last at the
        // very end, mean exactly 40 complete lines.
        for (size_t pos = 0; (pos = out.find("\r\n", pos)) != std::string::npos; pos += 2) ++lines;
        EXPECT_EQ(lines, 40u) << what;
        EXPECT_EQ(out.substr(out.size() - 2), "\r\n") << what;
        // Line 40 is carried over as it stood; every line the screen makes is short.
        for (int n = 1; n <= 39; ++n) EXPECT_LE(FileLine(n).size(), 8u) << what << " line " << n;
    }
}

TEST_F(GameOptionsTest, AnUnreadableFileIsReportedAndTheScreenCarriesOn) {
    // A first visit sets the choices that the unreadable file then cannot replace.
    Run("vv "); // one player
    ASSERT_EQ(FileLine(2), "1");
    std::filesystem::remove("KS3.OPT");
    // A directory of the same name takes the place of the file, so it exists but cannot be read as
    // one. The options are deliberately not reset, because the choice of the first visit has to be
    // seen again.
    std::filesystem::create_directory("KS3.OPT");
    auto errorShown = [] {
        EXPECT_EQ(Text(29, 21, 14), "Error: KS3.OPT");
        EXPECT_EQ(Text(29, 23, 18), "File access denied");
        return 'x';
    };
    // The first error box comes up on opening, before the options are shown. The two steps after
    // the ESC stand ready to answer boxes that appear on leaving.
    OnWait({errorShown,
            [] {
                EXPECT_EQ(Text(28, 19, 3), "1 2");
                EXPECT_EQ(Fg(28, 19), 3); // the last visit's one player
                EXPECT_EQ(Text(29, 21, 14), "              ");
                return KEY_ESC;
            },
            errorShown, errorShown});
    ShowGameOptions();
    EXPECT_TRUE(std::filesystem::is_directory("KS3.OPT"));
    // Saving must not leave a half-finished KS3.OPT.new beside the directory either.
    EXPECT_FALSE(std::filesystem::exists("KS3.OPT.new"));
}

// Blank lines a player's editor left after line 40 make the file longer than 40 lines can be:
// its 40 lines are still read, and leaving the screen writes them back, not the defaults.
TEST_F(GameOptionsTest, AFileLongerThanItsFortyLinesKeepsEveryLine) {
    std::string file =
        OptionsFile({"0", "2", "0", "1",   "3", "9", "20",    "500",      "1",        "0",
                     "1", "0", "W", "Z",   "A", "D", "SPACE", "1",        "2",        "I",
                     "K", "J", "L", "TAB", "U", "O", "1",     "Level 5 ", "Level 2 ", "Level 7 ",
                     "",  "",  "",  "",    "",  "",  "",      "",         "",         "LEVELS"});
    PutFile("KS3.OPT", file + std::string(12000, '\n'));
    OnWait({[] {
        EXPECT_EQ(Text(9, 31, 14), "Game speed: 9 ");
        EXPECT_EQ(Text(29, 21, 14), "              "); // no error box
        EXPECT_EQ(Text(46, 28, 8), "Level 7 ");
        return KEY_ESC;
    }});
    ShowGameOptions();
    EXPECT_EQ(GetFile("KS3.OPT"), file);
}

// A file that is there but cannot be read is reported and left as it is when the screen is
// left: nothing the player set in it is replaced by the defaults. The player's own file is made
// unreadable to him (root reads every file: then a child that runs as nobody plays the player).
TEST_F(GameOptionsTest, AFileThatCannotBeReadIsNeverReplacedByTheDefaults) {
    const std::string file = OptionsFile({"0", "1", "0", "1", "3", "9"});
    PutFile("KS3.OPT", file);
    ASSERT_EQ(chmod("KS3.OPT", 0222), 0); // anyone may write it, nobody may read it
    auto visit = [this] {
        int errorBoxes = 0;
        auto errorShown = [&] {
            if (Text(29, 21, 14) == "Error: KS3.OPT" && Text(29, 23, 18) == "File access denied")
                ++errorBoxes;
            return 'x';
        };
        OnWait({errorShown, [] { return KEY_ESC; }, errorShown});
        ShowGameOptions();
        return errorBoxes == 2;
    };
    if (geteuid() == 0) {
        ASSERT_EQ(chmod(".", 0777), 0);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            const bool asPlayer = setgid(65534) == 0 && setuid(65534) == 0;
            _exit(asPlayer && visit() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the errors were not shown";
    } else {
        EXPECT_TRUE(visit()) << "the errors were not shown";
    }
    EXPECT_EQ(GetFile("KS3.OPT"), file);
    EXPECT_FALSE(std::filesystem::exists("KS3.OPT.new"));
}

} // namespace
