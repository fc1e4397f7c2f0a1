#include "arsenal/upgrade_award.h"
#include "arsenal_fixture.h"
#include "match/take_bonus.h"
#include "world/bonus.h"
#include "world/message_line.h"

#include <string>
#include <vector>

class AwardTest : public ArsenalTest {
  protected:
    void SetUp() override {
        ArsenalTest::SetUp();
        PlaceStraightWorm(1, {20, 20}, DIR_RIGHT, 5);
    }
    // Every wait of the roll with the award field as it stood.
    struct Wait {
        int ms;
        std::string field;
        int colour;
        bool operator==(const Wait&) const = default;
    };
    std::vector<Wait> waits;
    void Record() {
        AtEachWait([this](int ms) {
            const std::string field = Text(30, 49, 22);
            // The colour of the text; a blank field has none.
            waits.push_back({ms, field, field == std::string(22, ' ') ? 0 : Fg(36, 49)});
        });
    }
    static std::string Field(std::string_view text) {
        const size_t before = (22 - text.size()) / 2;
        return std::string(before, ' ') + std::string(text) +
               std::string(22 - before - text.size(), ' ');
    }
};

TEST_F(AwardTest, TheRollRunsThroughTwentyKindsSlowingDownThenBlinksTheOneItStopsOn) {
    SetMessage("Shield used", 11);
    Match.level.message.ticks = 30;
    WriteXY(20, 46, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx");
    PushRandom({4}); // the roll starts after kind 5 and stops on it
    Record();
    AwardRandomUpgrade(3); // player 1's buddyworm wins for player 1
    std::vector<Wait> expected;
    const char* texts[] = {"Atomizer x2", "Bogger x2",  "Reverser",   "Freezer",    "Cloaker",
                           "Food x4",     "Boost x2",   "Autopilot",  "Defrost",    "Wormhole x2",
                           "Shield",      "Phaseshift", "Immunity",   "Buddyworm",  "Crosshairs",
                           "Stinger x5",  "Laser x3",   "Smasher x3", "Blocker x3", "Tripper x2"};
    for (int step = 1; step <= 20; ++step)
        expected.push_back({25 * step, Field(texts[step - 1]), 11});
    for (int blink = 0; blink < 4; ++blink) {
        expected.push_back({140, std::string(22, ' '), 0});
        expected.push_back({210, Field("Tripper x2"), 11});
    }
    expected.push_back({420, Field("Tripper x2"), 11});
    EXPECT_EQ(waits, expected);
    EXPECT_EQ(Now(), 25u * 210 + 4 * 350 + 420);
    EXPECT_EQ(Match.arsenal[1].count[KIND_TRIPPER], 2);
    EXPECT_EQ(Match.arsenal[2].count[KIND_TRIPPER], 0);
    // Nothing was selected, so the Tripper is, and the panel shows it with the message again.
    EXPECT_EQ(Match.arsenal[1].selected, KIND_TRIPPER);
    EXPECT_EQ(Text(6, 46, 7), "Tripper");
    EXPECT_EQ(Text(2, 47, 3), "☼☼ ");
    EXPECT_EQ(Text(19, 46, 44), std::string(14, ' ') + "[ Shield used ]" + std::string(15, ' '));
}

TEST_F(AwardTest, AnAwardAddsItsAmountUpToThirtyAndTheCrosshairsOnce) {
    struct Case {
        int kind, before, after;
    } cases[] = {
        {KIND_STINGER, 0, 5},    {KIND_STINGER, 29, 30},  {KIND_STINGER, 26, 30},
        {KIND_LASER, 0, 3},      {KIND_SMASHER, 28, 30},  {KIND_BLOCKER, 1, 4},
        {KIND_TRIPPER, 0, 2},    {KIND_ATOMIZER, 29, 30}, {KIND_BOGGER, 0, 2},
        {KIND_REVERSER, 30, 30}, {KIND_FREEZER, 0, 1},    {KIND_CLOAKER, 0, 1},
        {KIND_FOOD, 27, 30},     {KIND_BOOST, 0, 2},      {KIND_AUTOPILOT, 0, 1},
        {KIND_DEFROST, 0, 1},    {KIND_WORMHOLE, 0, 2},   {KIND_SHIELD, 29, 30},
        {KIND_PHASESHIFT, 0, 1}, {KIND_IMMUNITY, 0, 1},   {KIND_BUDDYWORM, 0, 1},
        {KIND_CROSSHAIRS, 0, 1}, {KIND_CROSSHAIRS, 1, 1},
    };
    for (const Case& c : cases) {
        Match.arsenal[2].count[c.kind] = static_cast<uint8_t>(c.before);
        AddAward(2, c.kind);
        EXPECT_EQ(Match.arsenal[2].count[c.kind], c.after) << c.kind << " from " << c.before;
    }
    // Through the roll: player 2's Laser at 29, the Laser already selected.
    Match.settings.players = 2;
    PlaceStraightWorm(2, {60, 30}, DIR_LEFT, 5);
    Give(2, KIND_LASER, 29);
    Match.arsenal[2].count[KIND_STINGER] = 1;
    PushRandom({1});
    AwardRandomUpgrade(2);
    EXPECT_EQ(Match.arsenal[2].count[KIND_LASER], 30);
    EXPECT_EQ(Match.arsenal[2].selected, KIND_LASER); // a selection with items stays
    EXPECT_EQ(Text(65, 48, 15), std::string(15, '-'));
}

TEST_F(AwardTest, EscDuringTheRollAsksAndAConfirmedQuitStopsItWithoutAnAward) {
    for (bool quit : {false, true}) {
        SetUp();
        waits.clear();
        Record();
        // A key of no use here, which is dropped; then Esc during the fifth frame, and the answer.
        PushKeyAt(0, 'a');
        PushKeyAt(25 * (1 + 2 + 3 + 4) + 1, KEY_ESC);
        PushKeyAt(25 * (1 + 2 + 3 + 4) + 1, quit ? 'y' : 'n');
        PushRandom({0});
        AwardRandomUpgrade(1);
        EXPECT_EQ(Match.quitRequested, quit);
        EXPECT_EQ(Match.arsenal[1].count[KIND_STINGER], quit ? 0 : 5) << quit;
        // The roll goes on from where it was after a refused quit.
        int rollWaits = 0;
        for (const Wait& w : waits)
            if (w.ms % 25 == 0 && w.ms <= 500 && w.ms != 210 && w.ms != 140) ++rollWaits;
        EXPECT_EQ(rollWaits, quit ? 5 : 20) << quit;
        if (!quit) {
            // The box has gone and the worm is whole again.
            EXPECT_EQ(Text(30, 22, 20), std::string(20, ' '));
            EXPECT_EQ(At(20, 20), "@");
        }
        EXPECT_FALSE(KeyPressed());
    }
}

TEST_F(AwardTest, TheBonusOfARandomUpgradeGivesTheAwardToTheSideOfTheWormThatTookIt) {
    Match.settings.players = 2;
    PlaceStraightWorm(2, {60, 30}, DIR_LEFT, 5);
    PlaceStraightWorm(4, {60, 35}, DIR_LEFT, 5);
    Match.bonus.kind = BONUS_RANDOM_UPGRADE;
    PushRandom({19}); // Crosshairs
    TakeBonus(4);
    EXPECT_EQ(Match.arsenal[2].count[KIND_CROSSHAIRS], 1);
    EXPECT_EQ(Match.arsenal[1].count[KIND_CROSSHAIRS], 0);
    EXPECT_EQ(Match.scores.levelScore[2][1], 0); // no points for it
    EXPECT_EQ(Match.arsenal[2].selected, 1);     // the Crosshairs are never selected
    EXPECT_EQ(Text(69, 46, 10), std::string(10, ' '));
}
