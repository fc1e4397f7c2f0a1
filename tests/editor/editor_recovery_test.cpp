// The drawing kept when the game ends under the editor: Ctrl-C asks the quit question, a signal
// that ends the game writes unsaved work to the level's recovery file, and the next opening of
// the level offers it back.
#include "editor/editor_tools.h"

#include "setup/level_select.h"

#include "editor_fixture.h"

#include <filesystem>

namespace {

const uint8_t DV = G("║");

class RecoveryTest : public EditorTest {
  protected:
    // The whole editor over the key segments; true when a signal ended the game.
    bool Edit(std::vector<Keys> segments, const std::string& name = "MAZE") {
        bool ended = false;
        Drive(std::move(segments), [&] {
            try {
                EditLevel("", name);
            } catch (const GameEndedBySignal&) {
                ended = true;
            }
        });
        return ended;
    }
    // The grid of Marked() with the first piece (║ in colour 9) drawn at the cursor's start.
    static Arena MarkedAndDrawn() {
        Arena grid = Marked();
        grid[40][23] = {DV, 9};
        return grid;
    }
};

TEST_F(RecoveryTest, CtrlCAsksTheQuitQuestionAsEscDoes) {
    PutLevel("MAZE.LVL", Marked());
    const std::string before = GetFile("MAZE.LVL");
    // Ctrl-C, then Ctrl-C in the question (as ESC there: "Don't quit"), then "Don't save".
    EXPECT_FALSE(Edit({{K_SPACE, SCRIPTED_INTERRUPT},
                       {SCRIPTED_INTERRUPT},
                       {K_ESC},
                       {K_RIGHT, K_ENTER}}));
    EXPECT_EQ(ShotText(0, 15, 21, 53), "Changes have been made since the last time you saved.");
    EXPECT_EQ(ShotText(1, 13, 21, 57), std::string(57, ' '));
    EXPECT_EQ(ShotText(1, 40, 23, 1), "║");
    EXPECT_EQ(ShotText(2, 23, 22, 36), "Do you want to save before quitting?");
    EXPECT_TRUE(Editor.leaveEditor);
    EXPECT_EQ(GetFile("MAZE.LVL"), before);
    EXPECT_FALSE(Exists("MAZE.RCV"));
    // With nothing changed Ctrl-C leaves at once, as ESC does.
    EXPECT_FALSE(Edit({{SCRIPTED_INTERRUPT}}));
    EXPECT_TRUE(Editor.leaveEditor);
    // Out of the editor, Ctrl-C ends the game again.
    PushInterrupt();
    EXPECT_THROW(KeyPressed(), GameEndedBySignal);
}

TEST_F(RecoveryTest, ASignalKeepsUnsavedWorkBesideTheLevelAndNeverTouchesTheLevel) {
    struct Case {
        const char* what;
        Keys keys; // the signal comes where they run out
    };
    for (const Case& c : {Case{"while the editor waits for a key", {K_SPACE}},
                          Case{"with the help window open", {K_SPACE, 'h'}},
                          Case{"in the quit question", {K_SPACE, K_ESC}},
                          Case{"after an undone draw", {K_SPACE, 'u'}}}) {
        std::filesystem::remove("MAZE.RCV");
        PutLevel("MAZE.LVL", Marked());
        const std::string before = GetFile("MAZE.LVL");
        ResetEditorState();
        EXPECT_TRUE(Edit({c.keys + Keys{SCRIPTED_TERMINATE}})) << c.what;
        EXPECT_EQ(GetFile("MAZE.LVL"), before) << c.what;
        EXPECT_FALSE(Exists("KS3.TMP")) << c.what;
        ASSERT_TRUE(Exists("MAZE.RCV")) << c.what;
        // Enciphered in the level file format, holding the grid as it stood.
        EXPECT_EQ(GetFile("MAZE.RCV"),
                  EncipherFileText(LevelFileText(Editor.grid), LEVEL_FILE_KEY))
            << c.what;
        EXPECT_EQ(Difference(LevelOnDisk("MAZE.RCV"), Editor.grid), "") << c.what;
    }
    // Never listed as a level, by the manager or the options screen.
    ScanLevels();
    EXPECT_EQ(LevelManager.fileCount, 1);
    EXPECT_EQ(LevelManager.names[1], "MAZE    ");
    BuildLevelList("");
    EXPECT_EQ(Levels.count, 12);
}

TEST_F(RecoveryTest, NoRecoveryFileWithoutUnsavedWork) {
    struct Case {
        const char* what;
        Keys keys;
    };
    for (const Case& c : {Case{"nothing drawn", {K_RIGHT}},
                          Case{"drawn and saved", {K_SPACE, 's', K_SPACE}},
                          Case{"drawn, saved, in the saved box", {K_SPACE, 's'}}}) {
        PutLevel("MAZE.LVL", Marked());
        ResetEditorState();
        EXPECT_TRUE(Edit({c.keys + Keys{SCRIPTED_TERMINATE}})) << c.what;
        EXPECT_FALSE(Exists("MAZE.RCV")) << c.what;
    }
    // Out of the editor a signal leaves no file either, even after unsaved work was given up.
    PutLevel("MAZE.LVL", Marked());
    EXPECT_FALSE(Edit({{K_SPACE, K_ESC, K_RIGHT, K_ENTER}}));
    PushTerminate();
    EXPECT_THROW(KeyPressed(), GameEndedBySignal);
    EXPECT_FALSE(Exists("MAZE.RCV"));
}

TEST_F(RecoveryTest, TheNextOpeningOffersTheDrawingBack) {
    PutLevel("MAZE.LVL", Marked());
    const std::string saved = GetFile("MAZE.LVL");
    ASSERT_TRUE(Edit({{K_SPACE, SCRIPTED_TERMINATE}}));
    ASSERT_TRUE(Exists("MAZE.RCV"));

    // Yes: the drawing is back, unsaved, until it is saved.
    ResetEditorState();
    Drive({{}, {K_ENTER}}, [] { OpenEditor("", "MAZE"); });
    EXPECT_EQ(ShotText(0, 28, 21, 24), "Recover unsaved drawing?");
    EXPECT_EQ(ShotFg(0, 28, 21), COLOUR_WHITE);
    EXPECT_EQ(ShotBg(0, 28, 21), COLOUR_BLUE);
    EXPECT_EQ(ShotText(0, 37, 23, 6), "Yes No");
    EXPECT_EQ(ShotText(0, 26, 19, 1) + ShotText(0, 54, 25, 1), "┌┘");
    EXPECT_EQ(ShotText(0, 62, 49, 18), "Press 'H' for help"); // the editor stands behind it
    EXPECT_EQ(Text(26, 21, 29), std::string(29, ' '));
    EXPECT_EQ(Text(40, 23, 1), "║");
    EXPECT_EQ(Difference(Editor.grid, MarkedAndDrawn()), "");
    EXPECT_TRUE(Editor.changed);
    EXPECT_EQ(GetFile("MAZE.LVL"), saved);
    EXPECT_TRUE(Exists("MAZE.RCV"));
    // ESC asks the quit question; "Don't quit" keeps the recovery file, saving removes it.
    Run({K_ESC, K_RIGHT, K_RIGHT, K_ENTER});
    EXPECT_FALSE(Editor.leaveEditor);
    EXPECT_TRUE(Exists("MAZE.RCV"));
    Run({'s', K_SPACE, K_ESC});
    EXPECT_TRUE(Editor.leaveEditor);
    EXPECT_FALSE(Exists("MAZE.RCV"));
    EXPECT_EQ(Difference(LevelOnDisk("MAZE.LVL"), MarkedAndDrawn()), "");
}

TEST_F(RecoveryTest, DecliningOrGivingTheDrawingUpRemovesIt) {
    struct Case {
        const char* what;
        std::vector<Keys> keys;
        bool recovered;
    };
    for (const Case& c : {Case{"No in the offer", {{'n'}, {K_ESC}}, false},
                          Case{"ESC in the offer", {{K_ESC}, {K_ESC}}, false},
                          Case{"Yes, then Don't save", {{'y'}, {K_ESC, K_RIGHT, K_ENTER}}, true}}) {
        PutLevel("MAZE.LVL", Marked());
        PutLevel("MAZE.RCV", MarkedAndDrawn());
        ResetEditorState();
        EXPECT_FALSE(Edit(c.keys)) << c.what;
        EXPECT_EQ(ShotText(0, 40, 23, 1), c.recovered ? "║" : "■") << c.what;
        EXPECT_TRUE(Editor.leaveEditor) << c.what;
        EXPECT_FALSE(Exists("MAZE.RCV")) << c.what;
        EXPECT_EQ(Difference(LevelOnDisk("MAZE.LVL"), Marked()), "") << c.what;
    }
    // Ctrl-C in the offer ends the game as elsewhere, and the drawing waits for the next time.
    PutLevel("MAZE.RCV", MarkedAndDrawn());
    ResetEditorState();
    EXPECT_TRUE(Edit({{SCRIPTED_INTERRUPT}}));
    EXPECT_EQ(Difference(LevelOnDisk("MAZE.RCV"), MarkedAndDrawn()), "");
}

} // namespace
