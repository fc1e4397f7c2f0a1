/*
 * Runs the message box, yes/no choice, error report, text inputs, status numbers and title banner
 * on the in-memory platform, and reads the results back as text and attributes. Scripted keys or a
 * keyFeeder callback supply the input, and virtual time with a count of delays measures the
 * animation. Table tests call ResetMemoryPlatform before each case, because the screen, clock,
 * keys and counters are shared state. Many tests first fill an area with '#', so that a cell
 * wrongly touched, or one left unerased, shows up.
 */
#include "console/platform.h"
#include "console/widgets.h"
#include "harness.h"

#include <vector>

class WidgetsTest : public ScreenTest {};

TEST_F(WidgetsTest, MessageBoxOpensToAFrameOfSpacesInItsColours) {
    SetTextBackground(4);
    // The '#' field reaches beyond the box on all four sides, so drawing outside the frame would
    // leave a gap in it.
    for (int y = 17; y <= 28; ++y) WriteXY(20, y, std::string(40, '#'));
    MessageBox(25, 19, 54, 26, 15, 1, 15);
    EXPECT_EQ(Text(25, 19, 30), "┌────────────────────────────┐");
    for (int y = 20; y <= 25; ++y)
        EXPECT_EQ(Text(25, y, 30), "│                            │") << y;
    EXPECT_EQ(Text(25, 26, 30), "└────────────────────────────┘");
    for (int y = 19; y <= 26; ++y)
        for (int x = 25; x <= 54; ++x) ASSERT_EQ(Attr(x, y), 0x1F) << x << "," << y;
    // Nothing outside the frame is touched.
    EXPECT_EQ(Text(24, 19, 1), "#");
    EXPECT_EQ(Text(55, 26, 1), "#");
    EXPECT_EQ(Text(25, 18, 30), std::string(30, '#'));
    EXPECT_EQ(Text(25, 27, 30), std::string(30, '#'));
    // The box colours, background 1 and text 15, stay set after the call, so text written next
    // matches the box.
    EXPECT_EQ(Console.textAttr, 0x1F);
}

TEST_F(WidgetsTest, MessageBoxTakesOneStepPerColumnAndRowFromTheCentre) {
    // Steps: the farther side from the centre column, then the farther side from the centre row
    // (which is the upper of the two middle rows when the height is even).
    struct Case {
        int x1, y1, x2, y2, delayMs;
        uint64_t steps;
    } cases[] = {
        {25, 19, 54, 26, 15, 15 + 4}, // centre (39, 22)
        {30, 19, 50, 25, 15, 10 + 3}, {27, 19, 54, 25, 15, 14 + 3},
        {10, 10, 11, 13, 20, 1 + 2}, // two columns wide: one horizontal step
        {10, 10, 11, 11, 20, 1 + 1},
    };
    // For columns 25 to 54 the centre is 39 and the farther side 54 - 39 = 15 away; for rows 19 to
    // 26 it is 22 and 26 - 22 = 4. That makes 19 delays of 15 ms, or 285 ms. The reset puts the
    // clock and the delay count back to zero for each case.
    for (auto c : cases) {
        ResetMemoryPlatform(1);
        MessageBox(c.x1, c.y1, c.x2, c.y2, 15, 1, c.delayMs);
        EXPECT_EQ(MemoryPlatform.delays, c.steps) << c.x1 << "," << c.y1;
        EXPECT_EQ(Now(), c.steps * static_cast<uint64_t>(c.delayMs)) << c.x1 << "," << c.y1;
        EXPECT_EQ(Text(c.x1, c.y1, 1), "┌");
        EXPECT_EQ(Text(c.x2, c.y2, 1), "┘");
    }
    // With a small box the frame is still complete.
    EXPECT_EQ(Text(10, 10, 2), "┌┐");
    EXPECT_EQ(Text(10, 11, 2), "└┘");
}

TEST_F(WidgetsTest, MessageBoxGrowsFromTheLeftAndUpperOfItsMiddleCells) {
    // Six columns by four rows: the middle is column 12 and row 11, the left and upper ones.
    std::vector<std::string> seen;
    // The observer runs at each delay, so every entry is the screen as the player would see it
    // during that step. It takes in one cell more than the box on every side.
    MemoryPlatform.delayObserver = [&](int) {
        std::string rows;
        for (int y = 9; y <= 14; ++y) rows += Text(9, y, 8) + "|";
        seen.push_back(rows);
    };
    MessageBox(10, 10, 15, 13, 15, 1, 15);
    // Column 12 is three columns from the right edge at 15, and row 11 two rows from the bottom at
    // 13, so five pictures are expected.
    ASSERT_EQ(seen.size(), 3u + 2u);
    const std::string blank = "        |";
    EXPECT_EQ(seen[0], blank + blank + "   ─    |" + blank + blank + blank);
    // Entries 0 to 2 are the line growing sideways. Entry 3 is the first vertical step and already
    // stands three rows high; the last step moves only the bottom edge, because the upper one has
    // reached row 10.
    EXPECT_EQ(seen[3], blank + " ┌────┐ |" + " │    │ |" + " └────┘ |" + blank + blank);
    EXPECT_EQ(seen[4], blank + " ┌────┐ |" + " │    │ |" + " │    │ |" + " └────┘ |" + blank);
}

// Yes is highlighted at first. Arrows and Tab move the highlight, Space and Enter take the
// highlighted answer, and the letters answer directly wherever it stands, so Tab followed by 'y'
// still gives true.
TEST_F(WidgetsTest, ChooseYesNoFollowsItsKeys) {
    struct Case {
        std::vector<int> keys; // PLATFORM_EXTENDED + scan for extended keys
        bool result;
    } cases[] = {
        {{' '}, true},
        {{KEY_ENTER}, true},
        {{KEY_ESC}, false}, // even with Yes highlighted
        {{PLATFORM_EXTENDED + SCAN_RIGHT, KEY_ENTER}, false},
        {{PLATFORM_EXTENDED + SCAN_RIGHT, PLATFORM_EXTENDED + SCAN_LEFT, ' '}, true},
        {{KEY_TAB, KEY_ENTER}, false},
        {{KEY_TAB, KEY_TAB, ' '}, true},
        {{KEY_TAB, 'y'}, true},
        {{'Y'}, true},
        {{'n'}, false},
        {{'N'}, false},
        {{PLATFORM_EXTENDED + SCAN_RIGHT, KEY_ESC}, false},
        // Other keys change nothing, extended ones included (their scan code is no letter).
        {{'x', PLATFORM_EXTENDED + SCAN_UP, PLATFORM_EXTENDED + 49, ' '}, true},
        {{KEY_TAB, PLATFORM_EXTENDED + SCAN_F1, '1', KEY_ENTER}, false},
    };
    for (const auto& c : cases) {
        ResetMemoryPlatform(1);
        // All keys are due at time 0, so they are waiting before the widget first looks.
        for (int key : c.keys) PushKeyAt(0, key);
        EXPECT_EQ(ChooseYesNo(35, 23, 1), c.result) << c.keys.size() << " keys";
        // An empty queue shows that the choice ended on the last scripted key and not on an
        // earlier one.
        EXPECT_TRUE(MemoryPlatform.keys.empty());
    }
}

TEST_F(WidgetsTest, ChooseYesNoHighlightsTheChoiceOnItsBackground) {
    PushExtended(SCAN_RIGHT);
    PushKey(KEY_ENTER);
    EXPECT_FALSE(ChooseYesNo(35, 23, 1));
    EXPECT_EQ(Text(35, 23, 6), "Yes No");
    // "Yes" starts at column 35 and "No" at 39, both on background 1. The chosen word is in colour
    // 15, giving 0x1F, and the other in 9, giving 0x19.
    EXPECT_EQ(Attr(35, 23), 0x19);
    EXPECT_EQ(Attr(39, 23), 0x1F);
    EXPECT_EQ(Attr(40, 23), 0x1F);

    ResetMemoryPlatform(1);
    PushKey('n');
    EXPECT_FALSE(ChooseYesNo(10, 5, 4));
    // The highlight is not redrawn after the choice: Yes stays lit.
    EXPECT_EQ(Attr(10, 5), 0x4F);
    EXPECT_EQ(Attr(14, 5), 0x49);
}

// Codes without a text of their own, 0 among them, are reported as "Unknown error".
TEST_F(WidgetsTest, ReportFileErrorShowsTheTextOfTheCodeAndClearsTheBoxAfterAKey) {
    struct Case {
        int code;
        const char* text;
    } cases[] = {
        {2, "File not found"},
        {3, "Path not found"},
        {4, "Too many open files"},
        {5, "File access denied"},
        {100, "Disk read error"},
        {101, "Disk write error"},
        {150, "Disk is write protected"},
        {152, "Drive is not ready"},
        {154, "CRC error in data"},
        {156, "Disk seek error"},
        {157, "Unknown media type"},
        {162, "Hardware failure"},
        {0, "Unknown error"},
        {999, "Unknown error"},
    };
    for (auto c : cases) {
        ResetMemoryPlatform(1);
        SetTextBackground(2);
        for (int y = 18; y <= 26; ++y) WriteXY(26, y, std::string(30, '#'));
        std::string shown;
        uint64_t shownAt = 0;
        MemoryPlatform.keyFeeder = [&](int& key, bool blocking, uint64_t) {
            // Polls get no key, so the picture is taken at the blocking read, when the box is
            // finished and its text is written.
            if (!blocking) return false;
            shown = Text(29, 21, 14) + "|" + Text(29, 23, 24);
            shownAt = Now();
            EXPECT_EQ(Attr(29, 21), 0x1F);
            EXPECT_EQ(Attr(29, 23), 0x1F);
            EXPECT_EQ(Text(27, 19, 1), "┌");
            EXPECT_EQ(Text(54, 25, 1), "┘");
            key = ' ';
            return true;
        };
        ReportFileError(c.code, "KS3.HIS");
        // The expected text is padded to 24 columns, so the cells after a short message must be
        // blank as well.
        EXPECT_EQ(shown, "Error: KS3.HIS|" + (c.text + std::string(24, ' ')).substr(0, 24))
            << c.code;
        // The box spans columns 27 to 54 and rows 19 to 25. Its centre is (40, 22), which gives 14
        // + 3 = 17 steps of 15 ms, or 255 ms, before the key is awaited.
        EXPECT_EQ(shownAt, 17u * 15u);
        // The box is blanked in black, the rest left as it was.
        for (int y = 19; y <= 25; ++y) {
            EXPECT_EQ(Text(27, y, 28), std::string(28, ' ')) << y;
            EXPECT_EQ(Bg(27, y), 0);
            EXPECT_EQ(Text(26, y, 1), "#");
            EXPECT_EQ(Text(55, y, 1), "#");
        }
        EXPECT_EQ(Text(27, 18, 28), std::string(28, '#'));
    }
}

// An arrow key is read as 0 and then a scan code. If only the 0 were taken, the scan code would be
// left behind and the next ReadKey would return it instead of 'z'.
TEST_F(WidgetsTest, ReportFileErrorTakesAnArrowKeyWhole) {
    PushExtended(SCAN_UP);
    PushKey('z');
    ReportFileError(2, "A.LVL");
    EXPECT_EQ(ReadKey(), 'z');
}

// Runs LineInput at (10, 5) in colour 14 over the scripted keys.
static std::string TypeLine(std::vector<int> keys, bool escEnds, bool upperOnly, int maxLen) {
    for (int key : keys) PushKeyAt(0, key);
    // LineInput starts from an empty line, so none of "old" may survive in the result.
    std::string text = "old";
    std::string result = LineInput(text, escEnds, upperOnly, maxLen, 14, 10, 5);
    // The result comes back both through the reference and as the return value, and the two must
    // agree.
    EXPECT_EQ(text, result);
    return result;
}

TEST_F(WidgetsTest, LineInputAcceptsOnlyItsCharacters) {
    std::vector<int> keys;
    for (char c : std::string("a'?@[\\]^_`{|}~Z9 &>(!\"")) keys.push_back(static_cast<uint8_t>(c));
    keys.push_back(200);
    keys.push_back(KEY_TAB);
    keys.push_back(KEY_ENTER);
    // Most punctuation from the script is refused, as are code 200 and Tab, but the blank and
    // &>(!" are taken. The two blanks read after the nine characters show that refused keys leave
    // nothing on screen.
    EXPECT_EQ(TypeLine(keys, false, false, 50), "aZ9 &>(!\"");
    EXPECT_EQ(Text(10, 5, 11), "aZ9 &>(!\"  ");
    EXPECT_EQ(Fg(10, 5), 14);

    ResetMemoryPlatform(1);
    // With upperOnly set, letters are raised to capitals and only letters and digits are taken, so
    // the blank is refused here too.
    EXPECT_EQ(TypeLine({'a', 'b', '-', '1', 'Z', ' ', '.', KEY_ENTER}, false, true, 50), "AB1Z");
}

// A key beyond maxLen is dropped, but Backspace makes room again: "abc" becomes "ab", then 'd'
// fits and 'e' does not. Backspace on an empty line does nothing. With upperOnly the scan code of
// F1 is refused, while that of the left arrow passes as 'K'.
TEST_F(WidgetsTest, LineInputEditingAndEnding) {
    struct Case {
        std::vector<int> keys;
        bool escEnds, upperOnly;
        int maxLen;
        const char* result;
    } cases[] = {
        {{'a', 'b', 'c', 'd', KEY_ENTER}, false, false, 3, "abc"},
        {{KEY_BACKSPACE, 'x', KEY_BACKSPACE, KEY_BACKSPACE, 'y', KEY_ENTER}, false, false, 3, "y"},
        {{'a', 'b', 'c', KEY_BACKSPACE, 'd', 'e', KEY_ENTER}, false, false, 3, "abd"},
        {{'a', KEY_ESC, 'b', KEY_ENTER}, false, false, 10, "ab"}, // Esc ignored
        {{'a', 'b', KEY_ESC}, true, false, 10, "ab"},             // Esc ends like Enter
        {{KEY_ENTER}, false, false, 10, ""},
        // An arrow key's 0 is refused and its scan code typed as a letter.
        {{PLATFORM_EXTENDED + SCAN_UP, PLATFORM_EXTENDED + SCAN_DOWN, PLATFORM_EXTENDED + SCAN_LEFT,
          PLATFORM_EXTENDED + SCAN_RIGHT, KEY_ENTER},
         false,
         false,
         10,
         "HPKM"},
        {{PLATFORM_EXTENDED + SCAN_F1, PLATFORM_EXTENDED + SCAN_LEFT, KEY_ENTER},
         false,
         true,
         10,
         "K"},
    };
    for (const auto& c : cases) {
        ResetMemoryPlatform(1);
        // The line of '#' would show through if the cell after the text were not blanked at the
        // end.
        WriteXY(10, 5, "##########");
        std::string result = TypeLine(c.keys, c.escEnds, c.upperOnly, c.maxLen);
        EXPECT_EQ(result, c.result);
        // The text is left on screen with the cursor cell blanked.
        EXPECT_EQ(Text(10, 5, static_cast<int>(result.size()) + 1), result + " ") << c.result;
    }
}

TEST_F(WidgetsTest, InputCursorBlinksEvery200Milliseconds) {
    std::vector<std::pair<uint64_t, uint8_t>> seen;
    // After "ab" is typed the cursor stands at column 12, and each poll records what is drawn
    // there. Enter is given at the first poll from 600 ms on, which ends the input.
    MemoryPlatform.keyFeeder = [&](int& key, bool blocking, uint64_t) {
        if (blocking) return false;
        seen.push_back({Now(), ScreenGlyph(12, 5)});
        if (Now() < 600) return false;
        key = KEY_ENTER;
        return true;
    };
    PushKeys("ab");
    std::string text;
    EXPECT_EQ(LineInput(text, false, false, 10, 14, 10, 5), "ab");
    ASSERT_FALSE(seen.empty());
    for (auto [at, glyph] : seen) {
        // The cursor is a block in even spans of 200 ms and a blank in odd ones: a block from 0 to
        // 199, blank from 200 to 399, and blank again at 600, since 600 / 200 = 3.
        bool block = (at / 200) % 2 == 0;
        EXPECT_EQ(glyph, block ? GLYPH_BLOCK : ' ') << at;
    }
    // The last poll falls on 600 exactly, so the waits between polls must not step over the moment
    // of a blink.
    EXPECT_EQ(seen.back().first, 600u);
    EXPECT_EQ(Text(10, 5, 3), "ab ");
}

// Runs FileNameInput at (20, 8) in yellow on blue over the scripted keys.
static std::string TypeName(std::vector<int> keys, int maxLen, std::string_view initial,
                            bool cancelToEmpty) {
    for (int key : keys) PushKeyAt(0, key);
    // The input starts from the initial name passed in, not from what the caller's string held.
    std::string text = "old";
    std::string result = FileNameInput(text, maxLen, 14, 1, 20, 8, initial, cancelToEmpty);
    EXPECT_EQ(text, result);
    return result;
}

// Typing continues after the initial name: "LEVEL1" has room for two more letters even when maxLen
// is 12. Only letters and digits are taken. With cancelToEmpty, Esc returns an empty name, which
// is why Enter must not be able to return one as well.
TEST_F(WidgetsTest, FileNameInputTypesUpperCaseNamesOfAtMostEightCharacters) {
    struct Case {
        std::vector<int> keys;
        int maxLen;
        const char* initial;
        bool cancelToEmpty;
        const char* result;
    } cases[] = {
        {{'a', 'b', KEY_ENTER}, 8, "LEVEL1", false, "LEVEL1AB"},
        {{'c', 'd', 'e', KEY_ENTER}, 12, "LEVEL1", false, "LEVEL1CD"}, // never beyond 8
        {{'a', 'b', 'c', 'd', 'e', KEY_ENTER}, 4, "", false, "ABCD"},
        {{'a', '-', '.', ' ', '_', '7', KEY_ENTER}, 8, "", false, "A7"},
        {{KEY_BACKSPACE, KEY_BACKSPACE, 'x', KEY_ENTER}, 8, "AB", false, "X"},
        {{KEY_BACKSPACE, KEY_ENTER}, 8, "", false, ""},
        {{PLATFORM_EXTENDED + SCAN_UP, PLATFORM_EXTENDED + SCAN_RIGHT, KEY_ENTER},
         8,
         "",
         false,
         "HM"},
        // Enter on an empty name is refused when a cancel gives the empty name.
        {{KEY_ENTER, KEY_ENTER, 'q', KEY_ENTER}, 8, "", true, "Q"},
        {{KEY_BACKSPACE, KEY_ENTER, 'r', KEY_ENTER}, 8, "A", true, "R"},
        {{'z', KEY_ESC}, 8, "MAZE", true, ""},
    };
    for (const auto& c : cases) {
        ResetMemoryPlatform(1);
        std::string result = TypeName(c.keys, c.maxLen, c.initial, c.cancelToEmpty);
        EXPECT_EQ(result, c.result) << c.initial;
        // For the refused Enter keys this shows that the input went on reading up to the final
        // one.
        EXPECT_TRUE(MemoryPlatform.keys.empty()) << c.result;
        // An empty result, from a cancel or an empty line, has no name on screen to compare.
        if (!result.empty()) {
            EXPECT_EQ(Text(20, 8, static_cast<int>(result.size()) + 1), result + " ");
            EXPECT_EQ(Attr(20, 8), 0x1E);
        }
    }
}

TEST_F(WidgetsTest, FileNameInputEscapeRestoresTheInitialName) {
    // The typed letters fill the name to its eight characters, so restoring "AB" must also erase
    // the six that came after it.
    EXPECT_EQ(TypeName({'c', 'd', 'e', 'f', 'g', 'h', KEY_ESC}, 8, "AB", false), "AB");
    EXPECT_EQ(Text(20, 8, 10), "AB        ");
    // Column 28 is the cursor's cell after a name of eight characters; it is blanked in the
    // input's own colours, yellow on blue.
    EXPECT_EQ(Attr(28, 8), 0x1E);
}

// Values from 0 to 999 fill four cells, and the negative ones here fill five, so "-5" gets three
// blanks and "100" one. A '#' that survives marks where the field ends. Player 2's number starts
// at column 76, which leaves the '#' at 75 in place.
TEST_F(WidgetsTest, StatusNumbersArePaddedToEraseThePreviousValue) {
    // The number and its padding, over a field filled with '#'.
    struct Case {
        int player, points;
        int x;
        const char* text;
        int colour;
    } cases[] = {
        {1, -5, 13, "-5   #", 11},  {1, -100, 13, "-100 #", 11}, {1, -99, 13, "-99  #", 11},
        {1, -10, 13, "-10  #", 11}, {1, -9, 13, "-9   #", 11},   {1, 0, 13, "0   ##", 11},
        {1, 9, 13, "9   ##", 11},   {1, 10, 13, "10  ##", 11},   {1, 99, 13, "99  ##", 11},
        {1, 100, 13, "100 ##", 11}, {2, 1234, 75, "#1234 ", 10}, {2, -7, 75, "#-7   ", 10},
    };
    for (auto c : cases) {
        ResetMemoryPlatform(1);
        WriteXY(c.x, 49, "######");
        ShowPoints(c.player, c.points);
        EXPECT_EQ(Text(c.x, 49, 6), c.text) << c.points;
        // One column past x lies inside the field of either player, so the colour is checked on
        // the number or its padding.
        EXPECT_EQ(Fg(c.x + 1, 49), c.colour);
    }
    ResetMemoryPlatform(1);
    ShowLength(1, 12);
    // The shorter number must wipe out the second digit of 12. Lengths stand on row 50, below the
    // points on row 49.
    ShowLength(1, 7);
    EXPECT_EQ(Text(13, 50, 3), "7  ");
    EXPECT_EQ(Fg(13, 50), 11);
    ShowLength(2, 12);
    EXPECT_EQ(Text(76, 50, 3), "12 ");
    EXPECT_EQ(Fg(76, 50), 10);
}

// The name is cut at the first blank, not just trimmed at the end: "Level 1 " gives "Level", and a
// leading blank leaves nothing.
TEST_F(WidgetsTest, StripSpacesKeepsWhatComesBeforeTheFirstBlank) {
    struct Case {
        const char* text;
        const char* result;
    } cases[] = {
        {"MAZE    ", "MAZE"},
        {"LEVEL10", "LEVEL10"},
        {"Level 1 ", "Level"},
        {" LEAD", ""},
        {"", ""},
        {"AB CD EF", "AB"},
    };
    for (auto c : cases) EXPECT_EQ(StripSpaces(c.text), c.result) << c.text;
}

TEST_F(WidgetsTest, DotsAndBannerAreDrawnWhereTheTitleKeepsThem) {
    // Each dot is a column and a row counted from 1, and the marked ones include places at the
    // left and right edges of the screen.
    Title.dots[0] = {1, 3};
    Title.dots[24] = {22, 42};
    Title.dots[49] = {80, 10};
    DrawDots();
    for (auto [x, y] : {std::pair{1, 3}, {22, 42}, {80, 10}}) {
        EXPECT_EQ(Text(x, y, 1), "·");
        EXPECT_EQ(Fg(x, y), 15);
    }
    DrawBanner(6);
    EXPECT_EQ(Text(28, 6, 26), "╦ ╦ ╔╗ ╔═ ╬═ ╔═ ╦ ╔╗ ╔═╗  ");
    EXPECT_EQ(Text(28, 7, 26), "╠╦╝ ╠╝ ╚╗ ║  ║  ║ ║║ ║ ║ 3");
    EXPECT_EQ(Text(28, 8, 26), "╩╚═ ╚═ ═╝ ╚═ ╩  ╩ ╚╝ ╩ ╩  ");
    for (int y = 6; y <= 8; ++y)
        for (int x = 28; x <= 51; ++x) ASSERT_EQ(Fg(x, y), 9);
    // The '3' stands apart from the letters at column 53, on the middle row only, so its colour is
    // checked separately.
    EXPECT_EQ(Fg(53, 7), 9);
}

TEST_F(WidgetsTest, SlideBannerMovesOneRowEvery60Milliseconds) {
    // The outer rows are compared over the 24 columns of the letters, and only the middle row as
    // far as the '3'.
    auto BannerAt = [](int row) {
        return Text(28, row, 24) == "╦ ╦ ╔╗ ╔═ ╬═ ╔═ ╦ ╔╗ ╔═╗" &&
               Text(28, row + 1, 26) == "╠╦╝ ╠╝ ╚╗ ║  ║  ║ ║║ ║ ║ 3" &&
               Text(28, row + 2, 24) == "╩╚═ ╚═ ═╝ ╚═ ╩  ╩ ╚╝ ╩ ╩";
    };
    auto Blank = [](int y1, int y2) {
        for (int y = y1; y <= y2; ++y)
            if (Text(28, y, 26) != std::string(26, ' ')) return false;
        return true;
    };
    // These marks stand just left and right of the banner's columns 28 to 53, on a row it covers
    // before and after sliding.
    WriteXY(27, 7, "|");
    WriteXY(54, 7, "|");
    DrawBanner(6);
    // Moving from row 6 to row 2 takes four steps of 60 ms, 240 ms in all. The banner then covers
    // rows 2 to 4, and the rows it left must be blank down to 9.
    SlideBanner(6, 2);
    EXPECT_TRUE(BannerAt(2));
    EXPECT_TRUE(Blank(5, 9));
    EXPECT_EQ(Now(), 4u * 60u);
    EXPECT_EQ(MemoryPlatform.delays, 4u);
    // Sliding down clears above the banner instead, and brings the clock to eight steps in total.
    SlideBanner(2, 6);
    EXPECT_TRUE(BannerAt(6));
    EXPECT_TRUE(Blank(1, 5));
    EXPECT_EQ(Now(), 8u * 60u);
    // Only the banner's own columns are touched.
    EXPECT_EQ(Text(27, 7, 1), "|");
    EXPECT_EQ(Text(54, 7, 1), "|");
    // With the same start and end row there is no step to take, so the banner stays and no time
    // passes.
    SlideBanner(6, 6);
    EXPECT_TRUE(BannerAt(6));
    EXPECT_EQ(Now(), 8u * 60u);
}
