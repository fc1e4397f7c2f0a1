#include "console/platform.h"
#include "console/widgets.h"
#include "harness.h"
#include "shell/main_menu.h"
#include "shell/program.h"
#include "shell/title.h"

#include <cstdlib>
#include <iterator>
#include <set>
#include <vector>

namespace {

using Screen = decltype(ConsoleState::cells);

constexpr int UP = PLATFORM_EXTENDED + SCAN_UP;
constexpr int DOWN = PLATFORM_EXTENDED + SCAN_DOWN;

const char* const BANNER[3] = {
    "╦ ╦ ╔╗ ╔═ ╬═ ╔═ ╦ ╔╗ ╔═╗",
    "╠╦╝ ╠╝ ╚╗ ║  ║  ║ ║║ ║ ║ 3",
    "╩╚═ ╚═ ═╝ ╚═ ╩  ╩ ╚╝ ╩ ╩",
};

struct ItemView {
    const char* label;
    int x, y;
    const char* help;
};

const ItemView ITEM_VIEWS[6] = {
    {"START GAME", 36, 15, "     Press SPACE to start the game     "},
    {"LEVEL EDITOR", 35, 19, " Press SPACE to enter the level editor "},
    {"CUSTOMIZE CONTROLS", 32, 23, "Press SPACE to change the game controls"},
    {"VIEW HI-SCORES", 34, 27, "   Press SPACE to view the hi-scores   "},
    {"MANUAL", 38, 31, "    Press SPACE to read the manual     "},
    {"QUIT", 39, 35, "          Press SPACE to quit          "},
};

} // namespace

class ShellTest : public FileTest {
  protected:

    // Gives the keys one at a time whenever the program waits for one, keeping the screen (and
    // the virtual time) as they stood at each wait. A key marked UNSEEN is given to whatever asks
    // first, a screen that only polls included, and keeps no screen.
    static constexpr int UNSEEN = 1 << 20;
    void Script(std::vector<int> keys) {
        pending = std::move(keys);
        MemoryPlatform.keyFeeder = [this](int& key, bool blocking, uint64_t) {
            if (next < pending.size() && (pending[next] & UNSEEN)) {
                key = pending[next++] & ~UNSEEN;
                return true;
            }
            if (!blocking || next >= pending.size()) return false;
            shots.push_back(Console.cells);
            shotTimes.push_back(Now());
            key = pending[next++];
            return true;
        };
    }

    // Keeps the screen as it stands at each wait.
    void WatchDelays() {
        MemoryPlatform.delayObserver = [this](int ms) {
            delayScreens.push_back(Console.cells);
            delayLengths.push_back(ms);
        };
    }

    // The title as the menu expects to find it.
    static void ShowTitle() {
        ScatterDots();
        DrawDots();
        DrawBanner(6);
    }

    // Puts a kept screen back so that Text and Attr read it.
    static void Show(const Screen& screen) { Console.cells = screen; }

    static bool BannerAt(int row) {
        return Text(28, row, 24) == BANNER[0] && Text(28, row + 1, 26) == BANNER[1] &&
               Text(28, row + 2, 24) == BANNER[2];
    }

    static int SelectedOnScreen() {
        int found = 0;
        for (int i = 0; i < 6; ++i) {
            const ItemView& item = ITEM_VIEWS[i];
            EXPECT_EQ(Text(item.x, item.y, static_cast<int>(std::string(item.label).size())),
                      item.label);
            if (Fg(item.x, item.y) == 3) {
                EXPECT_EQ(found, 0) << "two items lit";
                found = i + 1;
            } else {
                EXPECT_EQ(Fg(item.x, item.y), 1) << item.label;
            }
        }
        if (found > 0) {
            EXPECT_EQ(Text(22, 44, 39), ITEM_VIEWS[found - 1].help);
        }
        return found;
    }

    // The first cell where two screens look different ("" when they look the same): the glyph,
    // its colour, and for a blank only its background.
    static std::string FirstDifference(const Screen& a, const Screen& b) {
        for (size_t i = 0; i < a.size(); ++i) {
            bool same = a[i].glyph == b[i].glyph &&
                        (a[i].glyph == ' ' ? (a[i].attr & 0x70) == (b[i].attr & 0x70)
                                           : a[i].attr == b[i].attr);
            if (!same)
                return std::to_string(i % SCREEN_WIDTH + 1) + "," +
                       std::to_string(i / SCREEN_WIDTH + 1);
        }
        return "";
    }

    std::vector<int> pending;
    size_t next = 0;
    std::vector<Screen> shots;
    std::vector<uint64_t> shotTimes;
    std::vector<Screen> delayScreens;
    std::vector<int> delayLengths;
};

TEST_F(ShellTest, DotsKeepToTheirBandsAndNeverTouchSideBySide) {
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        ResetMemoryPlatform(seed);
        ScatterDots();
        std::set<std::pair<int, int>> cells;
        for (int i = 0; i < TITLE_DOT_COUNT; ++i) {
            auto [x, y] = Title.dots[static_cast<size_t>(i)];
            int first = i < 25 ? 1 : 59;
            ASSERT_TRUE(x >= first && x <= first + 21) << "seed " << seed << " dot " << i;
            ASSERT_TRUE(y >= 3 && y <= 42) << "seed " << seed << " dot " << i;
            cells.insert({x, y});
        }
        ASSERT_EQ(cells.size(), 50u) << "seed " << seed;
        for (auto [x, y] : cells) {
            ASSERT_FALSE(cells.count({x + 1, y}) || cells.count({x, y + 1}))
                << "seed " << seed << " at " << x << "," << y;
        }
    }
}

TEST_F(ShellTest, ADotBesideOrOnAnEarlierOneIsDrawnAgainButDiagonalsStay) {
    // Column then row for each candidate: (5, 10); then (5, 10) again, (5, 11) and (6, 10) are
    // refused; (6, 11) touches only diagonally.
    PushRandom({4, 7, 4, 7, 4, 8, 5, 7, 5, 8});
    // Dots 2-24 well apart in rows 27-31.
    for (int k = 0; k < 23; ++k) PushRandom({(2 * k) % 22, 24 + 2 * ((2 * k) / 22)});
    // The right band does not look at the left one.
    PushRandom({0, 7});
    ScatterDots();
    EXPECT_EQ(Title.dots[0], (DotPosition{5, 10}));
    EXPECT_EQ(Title.dots[1], (DotPosition{6, 11}));
    EXPECT_EQ(Title.dots[25], (DotPosition{59, 10}));
}

TEST_F(ShellTest, LogoIsTracedInThirtyTwoStepsThenItsThreeFlashes) {
    WatchDelays();
    AnimateLogo();
    ASSERT_EQ(delayLengths.size(), 32u + 1u + 6u);
    EXPECT_EQ(Now(), 32u * 50u + 400u + 5u * 50u + 250u);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(delayLengths[static_cast<size_t>(i)], 50) << i;
    EXPECT_EQ(delayLengths[32], 400);

    // Before each step the cells drawn so far; a step adds one to three cells, each continuing a
    // line already drawn or starting the next letter to the right of everything drawn.
    std::set<std::pair<int, int>> drawn;
    auto drawnAt = [&](const Screen& screen) {
        std::set<std::pair<int, int>> cells;
        Show(screen);
        for (int y = 6; y <= 8; ++y)
            for (int x = 28; x <= 53; ++x)
                if (ScreenGlyph(x, y) != ' ') cells.insert({x, y});
        return cells;
    };
    for (size_t step = 1; step <= 32; ++step) {
        auto now = drawnAt(delayScreens[step]);
        std::vector<std::pair<int, int>> added;
        for (auto cell : now)
            if (!drawn.count(cell)) added.push_back(cell);
        ASSERT_GE(added.size(), 1u) << "step " << step;
        ASSERT_LE(added.size(), 3u) << "step " << step;
        int rightmost = 0;
        for (auto [x, y] : drawn) rightmost = std::max(rightmost, x);
        for (auto [x, y] : added) {
            bool continues = drawn.count({x - 1, y}) || drawn.count({x + 1, y}) ||
                             drawn.count({x, y - 1}) || drawn.count({x, y + 1});
            EXPECT_TRUE(continues || (added.size() == 1 && x > rightmost))
                << "step " << step << " at " << x << "," << y;
        }
        for (auto cell : drawn) ASSERT_TRUE(now.count(cell)) << "step " << step;
        drawn = now;
    }
    // Traced completely: the banner without its 3, all in light blue.
    EXPECT_EQ(drawn.size(), 45u);
    Show(delayScreens[32]);
    EXPECT_EQ(Text(28, 6, 24), BANNER[0]);
    EXPECT_EQ(Text(28, 7, 26),
              std::string(BANNER[1]).substr(0, std::string(BANNER[1]).size() - 2) + "  ");
    EXPECT_EQ(Text(28, 8, 24), BANNER[2]);
    for (auto [x, y] : drawn) EXPECT_EQ(Attr(x, y), 0x09) << x << "," << y;

    // The 3 flashes dark blue, dark blue, light cyan, white, light cyan and settles light blue.
    const int flash[6] = {1, 1, 11, 15, 11, 9};
    const int wait[6] = {50, 50, 50, 50, 50, 250};
    for (size_t i = 0; i < 6; ++i) {
        Show(delayScreens[33 + i]);
        EXPECT_EQ(Text(53, 7, 1), "3");
        EXPECT_EQ(Attr(53, 7), flash[i]) << i;
        EXPECT_EQ(delayLengths[33 + i], wait[i]) << i;
    }
}

TEST_F(ShellTest, TheMenuShowsItsItemsHelpCreditAndTheFrameOfTheSelection) {
    ShowTitle();
    Script({UP, ' '});
    MainMenu();
    ASSERT_EQ(shots.size(), 2u);
    Show(shots[0]);
    EXPECT_EQ(SelectedOnScreen(), 1);
    EXPECT_EQ(Text(26, 50, 31), "M A D E   B Y   K S 3   T E A M");
    for (int x = 26; x <= 56; ++x) ASSERT_EQ(Attr(x, 50), 0x08) << x;
    EXPECT_EQ(Text(29, 42, 25), "Use '↑' and '↓' to select");
    EXPECT_EQ(Attr(29, 42), 0x0F);
    EXPECT_EQ(Attr(22, 44), 0x0F);
    EXPECT_TRUE(BannerAt(6));

    // START GAME in its frame: white corners, grey then dark grey lines towards the label.
    EXPECT_EQ(Text(32, 14, 18), "  ┌──        ──┐  ");
    EXPECT_EQ(Text(32, 15, 18), " ─┤ START GAME ├─ ");
    EXPECT_EQ(Text(32, 16, 18), "  └──        ──┘  ");
    struct Cell {
        int x, y, colour;
    } cells[] = {
        {34, 14, 15}, {35, 14, 7},  {36, 14, 8},  {45, 14, 8},  {46, 14, 7},  {47, 14, 15},
        {33, 15, 15}, {34, 15, 15}, {47, 15, 15}, {48, 15, 15}, {34, 16, 15}, {35, 16, 7},
        {36, 16, 8},  {45, 16, 8},  {46, 16, 7},  {47, 16, 15},
    };
    for (auto c : cells) EXPECT_EQ(Attr(c.x, c.y), c.colour) << c.x << "," << c.y;
    // No other item has a frame.
    EXPECT_EQ(Text(28, 34, 26), std::string(26, ' '));
    EXPECT_EQ(Text(35, 35, 12), "    QUIT    ");

    // Up from START GAME wraps to QUIT: its frame is drawn and the first one erased.
    Show(shots[1]);
    EXPECT_EQ(SelectedOnScreen(), 6);
    EXPECT_EQ(Text(35, 34, 12), "  ┌──  ──┐  ");
    EXPECT_EQ(Text(35, 35, 12), " ─┤ QUIT ├─ ");
    EXPECT_EQ(Text(35, 36, 12), "  └──  ──┘  ");
    EXPECT_EQ(Attr(38, 34), 7);
    EXPECT_EQ(Attr(39, 34), 8);
    EXPECT_EQ(Attr(42, 36), 8);
    EXPECT_EQ(Attr(44, 35), 15);
    for (int y = 14; y <= 16; ++y)
        EXPECT_EQ(Text(32, y, 18), y == 15 ? "    START GAME    " : std::string(18, ' '));
    EXPECT_EQ(Menu.selected, MENU_QUIT);
}

TEST_F(ShellTest, UpAndDownMoveTheSelectionAndWrapAround) {
    ShowTitle();
    Script({UP, DOWN, DOWN, UP, UP, UP, UP, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, UP, DOWN, DOWN,
            DOWN, ' '});
    MainMenu();
    const int expected[] = {1, 6, 1, 2, 1, 6, 5, 4, 5, 6, 1, 2, 3, 4, 3, 4, 5, 6};
    ASSERT_EQ(shots.size(), std::size(expected));
    for (size_t i = 0; i < shots.size(); ++i) {
        Show(shots[i]);
        EXPECT_EQ(SelectedOnScreen(), expected[i]) << "after " << i << " keys";
    }
}

TEST_F(ShellTest, OnlySpaceActsAndOtherKeysLeaveTheMenuAsItIs) {
    ShowTitle();
    Script({KEY_ENTER, KEY_ESC, 'q', 'Q', KEY_TAB, PLATFORM_EXTENDED + SCAN_LEFT,
            PLATFORM_EXTENDED + SCAN_RIGHT, PLATFORM_EXTENDED + SCAN_F1, UP, ' '});
    MainMenu();
    ASSERT_EQ(shots.size(), 10u);
    for (size_t i = 1; i < 9; ++i) EXPECT_EQ(FirstDifference(shots[i], shots[0]), "") << i;
    EXPECT_EQ(Now(), 0u);
}

TEST_F(ShellTest, AfterASubScreenTheMenuComesBackAsItWas) {
    // Items 1-5: move there, SPACE, then up to QUIT and SPACE.
    for (int item = 1; item <= 5; ++item) {
        ResetMemoryPlatform(static_cast<uint32_t>(item));
        ResetMenuState();
        shots.clear();
        shotTimes.clear();
        delayScreens.clear();
        delayLengths.clear();
        next = 0;
        ShowTitle();
        std::vector<int> keys(static_cast<size_t>(item - 1), DOWN);
        keys.push_back(' ');
        // Leave the screens that wait for keys at once; the options screen saves its file here.
        if (item == MENU_START_GAME || item == MENU_CUSTOMIZE_CONTROLS ||
            item == MENU_VIEW_HI_SCORES)
            keys.push_back(UNSEEN | KEY_ESC);
        for (int i = 0; i < item; ++i) keys.push_back(UP);
        keys.push_back(' ');
        Script(keys);
        WatchDelays();
        MainMenu();
        size_t before = static_cast<size_t>(item - 1), after = before + 1;
        ASSERT_GT(shots.size(), after);
        EXPECT_EQ(FirstDifference(shots[after], shots[before]), "") << "item " << item;
        Show(shots[after]);
        EXPECT_EQ(SelectedOnScreen(), item);
        EXPECT_TRUE(BannerAt(6));
        EXPECT_EQ(shotTimes[after] - shotTimes[before], 8u * 60u) << "item " << item;

        // While the sub-screen runs: only the dots and the banner at rows 2-4.
        ASSERT_EQ(delayScreens.size(), 8u);
        Show(delayScreens[3]);
        EXPECT_TRUE(BannerAt(2)) << "item " << item;
        int dots = 0;
        for (int y = 1; y <= SCREEN_HEIGHT; ++y)
            for (int x = 1; x <= SCREEN_WIDTH; ++x) {
                if (x >= 28 && x <= 53 && y >= 2 && y <= 4) continue;
                uint8_t glyph = ScreenGlyph(x, y);
                if (glyph == GLYPH_MIDDLE_DOT)
                    ++dots;
                else
                    ASSERT_EQ(glyph, ' ') << "item " << item << " at " << x << "," << y;
            }
        EXPECT_EQ(dots, 50);
    }
}

TEST_F(ShellTest, TheProgramStartsWithTitleAndMenuAndGivesTheConsoleBackOnQuit) {
    WatchDelays();
    Script({UP, ' '});
    EXPECT_EQ(RunProgram(), 0);

    // First wait: the screen switched to 80 by 50, cursor hidden, still empty.
    ASSERT_GE(delayScreens.size(), 2u);
    EXPECT_EQ(delayLengths[0], 600);
    EXPECT_EQ(delayLengths[1], 600);
    Show(delayScreens[0]);
    EXPECT_EQ(Text(1, 1, 80), std::string(80, ' '));
    // Second wait: the dots in white, no logo yet.
    Show(delayScreens[1]);
    int dots = 0;
    for (const DotPosition& dot : Title.dots) {
        EXPECT_EQ(ScreenGlyph(dot.x, dot.y), GLYPH_MIDDLE_DOT);
        EXPECT_EQ(Attr(dot.x, dot.y), 0x0F);
        ++dots;
    }
    EXPECT_EQ(dots, 50);
    EXPECT_EQ(Text(28, 7, 26), std::string(26, ' '));

    // The menu waits for its first key once the logo is done.
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shotTimes[0], 600u + 600u + 2500u);
    Show(shots[0]);
    EXPECT_TRUE(BannerAt(6));
    EXPECT_EQ(Attr(53, 7), 0x09);
    EXPECT_EQ(SelectedOnScreen(), 1);
    for (const DotPosition& dot : Title.dots)
        EXPECT_EQ(ScreenGlyph(dot.x, dot.y), GLYPH_MIDDLE_DOT);

    // QUIT: the screen is cleared and the console given back.
    EXPECT_EQ(Console.textMode, TEXT_MODE_STARTUP);
    EXPECT_FALSE(MemoryPlatform.inTextMode);
    EXPECT_TRUE(MemoryPlatform.cursorVisible);
    EXPECT_FALSE(Console.cursorHidden);
    EXPECT_EQ(Console.textAttr, 0x07);
}

TEST_F(ShellTest, TheScreenIsClearedAtQuit) {
    Script({UP, ' '});
    RunProgram();
    for (int y = 1; y <= SCREEN_HEIGHT; ++y) ASSERT_EQ(Text(1, y, 80), std::string(80, ' ')) << y;
    EXPECT_EQ(Bg(40, 25), 0);
}
