#include "harness.h"
#include "match/match_driver.h"
#include "match/match_state.h"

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
class MatchDriverTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ResetMatchState();
        MemoryPlatform.keyFeeder = [this](int& key, bool blocking, uint64_t) {
            return Press(key, blocking);
        };
    }
    void TearDown() override {
        MemoryPlatform.keyFeeder = nullptr;
        ResetMatchState();
    }

    // Works in a fixed order: note a new prompt and run its hook, then send the oldest queued key,
    // and otherwise press SPACE. The hook comes first so that keys it queues already answer the
    // same request. Returns false when no key is given.
    bool Press(int& key, bool blocking) {
        const bool atStart = Text(27, 46, 28) == START_PROMPT;
        // The start prompt may be seen on several requests; comparing with the last level noted
        // lets the hook run once a level.
        if (atStart && (started.empty() || started.back() != Match.levelNo)) {
            started.push_back(Match.levelNo);
            allocatedInPlay = allocatedInPlay && Match.work != nullptr;
            if (onStart) onStart(Match.levelNo);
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
        // A poll without blocking gets no key during play, so the worms run without commands; the
        // start prompt is answered with SPACE even when only polled.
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
        // Rows count from 1, which leaves 0 free for not found. Text with two line breaks before
        // it is in row 3.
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
    // One start prompt without work areas turns this false for good. With no start prompt at all
    // it stays true, so read it together with started.
    bool allocatedInPlay = true;
};

TEST_F(MatchDriverTest, TotalsAddUpAndEndingOnTheResultsOfLevelThreeSkipsTheRest) {
    MatchSettings s = TwoHumans();
    s.levelCount = 11;
    s.scoreMatch = 0; // a death match: the goal gives no extra points
    PointsAtStart([](int level) { return std::pair{200 + level, 10 * level}; });
    onResults = [this](int level) {
        // ESC asks to quit and 'y' confirms. Both are sent from the results of level 3, so levels
        // 4 to 11 never start and the heading still reads CURRENT instead of FINAL.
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

TEST_F(MatchDriverTest, AnAutopilotStopsAfterTheLevelAndAComputerPlayerStaysOne) {
    MatchSettings s = TwoHumans();
    s.computer[2] = true;
    PointsAtStart([](int) { return std::pair{200, 0}; });
    const auto points = onStart;
    onStart = [points](int level) {
        points(level);
        // The level ends on its first tick, so a timer of 500 can't have run out by itself: the 0
        // checked below comes from the end of the level.
        Match.worm[1].autopilotTimer = 500;
        Match.worm[1].computerControlled = true;
    };
    RunMatch(s);
    EXPECT_EQ(Match.worm[1].autopilotTimer, 0);
    EXPECT_FALSE(Match.worm[1].computerControlled);
    EXPECT_TRUE(Match.worm[2].computerControlled);
}

} // namespace
