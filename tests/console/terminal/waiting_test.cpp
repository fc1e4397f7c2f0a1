// The waits of the terminal platform with keys typed on a pseudo-terminal: a wait that looks for
// a key stroke at a key deadline sleeps through it when none came, and a key stroke wakes it.
#include "console/console.h"
#include "pty_fixture.h"

#include <chrono>
#include <thread>

namespace {

class WaitingTest : public PtyTest {
  protected:
    // Types `keys` on the terminal `afterMs` from now, from another thread.
    void TypeAfter(int afterMs, std::string keys) {
        typist = std::thread([this, afterMs, keys] {
            std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
            Type(keys);
        });
    }
    void TearDown() override {
        if (typist.joinable()) typist.join();
        PtyTest::TearDown();
    }
    std::thread typist;
};

TEST_F(WaitingTest, AWaitEndsAtItsKeyDeadlineOnlyForAKeyStrokeThatCameByThen) {
    ASSERT_TRUE(KeysWakeWaits()); // arriving input raises a signal on a pseudo-terminal

    // Nothing typed: the wait sleeps on to its end.
    uint64_t start = Milliseconds();
    EXPECT_FALSE(DelayUntilUnlessKey(start + 30, start + 60));
    EXPECT_GE(Milliseconds(), start + 60);
    EXPECT_FALSE(KeyPressed());

    // Typed during the wait, before the key deadline: woken, it still ends at the key deadline,
    // with the key waiting.
    start = Milliseconds();
    TypeAfter(20, "a");
    EXPECT_TRUE(DelayUntilUnlessKey(start + 200, start + 400));
    typist.join();
    EXPECT_GE(Milliseconds(), start + 200);
    EXPECT_LT(Milliseconds(), start + 400);
    ASSERT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), 'a');

    // Typed before the wait began.
    Type("b");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    start = Milliseconds();
    EXPECT_TRUE(DelayUntilUnlessKey(start + 30, start + 300));
    EXPECT_GE(Milliseconds(), start + 30);
    EXPECT_LT(Milliseconds(), start + 300);
    EXPECT_EQ(ReadKey(), 'b');

    // Typed after the key deadline: the wait goes on to its end and leaves the key for the next
    // key test.
    start = Milliseconds();
    TypeAfter(100, "c");
    EXPECT_FALSE(DelayUntilUnlessKey(start + 40, start + 250));
    typist.join();
    EXPECT_GE(Milliseconds(), start + 250);
    ASSERT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), 'c');
}

} // namespace
