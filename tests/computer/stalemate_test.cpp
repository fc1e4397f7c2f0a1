#include "computer/stalemate.h"
#include "computer_fixture.h"

#include <functional>

namespace {

// The watch over two computers, fed one target choice every six ticks: each case changes the play
// in its own way before every choice.
class StalemateTest : public ComputerTest {
  public:
    void SetUp() override {
        ComputerTest::SetUp();
        PutWorm(1, {Pos(10, 10), Pos(9, 10)}, DIR_RIGHT);
        PutWorm(2, {Pos(60, 30), Pos(61, 30)}, DIR_LEFT);
        PutBonus(40, 20);
    }
    // The first of up to `choices` target choices at which the watch calls a stalemate, 0 none.
    static int FirstStalemate(int choices, const std::function<void(int)>& change) {
        for (int i = 0; i < choices; ++i) {
            change(i);
            Match.level.ticksPlayed = static_cast<uint32_t>(6 * i);
            if (PairInStalemate()) return i + 1;
        }
        return 0;
    }
};

TEST_F(StalemateTest, OnlyPlayThatKeepsComingBackUnchangedIsAStalemate) {
    struct Case {
        const char* what;
        std::function<void(int)> change;
        bool stalemate;
    } cases[] = {
        {"nothing moves", [](int) {}, true},
        {"player 1 rocks between two cells",
         [](int i) { Match.worm[1].body[1].x = static_cast<uint8_t>(10 + i % 2); }, true},
        {"both go round a round of five choices",
         [](int i) { Match.worm[2].body[1].y = static_cast<uint8_t>(30 + i % 5); }, true},
        {"the round goes on, but player 2 scores now and then",
         [](int i) {
             Match.worm[1].body[1].x = static_cast<uint8_t>(10 + i % 2);
             Match.scores.levelScore[2][1] = static_cast<int16_t>(10 * (i / 60));
         },
         false},
        {"a buddyworm is out, its life running down",
         [](int i) {
             Match.worm[3].active = true;
             Match.worm[3].lifeTimer = static_cast<int16_t>(1500 - 6 * i);
         },
         false},
        {"player 2's controls are reversed for a while",
         [](int i) { Match.worm[2].reversedTimer = static_cast<int16_t>(i < 50 ? 300 - 6 * i : 0); },
         true},
        {"a Laser is used now and then",
         [](int i) { Match.arsenal[1].count[KIND_LASER] = static_cast<uint8_t>(30 - i / 80); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const int first = FirstStalemate(4 * STALEMATE_SAMPLES, c.change);
        if (c.stalemate) {
            // Only after a long stretch of unchanged rounds, and then at once.
            EXPECT_GT(first, STALEMATE_SAMPLES);
            EXPECT_LT(first, 2 * STALEMATE_SAMPLES);
        } else {
            EXPECT_EQ(first, 0);
        }
    }
}

TEST_F(StalemateTest, TheWatchStartsAfreshWithEachLevelAndAfterItCalledAStalemate) {
    // Most of a stretch in one level, then the same play from the start of the next.
    for (int i = 0; i < STALEMATE_SAMPLES - 10; ++i) {
        Match.level.ticksPlayed = static_cast<uint32_t>(6 * i);
        ASSERT_FALSE(PairInStalemate());
    }
    const int first = FirstStalemate(2 * STALEMATE_SAMPLES, [](int) {});
    EXPECT_EQ(first, STALEMATE_SAMPLES + 1);
    // After a stalemate a whole new stretch is needed.
    int next = 0;
    for (int i = first; i < 3 * STALEMATE_SAMPLES && next == 0; ++i) {
        Match.level.ticksPlayed = static_cast<uint32_t>(6 * i);
        if (PairInStalemate()) next = i + 1;
    }
    EXPECT_EQ(next - first, STALEMATE_SAMPLES + 1);
}

} // namespace
