// The terminal platform sends a level's screens without allocating memory. Global operator new
// is replaced in this test program so that the allocations of the test's own thread can be
// counted while it draws (the thread that plays the terminal allocates as it likes).
#include "console/console.h"
#include "pty_fixture.h"

#include <cstdlib>
#include <new>

namespace {

thread_local bool counting = false;
thread_local uint64_t allocations = 0;

} // namespace

void* operator new(size_t size) {
    if (counting) ++allocations;
    void* p = std::malloc(size != 0 ? size : 1);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void* operator new[](size_t size) {
    return operator new(size);
}
// The deallocations pair with the malloc above.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}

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
    counting = true;
    DrawColourfulScreen(0);
    Delay(0);
    // A few changes, as a tick makes them, then the whole screen again in other colours.
    SetTextColor(COLOUR_LIGHT_CYAN);
    SetTextBackground(COLOUR_BLACK);
    WriteXY(10, 10, "oooo@");
    Delay(0);
    DrawColourfulScreen(5);
    Delay(0);
    counting = false;
    EXPECT_EQ(allocations, 0u);
    // The screens did go out: tens of kilobytes.
    EXPECT_GT(Received().size(), 40000u);
}

} // namespace
