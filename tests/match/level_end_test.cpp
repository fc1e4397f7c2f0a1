#include "harness.h"
#include "match/level_end.h"
#include "world/bonus.h"
#include "world/match_boxes.h"
#include "world/match_state.h"
#include "world/worms.h"

#include <string>

namespace {

class LevelEndTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        Match.settings.players = 2;
        Match.settings.scoreMatch = 1;
        Match.settings.levelGoal = 200;
        // A level other than the first, so that an outcome stored under the wrong level is found
        // by the loop over all levels.
        Match.levelNo = 4;
        // Two worms lying in the arena, away from the boxes.
        LayWorm(1, 5, 3, 6);
        LayWorm(2, 5, 40, 6);
    }
    // Worm w along row y from column x leftwards, head first.
    static void LayWorm(WormId w, int x, int y, int length) {
        Worm& worm = Match.worm[w];
        worm.length = static_cast<uint8_t>(length);
        // Segment 1, the head, gets the highest column, x + length - 1, and the last segment gets
        // x. With x = 5 and length 6 the head is at column 10 and segment 6 at column 5.
        for (int i = 1; i <= length; ++i)
            worm.body[i] = Position{static_cast<uint8_t>(x + length - i), static_cast<uint8_t>(y)};
    }
    // The four corners fix both the place and the size of a box, which is enough to tell the tall
    // one from the low one.
    static bool BoxCorners(int x1, int y1, int x2, int y2) {
        return Text(x1, y1, 1) == "┌" && Text(x2, y1, 1) == "┐" && Text(x1, y2, 1) == "└" &&
               Text(x2, y2, 1) == "┘";
    }
};

TEST_F(LevelEndTest, EveryBoxWithItsPointsAndOutcome) {
    // The trailing underscore keeps the type apart from the Text function that the loop below
    // calls.
    struct Text_ {
        int x, y;
        const char* text;
        int fg;
    };
    struct Case {
        const char* what;
        int players;
        int scoreMatch;
        // When both worms are down, a death and a crash together are reported as "Both players
        // died!", as in the last case.
        WormStatus status1, status2;
        int score1, score2;
        // The box is tall, rows 18 to 27, when it has a line of awarded points; the others take
        // rows 19 to 26.
        bool tall;
        std::vector<Text_> texts;
        // In a two-player score match the survivor gets 50 points for the other's crash or 75 for
        // the other's death, and reaching the goal of 200 gives 25. Both can come together: 200 +
        // 50 + 25 = 275, although the box names only the 50. Death matches, one-player games and
        // levels where both worms went down leave the scores alone.
        int score1After, score2After;
        // The number of the player left when the other went down, also 2 when a lone player
        // crashes. It is 0 when the level was completed with both worms alive or when both went
        // down.
        int outcome;
    } cases[] = {
        {"score match, player 2 crashed",
         2,
         1,
         WORM_ALIVE,
         WORM_CRASHED,
         30,
         20,
         true,
         {{31, 20, "Player 2 crashed!", 10},
          {30, 22, "Player 1: +50 points", 11},
          {27, 25, "Press SPACE to continue...", 7}},
         80,
         20,
         1},
        {"score match, player 1 shot down",
         2,
         1,
         WORM_DIED,
         WORM_ALIVE,
         30,
         20,
         true,
         {{33, 20, "Player 1 died!", 11}, {30, 22, "Player 2: +75 points", 10}},
         30,
         95,
         2},
        {"score match, player 2 reaches the goal as player 1 crashes",
         2,
         1,
         WORM_CRASHED,
         WORM_ALIVE,
         150,
         200,
         true,
         {{31, 20, "Player 1 crashed!", 11},
          {30, 22, "Player 2: +50 points", 10},
          {27, 25, "Press SPACE to continue...", 7}},
         150,
         275,
         2},
        {"score match, both reach the goal: player 1 gets it",
         2,
         1,
         WORM_ALIVE,
         WORM_ALIVE,
         200,
         210,
         true,
         {{32, 20, "Level completed!", 11},
          {30, 22, "Player 1: +25 points", 11},
          {27, 25, "Press SPACE to continue...", 7}},
         225,
         210,
         0},
        {"score match, player 2 reaches the goal",
         2,
         1,
         WORM_ALIVE,
         WORM_ALIVE,
         10,
         205,
         true,
         {{32, 20, "Level completed!", 10}, {30, 22, "Player 2: +25 points", 10}},
         10,
         230,
         0},
        {"death match, player 2 reaches the goal",
         2,
         0,
         WORM_ALIVE,
         WORM_ALIVE,
         10,
         205,
         false,
         {{32, 21, "Level completed!", 10}, {27, 24, "Press SPACE to continue...", 7}},
         10,
         205,
         0},
        {"death match, player 1 died",
         2,
         0,
         WORM_DIED,
         WORM_ALIVE,
         40,
         50,
         false,
         {{32, 21, "Player 1 died!", 11}},
         40,
         50,
         2},
        {"death match, player 2 crashed",
         2,
         0,
         WORM_ALIVE,
         WORM_CRASHED,
         40,
         50,
         false,
         {{31, 21, "Player 2 crashed!", 10}},
         40,
         50,
         1},
        {"one player crashed",
         1,
         1,
         WORM_CRASHED,
         WORM_ALIVE,
         60,
         0,
         false,
         {{31, 21, "Player 1 crashed!", 11}, {27, 24, "Press SPACE to continue...", 7}},
         60,
         0,
         2},
        {"one player completed the level",
         1,
         1,
         WORM_ALIVE,
         WORM_ALIVE,
         200,
         0,
         false,
         {{32, 21, "Level completed!", 11}},
         200,
         0,
         0},
        {"both crashed",
         2,
         1,
         WORM_CRASHED,
         WORM_CRASHED,
         30,
         40,
         false,
         {{29, 21, "Both players crashed!", 15}, {27, 24, "Press SPACE to continue...", 7}},
         30,
         40,
         0},
        {"both died",
         2,
         1,
         WORM_DIED,
         WORM_CRASHED,
         30,
         40,
         false,
         {{30, 21, "Both players died!", 15}},
         30,
         40,
         0},
    };
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(c.what);
        Match.settings.players = static_cast<uint8_t>(c.players);
        Match.settings.scoreMatch = static_cast<uint8_t>(c.scoreMatch);
        Match.worm[1].status = c.status1;
        Match.worm[2].status = c.status2;
        Match.scores.levelScore[1][4] = static_cast<int16_t>(c.score1);
        Match.scores.levelScore[2][4] = static_cast<int16_t>(c.score2);
        // Keys before SPACE are ignored, an extended one included.
        PushKey('x');
        PushExtended(SCAN_UP);
        PushKey(KEY_SPACE);
        ShowLevelEnd();
        EXPECT_TRUE(MemoryPlatform.keys.empty());
        for (const Text_& t : c.texts) {
            EXPECT_EQ(Text(t.x, t.y, static_cast<int>(Cp(t.text).size())), t.text);
            EXPECT_EQ(Fg(t.x, t.y), t.fg) << t.text;
            EXPECT_EQ(Bg(t.x, t.y), 1) << t.text;
        }
        EXPECT_TRUE(c.tall ? BoxCorners(25, 18, 54, 27) : BoxCorners(25, 19, 54, 26));
        EXPECT_EQ(Match.scores.levelScore[1][4], c.score1After);
        EXPECT_EQ(Match.scores.levelScore[2][4], c.score2After);
        EXPECT_EQ(Match.outcome[4], c.outcome);
        for (int l = 1; l <= MAX_LEVELS; ++l) {
            if (l != 4) {
                EXPECT_EQ(Match.outcome[l], 0);
            }
        }
        // Awarded points are shown on the status panel on black.
        for (int p = 1; p <= 2; ++p) {
            const int after = p == 1 ? c.score1After : c.score2After;
            const int before = p == 1 ? c.score1 : c.score2;
            // Without an award there is no new score to look for on the panel.
            if (after == before) continue;
            const int x = p == 1 ? 13 : 76;
            const std::string shown = std::to_string(after);
            EXPECT_EQ(Text(x, 49, static_cast<int>(shown.size())), shown);
            EXPECT_EQ(Attr(x, 49), p == 1 ? 11 : 10);
        }
    }
}

TEST_F(LevelEndTest, LevelEndShowsCloakedWormsInDarkGrey) {
    Match.worm[1].cloaked = true; // fully cloaked: no wave, wave counter run out
    Match.worm[1].effectWave = 0;
    Match.worm[2].cloaked = true; // uncloaking: segments 3 to 1 are still invisible
    Match.worm[2].pendingEffect = EFFECT_NORMAL;
    Match.worm[2].effectWave = 3;
    Match.worm[2].status = WORM_CRASHED;
    PushKey(KEY_SPACE);
    ShowLevelEnd();
    // Worm 1 lies at columns 5-10 of row 3, head at 10; worm 2 at row 40.
    EXPECT_EQ(Text(5, 3, 6), "ooooo@");
    for (int x = 5; x <= 10; ++x) EXPECT_EQ(Attr(x, 3), 8) << x;
    // Segment i lies at column 11 - i, so segments 3 to 1 are columns 8 to 10 and segments 6 to 4
    // are columns 5 to 7.
    EXPECT_EQ(Text(8, 40, 3), "oo@");
    for (int x = 8; x <= 10; ++x) EXPECT_EQ(Attr(x, 40), 8) << x;
    // The segments the uncloaking wave has passed are in the plain colour.
    EXPECT_EQ(Text(5, 40, 3), "ooo");
    for (int x = 5; x <= 7; ++x) EXPECT_EQ(Attr(x, 40), 10) << x;
}

TEST_F(LevelEndTest, RedrawWormsPaintsColoursWavesAndSkipsWhatIsNotThere) {
    // Worm 1 frozen and thawing from the tail: segments 6 and 5 have thawed.
    Match.worm[1].frozen = true;
    Match.worm[1].thawCounter = 2;
    // Segments above the wave value are done: 6 and 5, at columns 5 and 6, are back in colour 11,
    // while 4 to 1, at columns 7 to 10, are still white.
    Match.worm[1].effectWave = 4;
    // Worm 2 phasing, with a slot parked and a cloak wave reaching segment 5.
    Match.worm[2].phased = true;
    Match.worm[2].body[3] = PARKED;
    Match.worm[2].pendingEffect = EFFECT_CLOAK;
    // Only segment 6, at column 5, is past the wave and looks cloaked; the rest keep the phasing
    // colour 9.
    Match.worm[2].effectWave = 5;
    // An inactive buddyworm with a stale body, and an active one.
    LayWorm(3, 30, 10, 3);
    LayWorm(4, 30, 12, 2);
    Match.worm[4].active = true;
    // With false a cloaked segment is painted with attribute 0x80 and not in the dark grey of the
    // level end.
    RedrawWorms(false);
    EXPECT_EQ(Text(5, 3, 6), "ooooo@");
    EXPECT_EQ(Attr(5, 3), 11);
    EXPECT_EQ(Attr(6, 3), 11);
    for (int x = 7; x <= 10; ++x) EXPECT_EQ(Attr(x, 3), 15) << x;
    EXPECT_EQ(Text(10, 3, 1), "@");
    // Worm 2: parked slot 3 (column 8) is not drawn; segment 6 (column 5) in blinking black.
    EXPECT_EQ(Text(5, 40, 6), "ooo o@");
    EXPECT_EQ(Attr(5, 40), 0x80);
    for (int x : {6, 7, 9}) EXPECT_EQ(Attr(x, 40), 9) << x;
    EXPECT_EQ(Text(30, 10, 3), "   ");
    EXPECT_EQ(Text(30, 12, 2), "o@");
    EXPECT_EQ(Attr(30, 12), 2);
    // One player: worm 2 is not present.
    ResetMemoryPlatform(1);
    Match.settings.players = 1;
    RedrawWorms(false);
    EXPECT_EQ(Text(5, 40, 6), "      ");
}

// The scene is built twice, in Match and in the screen cells, so that a repaint can be compared
// with the picture before it. Whatever is added to one has to be added to the other in matching
// glyph and colour, or the comparison fails because of the fixture.
class ConfirmQuitTest : public LevelEndTest {
  protected:
    // An arena scene over the quit box: walls, a trap, a worm and the bonus, drawn as in play.
    void SetUp() override {
        LevelEndTest::SetUp();
        // The wall in column 35 runs from row 18 to 22: it starts above the quit box, whose top
        // edge is row 19, and ends inside it, so covered and uncovered cells meet.
        for (int x = 1; x <= ARENA_WIDTH; ++x)
            for (int y = 1; y <= ARENA_HEIGHT; ++y)
                if (x == 1 || x == 80 || y == 1 || y == 45 || (x == 35 && y >= 18 && y <= 22)) {
                    Match.arena[x][y] = ArenaCell{static_cast<uint8_t>(Cp("█")[0]), 9};
                    Match.content[x][y] = CONTENT_WALL;
                }
        // A wall cell with its own background.
        Match.arena[44][20] = ArenaCell{static_cast<uint8_t>(Cp("▒")[0]), 0x1E};
        Match.content[44][20] = CONTENT_WALL;
        // The arena goes on the screen before the trap, the worm and the bonus, because this loop
        // writes every arena cell and would wipe them out.
        for (int x = 1; x <= ARENA_WIDTH; ++x)
            for (int y = 1; y <= ARENA_HEIGHT; ++y) {
                const ArenaCell& cell = Match.arena[x][y];
                CellAt(x, y) = ScreenCell{cell.glyph, cell.attr};
            }
        Match.content[40][24] = CONTENT_TRAP;
        CellAt(40, 24) = ScreenCell{GLYPH_SUN, 4};
        // Worm 1 immune across the box (columns 38-45 of row 21, head at 45) with a parked
        // slot at its tail; worm 2 still outside its entrance.
        LayWorm(1, 38, 21, 8);
        // Segment 8 would lie at column 38. Parked, it is neither on the screen nor in the content
        // map, so the loop below stops at 7 and covers columns 45 down to 39.
        Match.worm[1].body[8] = PARKED;
        Match.worm[1].immune = true;
        for (int i = 1; i <= 7; ++i) {
            const Position p = Match.worm[1].body[i];
            CellAt(p.x, p.y) = ScreenCell{static_cast<uint8_t>(i == 1 ? '@' : 'o'), 13};
            Match.content[p.x][p.y] = 1;
        }
        // Takes back the worm that the parent fixture laid in row 40. It is not on this screen, so
        // a repaint that drew it would spoil the comparison.
        Match.worm[2] = Worm{};
        Match.bonus = BonusState{};
        Match.bonus.x = 48;
        Match.bonus.y = 23;
        Match.bonus.kind = BONUS_RANDOM_UPGRADE;
        Match.bonus.animPhase = 3; // frame 2 is on screen
        Match.content[48][23] = CONTENT_BONUS;
        // Character 196 is the horizontal line of frame 2, which matches a phase of 3 because the
        // phase names the frame to come.
        CellAt(48, 23) = ScreenCell{196, 7};
        Console.textAttr = 0x0B;
    }
};

TEST_F(ConfirmQuitTest, NoLeavesNoTraceOfTheBox) {
    const auto before = Console.cells;
    const auto content = Match.content;
    // Both ways to decline are tried. The second box opens on the screen the first one left, and
    // both are held against the same snapshot.
    for (int answer : {int{'n'}, int{KEY_ESC}}) {
        PushKey(answer);
        ConfirmQuit();
        EXPECT_FALSE(Match.quitRequested);
        EXPECT_TRUE(MemoryPlatform.keys.empty());
        // Columns and rows count from 1, while the cells are stored row by row from index 0, hence
        // the two subtractions.
        for (int y = 1; y <= SCREEN_HEIGHT; ++y)
            for (int x = 1; x <= SCREEN_WIDTH; ++x)
                EXPECT_EQ(CellAt(x, y), before[(y - 1) * SCREEN_WIDTH + x - 1])
                    << "answer " << answer << " at " << x << "," << y;
        EXPECT_TRUE(Match.content == content);
        // The repaint must show the bonus without moving its animation on.
        EXPECT_EQ(Match.bonus.animPhase, 3);
        // Bits 4 to 6 are the background colour. If the blue of the box stayed in the current
        // attribute, text written later would appear on blue.
        EXPECT_EQ((Console.textAttr >> 4) & 7, 0);
    }
}

TEST_F(ConfirmQuitTest, NoRepaintsAWormOfASingleSegment) {
    // Player 2's worm is down to its head, standing frozen under the box.
    Match.worm[2].length = 1;
    Match.worm[2].body[1] = Position{42, 24};
    Match.worm[2].frozen = true;
    Match.content[42][24] = 2;
    // With length 1 the same segment is both head and tail. It has to come back as the head '@',
    // in the white of a frozen worm.
    CellAt(42, 24) = ScreenCell{'@', 15};
    // Taken once the worm is on the screen, so that its cell is part of what has to come back.
    const auto before = Console.cells;
    PushKey('n');
    ConfirmQuit();
    EXPECT_EQ(Text(42, 24, 1), "@");
    EXPECT_EQ(Attr(42, 24), 15);
    EXPECT_TRUE(Console.cells == before);
}

TEST_F(LevelEndTest, LevelEndRevealsACloakedWormOfASingleSegment) {
    // LayWorm sets only the length and the body, so the rest of the fixture's worm is cleared
    // first.
    Match.worm[2] = Worm{};
    LayWorm(2, 60, 40, 1);
    Match.worm[2].cloaked = true;
    Match.worm[1].status = WORM_CRASHED;
    PushKey(KEY_SPACE);
    ShowLevelEnd();
    EXPECT_EQ(Text(60, 40, 1), "@");
    // Dark grey, as for the longer worms: a head with no body behind it is revealed too.
    EXPECT_EQ(Attr(60, 40), 8);
}

TEST_F(ConfirmQuitTest, YesSetsTheQuitAndLeavesTheBox) {
    PushKey(KEY_SPACE); // Yes is highlighted first
    ConfirmQuit();
    EXPECT_TRUE(Match.quitRequested);
    EXPECT_EQ(Text(32, 21, 17), "Really quit game?");
    EXPECT_EQ(Attr(32, 21), 0x1F);
    EXPECT_EQ(Text(37, 23, 6), "Yes No");
    // Two opposite corners show that the box is still there after Yes, while No puts back what it
    // covered.
    EXPECT_EQ(Text(30, 19, 1), "┌");
    EXPECT_EQ(Text(50, 25, 1), "┘");
}

} // namespace
