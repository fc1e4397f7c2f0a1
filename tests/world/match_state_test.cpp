#include "shell/program_state.h"
#include "world/match_state.h"

#include <gtest/gtest.h>

namespace {

class MatchStateTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetProgramState(); }
    void TearDown() override { ResetProgramState(); }
};

TEST_F(MatchStateTest, LevelResetKeepsTheMatchAndClearsTheLevel) {
    Match.settings.players = 2;
    Match.arsenal[1].count[KIND_SHIELD] = 3;
    Match.scores.total[2] = 120;
    Match.bonus.lastPlayerBonus = BONUS_PLAYER1;
    Match.levelNo = 4;
    Match.worm[1].computerControlled = true; // a computer player
    Match.worm[2].computerControlled = true; // a human on Autopilot
    Match.worm[2].autopilotTimer = 37;
    Match.worm[1].length = 12;
    Match.worm[1].body[1] = {40, 20};
    Match.worm[3].active = true;
    Match.arena[80][45] = {219, 12};
    Match.content[80][45] = CONTENT_WALL;
    PushCommand(Match.queue[1], DIR_UP);
    Match.bonus = {30, 10, 12, 2, 1, BONUS_PLAYER1, 3};
    Match.level.traps[100] = {true, 5, 5};
    Match.level.aiPhase = 2;

    ResetLevelState();

    EXPECT_EQ(Match.arsenal[1].count[KIND_SHIELD], 3);
    EXPECT_EQ(Match.scores.total[2], 120);
    EXPECT_EQ(Match.levelNo, 4);
    EXPECT_EQ(Match.bonus.lastPlayerBonus, BONUS_PLAYER1);
    EXPECT_EQ(Match.bonus.x, 0);
    EXPECT_EQ(Match.bonus.sinceUpgrade, 10);
    EXPECT_TRUE(Match.worm[1].computerControlled);
    EXPECT_FALSE(Match.worm[2].computerControlled);
    EXPECT_EQ(Match.worm[2].autopilotTimer, 0);
    EXPECT_TRUE(Match.worm[3].computerControlled);
    EXPECT_FALSE(Match.worm[3].active);
    EXPECT_EQ(Match.worm[4].bonusNoticeDelay, 5);
    EXPECT_EQ(Match.worm[1].length, 0);
    EXPECT_EQ(Match.worm[2].direction, DIR_LEFT);
    EXPECT_EQ(Match.worm[3].direction, DIR_RIGHT);
    for (int i = 1; i <= MAX_WORM_LENGTH; ++i) EXPECT_EQ(Match.worm[1].body[i], PARKED) << i;
    EXPECT_TRUE(Match.worm[1].turnAllowed);
    EXPECT_EQ(Match.arena[80][45], (ArenaCell{' ', 9}));
    EXPECT_EQ(Match.content[80][45], CONTENT_EMPTY);
    EXPECT_EQ(Match.queue[1].count, 0);
    EXPECT_FALSE(Match.level.traps[100].used);
    EXPECT_EQ(Match.level.aiPhase, 5);
    EXPECT_EQ(Match.level.message.text, " ");
    EXPECT_EQ(Match.level.fill[3].target, TARGET_BONUS);
}

TEST_F(MatchStateTest, WorkAreasLiveFromAllocationToRelease) {
    EXPECT_EQ(Match.work, nullptr);
    AllocateWorkAreas();
    ASSERT_NE(Match.work, nullptr);
    for (int m = 1; m <= ROUTE_MAPS; ++m) {
        EXPECT_EQ(RouteMap(m)[1][1].distance, UNREACHED);
        EXPECT_EQ(RouteMap(m)[80][45].distance, UNREACHED);
        EXPECT_EQ(RouteMap(m)[80][45].mark, 0);
    }
    RouteMap(2)[17][9] = {42, 1};
    CellList(2)[3600] = {80, 45};
    ResetLevelState();
    EXPECT_EQ(RouteMap(2)[17][9].distance, UNREACHED);
    EXPECT_EQ(RouteMap(2)[17][9].mark, 0);
    ReleaseWorkAreas();
    EXPECT_EQ(Match.work, nullptr);
}

TEST_F(MatchStateTest, CommandQueueHoldsTenInOrder) {
    CommandQueue& q = Match.queue[2];
    for (int i = 0; i < COMMAND_QUEUE_SIZE; ++i)
        EXPECT_TRUE(PushCommand(q, static_cast<uint8_t>(1 + i % 7)));
    EXPECT_FALSE(PushCommand(q, CMD_USE));
    EXPECT_EQ(q.count, 10);
    PopCommand(q);
    EXPECT_EQ(q.count, 9);
    EXPECT_EQ(q.commands[1], 2);
    EXPECT_EQ(q.commands[9], 1 + 9 % 7);
    while (q.count) PopCommand(q);
    PopCommand(q);
    EXPECT_EQ(q.count, 0);
}

} // namespace
