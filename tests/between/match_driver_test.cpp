#include "between/match_driver.h"
#include "between/shop.h"
#include "harness.h"
#include "setup/hiscores.h"
#include "world/match_state.h"

#include <functional>
#include <string>
#include <vector>

namespace {

const std::string START_PROMPT = "Press SPACE to start game...";
const std::string CONTINUE_PROMPT = "Press SPACE to continue...";

MatchSettings TwoHumans() {
    MatchSettings s;
    s.players = 2;
    s.tickDelay = 40;
    s.startLength = 5;
    s.difficulty = 2;
    s.levelGoal = 200;
    s.scoreMatch = 1;
    s.shopOn = true;
    for (int l = 1; l <= MAX_LEVELS; ++l) {
        std::string name = "Level " + std::to_string(l);
        s.levelNames[l - 1] = name + std::string(8 - name.size(), ' ');
    }
    s.levelCount = 1;
    s.keyNames = {"UP", "DO", "LE", "RI", "RETURN", "+", "-", "W", "S", "A", "D", "TAB", "1", "2"};
    return s;
}

// Plays a match like players who press SPACE at every prompt. At the start prompt of each level
// the test sets the level's points, standing in for the bonuses eaten in play, so that the level
// ends on its first tick with the goal reached. On a results screen the test may answer with
// other keys.
class MatchDriverTest : public FileTest {
  protected:
    void SetUp() override {
        FileTest::SetUp();
        onStart = nullptr;
        onResults = nullptr;
        queued.clear();
        started.clear();
        resultsShown.clear();
        resultsScreens.clear();
        shops.clear();
        allocatedInPlay = true;
        MemoryPlatform.keyFeeder = [this](int& key, bool blocking, uint64_t) {
            return Press(key, blocking);
        };
    }
    void TearDown() override {
        MemoryPlatform.keyFeeder = nullptr;
        FileTest::TearDown();
    }

    bool Press(int& key, bool blocking) {
        const bool atStart = Text(27, 46, 28) == START_PROMPT;
        if (atStart && (started.empty() || started.back() != Match.levelNo)) {
            started.push_back(Match.levelNo);
            allocatedInPlay = allocatedInPlay && Match.work != nullptr;
            if (onStart) onStart(Match.levelNo);
        } else if (blocking && queued.empty() && Text(35, 7, 12) == "UPGRADE SHOP") {
            // A human leaves the shop with his fire key at once, a computer's visit with SPACE
            // after "Done!".
            const int player = Shop.visit.player;
            if (shops.empty() || shops.back() != std::pair{int{Match.levelNo}, player})
                shops.push_back({Match.levelNo, player});
            key = Match.settings.computer[player] ? KEY_SPACE : player == 1 ? KEY_ENTER : KEY_TAB;
            return true;
        } else if (blocking && queued.empty() && Text(28, 49, 26) == CONTINUE_PROMPT) {
            resultsScreens.push_back(ScreenDump());
            resultsShown.push_back(Match.levelNo);
            if (onResults) onResults(Match.levelNo);
        }
        if (!queued.empty()) {
            key = queued.front();
            queued.erase(queued.begin());
            return true;
        }
        if (!blocking && !atStart) return false;
        key = KEY_SPACE;
        return true;
    }

    // The level's points as the level starts.
    void PointsAtStart(std::function<std::pair<int, int>(int level)> points) {
        onStart = [points](int level) {
            auto [p1, p2] = points(level);
            Match.scores.levelScore[1][level] = static_cast<int16_t>(p1);
            Match.scores.levelScore[2][level] = static_cast<int16_t>(p2);
        };
    }

    // The row of the results screen that holds text, or 0.
    static int RowOf(const std::string& screen, const std::string& text) {
        size_t at = screen.find(text);
        if (at == std::string::npos) return 0;
        int row = 1;
        for (size_t i = 0; i < at; ++i)
            if (screen[i] == '\n') ++row;
        return row;
    }

    std::function<void(int level)> onStart;
    std::function<void(int level)> onResults;
    std::vector<int> queued;
    std::vector<int> started;
    std::vector<int> resultsShown;
    std::vector<std::string> resultsScreens;
    std::vector<std::pair<int, int>> shops; // (level, player) of each visit
    bool allocatedInPlay = true;
};

TEST_F(MatchDriverTest, SingleGamePlaysOneLevelShowsFinalResultsAndReleasesTheWorkAreas) {
    MatchSettings s = TwoHumans();
    // Left over from an earlier match: all of it starts afresh.
    Match.scores.total[1] = 999;
    Match.arsenal[2].count[KIND_LASER] = 7;
    Match.outcome[1] = 2;
    Match.bonus.lastPlayerBonus = 11;
    PointsAtStart([](int) { return std::pair{200, 30}; });
    RunMatch(s);
    EXPECT_EQ(started, std::vector<int>{1});
    EXPECT_EQ(resultsShown, std::vector<int>{1});
    EXPECT_TRUE(allocatedInPlay);
    EXPECT_EQ(Match.work, nullptr);
    // Player 1 reached the goal first: +25.
    EXPECT_EQ(Match.scores.levelScore[1][1], 225);
    EXPECT_EQ(Match.scores.total[1], 225);
    EXPECT_EQ(Match.scores.total[2], 30);
    EXPECT_EQ(Match.arsenal[2].count[KIND_LASER], 0);
    EXPECT_EQ(Match.outcome[1], 0);
    ASSERT_EQ(resultsScreens.size(), 1u);
    EXPECT_NE(resultsScreens[0].find("FINAL RESULTS"), std::string::npos);
    EXPECT_EQ(resultsScreens[0].find("Upgrades"), std::string::npos);
    // The results screen is still up when the match is over: its totals row.
    const int totalRow = RowOf(resultsScreens[0], "Total");
    ASSERT_NE(totalRow, 0);
    EXPECT_EQ(Text(38, totalRow, 3), "225");
    EXPECT_EQ(Text(49, totalRow, 2), "30");
}

TEST_F(MatchDriverTest, TotalsAddUpAndEndingOnTheResultsOfLevelThreeSkipsTheRest) {
    MatchSettings s = TwoHumans();
    s.levelCount = 11;
    s.scoreMatch = 0; // a death match: the goal gives no extra points
    PointsAtStart([](int level) { return std::pair{200 + level, 10 * level}; });
    onResults = [this](int level) {
        if (level == 3) queued = {KEY_ESC, 'y'};
    };
    RunMatch(s);
    EXPECT_EQ(started, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(resultsShown, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Match.scores.total[1], 201 + 202 + 203);
    EXPECT_EQ(Match.scores.total[2], 10 + 20 + 30);
    EXPECT_NE(resultsScreens[2].find("CURRENT RESULTS"), std::string::npos);
    EXPECT_EQ(Match.work, nullptr);
}

// The keys of a player who enters a first hi-score: past the fireworks, a name, back out.
const std::vector<int> FIRST_HISCORE_KEYS = {KEY_SPACE, 'A', 'L', KEY_ENTER, KEY_ESC};

TEST_F(MatchDriverTest, HiScoreAttemptEntersTheScaledDifference) {
    struct Case {
        bool computer1; // else player 2 is the computer
        int difficulty;
        int points1, points2; // at the start; the goal is 75 and its reacher gets 25 more
        int total1, total2;
        int score;
        int colour;
    } cases[] = {
        {false, 1, 75, 40, 100, 40, 20, 11},  {false, 3, 40, 75, 40, 100, -60, 11},
        {false, 3, 75, 40, 100, 40, 180, 11}, {false, 2, 75, 40, 100, 40, 60, 11},
        {true, 1, 40, 75, 40, 100, 20, 10},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        MatchSettings s = TwoHumans();
        s.hiScoreAttempt = true;
        s.computer[1] = c.computer1;
        s.computer[2] = !c.computer1;
        s.difficulty = static_cast<uint8_t>(c.difficulty);
        s.levelGoal = 75;
        PointsAtStart([c](int) { return std::pair{c.points1, c.points2}; });
        onResults = [this](int) {
            queued = {KEY_SPACE};
            queued.insert(queued.end(), FIRST_HISCORE_KEYS.begin(), FIRST_HISCORE_KEYS.end());
        };
        RunMatch(s);
        const std::string shown = "YOUR SCORE: " + std::to_string(c.score);
        SCOPED_TRACE(shown);
        EXPECT_EQ(Match.scores.total[1], c.total1);
        EXPECT_EQ(Match.scores.total[2], c.total2);
        ASSERT_EQ(resultsScreens.size(), 1u);
        const int row = RowOf(resultsScreens[0], shown);
        ASSERT_NE(row, 0);
        EXPECT_NE(resultsScreens[0].find("Hi-Score Game"), std::string::npos);
        // The value entered into the table, under the name typed.
        const HiScoreTable table = LoadHiScores();
        int score = 0;
        ASSERT_TRUE(ParseHiScoreEntry(table.entries[0], score));
        EXPECT_EQ(score, c.score);
        EXPECT_EQ(table.entries[0].substr(0, 3), "AL ");
        EXPECT_TRUE(HiScoreEntryEmpty(table.entries[1]));
        EXPECT_TRUE(queued.empty());
    }
}

TEST_F(MatchDriverTest, AQuitInTheLastLevelStillEntersTheHiScoreButAnEarlierOneDoesNot) {
    for (int quitLevel : {2, 1}) {
        TearDown();
        SetUp();
        MatchSettings s = TwoHumans();
        s.hiScoreAttempt = true;
        s.computer[2] = true;
        s.levelCount = 2;
        s.levelGoal = 75;
        onStart = [this, quitLevel](int level) {
            Match.scores.levelScore[1][level] = static_cast<int16_t>(level == quitLevel ? 30 : 75);
            if (level == quitLevel) {
                queued = {KEY_ESC, 'y'};
                if (quitLevel == 2)
                    queued.insert(queued.end(), FIRST_HISCORE_KEYS.begin(),
                                  FIRST_HISCORE_KEYS.end());
            }
        };
        RunMatch(s);
        SCOPED_TRACE(quitLevel);
        EXPECT_EQ(started.size(), static_cast<size_t>(quitLevel));
        EXPECT_EQ(resultsShown.size(), static_cast<size_t>(quitLevel - 1));
        const HiScoreTable table = LoadHiScores();
        int score = 0;
        if (quitLevel == 2) {
            // 100 + 30 against 0 on medium.
            ASSERT_TRUE(ParseHiScoreEntry(table.entries[0], score));
            EXPECT_EQ(score, 130);
        } else {
            EXPECT_TRUE(HiScoreEntryEmpty(table.entries[0]));
        }
        EXPECT_TRUE(queued.empty());
    }
}

TEST_F(MatchDriverTest, AnAutopilotStopsAfterTheLevelAndAComputerPlayerStaysOne) {
    MatchSettings s = TwoHumans();
    s.computer[2] = true;
    PointsAtStart([](int) { return std::pair{200, 0}; });
    const auto points = onStart;
    onStart = [points](int level) {
        points(level);
        Match.worm[1].autopilotTimer = 500;
        Match.worm[1].computerControlled = true;
    };
    RunMatch(s);
    EXPECT_EQ(Match.worm[1].autopilotTimer, 0);
    EXPECT_FALSE(Match.worm[1].computerControlled);
    EXPECT_TRUE(Match.worm[2].computerControlled);
}

TEST_F(MatchDriverTest, AQuitDuringALevelEndsTheMatchWithItsPointsCounted) {
    MatchSettings s = TwoHumans();
    s.levelCount = 3;
    s.scoreMatch = 0;
    onStart = [this](int level) {
        Match.scores.levelScore[1][level] = static_cast<int16_t>(level == 2 ? 35 : 200);
        Match.scores.levelScore[2][level] = 5;
        if (level == 2) queued = {KEY_ESC, 'y'}; // the quit box of the start wait
    };
    RunMatch(s);
    EXPECT_EQ(started, (std::vector<int>{1, 2}));
    EXPECT_EQ(resultsShown, std::vector<int>{1});
    EXPECT_EQ(Match.scores.total[1], 235);
    EXPECT_EQ(Match.scores.total[2], 10);
    EXPECT_EQ(Match.work, nullptr);
}

// Two humans, one level of the empty framed arena: player 2 turns up and drives into the top
// wall while player 1 is still on his way across.
TEST_F(MatchDriverTest, WholeTwoHumanMatchFromSpaceToTheResults) {
    MemoryPlatform.keyFeeder = nullptr;
    MatchSettings s = TwoHumans();
    s.scoreMatch = 0;
    s.shopOn = false;
    PushKey(KEY_SPACE);
    PushKeyAt(400, 'w');
    std::vector<std::string> prompts;
    MemoryPlatform.keyFeeder = [&prompts](int& key, bool blocking, uint64_t) {
        if (!blocking || prompts.size() == 2) return false;
        prompts.push_back(ScreenDump());
        key = KEY_SPACE;
        return true;
    };
    RunMatch(s);
    ASSERT_EQ(prompts.size(), 2u);
    // The level-end box, then the results.
    EXPECT_NE(prompts[0].find("Player 2 crashed!"), std::string::npos);
    EXPECT_EQ(Match.worm[2].status, WORM_CRASHED);
    EXPECT_EQ(Match.worm[1].status, WORM_ALIVE);
    EXPECT_EQ(Match.worm[2].Head().y, 2);
    EXPECT_EQ(Match.outcome[1], OUTCOME_PLAYER2_OUT);
    // On screen now, the final results of a death match: v = 11, R = 13.
    EXPECT_EQ(Text(34, 19, 13), "FINAL RESULTS");
    EXPECT_EQ(Text(35, 21, 11), "Death Match");
    EXPECT_EQ(Text(26, 26, 8), "Level 1 ");
    EXPECT_EQ(Text(37, 26, 6), "Winner");
    EXPECT_EQ(Fg(37, 26), 11);
    EXPECT_EQ(Text(48, 26, 5), "Loser");
    EXPECT_EQ(Fg(48, 26), 12);
    EXPECT_EQ(Text(26, 28, 4), "Wins");
    EXPECT_EQ(Text(39, 28, 1), "1");
    EXPECT_EQ(Text(50, 28, 1), "0");
    EXPECT_EQ(Text(28, 32, 26), "P L A Y E R   1   W O N  !");
    EXPECT_EQ(Fg(28, 32), 11);
    EXPECT_EQ(Match.scores.total[1], Match.scores.levelScore[1][1]);
    EXPECT_EQ(Match.scores.total[2], Match.scores.levelScore[2][1]);
    EXPECT_EQ(Match.work, nullptr);
}

TEST_F(MatchDriverTest, TheShopRunsBetweenLevelsPlayerOneFirstAndOnlyWithTheShopOn) {
    for (bool shopOn : {true, false}) {
        TearDown();
        SetUp();
        MatchSettings s = TwoHumans();
        s.levelCount = 3;
        s.shopOn = shopOn;
        PointsAtStart([](int) { return std::pair{200, 0}; });
        RunMatch(s);
        SCOPED_TRACE(shopOn);
        EXPECT_EQ(started, (std::vector<int>{1, 2, 3}));
        if (shopOn)
            EXPECT_EQ(shops, (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {2, 1}, {2, 2}}));
        else
            EXPECT_TRUE(shops.empty());
    }
}

} // namespace
