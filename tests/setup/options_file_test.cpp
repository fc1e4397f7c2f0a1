#include "console/files.h"
#include "fixtures.h"
#include "harness.h"
#include "levels/build_arena.h"
#include "setup/options_file.h"

#include <filesystem>
#include <functional>
#include <sys/stat.h>

namespace {

using OptionsFileTest = FileTest;

TEST(OptionLinesTest, DefaultFileIsFortyCrLfLines) {
    OptionLines lines;
    DefaultOptionLines(lines);
    EXPECT_EQ(JoinOptionLines(lines), DEFAULT_OPTIONS_FILE);
}

// Line ends a person's editor may leave, and other damage: each must split into the same lines.
TEST(OptionLinesTest, SplitsWhateverLineEndsTheFileHas) {
    struct Case {
        const char* what;
        std::string data;
        std::string line1, line2, line3, line40;
    };
    const std::string over(300, '7');
    const Case cases[] = {
        {"CR LF", "1\r\n2\r\nx\r\n", "1", "2", "x", ""},
        {"LF only", "1\n2\nx\n", "1", "2", "x", ""},
        {"CR only", "1\r2\rx\r", "1", "2", "x", ""},
        {"no end on the last line", "1\r\n2\r\nx", "1", "2", "x", ""},
        {"empty lines kept", "1\r\n\r\nx\r\n", "1", "", "x", ""},
        {"byte 26 ends the text", "1\r\n2\x1Ax\r\n", "1", "2", "", ""},
        {"empty file", "", "", "", "", ""},
        {"overlong line cut", over + "\r\n2\r\n", over.substr(0, 255), "2", "", ""},
        {"binary bytes kept in their line", std::string("\0\xFF\r\n2", 5), std::string("\0\xFF", 2),
         "2", "", ""},
    };
    for (const Case& c : cases) {
        OptionLines lines;
        SplitOptionLines(c.data, lines);
        EXPECT_EQ(lines[1], c.line1) << c.what;
        EXPECT_EQ(lines[2], c.line2) << c.what;
        EXPECT_EQ(lines[3], c.line3) << c.what;
        EXPECT_EQ(lines[40], c.line40) << c.what;
    }
    std::string many;
    for (int i = 1; i <= 45; ++i) many += std::to_string(i) + "\n";
    OptionLines lines;
    SplitOptionLines(many, lines);
    EXPECT_EQ(lines[40], "40");
    std::string joined = JoinOptionLines(lines);
    EXPECT_EQ(joined.substr(joined.size() - 8), "39\r\n40\r\n");
}

TEST(OptionLinesTest, JoinNeverLetsALineBreakInTwo) {
    OptionLines lines;
    lines[28] = "AB\r\nC\x1A";
    std::string text = JoinOptionLines(lines);
    OptionLines back;
    SplitOptionLines(text, back);
    EXPECT_EQ(back[28], "ABC");
    EXPECT_EQ(back[29], "");
}

TEST(OptionLinesTest, ReadsOptionsWithTheirFallbacks) {
    struct Case {
        const char* what;
        std::initializer_list<std::string> file;
        GameOptions expected;
    };
    GameOptions defaults;
    // Works on a copy of the defaults, so a change made for one case cannot leak into the next.
    auto with = [&](auto change) {
        GameOptions o = defaults;
        change(o);
        return o;
    };
    const Case cases[] = {
        {"the default file",
         {"0", "2", "0", "1", "2", "5", "10", "300", "0", "1", "1", "1"},
         defaults},
        {"speed 0", {"0", "2", "0", "1", "2", "0", "10", "300", "0", "1", "1", "1"}, defaults},
        {"speed 11", {"0", "2", "0", "1", "2", "11", "10", "300", "0", "1", "1", "1"}, defaults},
        {"goal 5", {"0", "2", "0", "1", "2", "5", "10", "5", "0", "1", "1", "1"}, defaults},
        {"goal 1010", {"0", "2", "0", "1", "2", "5", "10", "1010", "0", "1", "1", "1"}, defaults},
        {"goal 305 stays",
         {"0", "2", "0", "1", "2", "5", "10", "305", "0", "1", "1", "1"},
         with([](GameOptions& o) { o.levelGoal = 305; })},
        {"limits",
         {"0", "1", "0", "1", "3", "10", "100", "1000", "0", "1", "1", "1"},
         with([](GameOptions& o) {
             o.playerCount = 1, o.difficulty = 3, o.gameSpeed = 10, o.startingLength = 100;
             o.levelGoal = 1000;
         })},
        {"out of range everywhere",
         {"2", "3", "x", "", "4", "-5", "101", "9", "yes", "2", "", "01"},
         with([](GameOptions& o) {
             // An unusable player count falls back to 1, although the default file has 2. The
             // values "x" and "yes" switch their flags on, because here only an exact "0" means
             // off. Numbers outside their range, such as difficulty 4 or speed -5, take the
             // default.
             o.playerCount = 1, o.player1Computer = true, o.acceleration = true;
         })},
        {"hi-score attempt: player 2 is the other kind",
         {"1", "2", "1", "1", "2", "5", "10", "300", "0", "1", "1", "1"},
         with([](GameOptions& o) {
             o.hiScoreAttempt = true, o.player1Computer = true, o.player2Computer = false;
         })},
        // Blanks around a number do not count; a flag is its digit alone.
        {"blanks around values",
         {"1 ", " 2", "0\t", "1", "2", "7  ", "10", "300", "0 ", " 0", "0\t", "0 "},
         with([](GameOptions& o) {
             o.player1Computer = true, o.gameSpeed = 7, o.acceleration = true;
         })},
        {"a flag with a blank before it",
         {" 1", "2", " 0", "1", "2", "5", "10", "300", "0", "1", "1", "1"},
         with([](GameOptions& o) { o.player1Computer = true; })},
        {"numbers with junk or too large",
         {"0", "2x", "0", "1", "2", "5", "99999999999999", "3e2", "0", "1", "1", "1"},
         with([](GameOptions& o) { o.playerCount = 1; })},
        {"empty file", {}, with([](GameOptions& o) {
             // Empty lines follow the same fallbacks as unusable values, so the result is not
             // simply the default options.
             o.playerCount = 1, o.player1Computer = true, o.acceleration = true;
         })},
    };
    for (const Case& c : cases) {
        OptionLines lines;
        SplitOptionLines(OptionsFile(c.file), lines);
        // A new object for each case keeps values read in an earlier case from hiding a field that
        // was not set.
        GameOptions o;
        GameOptionsFromLines(lines, o);
        const GameOptions& e = c.expected;
        EXPECT_EQ(o.hiScoreAttempt, e.hiScoreAttempt) << c.what;
        EXPECT_EQ(o.playerCount, e.playerCount) << c.what;
        EXPECT_EQ(o.player1Computer, e.player1Computer) << c.what;
        EXPECT_EQ(o.player2Computer, e.player2Computer) << c.what;
        EXPECT_EQ(o.difficulty, e.difficulty) << c.what;
        EXPECT_EQ(o.gameSpeed, e.gameSpeed) << c.what;
        EXPECT_EQ(o.startingLength, e.startingLength) << c.what;
        EXPECT_EQ(o.levelGoal, e.levelGoal) << c.what;
        EXPECT_EQ(o.acceleration, e.acceleration) << c.what;
        EXPECT_EQ(o.scoreMatch, e.scoreMatch) << c.what;
        EXPECT_EQ(o.upgradeShop, e.upgradeShop) << c.what;
        EXPECT_EQ(o.singleGame, e.singleGame) << c.what;
    }
}

TEST(OptionLinesTest, KeyLinesCutShortTakeTheDefaultKeys) {
    OptionLines lines;
    SplitOptionLines(OptionsFile({"0", "2", "0", "1", "2", "5", "10", "300", "0", "1", "1", "1",
                                  "W", "Z ", "A", "D", "SPACE", "", "LONGKEYNAME"}),
                     lines);
    KeyNameList keys;
    KeyNamesFromLines(lines, keys);
    // "Z " loses its blank, the empty sixth name becomes the default "+", and LONGKEYNAME is cut
    // from eleven characters to eight. The last seven names are defaults because their lines are
    // empty.
    const KeyNameList expected = {"W", "Z", "A", "D", "SPACE", "+", "LONGKEYN",
                                  "E", "X", "S", "F", "TAB",   "Q", "A"};
    EXPECT_EQ(keys, expected);
}

TEST(OptionLinesTest, LevelNamesAreFilledUpToEightCharacters) {
    EXPECT_EQ(OptionLevelName("Level 1 "), "Level 1 ");
    EXPECT_EQ(OptionLevelName("Level 1"), "Level 1 "); // an editor stripped the blank
    EXPECT_EQ(OptionLevelName("ALPHA"), "ALPHA   ");
    EXPECT_EQ(OptionLevelName("LONGNAMES"), "LONGNAME");
    EXPECT_EQ(OptionLevelName("   "), "        "); // a name, though no level has it
    // An empty line stays empty instead of becoming eight blanks, so "no name given" can be told
    // from a blank name.
    EXPECT_EQ(OptionLevelName(""), "");
}

// The level list and the level loader must look for level files in the same place.
TEST_F(OptionsFileTest, OnlyAPlainLevelDirectoryIsTaken) {
    // A trailing blank is dropped, but a path separator, "..", an inner blank, a zero byte or a
    // ninth character makes the whole name count as not given.
    const std::pair<std::string, std::string> cases[] = {
        {"LEVELS", "LEVELS"}, {"Lev2 ", "Lev2"}, {"", ""},          {"..", ""},
        {"a/b", ""},          {"/tmp", ""},      {"NINECHARS", ""}, {std::string("A\0B", 3), ""},
        {"MY DIR", ""},
    };
    for (auto& [line40, directory] : cases) {
        std::string file = OptionsFile({});
        file.replace(file.size() - 2, 0, line40);
        for (std::string ends : {"\r\n", "\n", "\r"}) {
            std::string variant = file;
            // The search goes on behind the replacement. With "\r\n" as the new line end it would
            // otherwise find the same pair forever.
            for (size_t pos = 0; (pos = variant.find("\r\n", pos)) != std::string::npos;
                 pos += ends.size())
                variant.replace(pos, 2, ends);
            PutFile("KS3.OPT", variant);
            OptionLines lines;
            ASSERT_EQ(ReadOptionLines(lines), IO_OK);
            EXPECT_EQ(LevelDirectoryFromLines(lines), directory) << line40;
            EXPECT_EQ(LevelDirectory(), directory) << line40;
        }
    }
}

TEST_F(OptionsFileTest, KeyLinesReplaceKeepsEveryOtherLineByteForByte) {
    std::string file = OptionsFile(
        {"1", "1", "1",  "0",   "3",  "9",  "55",     "305",      "1",        "0",
         "0", "0", "UP", "DO",  "LE", "RI", "RETURN", "+",        "-",        "E",
         "X", "S", "F",  "TAB", "Q",  "A",  "7",      "ALPHA   ", "Level 3 ", "ALPHA   ",
         "",  "",  "",   "",    "",   "",   "",       "",         "",         "LEVELS"});
    PutFile("KS3.OPT", file);
    KeyNameList keys = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "Q", "W", "SPACE", "TAB"};
    ASSERT_EQ(ReplaceKeyLines(keys), IO_OK);
    std::string expected = file;
    size_t from = 0;
    for (int i = 0; i < 12; ++i) from = expected.find("\r\n", from) + 2;
    size_t to = from;
    for (int i = 0; i < 14; ++i) to = expected.find("\r\n", to) + 2;
    expected.replace(
        from, to - from,
        "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n0\r\nQ\r\nW\r\nSPACE\r\nTAB\r\n");
    EXPECT_EQ(GetFile("KS3.OPT"), expected);
}

TEST_F(OptionsFileTest, ReplaceCreatesTheDefaultFileWhenThereIsNone) {
    ASSERT_EQ(ReplaceLevelDirectoryLine("LEVELS"), IO_OK);
    std::string expected = DEFAULT_OPTIONS_FILE;
    expected.insert(expected.size() - 2, "LEVELS");
    EXPECT_EQ(GetFile("KS3.OPT"), expected);
    // Writing the default keys over themselves must change nothing, and LEVELS from the first call
    // must survive the second.
    ASSERT_EQ(ReplaceKeyLines(DEFAULT_KEY_NAMES), IO_OK);
    EXPECT_EQ(GetFile("KS3.OPT"), expected);
}

TEST_F(OptionsFileTest, AnUnreadableFileIsReportedAndNeverOverwritten) {
    // A directory under this name cannot be read as a file whoever runs the test, whereas
    // permission bits would not stop root.
    std::filesystem::create_directory("KS3.OPT");
    // The name must count as present. Taken for a missing file, it would call for a new default
    // file instead of an error.
    EXPECT_TRUE(OptionsFilePresent());
    OptionLines lines;
    EXPECT_EQ(ReadOptionLines(lines), IO_ACCESS_DENIED);
    EXPECT_EQ(ReplaceKeyLines(DEFAULT_KEY_NAMES), IO_ACCESS_DENIED);
    EXPECT_TRUE(std::filesystem::is_directory("KS3.OPT"));
    EXPECT_FALSE(std::filesystem::exists("KS3.OPT.new"));
}

// A pipe or a device is not an options file: it is an error, at once, and nothing is written
// over it.
TEST_F(OptionsFileTest, PipesAndDevicesAreErrorsWithoutWaiting) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"named pipe", [] { ASSERT_EQ(mkfifo("KS3.OPT", 0644), 0); }},
        {"link to /dev/zero", [] { fs::create_symlink("/dev/zero", "KS3.OPT"); }},
    };
    for (const Case& c : cases) {
        fs::remove("KS3.OPT");
        c.make();
        const fs::file_type type = fs::symlink_status("KS3.OPT").type();
        OptionLines lines;
        EXPECT_EQ(ReadOptionLines(lines), IO_ACCESS_DENIED) << c.what;
        EXPECT_EQ(lines[1], "") << c.what;
        EXPECT_EQ(ReplaceKeyLines(DEFAULT_KEY_NAMES), IO_ACCESS_DENIED) << c.what;
        EXPECT_EQ(fs::symlink_status("KS3.OPT").type(), type) << c.what;
    }
}

// A player may leave anything after the 40 lines, or make a line very long: the first 40 lines
// are read whatever the length of the file, and rewriting the keys keeps them.
TEST_F(OptionsFileTest, TheFirstFortyLinesAreReadHoweverLongTheFileIs) {
    std::string forty;
    for (int n = 1; n <= OPTION_LINE_COUNT; ++n) forty += "L" + std::to_string(n) + "\r\n";
    // A CR LF split between two pieces of the reading is still one line end.
    std::string acrossPieces = std::string(FILE_PIECE_BYTES - 1, 'x') + "\r\nL2\r\n";
    struct Case {
        const char* what;
        std::string data;
        size_t sparseTo; // the file is made this long with a hole at its end (0: not)
        std::string line1, line2, line40;
    } cases[] = {
        {"blank lines beyond any size limit", forty + std::string(20000, '\n'), 0, "L1", "L2",
         "L40"},
        {"text after line 40", forty + std::string(30000, 'z'), 0, "L1", "L2", "L40"},
        {"a first line of a megabyte", std::string(1'000'000, '1') + "\r\n" + forty, 0,
         std::string(OPTION_LINE_MAX, '1'), "L1", "L39"},
        {"CR LF across pieces", acrossPieces, 0, std::string(OPTION_LINE_MAX, 'x'), "L2", ""},
        {"40 lines then a 3 GB hole", forty, 3'000'000'000ULL, "L1", "L2", "L40"},
    };
    for (const Case& c : cases) {
        PutFile("KS3.OPT", c.data);
        if (c.sparseTo) std::filesystem::resize_file("KS3.OPT", c.sparseTo);
        OptionLines lines;
        ASSERT_EQ(ReadOptionLines(lines), IO_OK) << c.what;
        EXPECT_EQ(lines[1], c.line1) << c.what;
        EXPECT_EQ(lines[2], c.line2) << c.what;
        EXPECT_EQ(lines[40], c.line40) << c.what;
        ASSERT_EQ(ReplaceLevelDirectoryLine("LEVELS"), IO_OK) << c.what;
        OptionLines after;
        ASSERT_EQ(ReadOptionLines(after), IO_OK) << c.what;
        EXPECT_EQ(after[2], c.line2) << c.what;
        EXPECT_EQ(after[40], "LEVELS") << c.what;
    }
}

} // namespace
