#include "between/results.h"
#include "harness.h"

#include <string>

namespace {

// A box-drawing glyph takes several bytes in UTF-8, so the line is put together glyph by glyph; n
// counts screen columns, not bytes.
std::string Thin(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "─";
    return s;
}
std::string Thick(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "═";
    return s;
}

// A match of eleven built-in levels with no results yet; each test fills in what it needs.
struct Sheet {
    int players = 2;
    bool scoreMatch = true;
    int levelCount = 11;
    int levelNo = 1;
    // In the per-level arrays index 0 is level 1; in upgrades and totals index 0 is player 1 and
    // index 1 player 2.
    std::array<std::string, RESULTS_LEVELS> names{};
    std::array<int16_t, RESULTS_LEVELS> scores1{};
    std::array<int16_t, RESULTS_LEVELS> scores2{};
    std::array<int16_t, 2> upgrades{};
    // 1 when player 1 won the level, 2 when player 2 did, 0 for a tie.
    std::array<uint8_t, RESULTS_LEVELS> outcomes{};
    // Handed to the screen as they are, not summed here: a test that sets scores must set fitting
    // totals too.
    std::array<int16_t, 2> totals{};
    bool shopOn = true;
    bool hiScoreAttempt = false;
    // 11 is player 1's colour and 10 player 2's, which is how a hi-score attempt tells whose side
    // is the human's.
    int humanColour = 11;
    int difficulty = 2;

    Sheet() {
        for (int l = 1; l <= RESULTS_LEVELS; ++l) {
            std::string name = "Level " + std::to_string(l);
            names[l - 1] = name + std::string(8 - name.size(), ' ');
        }
    }
    // The sheet as the match's records: its settings, its points and the levels' outcomes.
    bool Show() const {
        MatchSettings settings;
        settings.players = static_cast<uint8_t>(players);
        settings.scoreMatch = scoreMatch ? 1 : 0;
        settings.levelCount = static_cast<uint8_t>(levelCount);
        settings.levelNames = names;
        settings.shopOn = shopOn;
        settings.hiScoreAttempt = hiScoreAttempt;
        settings.difficulty = static_cast<uint8_t>(difficulty);
        ScoreTable scores;
        LevelOutcome outcome{};
        for (int l = 1; l <= RESULTS_LEVELS; ++l) {
            scores.levelScore[1][l] = scores1[l - 1];
            scores.levelScore[2][l] = scores2[l - 1];
            outcome[l] = outcomes[l - 1];
        }
        scores.upgrades = {0, upgrades[0], upgrades[1]};
        scores.total = {0, totals[0], totals[1]};
        return ShowResults(settings, scores, outcome, levelNo, humanColour);
    }
};

class ResultsTest : public ScreenTest {
  protected:
    // Shows the sheet with SPACE waiting and checks that SPACE carries on.
    static void ShowAndContinue(const Sheet& s) {
        // Queued first because Show does not return until a key ends the screen.
        PushKey(KEY_SPACE);
        EXPECT_TRUE(s.Show());
    }
    static void ExpectText(int x, int y, const std::string& text, int fg) {
        // Cp splits the text into code points, so a line of 29 box glyphs is compared over 29
        // cells whatever its byte length.
        EXPECT_EQ(Text(x, y, static_cast<int>(Cp(text).size())), text) << "at " << x << "," << y;
        // Attr holds background and foreground together, so a plain foreground number also demands
        // background 0. The colour is read at the first cell alone.
        EXPECT_EQ(Attr(x, y), fg) << text << " at " << x << "," << y;
    }
    static bool Blank(int x, int y, int n) { return Text(x, y, n) == std::string(n, ' '); }
};

TEST_F(ResultsTest, SingleGameShowsFinalResultsWithoutUpgradesRow) {
    Sheet s;
    s.levelCount = 1;
    s.scores1[0] = 120;
    s.scores2[0] = -5;
    s.totals = {120, -5};
    ShowAndContinue(s);
    // v = 11 with two players and one level.
    ExpectText(34, 19, "FINAL RESULTS", 15);
    ExpectText(35, 21, "Score Match", 15);
    ExpectText(36, 24, "Player 1", 11);
    ExpectText(47, 24, "Player 2", 10);
    ExpectText(26, 25, Thin(29), 15);
    ExpectText(26, 26, "Level 1 ", 15);
    ExpectText(38, 26, "120", 11);
    ExpectText(49, 26, "-5", 10);
    // The thick line follows the level row directly: a single game has no Upgrades row even though
    // the sheet leaves the shop on.
    ExpectText(26, 27, Thick(29), 15);
    ExpectText(26, 28, "Total", 15);
    ExpectText(38, 28, "120", 11);
    ExpectText(49, 28, "-5", 10);
    ExpectText(28, 32, "P L A Y E R   1   W O N  !", 11);
    ExpectText(28, 49, "Press SPACE to continue...", 15);
    for (int y = 1; y <= 50; ++y) EXPECT_EQ(Text(1, y, 80).find("Upgrades"), std::string::npos);
    // The banner sits at row 2 in colour 9.
    bool bannerDrawn = false;
    // One coloured, non-blank cell is enough, so the banner's letter shapes can change without
    // breaking this test.
    for (int x = 28; x < 54; ++x)
        if (ScreenGlyph(x, 2) != ' ' && Fg(x, 2) == 9) bannerDrawn = true;
    EXPECT_TRUE(bannerDrawn);
}

TEST_F(ResultsTest, AfterLevelThreeOfElevenLaterLevelsAreGreyAndTheLeaderIsNamed) {
    Sheet s;
    s.levelNo = 3;
    // The levels left out become 0, the same value as a real score of 0. Level 3 must show its 0,
    // the later levels nothing.
    s.scores1 = {50, 10, 0};
    s.scores2 = {40, 60, 30};
    s.upgrades = {-24, 0};
    // 50 + 10 + 0 - 24 = 36 and 40 + 60 + 30 + 0 = 130.
    s.totals = {36, 130};
    ShowAndContinue(s);
    // v = 1, R = 23.
    ExpectText(33, 9, "CURRENT RESULTS", 15);
    for (int l = 1; l <= 3; ++l) {
        ExpectText(26, 13 + 2 * l, Thin(29), 15);
        ExpectText(26, 14 + 2 * l, s.names[l - 1], 15);
    }
    ExpectText(38, 16, "50", 11);
    ExpectText(49, 18, "60", 10);
    ExpectText(38, 20, "0", 11);
    // levelNo decides what counts as played: from level 4 on, the line and the name turn to colour
    // 8 and the score columns stay empty.
    for (int l = 4; l <= 11; ++l) {
        ExpectText(26, 13 + 2 * l, Thin(29), 8);
        ExpectText(26, 14 + 2 * l, s.names[l - 1], 8);
        EXPECT_TRUE(Blank(34, 14 + 2 * l, 20)) << "level " << l;
    }
    ExpectText(26, 37, Thin(29), 15);
    ExpectText(26, 38, "Upgrades", 15);
    ExpectText(38, 38, "-24", 11);
    ExpectText(49, 38, "0", 10);
    ExpectText(26, 39, Thick(29), 15);
    ExpectText(26, 40, "Total", 15);
    ExpectText(38, 40, "36", 11);
    ExpectText(49, 40, "130", 10);
    ExpectText(29, 44, "PLAYER 2 IS IN THE LEAD", 10);
}

// Wins are counted from the outcomes, and a tie counts for neither side: {2, 0, 2} gives 0 to 2.
// The wording depends on levelNo: at 3 of 3 the game is won or tied, at 2 of 3 a player is merely
// in the lead.
TEST_F(ResultsTest, DeathMatchCountsWinsAndNamesTheVerdict) {
    struct Case {
        std::array<uint8_t, 3> outcomes;
        int levelNo; // of 3
        int x;
        const char* verdict;
        int fg;
        const char* wins1;
        const char* wins2;
    } cases[] = {
        {{1, 2, 0}, 3, 36, "TIED GAME!", 7, "1", "1"},
        {{1, 1, 2}, 3, 28, "P L A Y E R   1   W O N  !", 11, "2", "1"},
        {{2, 0, 2}, 3, 28, "P L A Y E R   2   W O N  !", 10, "0", "2"},
        {{1, 0, 0}, 2, 29, "PLAYER 1 IS IN THE LEAD", 11, "1", "0"},
        {{0, 2, 0}, 2, 29, "PLAYER 2 IS IN THE LEAD", 10, "0", "1"},
        {{0, 0, 0}, 2, 32, "THE GAME IS TIED", 7, "0", "0"},
    };
    for (const Case& c : cases) {
        // Gives each case a fresh screen and key queue, so no verdict of the case before can
        // satisfy a check.
        ResetMemoryPlatform(1);
        Sheet s;
        s.scoreMatch = false;
        s.levelCount = 3;
        s.levelNo = c.levelNo;
        for (int l = 0; l < 3; ++l) s.outcomes[l] = c.outcomes[l];
        ShowAndContinue(s);
        // v = 9, R = 15.
        SCOPED_TRACE(c.verdict);
        ExpectText(35, 19, "Death Match", 15);
        ExpectText(26, 29, Thick(29), 15);
        ExpectText(26, 30, "Wins", 15);
        ExpectText(39, 30, c.wins1, 11);
        ExpectText(50, 30, c.wins2, 10);
        ExpectText(c.x, 34, c.verdict, c.fg);
    }
    // The level rows of the first case: winner, loser and tie in their colours.
    ResetMemoryPlatform(1);
    // Shown once more because the loop leaves the last case on the screen. Level l stands on row
    // 22 + 2 * l, so rows 24, 26 and 28 hold the three outcomes.
    Sheet s;
    s.scoreMatch = false;
    s.levelCount = 3;
    s.levelNo = 3;
    s.outcomes = {1, 2, 0};
    ShowAndContinue(s);
    ExpectText(37, 24, "Winner", 11);
    ExpectText(48, 24, "Loser", 12);
    ExpectText(37, 26, "Loser", 12);
    ExpectText(48, 26, "Winner", 10);
    ExpectText(37, 28, "Tie", 7);
    ExpectText(48, 28, "Tie", 7);
}

TEST_F(ResultsTest, EqualTotalsAfterTheLastLevelAreATiedGame) {
    Sheet s;
    s.levelCount = 2;
    s.levelNo = 2;
    s.shopOn = false;
    // The level scores stay at 0: the verdict comes from the totals alone.
    s.totals = {70, 70};
    ShowAndContinue(s);
    // v = 10, R = 14, and no upgrades row with the shop off.
    ExpectText(26, 28, Thick(29), 15);
    ExpectText(26, 29, "Total", 15);
    ExpectText(36, 33, "TIED GAME!", 7);
}

// The difference is taken from the human's side, so with colour 10 and totals of 40 and 100 it is
// +60, which difficulty 1 shows as 20.
TEST_F(ResultsTest, HiScoreAttemptShowsTheHumansScore) {
    struct Case {
        int humanColour, difficulty;
        int16_t total1, total2;
        const char* shown;
    } cases[] = {
        {11, 1, 100, 40, "YOUR SCORE: 20"},  {11, 3, 100, 40, "YOUR SCORE: 180"},
        {11, 2, 100, 40, "YOUR SCORE: 60"},  {11, 3, 40, 100, "YOUR SCORE: -60"},
        {11, 1, 40, 100, "YOUR SCORE: -60"}, {10, 1, 40, 100, "YOUR SCORE: 20"},
    };
    for (const Case& c : cases) {
        ResetMemoryPlatform(1);
        Sheet s;
        s.hiScoreAttempt = true;
        s.levelNo = 4;
        s.humanColour = c.humanColour;
        s.difficulty = c.difficulty;
        s.totals = {c.total1, c.total2};
        ShowAndContinue(s);
        ExpectText(34, 11, "Hi-Score Game", 15);
        // v = 1, R = 23, with the upgrades row.
        ExpectText(33, 44, c.shown, c.humanColour);
        // Total is on row 40 and the score on row 44; the space between them stays empty.
        EXPECT_TRUE(Blank(28, 42, 30)) << c.shown;
    }
}

// A lead is divided by 3 on difficulty 1, kept on 2 and tripled on 3, while a deficit is never
// scaled. Division drops the remainder: 101 - 40 = 61 gives 20. The result is held to the 16-bit
// range, so 65535 * 3 ends at 32767 and -65535 at -32768.
TEST_F(ResultsTest, HiScoreValueScalesOnlyPositiveDifferences) {
    struct Case {
        int humanColour, total1, total2, difficulty, value;
    } cases[] = {
        {11, 100, 40, 1, 20},
        {11, 101, 40, 1, 20},
        {11, 100, 40, 2, 60},
        {11, 100, 40, 3, 180},
        {11, 40, 100, 3, -60},
        {11, 40, 100, 1, -60},
        {11, 50, 50, 3, 0},
        {10, 40, 100, 3, 180},
        {11, 32767, -32768, 3, 32767},
        {11, -32768, 32767, 2, -32768},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HiScoreValue(c.humanColour, c.total1, c.total2, c.difficulty), c.value)
            << c.total1 << " vs " << c.total2 << " difficulty " << c.difficulty;
}

TEST_F(ResultsTest, OnePlayerTableIsNarrowerAndHasNoVerdict) {
    Sheet s;
    s.players = 1;
    s.levelCount = 2;
    s.levelNo = 1;
    s.scores1 = {90};
    s.upgrades = {-15, 0};
    s.totals = {75, 0};
    ShowAndContinue(s);
    // v = 11, R = 15.
    ExpectText(33, 19, "CURRENT RESULTS", 15);
    ExpectText(42, 24, "Player 1", 11);
    EXPECT_TRUE(Blank(50, 24, 8));
    ExpectText(31, 25, Thin(19), 15);
    ExpectText(31, 26, "Level 1 ", 15);
    ExpectText(44, 26, "90", 11);
    ExpectText(31, 27, Thin(19), 8);
    ExpectText(31, 28, "Level 2 ", 8);
    EXPECT_TRUE(Blank(40, 28, 10));
    ExpectText(31, 29, Thin(19), 15);
    ExpectText(31, 30, "Upgrades", 15);
    ExpectText(44, 30, "-15", 11);
    ExpectText(31, 31, Thick(19), 15);
    ExpectText(31, 32, "Total", 15);
    ExpectText(44, 32, "75", 11);
    // Rows 34 and 36 are where a two-player verdict would fall without and with the Upgrades row
    // (R + 19 and R + 21).
    EXPECT_TRUE(Blank(24, 34, 34));
    EXPECT_TRUE(Blank(24, 36, 34));
}

TEST_F(ResultsTest, EscOffersToQuitAndNoLeavesTheScreenAsItWas) {
    Sheet s;
    s.levelNo = 3;
    s.totals = {10, 10};
    PushKey(KEY_SPACE);
    EXPECT_TRUE(s.Show());
    // A copy of the screen after an undisturbed visit, the reference for the visit with the quit
    // box.
    const auto untouched = Console.cells;

    // ESC answered No, then a stray key and an arrow key: still waiting, nothing left of the box.
    ResetMemoryPlatform(1);
    PushKey(KEY_ESC);
    PushKey('n');
    PushKey('x');
    PushExtended(SCAN_LEFT);
    PushKey(KEY_SPACE);
    EXPECT_TRUE(s.Show());
    // Screen coordinates start at 1 and the cell array at 0, row after row. Whole cells are
    // compared, so a leftover colour fails as well as a leftover glyph.
    for (int y = 1; y <= SCREEN_HEIGHT; ++y)
        for (int x = 1; x <= SCREEN_WIDTH; ++x)
            EXPECT_EQ(CellAt(x, y), untouched[(y - 1) * SCREEN_WIDTH + x - 1]) << x << "," << y;

    ResetMemoryPlatform(1);
    // No SPACE is queued here: Yes has to end the screen by itself, and the box stays up for the
    // checks below.
    PushKey(KEY_ESC);
    PushKey('y');
    EXPECT_FALSE(s.Show());
    EXPECT_EQ(Text(32, 21, 17), "Really quit game?");
    // 0x1F is foreground 15 on background 1.
    EXPECT_EQ(Attr(32, 21), 0x1F);
    EXPECT_EQ(Text(37, 23, 6), "Yes No");
    EXPECT_EQ(Bg(37, 23), 1);
}

} // namespace
