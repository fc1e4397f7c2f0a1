#include "console/files.h"
#include "harness.h"

#include <cstdint>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using ConsoleTest = ScreenTest;

TEST_F(ConsoleTest, TextColourAndBackgroundFoldIntoTheAttribute) {
    struct Case {
        int colour, background;
        uint8_t attr;
    } cases[] = {
        {14, 0, 0x0E}, {16 + 4, 0, 0x84}, {15, 9, 0x1F}, {31, 1, 0x9F}, {7, 7, 0x77},
    };
    for (auto c : cases) {
        SetTextColor(c.colour);
        SetTextBackground(c.background);
        EXPECT_EQ(Console.textAttr, c.attr) << c.colour << " on " << c.background;
    }
    // Colour back to a plain one clears the blink bit.
    SetTextColor(16 + 2);
    SetTextColor(2);
    EXPECT_EQ(Console.textAttr & 0x80, 0);
}

TEST_F(ConsoleTest, WriteXYPutsGlyphsAndColourAndWrapsAtTheRowEnd) {
    SetTextColor(11);
    SetTextBackground(1);
    WriteXY(78, 3, "ABCD");
    EXPECT_EQ(Text(78, 3, 3), "ABC");
    EXPECT_EQ(Text(1, 4, 2), "D ");
    EXPECT_EQ(Attr(1, 4), 0x1B);
    EXPECT_EQ(Attr(2, 4), 0x07);
    WriteXY(29, 42, Cp("Use '↑' and '↓' to select"));
    EXPECT_EQ(ScreenGlyph(34, 42), 24);
    EXPECT_EQ(Text(29, 42, 25), "Use '↑' and '↓' to select");
}

TEST_F(ConsoleTest, WritingTheLastCellDoesNotScroll) {
    WriteXY(1, 1, "top");
    WriteXY(80, 50, "XY");
    EXPECT_EQ(Text(80, 50, 1), "X");
    EXPECT_EQ(Text(1, 1, 3), "top");
}

TEST_F(ConsoleTest, IntegersAreRightAlignedInTheirField) {
    GotoXY(10, 10);
    WriteInt(-5, 5);
    WriteInt(123);
    EXPECT_EQ(Text(10, 10, 8), "   -5123");
}

TEST_F(ConsoleTest, ClearBoxBlanksExactlyTheRectangleAndRestoresTheWindow) {
    SetTextColor(14);
    SetTextBackground(4);
    for (int y = 1; y <= SCREEN_HEIGHT; ++y) WriteXY(1, y, std::string(80, '#'));
    ClearBox(30, 19, 50, 25);
    for (int y = 18; y <= 26; ++y)
        for (int x = 29; x <= 51; ++x) {
            bool inside = x >= 30 && x <= 50 && y >= 19 && y <= 25;
            EXPECT_EQ(Text(x, y, 1), inside ? " " : "#") << x << "," << y;
            EXPECT_EQ(Attr(x, y), inside ? 0x0E : 0x4E) << x << "," << y;
        }
    WriteXY(1, 1, "ok");
    EXPECT_EQ(Text(1, 1, 2), "ok");
}

TEST_F(ConsoleTest, WindowedClearAndCursorAreRelativeToTheWindow) {
    SetWindow(10, 5, 20, 8);
    SetTextBackground(2);
    ClearScreen();
    Write("hello");
    GotoXY(11, 1); // the last column of the 11-wide window
    Write("Z");
    GotoXY(12, 1); // outside: ignored, the cursor stays
    Write("!");
    SetWindow(1, 1, 80, 50);
    EXPECT_EQ(Text(10, 5, 5), "hello");
    EXPECT_EQ(Text(20, 5, 1), "Z");
    EXPECT_EQ(Text(10, 6, 1), "!");
    EXPECT_EQ(Bg(20, 8), 2);
    EXPECT_EQ(Bg(21, 8), 0);
}

TEST_F(ConsoleTest, ExtendedKeysArriveAsZeroThenScanCodeWithoutLosingLaterKeys) {
    PushExtended(SCAN_UP);
    PushKey('a');
    PushExtended(SCAN_F1);
    EXPECT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), 0);
    EXPECT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), SCAN_UP);
    EXPECT_EQ(ReadKey(), 'a');
    EXPECT_EQ(ReadKey(), 0);
    EXPECT_EQ(ReadKey(), SCAN_F1);
    EXPECT_FALSE(KeyPressed());
}

TEST_F(ConsoleTest, DelayAdvancesVirtualTimeAndTimedKeysWaitForIt) {
    Delay(0);
    EXPECT_EQ(Now(), 0u);
    PushKeyAt(100, 'x');
    Delay(60);
    EXPECT_FALSE(KeyPressed());
    Delay(40);
    EXPECT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), 'x');
    // A blocking read jumps the clock to a key typed later.
    PushKeyAt(500, 'y');
    EXPECT_EQ(ReadKey(), 'y');
    EXPECT_EQ(Now(), 500u);
}

TEST_F(ConsoleTest, AWaitForAKeyEndsWithTheKeyOrTheTime) {
    EXPECT_FALSE(KeyPressedWithin(200));
    EXPECT_EQ(Now(), 200u);
    PushKeyAt(350, 'x');
    EXPECT_FALSE(KeyPressedWithin(100));
    EXPECT_EQ(Now(), 300u);
    EXPECT_TRUE(KeyPressedWithin(200));
    EXPECT_EQ(Now(), 350u);
    EXPECT_TRUE(KeyPressedWithin(200)); // the key is still waiting
    EXPECT_EQ(ReadKey(), 'x');
    // The scan code of an extended key is waiting too.
    PushExtended(SCAN_UP);
    EXPECT_EQ(ReadKey(), 0);
    EXPECT_TRUE(KeyPressedWithin(200));
    EXPECT_EQ(Now(), 350u);
    EXPECT_EQ(ReadKey(), SCAN_UP);
    // Waiting on with no key to come fails the test instead of hanging it.
    EXPECT_THROW(
        {
            while (!KeyPressedWithin(200)) {
            }
        },
        KeyScriptDry);
}

TEST_F(ConsoleTest, AScriptThatRunsDryFailsInsteadOfHanging) {
    EXPECT_THROW(ReadKey(), KeyScriptDry);
    // A screen polling KeyPressed with waits in between is caught once virtual time runs long.
    EXPECT_THROW(
        {
            while (!KeyPressed()) Delay(20);
        },
        KeyScriptDry);
    // And one polling without any wait at all is caught too.
    ResetMemoryPlatform(1);
    EXPECT_THROW(
        {
            while (!KeyPressed()) {
            }
        },
        KeyScriptDry);
}

TEST_F(ConsoleTest, RandomIsSeedableAndScriptable) {
    ResetMemoryPlatform(7);
    int first[5];
    for (int& v : first) v = Random(1000);
    ResetMemoryPlatform(7);
    for (int v : first) EXPECT_EQ(Random(1000), v);
    PushRandom({3, 0});
    EXPECT_EQ(Random(5), 3);
    EXPECT_EQ(Random(5), 0);
    EXPECT_EQ(Random(0), 0);
    PushRandom({9});
    EXPECT_THROW(Random(5), std::logic_error);
}

TEST_F(ConsoleTest, AFeederForReadsOnlyIsNotAskedByPolls) {
    for (bool readsOnly : {false, true}) {
        ResetMemoryPlatform();
        std::vector<bool> asked; // blocking, per call
        MemoryPlatform.keyFeeder = [&asked](int& key, bool blocking, uint64_t) {
            asked.push_back(blocking);
            key = 'k';
            return true;
        };
        MemoryPlatform.feederBlockingOnly = readsOnly;
        EXPECT_EQ(KeyPressed(), !readsOnly) << readsOnly;
        EXPECT_EQ(ReadKey(), 'k') << readsOnly;
        EXPECT_EQ(asked, readsOnly ? std::vector<bool>{true} : std::vector<bool>{false})
            << readsOnly;
    }
}

TEST_F(ConsoleTest, TheGeneratorIsTheStandardMersenneTwister) {
    // The standard's own check: the 10000th number of a default std::mt19937 is 4123659995.
    Mt19937 fresh;
    for (int i = 1; i < 10000; ++i) fresh();
    EXPECT_EQ(fresh(), 4123659995u);
    // Number for number with std::mt19937 for many seeds, over several renewals of the state.
    for (uint32_t seed = 0; seed < 300; ++seed) {
        const uint32_t s = seed < 290 ? seed * 2654435761u : UINT32_MAX - seed;
        Mt19937 ours(s);
        std::mt19937 standard(s);
        int mismatches = 0;
        for (int i = 0; i < 3 * Mt19937::N + 7; ++i)
            if (ours() != standard()) ++mismatches;
        EXPECT_EQ(mismatches, 0) << "seed " << s;
    }
    // Reseeding starts the sequence again; equal generators are those in the same place.
    Mt19937 a(42), b(7);
    a();
    b.Seed(42);
    EXPECT_FALSE(a == b);
    b();
    EXPECT_TRUE(a == b);
}

TEST_F(ConsoleTest, RandomGivesTheStandardDistributionsNumbers) {
    // What every test and simulator run depends on: Random(n) for a seed is the standard
    // uniform_int_distribution(0, n - 1) on a std::mt19937 of that seed, draw for draw. Every
    // range up to 4000 (beyond the 3600 cells of an arena), and ranges large enough to redraw
    // often, interleaved.
    std::vector<int> ranges;
    for (int n = 1; n <= 4000; ++n) ranges.push_back(n);
    for (int n : {(1 << 30) + 1, (1 << 30) + 12345, 1'500'000'001, INT32_MAX - 1, INT32_MAX})
        ranges.push_back(n);
    for (uint32_t seed : {0u, 1u, 3u, 5u, 11u, 4242u, 0x9E3779B9u, UINT32_MAX}) {
        ResetMemoryPlatform(seed);
        std::mt19937 reference(seed);
        int mismatches = 0;
        for (int pass = 0; pass < 3; ++pass)
            for (int n : ranges) {
                const int want = std::uniform_int_distribution<int>(0, n - 1)(reference);
                const int got = Random(n);
                if (got != want && ++mismatches <= 3)
                    ADD_FAILURE() << "seed " << seed << " Random(" << n << ") gave " << got
                                  << ", the distribution " << want;
            }
        EXPECT_EQ(mismatches, 0) << "seed " << seed;
        EXPECT_EQ(Random(1 << 20), std::uniform_int_distribution<int>(0, (1 << 20) - 1)(reference))
            << "the generators went out of step, seed " << seed;
    }
}

TEST_F(ConsoleTest, FlushHappensBeforeWaitsOnlyWhenSomethingChanged) {
    Delay(10);
    EXPECT_EQ(MemoryPlatform.flushes, 0u);
    WriteXY(1, 1, "a");
    Delay(10);
    KeyPressed();
    EXPECT_EQ(MemoryPlatform.flushes, 1u);
}

TEST_F(ConsoleTest, KeyTestsShowTheScreenOnlyWhenItWasLastBroughtUpToDateAWhileAgo) {
    Delay(10); // up to date at 10 ms
    WriteXY(1, 1, "a");
    KeyPressed(); // between the moves of a tick: left to the wait
    EXPECT_EQ(MemoryPlatform.flushes, 0u);
    MemoryPlatform.nowMs += KEY_TEST_SHOWS_AFTER_MS - 1;
    KeyPressed();
    EXPECT_EQ(MemoryPlatform.flushes, 0u);
    MemoryPlatform.nowMs += 1;
    KeyPressed();
    EXPECT_EQ(MemoryPlatform.flushes, 1u);
    // What is drawn right after a showing waits for the next one.
    WriteXY(2, 1, "b");
    KeyPressed();
    EXPECT_EQ(MemoryPlatform.flushes, 1u);
    Delay(1);
    EXPECT_EQ(MemoryPlatform.flushes, 2u);
}

TEST(Cp437, EveryByteRoundTripsThroughUnicode) {
    for (int b = 1; b < 256; ++b) {
        std::string one(1, static_cast<char>(b));
        if (b == 255) continue; // drawn as a no-break space, which maps back to itself
        EXPECT_EQ(Cp(Cp437ToUtf8(one)), one) << b;
    }
    EXPECT_EQ(Cp("═║╔╗╚╝╦╩╣─│┌┐└┘├┤█·☼"),
              "\xCD\xBA\xC9\xBB\xC8\xBC\xCB\xCA\xB9\xC4\xB3\xDA\xBF\xC0\xD9\xC3\xB4\xDB\xFA\x0F");
}

class FilesTest : public FileTest {};

TEST_F(FilesTest, WholeFilesAreReadAndReplacedWithoutFollowingLinks) {
    std::string data;
    EXPECT_EQ(ReadWholeFile("KS3.OPT", data, 100), IO_FILE_NOT_FOUND);
    EXPECT_EQ(WriteWholeFile("KS3.OPT", std::string("a\r\nb\x1A", 5)), IO_OK);
    EXPECT_EQ(ReadWholeFile("KS3.OPT", data, 100), IO_OK);
    EXPECT_EQ(data, std::string("a\r\nb\x1A", 5));
    // A link planted under the name is replaced, not written through.
    PutFile("victim", "keep");
    ASSERT_EQ(symlink("victim", "KS3.TMP"), 0);
    EXPECT_EQ(WriteWholeFile("KS3.TMP", "new"), IO_OK);
    EXPECT_EQ(GetFile("victim"), "keep");
    EXPECT_EQ(GetFile("KS3.TMP"), "new");
    // A directory in the way reports access denied and leaves the directory alone.
    ASSERT_EQ(mkdir("KS3.HIS", 0755), 0);
    EXPECT_NE(WriteWholeFile("KS3.HIS", "x"), IO_OK);
    EXPECT_EQ(ReadWholeFile("KS3.HIS", data, 100), IO_ACCESS_DENIED);
    EXPECT_FALSE(FileExists("KS3.HIS"));
    EXPECT_FALSE(FileExists(""));
    EXPECT_TRUE(FileExists("KS3.OPT"));
    EXPECT_EQ(EraseFile("KS3.OPT"), IO_OK);
    EXPECT_EQ(EraseFile("KS3.OPT"), IO_FILE_NOT_FOUND);
}

// What is not an ordinary file, or is larger than the caller's format allows, cannot be read, and
// reading it neither waits nor fills memory.
TEST_F(FilesTest, PipesDevicesAndOversizedFilesCannotBeRead) {
    namespace fs = std::filesystem;
    ASSERT_EQ(mkfifo("PIPE", 0644), 0);
    fs::create_symlink("/dev/zero", "ZERO");
    PutFile("BIG", "x");
    fs::resize_file("BIG", 3'000'000'000ULL); // sparse
    PutFile("FULL", std::string(100, 'x'));
    PutFile("OVER", std::string(101, 'x'));
    struct Case {
        const char* name;
        int code;
    } cases[] = {
        {"PIPE", IO_ACCESS_DENIED},
        {"ZERO", IO_ACCESS_DENIED},
        {"BIG", IO_READ_ERROR},
        {"OVER", IO_READ_ERROR},
        {"FULL", IO_OK},
    };
    for (const Case& c : cases) {
        std::string data = "stale";
        EXPECT_EQ(ReadWholeFile(c.name, data, 100), c.code) << c.name;
        EXPECT_EQ(data.size(), c.code == IO_OK ? 100u : 0u) << c.name;
        EXPECT_TRUE(FileExists(c.name)) << c.name << ": the test does not wait either";
        EXPECT_TRUE(NameInUse(c.name)) << c.name;
    }
    EXPECT_FALSE(NameInUse("NOTHING"));
    fs::create_symlink("NOTHING", "DANGLING");
    EXPECT_TRUE(NameInUse("DANGLING")) << "a link is something stored under the name";
}

// A save replaces the file with one of the same permissions, and never replaces a file the
// player may not write.
TEST_F(FilesTest, ASaveKeepsTheModeAndLeavesAFileThatMayNotBeWritten) {
    PutFile("KS3.OPT", "old");
    ASSERT_EQ(chmod("KS3.OPT", 0640), 0);
    EXPECT_EQ(WriteWholeFile("KS3.OPT", "new"), IO_OK);
    EXPECT_EQ(GetFile("KS3.OPT"), "new");
    struct stat st {};
    ASSERT_EQ(stat("KS3.OPT", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    ASSERT_EQ(chmod("KS3.OPT", 0444), 0);
    if (geteuid() == 0) {
        // Root may write every file: the save is tried by a child that runs as nobody, in a
        // directory everyone may write, as a player's own directory is his.
        ASSERT_EQ(chmod(".", 0777), 0);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            const bool refused = setgid(65534) == 0 && setuid(65534) == 0 &&
                                 WriteWholeFile("KS3.OPT", "newer") == IO_ACCESS_DENIED;
            _exit(refused ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save was not refused";
    } else {
        EXPECT_EQ(WriteWholeFile("KS3.OPT", "newer"), IO_ACCESS_DENIED);
    }
    EXPECT_EQ(GetFile("KS3.OPT"), "new");
    ASSERT_EQ(stat("KS3.OPT", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_FALSE(std::filesystem::exists("KS3.OPT.new"));
}

TEST_F(FilesTest, FilesAreFoundAndListedInAnyLetterCase) {
    ASSERT_EQ(mkdir("LEVELS", 0755), 0);
    PutFile("LEVELS/beta.lvl", "b");
    PutFile("LEVELS/ALPHA.LVL", "a");
    PutFile("LEVELS/gamma.Lvl", "g");
    PutFile("LEVELS/notes.txt", "n");
    ASSERT_EQ(mkdir("LEVELS/X.LVL", 0755), 0);
    EXPECT_EQ(FindFileAnyCase("LEVELS", "BETA.LVL"), "LEVELS/beta.lvl");
    EXPECT_EQ(FindFileAnyCase("LEVELS", "X.LVL"), "");
    EXPECT_EQ(FindFileAnyCase("", "LEVELS"), "");
    auto names = ListFilesWithExtension("LEVELS", ".LVL", 1000);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"ALPHA.LVL", "beta.lvl", "gamma.Lvl"}));
    EXPECT_EQ(ListFilesWithExtension("LEVELS", ".LVL", 2).size(), 2u);
}

// A directory typed in upper case ("LEVELS") is the one on disk in whatever case it has.
TEST_F(FilesTest, TheDirectoryIsFoundInAnyLetterCaseToo) {
    ASSERT_EQ(mkdir("levels", 0755), 0);
    PutFile("levels/beta.lvl", "b");
    PutFile("Notes", "n");
    EXPECT_EQ(FindDirectoryAnyCase("LEVELS"), "levels");
    EXPECT_EQ(FindDirectoryAnyCase("levels"), "levels");
    EXPECT_EQ(FindDirectoryAnyCase("NOTES"), ""); // a file is not a directory
    EXPECT_EQ(FindDirectoryAnyCase("OTHER"), "");
    EXPECT_EQ(FindDirectoryAnyCase(""), "");
    EXPECT_EQ(FindFileAnyCase("LEVELS", "BETA.LVL"), "levels/beta.lvl");
    EXPECT_EQ(ListFilesWithExtension("LEVELS", ".LVL", 1000),
              (std::vector<std::string>{"beta.lvl"}));
    // An exact match wins over one in another case.
    ASSERT_EQ(mkdir("LEVELS", 0755), 0);
    EXPECT_EQ(FindDirectoryAnyCase("LEVELS"), "LEVELS");
    EXPECT_EQ(FindFileAnyCase("LEVELS", "BETA.LVL"), "");
}
