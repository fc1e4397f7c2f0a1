#include "editor/editor_tools.h"

#include "levels/build_arena.h"
#include "setup/level_select.h"

#include "editor_fixture.h"

#include <filesystem>

namespace {

const uint8_t DV = G("║"), DH = G("═"), BLOCK = G("█");

// Autodraw Line with the piece ═ from the draw area, and back in the draw area.
const Keys LINE_WITH_DOUBLE_H = {K_F4, K_RIGHT, K_F3, K_UP, K_F1};

class ToolsTest : public EditorTest {
  protected:
    // Runs the whole editor over the keys, the screen kept whenever a segment is used up.
    void Edit(std::vector<Keys> segments, const std::string& name = "MAZE") {
        Drive(std::move(segments), [&] { EditLevel("", name); });
    }
    bool DrawAreaShows(const Arena& grid) const {
        for (int y = 1; y <= 45; ++y)
            for (int x = 1; x <= 80; ++x)
                if (ScreenGlyph(x, y) != grid[x][y].glyph || (ScreenAttr(x, y) != grid[x][y].attr))
                    return false;
        return true;
    }
};

TEST_F(ToolsTest, UndoRightAfterOpeningChangesNothingButCountsAsAChange) {
    Open(Marked());
    Run({'u'});
    EXPECT_EQ(Difference(Editor.grid, Marked()), "");
    EXPECT_TRUE(DrawAreaShows(Marked()));
    EXPECT_TRUE(Editor.changed);
    EXPECT_TRUE(Editor.undoJustDone);
    Drive({{K_ESC}, {K_ESC}}, [] { EditorStep(); });
    EXPECT_EQ(ShotText(0, 15, 21, 53), "Changes have been made since the last time you saved.");
    EXPECT_FALSE(Editor.leaveEditor);
}

TEST_F(ToolsTest, UndoTakesBackTheLastDrawAndASecondUndoBringsItBack) {
    Open(EmptyLevel());
    At(10, 10);
    Run({K_SPACE, K_RIGHT, K_RIGHT, K_ENTER});
    Arena both = EmptyLevel();
    both[10][10] = both[12][10] = {DV, 9};
    EXPECT_EQ(Difference(Editor.grid, both), "");
    Run({'U'});
    Arena first = EmptyLevel();
    first[10][10] = {DV, 9};
    EXPECT_EQ(Difference(Editor.grid, first), "");
    EXPECT_TRUE(DrawAreaShows(first));
    Run({'U'});
    EXPECT_EQ(Difference(Editor.grid, both), "");
    EXPECT_EQ(Text(10, 10, 3), "║ ║");
    // Erasing is undone the same way; it keeps the cell's colour.
    Run({'e'});
    EXPECT_EQ(GridAt(12, 10), (ArenaCell{' ', 9}));
    Run({'u'});
    EXPECT_EQ(GridAt(12, 10), (ArenaCell{DV, 9}));
}

TEST_F(ToolsTest, AnAutodrawPathIsUndoneInOneStepBackToTheLastSettingChange) {
    Open(EmptyLevel());
    At(10, 10);
    Run(LINE_WITH_DOUBLE_H + Times(5, K_RIGHT) + Times(3, K_DOWN));
    EXPECT_EQ(Text(10, 10, 6), "═════╗");
    Run({'u'});
    EXPECT_EQ(Difference(Editor.grid, EmptyLevel()), "");
    EXPECT_EQ(Text(10, 10, 6), "      ");
    // After an undo the next move starts a new step: only it goes with the next undo.
    Run({K_RIGHT});
    Run({'u'});
    EXPECT_EQ(Difference(Editor.grid, EmptyLevel()), "");

    // A colour changed on the way is a new step.
    Open(EmptyLevel());
    At(10, 10);
    Run(LINE_WITH_DOUBLE_H + Times(3, K_RIGHT) + Keys{K_F2, K_RIGHT, K_F1} + Times(3, K_RIGHT));
    Run({'u'});
    Arena firstPart = EmptyLevel();
    for (int x = 10; x <= 13; ++x) firstPart[x][10] = {DH, 9};
    EXPECT_EQ(Difference(Editor.grid, firstPart), "");
    // Switching autodraw on is a new step too: the piece drawn before it stays.
    Open(EmptyLevel());
    At(10, 10);
    Run(Keys{K_F2, K_RIGHT, K_F1, K_SPACE} + LINE_WITH_DOUBLE_H + Times(3, K_RIGHT) + Keys{'u'});
    Arena drawn = EmptyLevel();
    drawn[10][10] = {DV, 10};
    EXPECT_EQ(Difference(Editor.grid, drawn), "");
}

TEST_F(ToolsTest, FillsAreBoundedByGlyphAndColourAndBlanksAreOneRegion) {
    // A box of ═ in colour 9 with one side in colour 12; blanks of two colours inside.
    Arena level = EmptyLevel();
    for (int x = 10; x <= 20; ++x) level[x][10] = level[x][15] = {DH, 9};
    for (int y = 10; y <= 15; ++y) level[10][y] = level[20][y] = {DH, 9};
    for (int y = 11; y <= 14; ++y) level[20][y] = {DH, 12};
    for (int x = 11; x <= 19; ++x) level[x][12].attr = 3;
    Open(level);
    At(15, 13);
    Run(Keys{K_F4, K_DOWN} + Times(11, K_RIGHT) + Keys{K_F2, K_LEFT, K_F1, 'f'});
    Arena filled = level;
    for (int x = 11; x <= 19; ++x)
        for (int y = 11; y <= 14; ++y) filled[x][y] = {BLOCK, 8};
    EXPECT_EQ(Difference(Editor.grid, filled), "");
    EXPECT_TRUE(DrawAreaShows(filled));
    EXPECT_TRUE(Editor.changed);

    // A wall area: the ═ of colour 9 joined to the cursor, not those of colour 12 beside them nor
    // the blanks they enclose.
    Open(level);
    At(10, 10);
    Run(Keys{K_F4, K_LEFT, K_F1, 'f'}); // the blank piece
    Arena wallFilled = level;
    for (int x = 10; x <= 20; ++x) wallFilled[x][10] = wallFilled[x][15] = {' ', 9};
    for (int y = 10; y <= 15; ++y) wallFilled[10][y] = {' ', 9};
    wallFilled[20][10] = wallFilled[20][15] = {' ', 9};
    EXPECT_EQ(Difference(Editor.grid, wallFilled), "");

    // The blank piece poured over blanks of another colour recolours them once.
    Open(EmptyLevel());
    At(40, 20);
    Run({K_F2, K_RIGHT, K_F1, K_F4, K_LEFT, K_F1, 'F'});
    EXPECT_EQ(GridAt(2, 2), (ArenaCell{' ', 10}));
    EXPECT_EQ(GridAt(79, 44), (ArenaCell{' ', 10}));
    EXPECT_EQ(GridAt(1, 1), (ArenaCell{G("╔"), 9}));
}

TEST_F(ToolsTest, AFillThatChangesNothingTakesNoCheckpoint) {
    Open(EmptyLevel());
    At(10, 10);
    Run({K_SPACE, 'f', 'u'});
    // The undo takes back the draw: the fill left the checkpoint before it alone.
    EXPECT_EQ(GridAt(10, 10), (ArenaCell{' ', 9}));
}

TEST_F(ToolsTest, PickingUpTakesTheCellsColourAndPiece) {
    Arena level = Marked();
    level[12][10] = {G("╬"), 14};
    Open(level);
    // A blank cell keeps the colour and gives the blank piece.
    At(11, 10);
    Run({'c', 'i'});
    EXPECT_EQ(Editor.currentColour, 9);
    EXPECT_EQ(Editor.currentIcon, 12);
    EXPECT_EQ(Text(55, 46, 3), "┌─┐");
    // A wall gives its colour and its piece; the tools show them.
    Run({K_RIGHT, 'C', 'I'});
    EXPECT_EQ(Editor.currentColour, 14);
    EXPECT_EQ(Editor.currentIcon, 11);
    EXPECT_EQ(Text(2, 46, 15), "             . ");
    EXPECT_EQ(Fg(23, 47), 14);
    EXPECT_EQ(Text(52, 46, 3) + Text(52, 48, 3), "┌─┐└─┘");
    EXPECT_EQ(Text(55, 46, 3), "   ");
    // Picking up changes none of the settings kept for undo.
    EXPECT_EQ(Editor.lastColour, 9);
    EXPECT_EQ(Editor.lastIcon, 1);
}

TEST_F(ToolsTest, WShowsTheEntryPointsUntilTheNextKey) {
    Open(EmptyLevel());
    Run({'w'});
    EXPECT_EQ(ScreenGlyph(1, 5), 26);
    EXPECT_EQ(Fg(1, 5), COLOUR_LIGHT_CYAN);
    EXPECT_EQ(ScreenGlyph(80, 41), 27);
    EXPECT_EQ(Fg(80, 41), COLOUR_LIGHT_GREEN);
    Run({'W'});
    EXPECT_EQ(Text(1, 5, 1) + Text(80, 41, 1), "║║");
    EXPECT_FALSE(Editor.entryPointsShown);
    Run({'w', K_RIGHT});
    EXPECT_EQ(Text(1, 5, 1) + Text(80, 41, 1), "║║");
    EXPECT_EQ(Editor.cursorX, 41);
}

TEST_F(ToolsTest, SavingWritesTheLevelAndSaysSo) {
    PutLevel("MAZE.LVL", Marked());
    Edit({{K_SPACE, 's'}, {K_SPACE}, {K_ESC}});
    EXPECT_EQ(ShotText(0, 34, 21, 12), "Level saved!");
    EXPECT_EQ(ShotFg(0, 34, 21), COLOUR_WHITE);
    EXPECT_EQ(ShotBg(0, 34, 21), COLOUR_BLUE);
    EXPECT_EQ(ShotText(0, 26, 23, 28), "Press any key to continue...");
    EXPECT_EQ(ShotFg(0, 26, 23), COLOUR_LIGHT_GREY);
    EXPECT_EQ(ShotText(0, 24, 19, 1) + ShotText(0, 55, 25, 1), "┌┘");
    // The box is gone and the drawing back; ESC then leaves without a question.
    EXPECT_EQ(ShotText(1, 24, 21, 32), std::string(32, ' '));
    EXPECT_EQ(ShotText(1, 10, 10, 1), "█");
    EXPECT_TRUE(Editor.leaveEditor);
    Arena saved = Marked();
    saved[40][23] = {DV, 9};
    EXPECT_EQ(Difference(LevelOnDisk("MAZE.LVL"), saved), "");
    EXPECT_FALSE(Exists("KS3.TMP"));
}

TEST_F(ToolsTest, ASavedLevelIsListedAndPlaysCellForCellAsDrawn) {
    std::filesystem::create_directory("LEVELS");
    std::string options;
    for (int line = 1; line <= 39; ++line) options += "\r\n";
    PutFile("KS3.OPT", options + "LEVELS\r\n");
    // A link planted as KS3.TMP is replaced, never written through.
    PutFile("victim", "keep");
    std::filesystem::create_symlink("victim", "KS3.TMP");
    OpenEditor("LEVELS", "DRAWN");
    At(30, 20);
    Run(Keys{K_F3, K_UP, K_F2, K_RIGHT, K_RIGHT, K_F1, K_RIGHT, K_RIGHT, K_DOWN, K_DOWN, K_F4,
             K_DOWN, K_F1, K_LEFT, K_LEFT, 'S', K_SPACE, K_ESC});
    EXPECT_TRUE(Editor.leaveEditor);
    EXPECT_EQ(GetFile("victim"), "keep");
    EXPECT_FALSE(Exists("KS3.TMP"));
    BuildLevelList("LEVELS");
    EXPECT_EQ(Levels.names[12], "DRAWN   ");
    BuildArena("DRAWN   ", 1);
    Arena played = Match.arena;
    played[1][5].glyph = Match.level.entranceGlyph[1]; // the entrance closed again
    EXPECT_EQ(Difference(played, Editor.grid), "");
    EXPECT_EQ(Text(30, 20, 3), "══╗");
    EXPECT_EQ(Fg(30, 20), 11);
    EXPECT_EQ(Text(30, 22, 3), "──┘");
}

TEST_F(ToolsTest, AFailedSaveSaysSoAndKeepsTheChange) {
    // KS3.TMP cannot be made, and then the level's directory is missing.
    Open(Marked());
    std::string before = GetFile("MAZE.LVL");
    std::filesystem::create_directory("KS3.TMP");
    PutFile("KS3.TMP/x", "x");
    Drive({{K_SPACE, 's'}, {K_SPACE}, {K_ESC}, {K_RIGHT, K_ENTER}}, [] {
        while (!Editor.leaveEditor) EditorStep();
    });
    EXPECT_EQ(ShotText(0, 29, 21, 14), "Error: KS3.TMP");
    EXPECT_EQ(ShotText(1, 24, 21, 32).find("Level saved!"), std::string::npos);
    EXPECT_EQ(ShotText(1, 10, 10, 1), "█"); // the drawing is back
    EXPECT_EQ(ShotText(2, 15, 21, 53), "Changes have been made since the last time you saved.");
    EXPECT_EQ(GetFile("MAZE.LVL"), before);

    std::filesystem::remove_all("KS3.TMP");
    ResetEditorState();
    Drive({{K_SPACE, 's'}, {K_SPACE}, {K_ESC}, {K_RIGHT, K_ENTER}},
          [] { EditLevel("NODIR", "MAZE"); });
    EXPECT_EQ(ShotText(0, 29, 21, 21), "Error: NODIR/MAZE.LVL");
    EXPECT_EQ(ShotText(1, 24, 21, 32).find("Level saved!"), std::string::npos);
    EXPECT_EQ(ShotText(2, 23, 22, 36), "Do you want to save before quitting?");
    EXPECT_FALSE(Exists("NODIR"));
}

TEST_F(ToolsTest, TheQuitQuestionOffersThreeWays) {
    PutLevel("MAZE.LVL", Marked());
    std::string before = GetFile("MAZE.LVL");
    // ESC in the question: editing goes on.
    Edit({{K_SPACE, K_ESC},
          {K_RIGHT},
          {K_RIGHT},
          {K_RIGHT, K_TAB, K_LEFT},
          {K_ESC},
          {K_ESC},
          {K_RIGHT, K_ENTER}});
    EXPECT_EQ(ShotText(0, 13, 19, 1) + ShotText(0, 69, 26, 1), "┌┘");
    EXPECT_EQ(ShotText(0, 23, 22, 36), "Do you want to save before quitting?");
    EXPECT_EQ(ShotText(0, 28, 24, 26), "Save Don't save Don't quit");
    auto chosen = [&](size_t shot) {
        std::string white;
        for (int x = 28; x <= 53; ++x)
            if (ShotFg(shot, x, 24) == COLOUR_WHITE && ShotText(shot, x, 24, 1) != " ")
                white += ShotText(shot, x, 24, 1);
        return white;
    };
    EXPECT_EQ(ShotFg(0, 33, 24), COLOUR_LIGHT_BLUE);
    EXPECT_EQ(chosen(0), "Save");
    EXPECT_EQ(chosen(1), "Don'tsave");
    EXPECT_EQ(chosen(2), "Don'tquit");
    EXPECT_EQ(chosen(3), "Save"); // wrapped round, TAB forward, ← back
    // ESC: no box, the drawing whole, still in the editor.
    EXPECT_EQ(ShotText(4, 13, 21, 57), std::string(57, ' '));
    EXPECT_EQ(ShotText(4, 10, 10, 1), "█");
    // "Don't save" leaves with the file as it was.
    EXPECT_TRUE(Editor.leaveEditor);
    EXPECT_EQ(GetFile("MAZE.LVL"), before);

    // "Save" saves and leaves.
    ResetEditorState();
    Edit({{K_SPACE, K_ESC, K_ENTER}});
    EXPECT_TRUE(Editor.leaveEditor);
    EXPECT_EQ(LevelOnDisk("MAZE.LVL")[40][23], (ArenaCell{DV, 9}));
}

TEST_F(ToolsTest, SavingFromTheQuitQuestionStaysWhenTheSaveFails) {
    std::filesystem::create_directory("MAZE.LVL"); // the level file cannot be replaced
    PutFile("MAZE.LVL/x", "x");
    Edit({{K_SPACE, K_ESC, K_ENTER}, {K_SPACE}, {K_ESC}, {K_RIGHT, K_ENTER}});
    EXPECT_EQ(ShotText(0, 29, 21, 15), "Error: MAZE.LVL");
    // Back in the editor with the drawing, and ESC asks again.
    EXPECT_EQ(ShotText(1, 13, 21, 57), std::string(57, ' '));
    EXPECT_EQ(ShotText(1, 1, 1, 3), "╔══");
    EXPECT_EQ(ShotText(2, 15, 21, 53), "Changes have been made since the last time you saved.");
    EXPECT_EQ(Editor.grid[40][23], (ArenaCell{DV, 9}));
    EXPECT_TRUE(Editor.changed);
    EXPECT_TRUE(Editor.leaveEditor); // by "Don't save"
}

TEST_F(ToolsTest, HelpExplainsTheEditorAndItsKeys) {
    PutLevel("MAZE.LVL", Marked());
    Edit({{'h'}, {K_SPACE}, {K_ESC}});
    EXPECT_EQ(ShotText(0, 7, 4, 1) + ShotText(0, 75, 43, 1), "┌┘");
    for (int y : {6, 13, 15, 21, 23, 25}) {
        EXPECT_NE(ShotText(0, 9, y, 65), std::string(65, ' ')) << y;
        EXPECT_EQ(ShotText(0, 74, y, 1), " ") << y; // inside the box
    }
    for (int y : {14, 22}) EXPECT_EQ(ShotText(0, 9, y, 65), std::string(65, ' ')) << y;
    EXPECT_EQ(ShotText(0, 12, 28, 51), "'C': Pick up color.                   F1: Draw area");
    EXPECT_EQ(ShotText(0, 12, 31, 56), "     the selected icon.               F4: Icon selection");
    EXPECT_EQ(ShotText(0, 12, 34, 47), "'U': Undo last draw action.           ESC: Exit");
    EXPECT_EQ(ShotText(0, 12, 36, 12), "     points.");
    EXPECT_EQ(ShotText(0, 12, 38, 54), "SHIFT: Holding down SHIFT will move the cursor faster.");
    EXPECT_EQ(ShotFg(0, 12, 38), COLOUR_WHITE);
    EXPECT_EQ(ShotBg(0, 12, 38), COLOUR_BLUE);
    EXPECT_EQ(ShotText(0, 27, 41, 28), "Press any key to continue...");
    EXPECT_EQ(ShotFg(0, 27, 41), COLOUR_LIGHT_GREY);
    // Afterwards the level is drawn again where the box was.
    EXPECT_EQ(ShotText(1, 10, 10, 1), "█");
    EXPECT_EQ(ShotFg(1, 10, 10), 12);
    EXPECT_EQ(ShotText(1, 20, 30, 40), std::string(40, ' '));
    EXPECT_EQ(ShotBg(1, 20, 30), COLOUR_BLACK);
}

} // namespace
