#include "console/files.h"
#include "harness.h"
#include "setup/controls.h"

#include <filesystem>
#include <vector>

namespace {

class ControlsTest : public FileTest {
  protected:
    void SetUp() override {
        FileTest::SetUp();
        MemoryPlatform.idleLimitMs = 5000; // an unanswered blink fails fast
    }

    // Runs the screen with the keys pushed so far; it stops where the script runs dry.
    static void RunUntilKeysRunOut() { EXPECT_THROW(CustomizeControls(), KeyScriptDry); }

    static std::vector<std::string> Lines(const std::string& file) {
        std::vector<std::string> lines;
        size_t pos = 0;
        while (pos < file.size()) {
            size_t end = file.find("\r\n", pos);
            EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
            if (end == std::string::npos) break;
            lines.push_back(file.substr(pos, end - pos));
            pos = end + 2;
        }
        return lines;
    }

    // Player 1: the arrows, RETURN, + and -.
    static void PushPlayer1Defaults() {
        for (int scan : {SCAN_UP, SCAN_DOWN, SCAN_LEFT, SCAN_RIGHT}) PushExtended(scan);
        PushKeys("\r+-");
    }
};

TEST_F(ControlsTest, ScreenShowsTitleFramesAndTheFreeKeysInGrey) {
    RunUntilKeysRunOut();
    EXPECT_EQ(Text(32, 8, 18), "CUSTOMIZE CONTROLS");
    EXPECT_EQ(Text(37, 13, 8), "Player 1");
    EXPECT_EQ(Fg(37, 13), 11);
    EXPECT_EQ(Text(26, 13, 10), "┌─────────");
    EXPECT_EQ(Fg(26, 13), 9);
    EXPECT_EQ(Text(26, 30, 30), "└─────────────┬──────────────┘");
    EXPECT_EQ(Text(22, 43, 38), "└────────                    ────────┘");
    // The sides fade into blue at their ends.
    EXPECT_EQ(Fg(26, 16), 9);
    EXPECT_EQ(Fg(26, 17), 1);
    EXPECT_EQ(Text(26, 18, 1), " ");
    EXPECT_EQ(Fg(59, 34), 1);
    EXPECT_EQ(Fg(30, 43), 1);
    EXPECT_EQ(Fg(29, 43), 9);
    EXPECT_EQ(Text(39, 19, 3), "─┼─");
    EXPECT_EQ(Text(31, 27, 16), "Previous weapon:");
    EXPECT_EQ(Text(25, 48, 32), "Press one of the grey keys above");
    // The key picture, every key free.
    struct Label {
        int x, y;
        const char* text;
    } labels[] = {{29, 33, "1"}, {49, 33, "+"},     {24, 35, "TAB"}, {52, 35, "RETURN"},
                  {31, 37, "A"}, {50, 39, "-"},     {56, 39, "↑"},   {55, 40, "←"},
                  {57, 40, "→"}, {38, 41, "SPACE"}, {56, 41, "↓"}};
    for (auto l : labels) {
        int length = static_cast<int>(std::string_view(Cp(l.text)).size());
        EXPECT_EQ(Text(l.x, l.y, length), l.text) << l.text;
        EXPECT_EQ(Fg(l.x, l.y), 7) << l.text;
    }
}

TEST_F(ControlsTest, KeysAreAssignedAndTakenOrNamelessKeysRefused) {
    // Player 1: keys without a name first, then A for up.
    PushKey('!');
    PushExtended(SCAN_F1);
    PushKey('A');
    for (int scan : {SCAN_DOWN, SCAN_LEFT, SCAN_RIGHT}) PushExtended(scan);
    PushKeys("\r+-");
    // Player 2: A is player 1's, a lower-case letter names its capital, ESC is no key to bind.
    PushKeys("aex");
    PushExtended(SCAN_UP); // taken by nobody here, so free: player 1 chose A for up
    PushKeys("A");         // refused again
    PushKeys("sf\tq");
    RunUntilKeysRunOut();

    std::vector<std::string> lines = Lines(GetFile("KS3.OPT"));
    ASSERT_EQ(lines.size(), 40u);
    std::vector<std::string> keys(lines.begin() + 12, lines.begin() + 26);
    EXPECT_EQ(keys, (std::vector<std::string>{"A", "DO", "LE", "RI", "RETURN", "+", "-", "E", "X",
                                              "UP", "S", "F", "TAB", "Q"}));
    // The picture in the owners' colours, the closing texts in white.
    EXPECT_EQ(Fg(31, 37), 11); // A
    EXPECT_EQ(Fg(34, 35), 10); // E
    EXPECT_EQ(Fg(56, 39), 10); // the up arrow
    EXPECT_EQ(Fg(52, 35), 11); // RETURN
    EXPECT_EQ(Fg(36, 39), 7);  // C stayed free
    EXPECT_EQ(Text(25, 46, 31), "Your selections have been saved");
    EXPECT_EQ(Fg(25, 46), 15);
    EXPECT_EQ(Text(25, 48, 32), "    Press any key to return     ");
    EXPECT_EQ(Text(26, 49, 30), "     to the main menu...      ");
    // Player 2's names are shown in player 2's colour.
    EXPECT_EQ(Text(37, 13, 8), "Player 2");
    EXPECT_EQ(Text(40, 16, 1), "E");
    EXPECT_EQ(Fg(40, 16), 10);
    EXPECT_EQ(Text(40, 22, 1), "X");
    EXPECT_EQ(Text(37, 19, 1), "↑");
    EXPECT_EQ(Text(37, 25, 7), "F      ") << "player 1's RETURN is wiped";
    EXPECT_EQ(Text(44, 26, 3), "TAB");
}

TEST_F(ControlsTest, AFinishedChoiceWithoutAFileCreatesItWithTheOptionDefaults) {
    PushPlayer1Defaults();
    PushKeys("exsf\tqa");
    PushKey(' '); // back to the main menu
    CustomizeControls();
    std::string expected = "0\r\n2\r\n0\r\n1\r\n2\r\n5\r\n10\r\n300\r\n0\r\n1\r\n1\r\n1\r\n"
                           "UP\r\nDO\r\nLE\r\nRI\r\nRETURN\r\n+\r\n-\r\n"
                           "E\r\nX\r\nS\r\nF\r\nTAB\r\nQ\r\nA\r\n"
                           "1\r\nLevel 1 \r\n";
    for (int line = 29; line <= 40; ++line) expected += "\r\n";
    EXPECT_EQ(GetFile("KS3.OPT"), expected);
    EXPECT_EQ(Text(1, 46, 80), std::string(80, ' ')) << "the screen is cleared on leaving";
}

TEST_F(ControlsTest, SavingKeepsEveryOtherLineOfTheFileAsItWas) {
    std::string before;
    for (int i = 1; i <= 40; ++i) {
        std::string line = "line" + std::to_string(i);
        if (i == 3) line = "a line longer than eight characters";
        if (i == 29) line = "";
        before += line + "\r\n";
    }
    PutFile("KS3.OPT", before);
    PushKeys("1234567890+"); // player 1 takes 1-7, player 2 8, 9, 0, + ...
    PushKeys("qwe");
    PushKey(' ');
    CustomizeControls();
    std::vector<std::string> lines = Lines(GetFile("KS3.OPT"));
    std::vector<std::string> old = Lines(before);
    ASSERT_EQ(lines.size(), 40u);
    for (int i = 0; i < 40; ++i) {
        if (i >= 12 && i < 26) continue;
        EXPECT_EQ(lines[static_cast<size_t>(i)], old[static_cast<size_t>(i)]) << "line " << i + 1;
    }
    EXPECT_EQ(lines[12], "1");
    EXPECT_EQ(lines[19], "8");
    EXPECT_EQ(lines[25], "E");
}

TEST_F(ControlsTest, EscDuringPlayer2sFifthKeyLeavesTheFileUnchanged) {
    const std::string before = "whatever\r\nwas here\r\n";
    PutFile("KS3.OPT", before);
    PushPlayer1Defaults();
    PushKeys("exsf");
    PushKey(KEY_ESC);
    CustomizeControls();
    EXPECT_EQ(GetFile("KS3.OPT"), before);
    for (int y = 1; y <= SCREEN_HEIGHT; ++y)
        EXPECT_EQ(Text(1, y, 80), std::string(80, ' ')) << "the screen is cleared, row " << y;
}

TEST_F(ControlsTest, EscWithoutAFileCreatesNone) {
    PushKeys("ab");
    PushKey(KEY_ESC);
    CustomizeControls();
    EXPECT_FALSE(FileExists("KS3.OPT"));
}

TEST_F(ControlsTest, ChosenNamesArePlacedByTheirLength) {
    // Player 1: the up arrow for up, SPACE for down, RETURN for left; the screen then blinks the
    // "?" for right.
    PushExtended(SCAN_UP);
    PushKey(' ');
    PushKey('\r');
    RunUntilKeysRunOut();
    EXPECT_EQ(Text(40, 16, 1), "↑");
    EXPECT_EQ(Fg(40, 16), 11);
    EXPECT_EQ(Text(38, 22, 5), "SPACE");
    EXPECT_EQ(Text(31, 19, 11), " RETURN ─┼─");
    EXPECT_EQ(Fg(32, 19), 11);
    EXPECT_EQ(Fg(37, 19), 11);
}

} // namespace

namespace {

TEST_F(ControlsTest, AnOptionsFileThatCannotBeReadIsReportedAndNotOverwritten) {
    std::filesystem::create_directory("KS3.OPT");
    PushPlayer1Defaults();
    PushKeys("exsf\tqa");
    std::string errorShown;
    MemoryPlatform.keyFeeder = [&](int& key, bool, uint64_t) {
        if (!errorShown.empty()) return false;
        errorShown = Text(29, 21, 14);
        key = ' ';
        return true;
    };
    RunUntilKeysRunOut();
    EXPECT_EQ(errorShown, "Error: KS3.OPT");
    EXPECT_TRUE(std::filesystem::is_directory("KS3.OPT"));
    EXPECT_EQ(Text(23, 46, 34), "Your selections could not be saved");
    // What the box covered is drawn again.
    EXPECT_EQ(Text(31, 25, 5), "Fire:");
    EXPECT_EQ(Text(37, 25, 3), "TAB");
    EXPECT_EQ(Text(39, 19, 3), "─┼─");
}

} // namespace
