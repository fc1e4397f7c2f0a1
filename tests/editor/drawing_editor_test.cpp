#include "editor/drawing_editor.h"
#include "editor/editor_screen.h"

#include "editor_fixture.h"

namespace {

// Glyphs of the tests.
const uint8_t DV = G("║"), DH = G("═"), BLOCK = G("█");

TEST_F(EditorTest, OpeningShowsTheLevelAndTheToolsAtRest) {
    Open(Marked());
    EXPECT_EQ(Text(1, 1, 3), "╔══");
    EXPECT_EQ(Text(80, 45, 1), "╝");
    EXPECT_EQ(Text(10, 10, 1), "█");
    EXPECT_EQ(Fg(10, 10), 12);
    EXPECT_EQ(Fg(1, 1), 9);
    // The colour bar with its mark over colour 9.
    for (int c = 1; c <= 15; ++c) {
        // Colour c stands in column c + 1, so the mark over colour 9 is expected in column 10, the
        // ninth character of the row read from column 2.
        EXPECT_EQ(Text(c + 1, 47, 1), "█");
        EXPECT_EQ(Fg(c + 1, 47), c);
    }
    EXPECT_EQ(Text(2, 46, 15), "        .      ");
    EXPECT_EQ(Fg(10, 46), COLOUR_LIGHT_GREY);
    EXPECT_EQ(Text(2, 49, 14), "Autodraw: Off ");
    EXPECT_EQ(Fg(12, 49), COLOUR_LIGHT_GREY);
    // The icon selection in colour 9, the box around ║.
    EXPECT_EQ(Text(22, 46, 3), "┌─┐");
    // Pieces stand three columns apart from column 23: 1 to 12 in this row, 13 to 24 in row 49.
    // Piece 12 is the blank at column 56, and the block, piece 24, is right below it.
    EXPECT_EQ(Text(22, 47, 35), "│║│ ═  ╔  ╗  ╚  ╝  ╠  ╦  ╣  ╩  ╬   ");
    EXPECT_EQ(Text(22, 48, 3), "└─┘");
    EXPECT_EQ(Text(23, 49, 34), "│  ─  ┌  ┐  └  ┘  ├  ┬  ┤  ┴  ┼  █");
    EXPECT_EQ(Fg(23, 47), 9);
    EXPECT_EQ(Fg(56, 49), 9);
    EXPECT_EQ(Fg(22, 46), COLOUR_LIGHT_GREY);
    EXPECT_EQ(Text(62, 47, 18), "MAZE       (40,23)");
    EXPECT_EQ(Text(62, 49, 18), "Press 'H' for help");
    EXPECT_EQ(Fg(62, 49), COLOUR_LIGHT_GREY);
    EXPECT_EQ(Fg(69, 49), COLOUR_WHITE);
}

TEST_F(EditorTest, AFileThatIsNotALevelIsEditedAsTheEmptyLevel) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string marked = LevelFileText(Marked());
    // The header is 10 characters with its line end, so this case differs from a good level in the
    // header alone. The next two hold good level text under the wrong key and with no cipher at
    // all.
    for (const Case& c : {Case{"another magic", EncipherFileText("KS3LEVEX\r\n" + marked.substr(10),
                                                                 LEVEL_FILE_KEY)},
                          Case{"the hi-score key", EncipherFileText(marked, HISCORE_FILE_KEY)},
                          Case{"plain text", marked}, Case{"nothing", ""}}) {
        PutFile("ODD.LVL", c.bytes);
        OpenEditor("", "ODD");
        EXPECT_EQ(Difference(Editor.grid, EmptyLevel()), "") << c.what;
        // Marked() has a block here, so a blank shows that nothing of the rejected text reached
        // the screen.
        EXPECT_EQ(Text(10, 10, 1), " ") << c.what;
    }
    OpenEditor("", "MISSING");
    EXPECT_EQ(Difference(Editor.grid, EmptyLevel()), "");
    // The path is set even though no such file exists, which gives a new level its place to be
    // saved.
    EXPECT_EQ(Editor.levelPath, "MISSING.LVL");
}

TEST_F(EditorTest, TheFocusBlinksEvery200MsAndAKeyEndsThePhase) {
    Open(Marked());
    // A blank cell under the cursor shows a square in the drawing colour, then a blank.
    EditorStep();
    EXPECT_EQ(Text(40, 23, 1), "■");
    EXPECT_EQ(Fg(40, 23), 9);
    EXPECT_EQ(Now(), 200u);
    EditorStep();
    EXPECT_EQ(Text(40, 23, 1), " ");
    EXPECT_EQ(Now(), 400u);
    // A wall under the cursor blinks in its own colour.
    At(10, 10);
    EditorStep();
    EXPECT_EQ(Text(10, 10, 1), "█");
    EXPECT_EQ(Fg(10, 10), 12);
    EditorStep();
    EXPECT_EQ(Text(10, 10, 1), " ");
    // A key ends the wait as it comes.
    PushKeyAt(Now() + 30, K_TAB);
    EditorStep();
    // Four full waits have brought the clock to 800 ms. The key due at 830 cuts the fifth short
    // instead of letting it run to 1000.
    EXPECT_EQ(Now(), 830u);
    // The tools blink in white: the colour bar's arrow, the autodraw value, the icon box.
    EXPECT_EQ(Text(10, 46, 1), ".");
    // The new focus begins with its visible phase, whichever phase the key interrupted.
    EditorStep();
    EXPECT_EQ(Text(10, 46, 1), "↓");
    EXPECT_EQ(Fg(10, 46), COLOUR_WHITE);
    EditorStep();
    EXPECT_EQ(Text(10, 46, 1), " ");
    Run({K_TAB});
    EditorStep();
    EXPECT_EQ(Text(10, 46, 1), ".");
    EXPECT_EQ(Text(2, 49, 14), "Autodraw: Off ");
    EXPECT_EQ(Fg(2, 49), COLOUR_WHITE);
    EditorStep();
    // Just the value blinks out; the label stays.
    EXPECT_EQ(Text(2, 49, 14), "Autodraw:     ");
    Run({K_TAB});
    EditorStep();
    EXPECT_EQ(Fg(2, 49), COLOUR_LIGHT_GREY);
    EXPECT_EQ(Fg(22, 46), COLOUR_WHITE);
    EditorStep();
    // The blank phase removes the box but leaves the piece inside it.
    EXPECT_EQ(Text(22, 46, 3) + Text(22, 47, 3) + Text(22, 48, 3), "    ║    ");
}

TEST_F(EditorTest, TheCursorMovesOneCellOrThreeWithShiftAndStopsAtTheEdges) {
    struct Case {
        int x, y, key;
        bool shift;
        int toX, toY;
    };
    // A long step is cut off at the edge, not refused: from column 78 three cells to the right
    // would be 81, and the cursor lands on 80. The digits 8 and 6 act as arrows while Shift is
    // held; without Shift, 4 moves nothing.
    for (const Case& c : {Case{40, 2, K_UP, true, 40, 1}, Case{78, 10, K_RIGHT, true, 80, 10},
                          Case{40, 23, K_LEFT, true, 37, 23}, Case{40, 23, K_DOWN, false, 40, 24},
                          Case{1, 1, K_LEFT, false, 1, 1}, Case{5, 45, K_DOWN, true, 5, 45},
                          Case{40, 23, '8', true, 40, 20}, Case{40, 23, '6', true, 43, 23},
                          Case{40, 23, '4', false, 40, 23}}) {
        Open(Marked());
        At(c.x, c.y);
        MemoryPlatform.shiftDown = c.shift;
        Run({c.key});
        EXPECT_EQ(Editor.cursorX, c.toX) << c.x << "," << c.y << " key " << c.key;
        EXPECT_EQ(Editor.cursorY, c.toY) << c.x << "," << c.y << " key " << c.key;
        // With autodraw off nothing is drawn.
        EXPECT_EQ(Difference(Editor.grid, Marked()), "");
        EXPECT_FALSE(Editor.changed);
    }
    MemoryPlatform.shiftDown = false;
    // The old cell shows its own glyph again, and the coordinates follow.
    Open(Marked());
    At(10, 10);
    EditorStep(); // the wall under the cursor shown; the key comes in the blank phase
    Run({K_DOWN});
    EXPECT_EQ(Text(10, 10, 1), "█");
    EXPECT_EQ(Text(73, 47, 7), "(10,11)");
}

// Autodraw set through the tools: the icon selection to the piece, the autodraw switch to the
// mode, the colour bar stepped, and the focus back in the draw area.
Keys Tools(int piece, int mode, int colourSteps = 0) {
    // The key counts below hold only from a freshly opened editor, with piece 1, autodraw off and
    // colour 9.
    Keys keys{K_F4};
    for (int i = 1; i < piece; ++i) keys.push_back(K_RIGHT);
    // Right wraps within a row, from 12 back to 1, so the lower row has to be entered with Down,
    // which leads from 1 to 13. For piece 24, 11 Rights follow. This replaces the keys gathered by
    // the loop.
    if (piece > 12) keys = Keys{K_F4, K_DOWN} + Times(piece - 13, K_RIGHT);
    keys = keys + Keys{K_F3} + Times(mode - 1, K_UP) + Keys{K_F2};
    keys = keys +
           Times(colourSteps < 0 ? -colourSteps : colourSteps, colourSteps < 0 ? K_LEFT : K_RIGHT);
    // The focus must return to the draw area, or the arrows a test adds would step a tool instead
    // of drawing.
    return keys + Keys{K_F1};
}

TEST_F(EditorTest, LineModeTurnsCornersByTheTableOfDirections) {
    Open(EmptyLevel());
    At(10, 10);
    // Three moves to the right cover columns 10 to 13, the starting cell included. The move down
    // then turns the cell being left, (13,10), into a corner and lays ║ below it: the glyph
    // follows the direction, not the chosen ═.
    Run(Tools(2, AUTODRAW_LINE) + Keys{K_RIGHT, K_RIGHT, K_RIGHT, K_DOWN});
    EXPECT_EQ(Editor.currentIcon, 2);
    EXPECT_EQ(Editor.autodrawMode, AUTODRAW_LINE);
    for (int x = 10; x <= 12; ++x) EXPECT_EQ(GridAt(x, 10), (ArenaCell{DH, 9})) << x;
    EXPECT_EQ(GridAt(13, 10), (ArenaCell{G("╗"), 9}));
    EXPECT_EQ(GridAt(13, 11), (ArenaCell{DV, 9}));
    EXPECT_EQ(Text(10, 10, 4), "═══╗");
    EXPECT_TRUE(Editor.changed);

    // Every turn of the table, double and single, in colour 12.
    struct Turn {
        int first, second;
        const char* doubleCorner;
        const char* singleCorner;
    };
    // The last two rows are reversals, which give a straight piece instead of a corner.
    for (const Turn& t : {Turn{K_LEFT, K_UP, "╚", "└"}, Turn{K_RIGHT, K_UP, "╝", "┘"},
                          Turn{K_LEFT, K_DOWN, "╔", "┌"}, Turn{K_RIGHT, K_DOWN, "╗", "┐"},
                          Turn{K_UP, K_LEFT, "╗", "┐"}, Turn{K_DOWN, K_LEFT, "╝", "┘"},
                          Turn{K_UP, K_RIGHT, "╔", "┌"}, Turn{K_DOWN, K_RIGHT, "╚", "└"},
                          Turn{K_RIGHT, K_LEFT, "═", "─"}, Turn{K_UP, K_DOWN, "║", "│"}}) {
        // Pieces 11 and 23 are ╬ and ┼. Neither is laid itself; they select the double or the
        // single set of lines. Three colour steps lead from 9 to 12.
        for (int piece : {11, 23}) {
            Open(EmptyLevel());
            At(20, 20);
            Run(Tools(piece, AUTODRAW_LINE, 3) + Keys{t.first, t.second});
            ArenaCell corner{G(piece == 11 ? t.doubleCorner : t.singleCorner), 12};
            // The corner belongs in the cell reached by the first key, as the second key turns
            // there. Left then Up from (20,20) puts ╚ at (19,20).
            int x = 20 + (t.first == K_LEFT ? -1 : t.first == K_RIGHT ? 1 : 0);
            int y = 20 + (t.first == K_UP ? -1 : t.first == K_DOWN ? 1 : 0);
            EXPECT_EQ(GridAt(x, y), corner) << t.doubleCorner << " piece " << piece;
        }
    }
}

TEST_F(EditorTest, LineModeWithTheBlockOrTheBlankDrawsNoCorners) {
    Open(EmptyLevel());
    At(10, 10);
    Run(Tools(24, AUTODRAW_LINE) + Keys{K_RIGHT, K_DOWN, K_LEFT});
    for (auto [x, y] : {std::pair{10, 10}, {11, 10}, {11, 11}, {10, 11}})
        EXPECT_EQ(GridAt(x, y), (ArenaCell{BLOCK, 9})) << x << "," << y;

    // The blank piece erases what it passes and leaves the current colour.
    Arena walls = EmptyLevel();
    for (int x = 20; x <= 23; ++x) walls[x][10] = {DH, 9};
    walls[23][11] = {DV, 14};
    Open(walls);
    At(19, 10);
    // Five steps to the left take the colour from 9 to 4. Four Rights lead from column 19 to 23,
    // and Down reaches the ║ of colour 14, so walls of either colour are erased.
    Run(Tools(12, AUTODRAW_LINE, -5) + Keys{K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_DOWN});
    EXPECT_EQ(Editor.currentColour, 4);
    for (auto [x, y] : {std::pair{19, 10}, {20, 10}, {23, 10}, {23, 11}})
        EXPECT_EQ(GridAt(x, y), (ArenaCell{' ', 4})) << x << "," << y;
    EXPECT_EQ(Text(20, 10, 4), "    ");

    // Icon mode lays the piece itself.
    Open(EmptyLevel());
    At(30, 30);
    // Two moves fill three cells, because the starting cell is drawn too, and the turn at (30,29)
    // keeps ╣.
    Run(Tools(9, AUTODRAW_ICON) + Keys{K_UP, K_LEFT});
    for (auto [x, y] : {std::pair{30, 30}, {30, 29}, {29, 29}})
        EXPECT_EQ(GridAt(x, y), (ArenaCell{G("╣"), 9})) << x << "," << y;
}

TEST_F(EditorTest, TheToolsStepAndWrapTheirSelections) {
    struct Case {
        int focusKey, start;
        Keys keys;
        int expected;
    };
    // Left and Right wrap within a row of twelve pieces, while Up and Down change rows in the same
    // column, 11 to 23 and back. Colours wrap between 1 and 15, leaving out 0. For autodraw, Up
    // and Right go forward through Off, Line and Icon, Down and Left go back.
    for (const Case& c :
         {Case{K_F4, 1, {K_LEFT}, 12}, Case{K_F4, 12, {K_RIGHT}, 1}, Case{K_F4, 11, {K_DOWN}, 23},
          Case{K_F4, 23, {K_UP}, 11}, Case{K_F4, 13, {K_LEFT}, 24}, Case{K_F4, 24, {K_RIGHT}, 13},
          Case{K_F2, 1, {K_LEFT}, 15}, Case{K_F2, 15, {K_RIGHT}, 1},
          Case{K_F3, AUTODRAW_ICON, {K_UP}, AUTODRAW_OFF},
          Case{K_F3, AUTODRAW_OFF, {K_LEFT}, AUTODRAW_ICON},
          Case{K_F3, AUTODRAW_OFF, {K_RIGHT, K_RIGHT}, AUTODRAW_ICON},
          Case{K_F3, AUTODRAW_LINE, {K_DOWN}, AUTODRAW_OFF}}) {
        Open(EmptyLevel());
        // A reference into Editor, so the same name plants the start value before the keys run and
        // reads the result after them.
        int& value = c.focusKey == K_F4   ? Editor.currentIcon
                     : c.focusKey == K_F2 ? Editor.currentColour
                                          : Editor.autodrawMode;
        value = c.start;
        Run(Keys{c.focusKey} + c.keys);
        EXPECT_EQ(value, c.expected) << "key " << c.focusKey << " from " << c.start;
    }
    // The icon box follows the selection, and the pieces take the new colour.
    Open(EmptyLevel());
    // Left from piece 1 wraps to the blank piece 12 at column 56, so the box starts at column 55
    // with nothing inside. F1 at the end puts the tools at rest, so no blink phase affects the
    // checks.
    Run({K_F4, K_LEFT, K_F2, K_LEFT, K_F1});
    EXPECT_EQ(Text(55, 46, 3) + Text(55, 47, 3) + Text(55, 48, 3), "┌─┐│ │└─┘");
    EXPECT_EQ(Text(22, 46, 3) + Text(22, 48, 3), "      ");
    EXPECT_EQ(Fg(23, 47), 8);
    EXPECT_EQ(Fg(56, 49), 8);
    EXPECT_EQ(Text(2, 46, 15), "       .       ");
}

TEST_F(EditorTest, TabCyclesTheFocusAndTheFunctionKeysJump) {
    Open(EmptyLevel());
    std::vector<int> seen;
    // After the full Tab cycle, Space and Enter are pressed from tools, where they return to the
    // draw area (1). The closing run of function keys jumps straight from tool to tool.
    for (int k : {K_TAB, K_TAB, K_TAB, K_TAB, K_F3, K_F1, K_F4, K_SPACE, K_F2, K_ENTER, K_F3,
                  K_ENTER, K_F4, K_F3, K_F2, K_F4, K_F2, K_F3}) {
        // One key per run, so the focus is recorded after every single key.
        Run({k});
        seen.push_back(Editor.focus);
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 1, 3, 1, 4, 1, 2, 1, 3, 1, 4, 3, 2, 4, 2, 3}));
}

} // namespace
