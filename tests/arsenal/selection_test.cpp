#include <gtest/gtest.h>

#include <initializer_list>

#include "arsenal/selection.h"
#include "world/match_state.h"

TEST(ItemSelectionTest, NextAndPreviousStepOverTheKindsHeldSkippingTheShield) {
    ResetMatchState();
    Arsenal& a = Match.arsenal[1];
    a.count[KIND_LASER] = 1;
    a.count[KIND_SHIELD] = 2;
    a.count[KIND_BUDDYWORM] = 1;
    a.count[KIND_CROSSHAIRS] = 1;
    a.selected = KIND_LASER;
    EXPECT_TRUE(SelectNextItem(1));
    EXPECT_EQ(a.selected, KIND_BUDDYWORM);
    EXPECT_TRUE(SelectNextItem(1)); // past 19 back to the start; Crosshairs never
    EXPECT_EQ(a.selected, KIND_LASER);
    EXPECT_TRUE(SelectPreviousItem(1));
    EXPECT_EQ(a.selected, KIND_BUDDYWORM);
    a.count[KIND_BUDDYWORM] = 0;
    EXPECT_TRUE(SelectPreviousItem(1));
    EXPECT_EQ(a.selected, KIND_LASER);
    EXPECT_FALSE(SelectNextItem(1)); // the only kind held stays selected
    EXPECT_FALSE(SelectPreviousItem(1));
    EXPECT_EQ(a.selected, KIND_LASER);
}

TEST(ItemSelectionTest, ALevelStartsWithTheFirstKindHeldOrKeepsAHeldSelection) {
    struct Case {
        int level, selected;
        std::initializer_list<int> held;
        int expected;
    } cases[] = {
        {1, 5, {3, 5}, 3},   {2, 5, {3, 5}, 5}, {2, 5, {3}, 3},
        {2, 16, {16, 4}, 4}, {2, 20, {20}, 1},  {3, 7, {}, 1},
    };
    // Level 1 takes the lowest kind held, so holding 3 and 5 gives 3; later levels keep 5 if it is
    // still held. Kinds 16 (Shield) and 20 (Crosshairs) cannot stay selected, and with nothing to
    // select the result is 1.
    for (const Case& c : cases) {
        ResetMatchState();
        Arsenal& a = Match.arsenal[2];
        for (int k : c.held) a.count[k] = 1;
        a.selected = static_cast<uint8_t>(c.selected);
        SelectItemAtLevelStart(2, c.level);
        EXPECT_EQ(a.selected, c.expected) << (&c - cases);
    }
}
