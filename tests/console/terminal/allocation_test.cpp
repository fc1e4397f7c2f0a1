// The terminal platform sends a level's screens without allocating memory: the allocations of
// the test's own thread are counted while it draws (the thread that plays the terminal allocates
// as it likes).
#include "../../support/allocation_count.h"
#include "console/console.h"
#include "pty_fixture.h"

namespace {

using TerminalAllocationTest = PtyTest;

// Every cell of the screen in another colour: the largest flush there is.
void DrawColourfulScreen(int shift) {
    for (int y = 1; y <= SCREEN_HEIGHT; ++y)
        for (int x = 1; x <= SCREEN_WIDTH; ++x) {
            const int attr = (x * 7 + y * 13 + shift) & 0xFF;
            SetTextColor((attr & 15) | (attr & 0x80 ? 16 : 0));
            SetTextBackground((attr >> 4) & 7);
            GotoXY(x, y);
            Write(static_cast<char>(x % 2 ? 0xDB : 'A' + y % 26));
        }
}

TEST_F(TerminalAllocationTest, ScreensOfEverySizeAreSentWithoutAllocating) {
    Delay(0); // the first screen, blank
    Received();
    allocationCounting = true;
    DrawColourfulScreen(0);
    Delay(0);
    // A few changes, as a tick makes them, then the whole screen again in other colours.
    SetTextColor(COLOUR_LIGHT_CYAN);
    SetTextBackground(COLOUR_BLACK);
    WriteXY(10, 10, "oooo@");
    Delay(0);
    DrawColourfulScreen(5);
    Delay(0);
    allocationCounting = false;
    EXPECT_EQ(allocationCount, 0u);
    // The screens did go out: tens of kilobytes.
    EXPECT_GT(Received().size(), 40000u);
}

} // namespace
