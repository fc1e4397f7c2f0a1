/*
 * Drives the hi-score screen from stored file to screen cells and back. A test usually stores a
 * table through the cipher, queues keys, runs ShowHiScores, and then compares the cells on the
 * console and the deciphered file with expected text. Keys come from a queue or from a keyFeeder
 * callback, which can also look at the screen or change the disk in the middle of a run. A run
 * ends when ESC is pressed or when KeyScriptDry is thrown for want of keys. The last tests call
 * the fireworks directly, with queued random numbers in place of chance.
 */
#include "console/files.h"
#include "console/platform.h"
#include "harness.h"
#include "levels/cipher.h"
#include "setup/hiscores.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::string_literals;

// Same layout as a real entry: 20 + 2 + 5 + 2 + 8 = 37 characters, with the score dashes in
// columns 23-27, so it can be compared with a whole row of the table.
constexpr const char* EMPTY = "--------------------  -----  --/--/--";

class HiScoreTest : public FileTest {
  protected:
    // Fixes the date, so that an entry made during a run ends in "07/03/27". Entry's default date
    // differs, which tells stored entries from new ones.
    void SetUp() override {
        FileTest::SetUp();
        MemoryPlatform.idleLimitMs = 5000;
        MemoryPlatform.day = 7;
        MemoryPlatform.month = 3;
        MemoryPlatform.year = 2027;
    }

    // An entry as the game writes it: name, score in columns 23-27, date.
    static std::string Entry(const char* name, int score, const char* date = "01/02/26") {
        // 22 + 5 + 2 + 8 = 37 characters. A score of six characters would push the date one column
        // right, so the entry for -32768 is spelled out in its test instead of being built here.
        char text[64];
        std::snprintf(text, sizeof text, "%-22s%5d  %s", name, score, date);
        return text;
    }

    // Stores plain text as "KS3.HIS" through the cipher, and reads the file's plain text back.
    static void PutHiScores(const std::string& plain) {
        // The cipher works from the fixed scratch name KS3.TMP. It is erased afterwards because
        // some cases then put a directory under that very name.
        PutFile("KS3.TMP", plain);
        EncipherTmpInto(true, "KS3.HIS");
        EraseFile("KS3.TMP");
    }
    // Overwrites and then erases KS3.TMP, so call it after the screen has finished with its
    // scratch file.
    static std::string HiScorePlain() {
        DecipherIntoTmp(true, "KS3.HIS");
        std::string plain = GetFile("KS3.TMP");
        EraseFile("KS3.TMP");
        return plain;
    }
    // Builds the whole file: the magic line, then ten lines. Two entries give those two followed
    // by eight EMPTY lines; entries past the tenth are left out.
    static std::string FileText(const std::vector<std::string>& entries) {
        std::string text = "KS3HISCORES\r\n";
        for (size_t i = 0; i < 10; ++i) text += (i < entries.size() ? entries[i] : EMPTY) + "\r\n"s;
        return text;
    }

    // Runs the screen with the keys pushed so far; it stops where the script runs dry.
    static void RunUntilKeysRunOut(int colour, int score, bool record) {
        // The exception is the expected way out: a screen that returned by itself would fail here.
        // Whatever was drawn and saved before the keys ran out stays in place for the checks that
        // follow.
        EXPECT_THROW(ShowHiScores(colour, static_cast<int16_t>(score), record), KeyScriptDry);
    }

    // Plays the keys one by one, answering each error box with SPACE; boxes gets "Error: NAME/text"
    // for each box and "|" when Enter is given. beforeSecondKey runs once the first key is taken.
    std::vector<std::string> boxes;
    void PlayAnsweringErrorBoxes(std::vector<int> keys,
                                 std::function<void()> beforeSecondKey = {}) {
        boxes.clear();
        // The keys are copied into the callback and next lives inside it, so the position in the
        // script survives from one request to the next.
        MemoryPlatform.keyFeeder = [this, keys, beforeSecondKey,
                                    next = size_t{0}](int& key, bool blocking, uint64_t) mutable {
            // An open error box is answered before the script is looked at, so boxes use up none
            // of the keys. The 14 and 18 cells read just fit "Error: KS3.HIS" and "File access
            // denied"; shorter messages keep their trailing blanks.
            if (blocking && Text(29, 21, 6) == "Error:") {
                boxes.push_back(Text(29, 21, 14) + "/" + Text(29, 23, 18));
                key = ' ';
                return true;
            }
            if (next >= keys.size()) return false;
            // next is 1 just once, when the second key is asked for. With SPACE as the first key,
            // that is after the fireworks and before the first letter of the name.
            if (next == 1 && beforeSecondKey) beforeSecondKey();
            key = keys[next++];
            // The mark splits the record: boxes before it come from loading the table, boxes after
            // it from saving.
            if (key == KEY_ENTER) boxes.push_back("|");
            return true;
        };
    }

    // The ten entries as shown, and their colours.
    static std::string Shown(int place) { return Text(22, 15 + 2 * place, 37); }
    // Looks at the first cell of the row and takes its colour for the whole entry.
    static int ShownColour(int place) { return Fg(22, 15 + 2 * place); }
};

TEST_F(HiScoreTest, FirstAttemptWithoutAFileIsCelebratedNamedAndSaved) {
    std::string bannerDuringFireworks;
    int framesBeforeSpace = 0;
    MemoryPlatform.keyFeeder = [&](int&, bool, uint64_t) {
        // The fireworks poll for keys: let some frames play, then press SPACE and type the name.
        if (!bannerDuringFireworks.empty() || ++framesBeforeSpace < 30) return false;
        // Reached on the 30th request. The banner has to be read now because leaving the fireworks
        // wipes it, and once it is filled it also stops the keys from being pushed again. SPACE
        // goes first, since the fireworks would swallow the letters of the name.
        bannerDuringFireworks = Text(32, 12, 18);
        PushKey(' ');
        PushKeys("Ann Lee\r");
        return false;
    };
    RunUntilKeysRunOut(11, 120, true);
    EXPECT_EQ(bannerDuringFireworks, "NEW BEST HI-SCORE!");
    EXPECT_EQ(Text(32, 12, 18), std::string(18, ' '));
    EXPECT_EQ(Shown(1), "Ann Lee                 120  07/03/27");
    EXPECT_EQ(ShownColour(1), 15) << "redrawn in white once named";
    EXPECT_EQ(Shown(2), EMPTY);
    EXPECT_EQ(HiScorePlain(), FileText({"Ann Lee                 120  07/03/27"}));
    EXPECT_FALSE(FileExists("KS3.TMP"));
    // The screen around the table.
    EXPECT_EQ(Text(36, 10, 9), "HI-SCORES");
    EXPECT_EQ(Text(19, 15, 43), "┌─── NAME ────      ──── SCORE ── DATE ───┐");
}

// 40 ranks between 500 and 10, so the new row is place 2 on row 19 and "Low" moves down to place
// 3. No Enter is pushed, which stops the run while the name is still in the player's colour 10 and
// not yet in white.
TEST_F(HiScoreTest, TheNameIsTypedOnTheNewEntrysRowInThePlayersColour) {
    PutHiScores(FileText({Entry("Top", 500), Entry("Low", 10)}));
    PushKeys("Bo");
    RunUntilKeysRunOut(10, 40, true);
    EXPECT_EQ(Text(22, 19, 2), "Bo");
    EXPECT_EQ(Fg(22, 19), 10);
    EXPECT_EQ(Shown(3), Entry("Low", 10));
}

// A new entry goes below equal scores, so 120 against 120 is place 2 and not a new best. No SPACE
// is pushed: if fireworks started, the name would be lost and the checks below would fail.
TEST_F(HiScoreTest, AScoreEqualToTheBestGoesBelowItWithoutFireworks) {
    PutHiScores(FileText({Entry("Top", 120)}));
    PushKeys("Bob\r"); // fireworks would swallow these and then wait for SPACE
    RunUntilKeysRunOut(10, 120, true);
    EXPECT_EQ(Shown(1), Entry("Top", 120));
    EXPECT_EQ(Shown(2), Entry("Bob", 120, "07/03/27"));
    EXPECT_EQ(HiScorePlain(), FileText({Entry("Top", 120), Entry("Bob", 120, "07/03/27")}));
}

// Empty rows rank below any real score, even a negative one, so -30 lands on place 3 behind 100
// and 50.
TEST_F(HiScoreTest, ANegativeScoreTakesTheFirstEmptyEntry) {
    PutHiScores(FileText({Entry("A", 100), Entry("B", 50)}));
    PushKeys("Neg\r");
    RunUntilKeysRunOut(11, -30, true);
    EXPECT_EQ(Shown(3), Entry("Neg", -30, "07/03/27"));
    EXPECT_EQ(Shown(4), EMPTY);
}

// With ten entries stored, a score has to beat the tenth to get in. 50 only equals it, so no name
// is asked for and the score is shown below the table instead.
TEST_F(HiScoreTest, AScoreEqualToTheLowestOfAFullTableDoesNotEnter) {
    std::vector<std::string> full;
    for (int i = 0; i < 10; ++i) full.push_back(Entry("P", 500 - 50 * i)); // 500 down to 50
    PutHiScores(FileText(full));
    std::string before = GetFile("KS3.HIS");
    RunUntilKeysRunOut(11, 50, true);
    EXPECT_EQ(Text(32, 41, 14), "YOUR SCORE: 50");
    EXPECT_EQ(Fg(32, 41), 11);
    // The label takes 12 cells from column 32, so the digits of 50 are in columns 44 and 45. This
    // checks that the number has the player's colour as well as the label.
    EXPECT_EQ(Fg(45, 41), 11);
    for (int place = 1; place <= 10; ++place) {
        EXPECT_EQ(Shown(place), full[static_cast<size_t>(place - 1)]);
        EXPECT_EQ(ShownColour(place), 15);
    }
    EXPECT_EQ(GetFile("KS3.HIS"), before);
}

TEST_F(HiScoreTest, ScoresFillTheirFiveColumns) {
    struct Case {
        int score;
        const char* columns23to27;
    } cases[] = {{5, "    5"}, {-1000, "-1000"}, {0, "    0"}, {-1, "   -1"}, {32767, "32767"}};
    for (auto c : cases) {
        std::string entry = MakeHiScoreEntry(static_cast<int16_t>(c.score), "07/03/27");
        ASSERT_EQ(entry.size(), 37u);
        // Offset 22 counted from 0 is column 23. -1000 and 32767 fill the five columns exactly,
        // while 5 gets four blanks in front.
        EXPECT_EQ(entry.substr(22, 5), c.columns23to27) << c.score;
        EXPECT_EQ(entry.substr(27), "  07/03/27");
        int read = 0;
        ASSERT_TRUE(ParseHiScoreEntry(entry, read));
        EXPECT_EQ(read, c.score);
    }
    // A six-character score takes the last blank of the name field and stays 37 characters, so
    // it reads back as itself.
    PutHiScores(FileText({Entry("A", 100), Entry("B", 50)}));
    PushKeys("Deep\r");
    RunUntilKeysRunOut(11, -32768, true);
    EXPECT_EQ(Shown(3), "Deep                 -32768  07/03/27");
    HiScoreTable table = ParseHiScoreFileText(HiScorePlain());
    int read = 0;
    // entries counts from 0, so index 2 is the entry shown as place 3.
    ASSERT_TRUE(ParseHiScoreEntry(table.entries[2], read));
    EXPECT_EQ(read, -32768);
}

TEST_F(HiScoreTest, F1AsksAndOnlyYesClearsTheTableAndDeletesTheFile) {
    PutHiScores(FileText({Entry("Keep", 300)}));
    std::string before = GetFile("KS3.HIS");
    PushExtended(SCAN_F1);
    // Any answer but yes must leave the table alone. The run then goes on reading keys, which
    // shows that the box closed and the screen is still in use.
    PushKey('n');
    PushExtended(SCAN_F6); // other keys do nothing
    PushKey('x');
    RunUntilKeysRunOut(0, 0, false);
    EXPECT_EQ(GetFile("KS3.HIS"), before);
    EXPECT_EQ(Shown(1), Entry("Keep", 300));
    // Row 24 is the gap between place 4 on row 23 and place 5 on row 25, so it stays blank unless
    // something of the box is left behind.
    EXPECT_EQ(Text(22, 24, 37), std::string(37, ' ')) << "the box is gone";
    EXPECT_EQ(Bg(27, 24), 0);
    EXPECT_EQ(Bg(27, 25), 0);

    // A second call loads the file again, so this also shows that the table survived the first
    // refusal on disk.
    PushExtended(SCAN_F1);
    PushKey('y');
    RunUntilKeysRunOut(0, 0, false);
    EXPECT_FALSE(std::filesystem::exists("KS3.HIS"));
    for (int place = 1; place <= 10; ++place) {
        EXPECT_EQ(Shown(place), EMPTY);
        EXPECT_EQ(ShownColour(place), 15);
    }
    EXPECT_EQ(Text(27, 44, 27), "Press F1 to clear hi-scores");
}

TEST_F(HiScoreTest, F1ShowsTheQuestionInABlueBox) {
    PutHiScores(FileText({Entry("Keep", 300)}));
    PushExtended(SCAN_F1);
    // F1 is the only key, so the run stops with the question still open and the box can be
    // examined.
    RunUntilKeysRunOut(0, 0, false);
    EXPECT_EQ(Text(29, 25, 23), "Really clear hi-scores?");
    EXPECT_EQ(Fg(29, 25), 15);
    EXPECT_EQ(Bg(29, 25), 1);
    EXPECT_EQ(Text(37, 27, 6), "Yes No");
}

TEST_F(HiScoreTest, EscReturnsToTheCaller) {
    PushKey(KEY_ESC);
    // Called without expecting an exception: if ESC did not end the screen, the next key request
    // would throw KeyScriptDry and fail the test.
    ShowHiScores(0, 0, false);
    EXPECT_EQ(Text(23, 46, 36), "Press ESC to return to the main menu");
    EXPECT_FALSE(FileExists("KS3.HIS")) << "viewing writes nothing";
}

// A wrong or missing magic line empties the table. After a good one, lines are judged one by one:
// a bad line is dropped and the next good entry moves up into its place. CR LF and LF both end a
// line, and the last line may lack an end.
TEST_F(HiScoreTest, DamagedFilesGiveAnEmptyTableOrLoseOnlyTheBrokenEntries) {
    std::string good = Entry("Good", 200);
    std::string next = Entry("Next", 100);
    struct Case {
        const char* what;
        std::string plain;
        std::vector<std::string> shown; // then empty entries
    } cases[] = {
        {"wrong magic", "KS3LEVEL\r\n" + good + "\r\n", {}},
        {"empty file", "", {}},
        {"magic only", "KS3HISCORES", {}},
        {"short, no final line end", "KS3HISCORES\r\n" + good + "\r\n" + next, {good, next}},
        {"LF line ends", "KS3HISCORES\n" + good + "\n" + next + "\n", {good, next}},
        {"a line too long", "KS3HISCORES\r\n" + good + "x\r\n" + next + "\r\n", {next}},
        {"a line too short", "KS3HISCORES\r\nshort\r\n" + next + "\r\n", {next}},
        {"score not a number",
         "KS3HISCORES\r\n" + std::string(22, ' ') + "  1x3  01/02/26\r\n" + next + "\r\n",
         {next}},
        {"score field blank",
         "KS3HISCORES\r\n" + std::string(37, ' ') + "\r\n" + next + "\r\n",
         {next}},
        {"control bytes",
         "KS3HISCORES\r\n" + std::string("Go\x01d") + good.substr(4) + "\r\n" + next + "\r\n",
         {next}},
        {"byte 26 ends the text", "KS3HISCORES\r\n" + good + "\r\n\x1A" + next + "\r\n", {good}},
    };
    // Each case stores its text over the previous one and just views it. The stored bytes are
    // noted before the screen opens, because looking at a damaged table must not repair it on
    // disk.
    for (auto& c : cases) {
        PutHiScores(c.plain);
        std::string stored = GetFile("KS3.HIS");
        PushKey(KEY_ESC);
        ShowHiScores(0, 0, false);
        for (int place = 1; place <= 10; ++place) {
            size_t i = static_cast<size_t>(place - 1);
            EXPECT_EQ(Shown(place), i < c.shown.size() ? c.shown[i] : EMPTY)
                << c.what << ", place " << place;
        }
        EXPECT_EQ(GetFile("KS3.HIS"), stored) << c.what << ": viewing never rewrites the file";
    }
}

TEST_F(HiScoreTest, AFileThatIsNotEncipheredStillTakesANewScore) {
    std::string noise;
    // A fixed pattern starting 11, 48, 85, so the run is the same each time. It does not decipher
    // to the magic line and loads as an empty table, which makes even a score of 7 the best and
    // starts the fireworks. Unlike a file that cannot be read, this one is replaced by the save.
    for (int i = 0; i < 600; ++i) noise.push_back(static_cast<char>((i * 37 + 11) & 0xFF));
    PutFile("KS3.HIS", noise);
    PushKey(' '); // ends the fireworks
    PushKeys("Fresh\r");
    RunUntilKeysRunOut(11, 7, true);
    EXPECT_EQ(Shown(1), Entry("Fresh", 7, "07/03/27"));
    EXPECT_EQ(HiScorePlain(), FileText({Entry("Fresh", 7, "07/03/27")}));
}

TEST_F(HiScoreTest, ASaveThatCannotWriteTheScratchFileKeepsTheOldTable) {
    PutHiScores(FileText({Entry("Old", 900)}));
    std::string before = GetFile("KS3.HIS");
    std::string errorShown;
    int requests = 0;
    MemoryPlatform.keyFeeder = [&](int& key, bool, uint64_t) {
        // Pushed keys are used up before this callback is asked again, so its second call comes at
        // the error box and not at the next letter. 5 is below 900, so no fireworks ask for a key
        // first.
        if (++requests == 1) {
            // Loaded and waiting for the name: from now on the scratch file cannot be written,
            // since a directory sits where its fresh copy is made.
            std::filesystem::create_directory("KS3.TMP.new");
            PushKeys("New\r");
            return false;
        }
        if (errorShown.empty()) {
            errorShown = Text(29, 21, 14);
            key = ' ';
            return true;
        }
        return false;
    };
    RunUntilKeysRunOut(11, 5, true);
    EXPECT_EQ(errorShown, "Error: KS3.TMP");
    EXPECT_EQ(Shown(2), Entry("New", 5, "07/03/27")) << "the table on screen is redrawn";
    // The new entry exists on screen only. The save failed before KS3.HIS was touched, so the old
    // bytes must still be there.
    EXPECT_EQ(GetFile("KS3.HIS"), before);
}

TEST_F(HiScoreTest, AFileThatCannotBeReadIsReportedAndNeverSavedOver) {
    namespace fs = std::filesystem;
    const std::string kept = FileText({Entry("Kept", 900)});
    struct Case {
        const char* what;
        std::function<void()> before;     // puts the obstacle in place
        std::function<void()> whileNamed; // runs once the table is loaded
        std::vector<std::string> boxes;   // the error boxes shown, "|" when the name is typed
        // Set for the case that rests on permission bits, which do not stop root. It also makes
        // the loop give the permissions back before the file is deciphered.
        bool rootSkips;
    } cases[] = {
        {"a directory in its place",
         [] { fs::create_directory("KS3.HIS"); },
         {},
         {"Error: KS3.HIS/File access denied", "|", "Error: KS3.HIS/File access denied"},
         false},
        {"no permission to read",
         [&] {
             PutHiScores(kept);
             fs::permissions("KS3.HIS", fs::perms::none);
         },
         {},
         {"Error: KS3.HIS/File access denied", "|", "Error: KS3.HIS/File access denied"},
         true},
        // The scratch file cannot be written while the table is loaded, and can again when the
        // name has been typed: the table was never read, so the file keeps it, and the box at
        // the save names the scratch file that failed.
        {"no scratch file while loading",
         [&] {
             PutHiScores(kept);
             fs::create_directory("KS3.TMP");
         },
         [] { fs::remove("KS3.TMP"); },
         {"Error: KS3.TMP/File access denied", "Error: KS3.TMP/File access denied", "|",
          "Error: KS3.TMP/File access denied"},
         false},
        {"scratch file cannot be created while loading (as on a full disk)",
         [&] {
             PutHiScores(kept);
             fs::create_directory("KS3.TMP.new");
         },
         [] { fs::remove("KS3.TMP.new"); },
         {"Error: KS3.TMP/File access denied", "Error: KS3.TMP/File not found    ", "|",
          "Error: KS3.TMP/File access denied"},
         false},
        // Neither waits for a writer nor reads without end.
        {"a named pipe in its place",
         [] { ASSERT_EQ(mkfifo("KS3.HIS", 0644), 0); },
         {},
         {"Error: KS3.HIS/File access denied", "|", "Error: KS3.HIS/File access denied"},
         false},
        {"a link to /dev/zero",
         [] { fs::create_symlink("/dev/zero", "KS3.HIS"); },
         {},
         {"Error: KS3.HIS/File access denied", "|", "Error: KS3.HIS/File access denied"},
         false},
        {"larger than any hi-score file",
         [] {
             PutFile("KS3.HIS", "x");
             // 3,000,000,000 bytes is more than a signed 32-bit size can hold (2,147,483,647). The
             // file has to be refused for its size, not read in.
             fs::resize_file("KS3.HIS", 3'000'000'000ULL); // sparse
         },
         {},
         {"Error: KS3.HIS/Disk read error   ", "|", "Error: KS3.HIS/Disk read error   "},
         false},
    };
    for (auto& c : cases) {
        if (c.rootSkips && geteuid() == 0) continue; // root reads every file
        // The previous case may have left a directory, a pipe or a link here. remove_all takes any
        // of them, and for a link it removes the link and not its target.
        fs::remove_all("KS3.HIS");
        c.before();
        // symlink_status does not follow links, so the link to /dev/zero counts as a link. The
        // type is compared again after the run: a save that replaced the obstacle would leave a
        // regular file.
        const fs::file_type type = fs::symlink_status("KS3.HIS").type();
        // The type is tested first because file_size is not meant for directories and pipes. A
        // full table is 13 + 10 * 39 = 403 characters of plain text, so the limit of 1000
        // separates stored tables from the huge file.
        const bool wasTable = type == fs::file_type::regular && fs::file_size("KS3.HIS") < 1000;
        PlayAnsweringErrorBoxes({' ', 'N', 'e', 'w', KEY_ENTER}, c.whileNamed); // SPACE: fireworks
        RunUntilKeysRunOut(11, 5, true);
        EXPECT_EQ(boxes, c.boxes) << c.what;
        EXPECT_EQ(Shown(1), Entry("New", 5, "07/03/27")) << c.what;
        EXPECT_EQ(ShownColour(1), 15) << c.what;
        EXPECT_FALSE(fs::exists("KS3.TMP")) << c.what;
        if (c.rootSkips) fs::permissions("KS3.HIS", fs::perms::owner_all);
        EXPECT_EQ(fs::symlink_status("KS3.HIS").type(), type) << c.what;
        if (wasTable) {
            EXPECT_EQ(HiScorePlain(), kept) << c.what;
        }
    }
}

TEST_F(HiScoreTest, ClearingAFileThatCannotBeDeletedIsReported) {
    std::filesystem::create_directory("KS3.HIS");
    // The feeder hands over one int per key, so an extended key is given as its scan code plus
    // PLATFORM_EXTENDED. The first box comes from loading, the second from the deletion after 'y'.
    PlayAnsweringErrorBoxes({PLATFORM_EXTENDED + SCAN_F1, 'y'});
    RunUntilKeysRunOut(0, 0, false);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Error: KS3.HIS/File access denied",
                                               "Error: KS3.HIS/File access denied"}));
    // The C library's remove can delete an empty directory, so it matters that this one is still
    // there.
    EXPECT_TRUE(std::filesystem::is_directory("KS3.HIS"));
    EXPECT_EQ(Shown(1), EMPTY);
}

TEST_F(HiScoreTest, FireworksLaunchBurstAndPromptFromFrame200) {
    // 200 frames of 60 ms take 12000 ms, more than the 5000 ms set for the other tests.
    MemoryPlatform.idleLimitMs = 60000;
    SetTextBackground(0);
    ClearScreen();
    // First frame: no rocket is active, so one is launched at once: column 10, burst row 22,
    // colour 12, a ring.
    PushRandom({50, 3, 12, 2, 1});
    // One number for each of frames 2 to 20. The numbers are handed out in the order they are
    // drawn, so an extra draw anywhere in these frames would shift all later ones.
    for (int frame = 2; frame <= 20; ++frame) PushRandom({99}); // no further launches
    std::string burstEdge;
    int burstColour = 0, risingColour = 0;
    std::vector<std::string> rows;
    bool promptBefore200 = false;
    std::string promptAt200;
    MemoryPlatform.keyFeeder = [&](int& key, bool, uint64_t) {
        int frame = Fireworks.frame;
        if (frame < 200 && Text(28, 49, 26) == "Press SPACE to continue...") promptBefore200 = true;
        // Window column 10 is screen column 23 + 9, and window row 37 is screen row 13 + 36. Each
        // string holds the cell of row 37 and then that of row 36, so ": " turning into " :" means
        // the rocket rose by one row.
        if (frame <= 3) rows.push_back(Text(23 + 9, 13 + 36, 1) + Text(23 + 9, 13 + 35, 1));
        if (frame == 1) risingColour = Fg(23 + 9, 13 + 36);
        // The rocket is on row 37 in frame 1 and climbs one row a frame, so frame 16 has it on row
        // 22 and frame 17 shows the burst. The ")" is read one column right of the rocket's own.
        if (frame == 17) { // risen to its burst row in 16 frames: the ring's first frame
            burstEdge = Text(23 + 10, 13 + 21, 1);
            burstColour = Fg(23 + 10, 13 + 21);
        }
        if (frame < 200) return false;
        promptAt200 = Text(28, 49, 26);
        key = ' ';
        return true;
    };
    CelebrateBestScore();
    EXPECT_FALSE(promptBefore200);
    EXPECT_EQ(promptAt200, "Press SPACE to continue...");
    // The rocket rises as a dark grey ":" from window row 37.
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], ": ");
    EXPECT_EQ(rows[1], " :");
    EXPECT_EQ(risingColour, 8);
    EXPECT_EQ(burstEdge, ")");
    EXPECT_EQ(burstColour, 12);
    EXPECT_EQ(Fireworks.frame, 200);
    EXPECT_EQ(Now(), 200u * 60u) << "each frame lasts 60 ms";
    // Leaving clears the window, the title and restores the full screen.
    EXPECT_EQ(Text(32, 12, 18), std::string(18, ' '));
    EXPECT_EQ(Text(28, 49, 26), std::string(26, ' '));
    // With a window still set, this would land at the window's corner and not at the screen's.
    WriteXY(1, 1, "x");
    EXPECT_EQ(Text(1, 1, 1), "x");
}

TEST_F(HiScoreTest, BurstFramesStayWithinTheirSizeAndUseTheirGlyphs) {
    struct Kind {
        int kind, frames;
        std::string glyphs;
    } kinds[] = {{1, 11, ".*o\xFA"}, {2, 10, "()/\\|-`'"}};
    for (auto& k : kinds) {
        EXPECT_EQ(BurstFrameCount(k.kind), k.frames);
        std::string used;
        int widest = 0, tallest = 0;
        for (int f = 0; f < k.frames; ++f) {
            std::array<BurstPiece, 64> pieces{};
            int n = BurstFrame(k.kind, f, pieces);
            EXPECT_GT(n, 0) << "kind " << k.kind << " frame " << f;
            for (int i = 0; i < n; ++i) {
                auto p = pieces[static_cast<size_t>(i)];
                EXPECT_LE(std::abs(p.dx), BURST_MAX_DX);
                EXPECT_LE(std::abs(p.dy), BURST_MAX_DY);
                widest = std::max(widest, std::abs(p.dx));
                tallest = std::max(tallest, std::abs(p.dy));
                EXPECT_NE(k.glyphs.find(p.glyph), std::string::npos)
                    << "kind " << k.kind << " glyph " << int(static_cast<unsigned char>(p.glyph));
                // Gathers the distinct glyphs. Each was just found in the allowed set, so equal
                // sizes below mean that the whole set was used.
                if (used.find(p.glyph) == std::string::npos) used += p.glyph;
            }
        }
        EXPECT_EQ(used.size(), k.glyphs.size()) << "kind " << k.kind << " uses all its glyphs";
        // The limits are tested from below too: the largest burst must come within one cell of
        // them, so they cannot be far larger than the drawing needs.
        EXPECT_GE(widest, BURST_MAX_DX - 1);
        EXPECT_GE(tallest, BURST_MAX_DY - 1);
        std::array<BurstPiece, 64> none{};
        // Frames count from 0, so the frame count itself is the first number past the end and
        // gives no pieces.
        EXPECT_EQ(BurstFrame(k.kind, k.frames, none), 0);
    }
}

} // namespace
