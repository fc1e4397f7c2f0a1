/*
 * Drives the manual with scripted keys and reads the result off the in-memory screen. Most tests
 * queue keys through RunWithKeys, which lets ShowManual run until the script is empty, and then
 * check both the fields of Manual and the cells the player would see. The fixture's helpers
 * compare a page with the topic's lines and look for the bracket in the table of contents. Page
 * turns are also checked in time, by the clock and by an observer called during each pause. The
 * last test enters the manual through the main menu.
 */
#include "arsenal/kinds.h"
#include "console/platform.h"
#include "console/widgets.h"
#include "harness.h"
#include "manual/manual.h"
#include "manual/manual_text.h"
#include "shell/main_menu.h"
#include "shell/title.h"

#include <string>
#include <vector>

namespace {

// An extended key is one int here, the scan code on top of PLATFORM_EXTENDED, so that a key list
// can mix arrows with plain characters. RunWithKeys takes the two apart again.
constexpr int UP = PLATFORM_EXTENDED + SCAN_UP;
constexpr int DOWN = PLATFORM_EXTENDED + SCAN_DOWN;
constexpr int LEFT = PLATFORM_EXTENDED + SCAN_LEFT;
constexpr int RIGHT = PLATFORM_EXTENDED + SCAN_RIGHT;
constexpr int F1 = PLATFORM_EXTENDED + SCAN_F1;

// The width of a text as the player sees it: one cell a character.
int Cells(const std::string& utf8) {
    // The size of the UTF-8 string itself would be too large, since a character such as ─ takes
    // three bytes there.
    return static_cast<int>(Cp(utf8).size());
}

std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Line n of a topic as the player reads it.
std::string TopicLine(int topic, int n) {
    return Cp437ToUtf8(ManualTopicLine(topic, n));
}

} // namespace

class ManualTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ResetTitleState();
        ScatterDots();
        ResetManualState();
    }

    // Runs the manual with these keys; it stops at the wait for the key after the last one.
    static void RunWithKeys(const std::vector<int>& keys) {
        for (int key : keys) {
            if (key >= PLATFORM_EXTENDED)
                PushExtended(key - PLATFORM_EXTENDED);
            else
                PushKey(key);
        }
        // ShowManual does not return while it still waits for keys, so the exception is the
        // expected end, and screen and Manual stay as they were at that wait. A list that leaves
        // the manual, such as ESC on the table, would fail here.
        EXPECT_THROW(ShowManual(), KeyScriptDry);
    }

    // The top edge as the player reads it, from column 21 to 61.
    static std::string TopEdge() { return Text(21, 14, 41); }

    // The page lines on screen are lines first to first + 21 of the current topic.
    static void ExpectLinesShown(int first) {
        for (int i = 0; i < MANUAL_PAGE_LINES; ++i) {
            // A failed ASSERT ends only this helper; the calling test goes on with its next
            // statement.
            ASSERT_EQ(Text(24, 16 + i, MANUAL_LINE_WIDTH),
                      TopicLine(Manual.currentTopic, first + i))
                << "row " << 16 + i;
            ASSERT_EQ(Fg(24, 16 + i), COLOUR_LIGHT_GREY);
        }
    }

    // The bracket of the table of contents stands around topic i's title, and around no other.
    static void ExpectBracketAt(int topic) {
        for (int i = 1; i <= MANUAL_TOPICS; ++i) {
            int r = 18 + 2 * i;
            // Titles start at column 26, so e is the column of the title's last character: 40 for
            // the 15 characters of "1. Introduction". The right half of the bracket is placed from
            // e and moves with the title's length.
            int e = 25 + static_cast<int>(MANUAL_TOPIC_TITLES[static_cast<size_t>(i)].size());
            if (i == topic) {
                ASSERT_EQ(Text(24, r - 1, 3), "┌──") << i;
                ASSERT_EQ(Text(23, r, 2), "─┤") << i;
                ASSERT_EQ(Text(24, r + 1, 3), "└──") << i;
                ASSERT_EQ(Text(e, r - 1, 3), "──┐") << i;
                ASSERT_EQ(Text(e + 2, r, 2), "├─") << i;
                ASSERT_EQ(Text(e, r + 1, 3), "──┘") << i;
                // The bracket fades inwards: white at its outer parts, then light grey, then dark
                // grey at the ends that reach over the title.
                EXPECT_EQ(Fg(24, r - 1), COLOUR_WHITE);
                EXPECT_EQ(Fg(25, r - 1), COLOUR_LIGHT_GREY);
                EXPECT_EQ(Fg(26, r + 1), COLOUR_DARK_GREY);
                EXPECT_EQ(Fg(e, r + 1), COLOUR_DARK_GREY);
                EXPECT_EQ(Fg(e + 1, r - 1), COLOUR_LIGHT_GREY);
                EXPECT_EQ(Fg(e + 3, r), COLOUR_WHITE);
                EXPECT_EQ(Fg(26, r), COLOUR_CYAN);
            } else {
                // Only the title's own row is checked here, because the rows above and below may
                // hold the bracket of a neighbouring topic.
                ASSERT_EQ(Text(23, r, 3), "   ") << i;
                ASSERT_EQ(Text(e + 1, r, 3), "   ") << i;
                EXPECT_EQ(Fg(26, r), COLOUR_BLUE);
            }
            EXPECT_EQ(Text(26, r, e - 25), MANUAL_TOPIC_TITLES[static_cast<size_t>(i)]);
        }
        // The rows between the titles are blank but for the bracket's own.
        int selectedRow = 18 + 2 * topic;
        for (int y = 19; y <= 31; y += 2)
            if (y != selectedRow - 1 && y != selectedRow + 1) {
                ASSERT_EQ(Text(22, y, 28), std::string(28, ' ')) << "row " << y;
            }
    }
};

TEST_F(ManualTest, OpensOnTheTableOfContentsInsideItsFadingFrame) {
    // With no keys at all the script runs dry at the first wait, which leaves the opening screen
    // to be examined.
    RunWithKeys({});
    EXPECT_EQ(Text(28, 2, 24), Cp437ToUtf8(BannerArt()[0]));
    EXPECT_EQ(ScreenGlyph(Title.dots[0].x, Title.dots[0].y), GLYPH_MIDDLE_DOT);
    EXPECT_EQ(Text(38, 9, 6), "MANUAL");
    EXPECT_EQ(Fg(38, 9), COLOUR_WHITE);

    EXPECT_EQ(TopEdge(), "──────────"
                         " Table of Contents "
                         "────────────");
    EXPECT_EQ(Text(20, 14, 1), "┌");
    EXPECT_EQ(Text(62, 14, 1), "┐");
    EXPECT_EQ(Fg(30, 14), COLOUR_LIGHT_BLUE);
    EXPECT_EQ(Fg(32, 14), COLOUR_WHITE);
    EXPECT_EQ(Text(20, 39, 43), "└────────────                 ────────────┘");
    EXPECT_EQ(Fg(31, 39), COLOUR_LIGHT_BLUE);
    EXPECT_EQ(Fg(32, 39), COLOUR_BLUE);
    EXPECT_EQ(Fg(50, 39), COLOUR_BLUE);
    EXPECT_EQ(Fg(51, 39), COLOUR_LIGHT_BLUE);
    // The sides: light blue, one blue cell, then nothing, and back.
    for (int x : {20, 62}) {
        for (int y = 15; y <= 38; ++y) {
            // Each side has two lit pieces, rows 15 to 21 and 32 to 38, with a gap of ten rows.
            // Rows 21 and 32, next to the gap, are the darker cells.
            bool lit = y <= 21 || y >= 32;
            ASSERT_EQ(Text(x, y, 1), lit ? "│" : " ") << x << "," << y;
            if (lit) {
                ASSERT_EQ(Fg(x, y), y == 21 || y == 32 ? COLOUR_BLUE : COLOUR_LIGHT_BLUE)
                    << x << "," << y;
            }
        }
    }

    ExpectBracketAt(1);
    EXPECT_EQ(Text(26, 45, 31), "Use '↑' and '↓' to select topic");
    EXPECT_EQ(Text(27, 47, 28), "Press SPACE to jump to topic");
    EXPECT_EQ(Text(20, 49, 44), "   Press ESC to return to the main menu     ");
    EXPECT_EQ(Fg(27, 47), COLOUR_WHITE);
}

TEST_F(ManualTest, ArrowsMoveTheMarkAcrossTheTableAndWrapAround) {
    struct Case {
        std::vector<int> keys;
        int marked;
    };
    for (const Case& c : {Case{{DOWN}, 2}, Case{{UP}, 6}, Case{{UP, DOWN}, 1},
                          Case{{DOWN, DOWN, DOWN, DOWN, DOWN, DOWN}, 1},
                          Case{{DOWN, DOWN, DOWN, DOWN, DOWN}, 6}, Case{{'x', KEY_TAB, F1}, 1}}) {
        // Manual is not reset between these cases. UP can reach 6 in the second case only if
        // ShowManual puts the mark back on 1, because from the 2 left by the first case it would
        // go to 1.
        ResetMemoryPlatform(1);
        RunWithKeys(c.keys);
        EXPECT_EQ(Manual.currentTopic, MANUAL_TABLE_OF_CONTENTS);
        EXPECT_EQ(Manual.tocSelection, c.marked);
        ExpectBracketAt(c.marked);
    }
}

TEST_F(ManualTest, TopicsOpenFromTheTableOnTheirFirstPage) {
    struct Case {
        std::vector<int> keys;
        int topic;
    };
    // On the table, SPACE and ENTER open the marked topic, but LEFT and RIGHT ignore the mark:
    // RIGHT opens topic 1 even with the mark on 3, and LEFT opens topic 6.
    for (const Case& c : {Case{{' '}, 1}, Case{{KEY_ENTER}, 1}, Case{{DOWN, DOWN, DOWN, ' '}, 4},
                          Case{{DOWN, ' '}, 2}, Case{{DOWN, DOWN, RIGHT}, 1}, Case{{LEFT}, 6}}) {
        ResetMemoryPlatform(1);
        ResetManualState();
        RunWithKeys(c.keys);
        ASSERT_EQ(Manual.currentTopic, c.topic);
        EXPECT_EQ(Manual.currentPage, 1);
        std::string_view title = MANUAL_TOPIC_TITLES[static_cast<size_t>(c.topic)];
        int length = static_cast<int>(title.size());
        std::string edge = " " + std::string(title) + " ─── 1/" +
                           std::to_string(MANUAL_TOPIC_PAGES[static_cast<size_t>(c.topic)]) + " ";
        // The title is centred in 22 cells from column 25, and an odd remainder is rounded to the
        // left. A title of 19 characters gives 25 + 3 / 2 = 26, one of 11 gives 25 + 11 / 2 = 30.
        int start = 25 + (22 - length) / 2;
        EXPECT_EQ(Text(start, 14, Cells(edge)), edge) << title;
        EXPECT_EQ(Text(start - 1, 14, 1), "─");
        EXPECT_EQ(Text(start + Cells(edge), 14, 1), "─");
        EXPECT_EQ(Fg(start + 1, 14), COLOUR_WHITE);
        // After the leading blank and the title come a blank, three line cells and another blank,
        // so the line starts at start + 2 + length and the page number at start + 6 + length.
        EXPECT_EQ(Fg(start + 2 + length, 14), COLOUR_LIGHT_BLUE);
        EXPECT_EQ(Fg(start + 6 + length, 14), COLOUR_WHITE);
        ExpectLinesShown(1);
        // The table is gone: the page area holds the page and nothing of the bracket.
        EXPECT_EQ(Text(22, 20, 2), "  ");
        EXPECT_EQ(Text(58, 16, 2), "  ");
        EXPECT_EQ(Text(26, 45, 31), "Use '←' and '→' to change topic");
        EXPECT_EQ(Text(27, 47, 28), "  Use '↑' and '↓' to scroll ");
        EXPECT_EQ(Text(20, 49, 44), "Press ESC to return to the Table of Contents");
    }
    // The whole edge of the last one, as the player reads it.
    EXPECT_EQ(TopEdge(), "─────"
                         " 6. About Kestrion 3 ─── 1/2 "
                         "───────");
}

TEST_F(ManualTest, PageArrowsShowOnlyWhereThereIsMoreAndTheKeysStopAtTheEnds) {
    // Topic 1 has 3 pages; an ↑ on page 1 and a ↓ on page 3 change nothing and take no time.
    struct Case {
        std::vector<int> keys;
        int page;
        int turns; // page turns made, 21 pauses of 20 ms each
    };
    for (const Case& c : {Case{{' '}, 1, 0}, Case{{' ', UP}, 1, 0}, Case{{' ', DOWN}, 2, 1},
                          Case{{' ', DOWN, DOWN}, 3, 2}, Case{{' ', DOWN, DOWN, DOWN}, 3, 2},
                          Case{{' ', DOWN, DOWN, UP}, 2, 3}}) {
        ResetMemoryPlatform(1);
        ResetManualState();
        RunWithKeys(c.keys);
        EXPECT_EQ(Manual.currentPage, c.page);
        // Topic 1's title has 15 characters, so the edge text starts at column 28 and the blank
        // after the title stands at 28 + 1 + 15 = 44.
        EXPECT_EQ(Text(44, 14, 10), " ─── " + std::to_string(c.page) + "/3 ─");
        EXPECT_EQ(Text(60, 16, 1), c.page > 1 ? "↑" : " ") << "page " << c.page;
        EXPECT_EQ(Text(60, 37, 1), c.page < 3 ? "↓" : " ") << "page " << c.page;
        if (c.page > 1) {
            EXPECT_EQ(Fg(60, 16), COLOUR_DARK_GREY);
        }
        if (c.page < 3) {
            EXPECT_EQ(Fg(60, 37), COLOUR_DARK_GREY);
        }
        ExpectLinesShown(22 * (c.page - 1) + 1);
        // The simulated clock counts only pauses here, so one turn takes 420 ms and the three
        // turns of the last case 1260 ms. A key that turns no page must leave the time as it is.
        EXPECT_EQ(Now(), static_cast<uint64_t>(c.turns) * 21 * 20) << "page " << c.page;
    }
}

TEST_F(ManualTest, TheUpgradesReachTheirTwelfthPageAfterElevenDowns) {
    std::vector<int> keys = {DOWN, DOWN, DOWN, ' '};
    for (int i = 0; i < 11; ++i) keys.push_back(DOWN);
    RunWithKeys(keys);
    EXPECT_EQ(Manual.currentTopic, 4);
    EXPECT_EQ(Manual.currentPage, 12);
    EXPECT_EQ(Text(30, 14, 23), " 4. Upgrades ─── 12/12 ");
    EXPECT_EQ(Text(60, 37, 1), " ");
    EXPECT_EQ(Text(60, 16, 1), "↑");
    ExpectLinesShown(22 * 11 + 1);
}

TEST_F(ManualTest, APageTurnRollsTheTextOneLineAStep) {
    // The scroll functions are called directly, without ShowManual, so the test has to build the
    // texts and set topic and page itself.
    BuildManualTexts();
    Manual.currentTopic = 2;
    Manual.currentPage = 2;
    std::vector<int> firstShown;
    std::vector<int> pauses;
    // What the page area shows while each pause runs.
    MemoryPlatform.delayObserver = [&](int ms) {
        pauses.push_back(ms);
        int first = 0;
        // Finds which line stands at the top by matching the first and the last row of the page
        // together, because a single line, such as a blank one, may occur more than once. A result
        // of 0 means that no position fits.
        for (int n = 1; n <= 4 * MANUAL_PAGE_LINES; ++n)
            if (Text(24, 16, MANUAL_LINE_WIDTH) == TopicLine(2, n) &&
                Text(24, 37, MANUAL_LINE_WIDTH) == TopicLine(2, n + 21)) {
                first = n;
                break;
            }
        firstShown.push_back(first);
    };
    ScrollPageForward();
    EXPECT_EQ(Manual.currentPage, 3);
    ExpectLinesShown(45);
    ASSERT_EQ(pauses, std::vector<int>(21, 20));
    for (int s = 1; s <= 21; ++s) EXPECT_EQ(firstShown[static_cast<size_t>(s - 1)], 23 + s);

    pauses.clear();
    firstShown.clear();
    ScrollPageBack();
    ScrollPageBack();
    EXPECT_EQ(Manual.currentPage, 1);
    ExpectLinesShown(1);
    ASSERT_EQ(pauses.size(), 42u);
    for (int s = 1; s <= 21; ++s) {
        EXPECT_EQ(firstShown[static_cast<size_t>(s - 1)], 45 - s);
        EXPECT_EQ(firstShown[static_cast<size_t>(21 + s - 1)], 23 - s);
    }
}

TEST_F(ManualTest, LeftAndRightChangeTopicAndWrapAtBothEnds) {
    struct Case {
        std::vector<int> keys;
        int topic;
    };
    // Changing topic always lands on page 1, also from a later page: in the fourth case LEFT opens
    // topic 6, DOWN turns its page, and RIGHT wraps round to the start of topic 1.
    for (const Case& c : {Case{{' ', LEFT}, 6}, Case{{LEFT, RIGHT}, 1}, Case{{' ', RIGHT}, 2},
                          Case{{LEFT, DOWN, RIGHT}, 1}, Case{{' ', DOWN, DOWN, LEFT}, 6},
                          Case{{UP, ' ', LEFT}, 5}}) {
        ResetMemoryPlatform(1);
        ResetManualState();
        RunWithKeys(c.keys);
        EXPECT_EQ(Manual.currentTopic, c.topic);
        EXPECT_EQ(Manual.currentPage, 1);
        ExpectLinesShown(1);
        EXPECT_EQ(Text(60, 16, 1), " ");
    }
}

TEST_F(ManualTest, EscapeFromATopicMarksItInTheTable) {
    RunWithKeys({DOWN, DOWN, ' ', DOWN, KEY_ESC});
    EXPECT_EQ(Manual.currentTopic, MANUAL_TABLE_OF_CONTENTS);
    EXPECT_EQ(Manual.tocSelection, 3);
    EXPECT_EQ(Manual.currentPage, 1);
    ExpectBracketAt(3);
    EXPECT_EQ(Fg(26, 24), COLOUR_CYAN);
    EXPECT_EQ(Text(26, 24, 15), "3. Game Options");
    EXPECT_EQ(TopEdge(), "──────────"
                         " Table of Contents "
                         "────────────");
    // Nothing of the page is left: the rows between the titles are blank.
    for (int y = 15; y <= 38; ++y)
        if (y < 19 || y > 31) {
            // ExpectBracketAt has covered rows 19 to 31; this takes the rows above and below, out
            // to column 60, where the page arrows stand.
            ASSERT_EQ(Text(22, y, 39), std::string(39, ' ')) << "row " << y;
        }
    EXPECT_EQ(Text(60, 37, 1), " ");
    EXPECT_EQ(Text(20, 49, 44), "   Press ESC to return to the main menu     ");
}

TEST_F(ManualTest, EscapeOnTheTableLeavesWithTheScreenCleared) {
    // The keys are queued by hand because ShowManual returns normally here, while RunWithKeys
    // expects it to throw. DOWN and SPACE open topic 2, the first ESC goes back to the table and
    // the second leaves.
    PushExtended(SCAN_DOWN);
    PushKey(' ');
    PushKey(KEY_ESC);
    PushKey(KEY_ESC);
    ShowManual();
    EXPECT_TRUE(Manual.leaveManual);
    for (int y = 1; y <= SCREEN_HEIGHT; ++y)
        ASSERT_EQ(Text(1, y, SCREEN_WIDTH), std::string(SCREEN_WIDTH, ' ')) << "row " << y;
    // Trimming lets a line made up of padding blanks count as empty.
    EXPECT_EQ(Trimmed(TopicLine(2, 1)), "");
}

TEST_F(ManualTest, TheMainMenusManualItemOpensTheManual) {
    ResetMenuState();
    DrawDots();
    DrawBanner(6);
    for (int i = 0; i < 4; ++i) PushExtended(SCAN_DOWN);
    PushKey(' ');
    // The menu opens the manual from within its own loop, so the exception thrown at the manual's
    // first wait passes through MainMenu and leaves the table of contents on screen.
    EXPECT_THROW(MainMenu(), KeyScriptDry);
    EXPECT_EQ(Text(31, 14, 19), " Table of Contents ");
    EXPECT_EQ(Text(26, 20, 15), "1. Introduction");
}
