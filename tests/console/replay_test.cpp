// Replays on the memory platform: a match recorded and played back shows the same screens at the
// same times; a damaged replay stops at its next check point with the message that says so; a
// file that is not a replay, or is damaged in its structure, is refused; a recording cut short
// plays up to the cut; the playback controls change the speed, never what is shown.
#include "between/match_driver.h"
#include "console/platform.h"
#include "console/replay.h"
#include "harness.h"
#include "levels/cipher.h"
#include "levels/level_file.h"
#include "match/replay_points.h"
#include "world/match_state.h"

#include <limits>
#include <string>
#include <vector>

namespace {

constexpr const char* REPLAY_FILE = "match.ks3r";

struct Shown {
    uint64_t ms;
    std::array<ScreenCell, SCREEN_WIDTH * SCREEN_HEIGHT> cells;
    bool operator==(const Shown&) const = default;
};

struct Stopped {
    int code;
    std::string message;
};

[[noreturn]] void ThrowStop(int code, const std::string& message) {
    throw Stopped{code, message};
}

// Two players, player 1 a human on the default keys of the tests and player 2 the computer, the
// shop on, over a level file with a wall across and the built-in level 2.
MatchSettings TwoPlayerShopMatch() {
    MatchSettings s;
    s.players = 2;
    s.computer = {false, false, true};
    s.tickDelay = 50;
    s.startLength = 5;
    s.difficulty = 2;
    s.levelGoal = 60;
    s.scoreMatch = 1;
    s.shopOn = true;
    s.levelNames[0] = "WALLED  ";
    s.levelNames[1] = "Level 2 ";
    s.levelCount = 2;
    s.keyNames = {"UP", "DO", "LE", "RI", "RETURN", "+", "-", "E", "X", "S", "F", "TAB", "Q", "A"};
    return s;
}

class ReplayTest : public FileTest {
  protected:
    void SetUp() override {
        FileTest::SetUp();
        ResetReplay();
        Arena grid;
        DrawDefaultFrame(grid);
        for (int x = 20; x <= 60; ++x) grid[x][23] = ArenaCell{PieceCodeToGlyph(2), 14};
        PutFile("WALLED.LVL", EncipherFileText(LevelFileText(grid), LEVEL_FILE_KEY));
    }
    void TearDown() override {
        ResetReplay();
        FileTest::TearDown();
    }
    // One level of two computers, SPACE answering every key the match waits for.
    static MatchSettings ComputersLevel() {
        MatchSettings s = TwoPlayerShopMatch();
        s.computer = {false, true, true};
        s.levelCount = 1;
        MemoryPlatform.idleLimitMs = std::numeric_limits<uint64_t>::max();
        MemoryPlatform.keyFeeder = [](int& key, bool blocking, uint64_t) {
            key = KEY_SPACE;
            return blocking;
        };
        return s;
    }

    // Every screen shown while a replay is recorded or played, with the game's time.
    void Watch(std::vector<Shown>& shown) {
        MemoryPlatform.flushObserver = [&shown] {
            if (Replay.mode != ReplayMode::OFF) shown.push_back({Milliseconds(), Console.cells});
        };
    }

    // The match recorded with player 1's keys: SPACE where a screen waits, "+" (buy) and then
    // RETURN (leave) in his shop visit, and in play an arrow key (each an extended key) or the
    // fire key every 250 ms, which zigzags him to the right below the top wall.
    std::vector<Shown> Record(uint32_t seed) {
        ResetMemoryPlatform(seed);
        MemoryPlatform.idleLimitMs = std::numeric_limits<uint64_t>::max();
        static int turn = 0, shopKeys = 0;
        turn = shopKeys = 0;
        MemoryPlatform.keyFeeder = [](int& key, bool blocking, uint64_t idleMs) {
            const bool shop = ScreenText(35, 7, 12) == "UPGRADE SHOP" &&
                              ScreenText(29, 49, 26) != "Press SPACE to continue...";
            if (blocking) {
                key = shop ? (shopKeys++ % 3 == 2 ? KEY_ENTER : '+') : KEY_SPACE;
                return true;
            }
            if (idleMs < 250) return false;
            static constexpr int MOVES[] = {
                PLATFORM_EXTENDED + SCAN_DOWN, PLATFORM_EXTENDED + SCAN_RIGHT, KEY_ENTER,
                PLATFORM_EXTENDED + SCAN_UP,   PLATFORM_EXTENDED + SCAN_RIGHT, KEY_ENTER};
            key = MOVES[turn++ % 6];
            return true;
        };
        // What the screens before the match left: the title's dots, which the results draw
        // again, and the colour that the level's cleared screen takes its blanks' colour from.
        for (int i = 0; i < TITLE_DOT_COUNT; ++i) Title.dots[static_cast<size_t>(i)] = {1 + i, 2};
        SetTextColor(COLOUR_YELLOW);
        WriteXY(1, 50, "left on the screen");
        std::vector<Shown> shown;
        Watch(shown);
        RecordReplaysTo(REPLAY_FILE, "0.1.0");
        ResetMatchState();
        RunMatch(TwoPlayerShopMatch());
        MemoryPlatform.keyFeeder = nullptr;
        MemoryPlatform.flushObserver = nullptr;
        ResetReplay();
        return shown;
    }

    // Plays match 1 of the replay in bytes on a platform with another seed and no keys but
    // those given; what stopped it, if anything.
    std::vector<Shown> Play(const std::string& bytes, Stopped* stopped = nullptr,
                            bool virtualClock = false, int match = 0) {
        ResetMemoryPlatform(4242);
        MemoryPlatform.idleLimitMs = std::numeric_limits<uint64_t>::max();
        for (const ScriptedKey& k : controls) MemoryPlatform.keys.push_back(k);
        ResetProgramState();
        ResetReplay();
        Replay.onStop = ThrowStop;
        std::vector<Shown> shown;
        Watch(shown);
        ReplayFile file;
        std::string error;
        EXPECT_TRUE(ParseReplay(bytes, file, error)) << error;
        if (static_cast<int>(file.matches.size()) <= match) return shown;
        MatchSettings s;
        EXPECT_TRUE(MatchSettingsFromBytes(file.matches[static_cast<size_t>(match)].settings, s));
        try {
            ReplayPlayMatch(file, match, virtualClock);
            RunMatch(s);
            EXPECT_TRUE(ReplayMatchPlayedOut());
        } catch (const Stopped& stop) {
            if (stopped != nullptr)
                *stopped = stop;
            else
                ADD_FAILURE() << "playback stopped: " << stop.message;
        }
        MemoryPlatform.flushObserver = nullptr;
        Replay.file = nullptr;
        return shown;
    }

    static bool Contains(const std::vector<Shown>& shown, int x, int y, const std::string& text) {
        for (const Shown& s : shown) {
            std::string bytes;
            for (size_t i = 0; i < Cp(text).size(); ++i)
                bytes.push_back(static_cast<char>(
                    s.cells[static_cast<size_t>((y - 1) * SCREEN_WIDTH + x - 1) + i].glyph));
            if (Cp437ToUtf8(bytes) == text) return true;
        }
        return false;
    }

    // The records of the match in bytes, with where each starts.
    static std::vector<std::pair<size_t, ReplayToken>> Tokens(const std::string& bytes) {
        ReplayFile file;
        std::string error;
        EXPECT_TRUE(ParseReplay(bytes, file, error));
        std::vector<std::pair<size_t, ReplayToken>> tokens;
        size_t pos = file.matches[0].inputBegin;
        ReplayToken token;
        const std::string_view all = bytes;
        while (pos < file.matches[0].inputEnd) {
            const size_t at = pos;
            EXPECT_TRUE(ReadReplayToken(all, pos, token, error));
            tokens.push_back({at, token});
        }
        return tokens;
    }

    std::vector<ScriptedKey> controls;
};

TEST_F(ReplayTest, APlayedBackMatchShowsEveryScreenAtTheSameTime) {
    const std::vector<Shown> recorded = Record(7);
    // The match went through both levels, player 1's shop visit with a purchase, and the
    // results.
    ASSERT_GT(recorded.size(), 100u);
    EXPECT_TRUE(Contains(recorded, 35, 7, "UPGRADE SHOP"));
    EXPECT_TRUE(Contains(recorded, 27, 46, "Press SPACE to start game..."));
    const std::string bytes = GetFile(REPLAY_FILE);
    ASSERT_EQ(bytes.rfind("KS3REPLAY\nformat 1\nkestrion3 0.1.0\nM", 0), 0u);
    int keyReads = 0, checks = 0, levelData = 0;
    for (const auto& [at, token] : Tokens(bytes)) {
        keyReads += token.tag == 'k';
        checks += token.tag == 'c';
        if (token.tag == 'd') {
            ++levelData;
            EXPECT_NE(token.data.find("KS3LEVEL"), std::string_view::npos);
        }
    }
    EXPECT_GT(keyReads, 10);
    EXPECT_GE(checks, 4);    // two level starts and two level ends at least
    EXPECT_EQ(levelData, 1); // the level file; the built-in level needs none

    const std::vector<Shown> played = Play(bytes);
    ASSERT_EQ(played.size(), recorded.size());
    for (size_t i = 0; i < played.size(); ++i) {
        ASSERT_EQ(played[i].ms, recorded[i].ms) << "screen " << i;
        ASSERT_TRUE(played[i].cells == recorded[i].cells) << "screen " << i;
    }
    // The same through the conversion's clock, which never sleeps.
    const uint64_t before = MemoryPlatform.nowMs;
    EXPECT_EQ(Play(bytes, nullptr, true), recorded);
    EXPECT_EQ(MemoryPlatform.nowMs, 0u);
    EXPECT_GT(before, 10'000u);
}

TEST_F(ReplayTest, ARecordedMatchDoesNotDependOnThePlatformsGenerator) {
    // Recorded twice from different platform seeds: each replay plays back its own match.
    const std::vector<Shown> first = Record(1);
    const std::string bytes1 = GetFile(REPLAY_FILE);
    const std::vector<Shown> second = Record(2);
    const std::string bytes2 = GetFile(REPLAY_FILE);
    EXPECT_NE(bytes1, bytes2);
    EXPECT_EQ(Play(bytes1), first);
    EXPECT_EQ(Play(bytes2), second);
}

// Damage in the input shows by the next check point; a changed level file at the level's start.
TEST_F(ReplayTest, ADamagedReplayStopsByItsNextCheckPoint) {
    Record(7);
    const std::string bytes = GetFile(REPLAY_FILE);
    const auto tokens = Tokens(bytes);
    // The first record of the tag after the first check point in play.
    struct Damage {
        const char* what;
        char tag;
    };
    const Damage damages[] = {
        {"a key read", 'k'}, {"a run of no-key answers", 'n'}, {"the level file", 'd'}};
    size_t inPlay = 0;
    while (inPlay < tokens.size() &&
           !(tokens[inPlay].second.tag == 'c' && tokens[inPlay].second.a == CHECK_IN_PLAY))
        ++inPlay;
    ASSERT_LT(inPlay, tokens.size()) << "no check point in play";
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        size_t index = d.tag == 'd' ? 0 : inPlay;
        while (index < tokens.size() && tokens[index].second.tag != d.tag) ++index;
        ASSERT_LT(index, tokens.size());
        std::string damaged = bytes;
        const size_t at = tokens[index].first;
        if (d.tag == 'k') {
            damaged[at + 1] = static_cast<char>(damaged[at + 1] == KEY_SPACE ? 'x' : KEY_SPACE);
        } else if (d.tag == 'n') {
            ++damaged[at + 1]; // one more (or, past 127, a longer run's low bits)
        } else {
            const size_t wall = damaged.find("KS3LEVEL", at) + 20;
            damaged[wall] = damaged[wall] == 'A' ? 'B' : 'A';
        }
        // The check points before and after the damage.
        uint64_t lastLevel = 0, lastTick = 0, nextLevel = 0, nextTick = 0;
        for (size_t i = 0; i < tokens.size(); ++i) {
            const ReplayToken& t = tokens[i].second;
            if (t.tag != 'c') continue;
            if (i < index) {
                lastLevel = t.b;
                lastTick = t.c;
            } else {
                nextLevel = t.b;
                nextTick = t.c;
                break;
            }
        }
        Stopped stopped{-1, ""};
        Play(damaged, &stopped);
        ASSERT_EQ(stopped.code, 1) << "the damage went unnoticed";
        const std::string prefix =
            "this replay was recorded by kestrion3 0.1.0 and no longer matches at level ";
        ASSERT_EQ(stopped.message.rfind(prefix, 0), 0u) << stopped.message;
        unsigned level = 0, tick = 0;
        ASSERT_EQ(
            std::sscanf(stopped.message.c_str() + prefix.size(), "%u, tick %u", &level, &tick), 2)
            << stopped.message;
        const auto position = std::pair<uint64_t, uint64_t>{level, tick};
        EXPECT_GE(position, (std::pair{lastLevel, lastTick})) << stopped.message;
        EXPECT_LE(position, (std::pair{nextLevel, nextTick})) << stopped.message;
        if (d.tag == 'd') {
            EXPECT_EQ(tick, 0u) << "seen at the level's start";
        }
    }
}

TEST_F(ReplayTest, FilesThatAreNotReplaysOrAreDamagedAreRefused) {
    Record(7);
    const std::string good = GetFile(REPLAY_FILE);
    const size_t input = good.find('\n', good.find("kestrion3 ")) + 1;
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
    };
    const Case cases[] = {
        {"empty", "", "not a Kestrion 3 replay"},
        {"a level file", "KS3LEVEL\r\nCIY78BI", "not a Kestrion 3 replay"},
        {"the header cut short", good.substr(0, 14), "damaged: the replay's header is incomplete"},
        {"another format", "KS3REPLAY\nformat 9\nkestrion3 9.0\n",
         "a replay in a format this version cannot read (format 9)"},
        {"no match", good.substr(0, input), "the replay holds no match"},
        {"the match start cut short", good.substr(0, input + 6), "damaged or cut short"},
        {"an unknown record", good.substr(0, input) + "Q", "damaged: an unknown record"},
        {"input before a match", good.substr(0, input) + "y", "damaged: a record outside"},
        {"a record after the match's end", good + "y", "damaged: a record outside"},
    };
    for (const Case& c : cases) {
        ReplayFile file;
        std::string error;
        EXPECT_FALSE(ParseReplay(c.bytes, file, error)) << c.what;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.what << ": " << error;
    }
    ReplayFile file;
    std::string error;
    EXPECT_FALSE(LoadReplay("no such file", file, error));
    EXPECT_EQ(error, "cannot be read");
    // The settings are checked too.
    MatchSettings s;
    EXPECT_TRUE(MatchSettingsFromBytes(MatchSettingsBytes(TwoPlayerShopMatch()), s));
    EXPECT_EQ(MatchSettingsBytes(s), MatchSettingsBytes(TwoPlayerShopMatch()));
    std::string bad = MatchSettingsBytes(TwoPlayerShopMatch());
    bad.replace(bad.find("\n2\n"), 3, "\n7\n"); // seven players
    EXPECT_FALSE(MatchSettingsFromBytes(bad, s));
    EXPECT_FALSE(MatchSettingsFromBytes("MATCH 1\n", s));
}

// A recording that stopped (a closed terminal) plays up to where it stopped, even with its last
// record cut in two, and then says so.
TEST_F(ReplayTest, ARecordingCutShortPlaysUpToTheCut) {
    const std::vector<Shown> recorded = Record(7);
    const std::string bytes = GetFile(REPLAY_FILE);
    const auto tokens = Tokens(bytes);
    size_t cut = 0;
    for (const auto& [at, token] : tokens)
        if (token.tag == 'c' && token.a == CHECK_LEVEL_END) cut = at + 3; // inside the record
    ASSERT_GT(cut, 0u);
    Stopped stopped{-1, ""};
    const std::vector<Shown> played = Play(bytes.substr(0, cut), &stopped);
    EXPECT_EQ(stopped.code, 1);
    EXPECT_NE(stopped.message.find("the recording was cut short there"), std::string::npos)
        << stopped.message;
    ASSERT_GT(played.size(), 50u);
    ASSERT_LE(played.size(), recorded.size());
    for (size_t i = 0; i < played.size(); ++i)
        ASSERT_TRUE(played[i] == recorded[i]) << "screen " << i;
}

// SPACE pauses, + and - change the speed, -> skips to the next level, ESC ends: the screens
// shown are the recorded ones, only sooner or later, and the speed is in the title.
TEST_F(ReplayTest, PlaybackControlsChangeOnlyWhenScreensAreShown) {
    const std::vector<Shown> recorded = Record(7);
    const std::string bytes = GetFile(REPLAY_FILE);
    const uint64_t length = recorded.back().ms - recorded.front().ms;
    auto cellsOnly = [](const std::vector<Shown>& shown) {
        std::vector<std::array<ScreenCell, SCREEN_WIDTH * SCREEN_HEIGHT>> cells;
        for (const Shown& s : shown) cells.push_back(s.cells);
        return cells;
    };

    controls = {{0, '+'}, {0, '+'}, {0, '+'}}; // x8
    std::vector<Shown> fast = Play(bytes);
    EXPECT_EQ(cellsOnly(fast), cellsOnly(recorded));
    EXPECT_EQ(fast.back().ms, recorded.back().ms) << "the game's own clock runs as recorded";
    EXPECT_LT(MemoryPlatform.nowMs, length / 8 + 2000);
    EXPECT_NE(MemoryPlatform.title.find("x8"), std::string::npos) << MemoryPlatform.title;

    controls = {{1000, KEY_SPACE},
                {61'000, KEY_SPACE},
                {61'000, '-'},
                {61'000, '-'},
                {61'000, '-'}}; // paused a minute, then x1/4 and slower still: the floor
    std::vector<Shown> slow = Play(bytes);
    EXPECT_EQ(cellsOnly(slow), cellsOnly(recorded));
    EXPECT_GT(MemoryPlatform.nowMs, 60'000 + length * 3);
    EXPECT_NE(MemoryPlatform.title.find("x1/4"), std::string::npos) << MemoryPlatform.title;

    // Skipping from level 1 shows nothing more of it, nor of the results and the shop after
    // it: the screens are the recorded ones up to the skip and from level 2's start on.
    controls = {{3000, PLATFORM_EXTENDED + SCAN_RIGHT}};
    const std::vector<Shown> skipped = Play(bytes);
    size_t before = 0;
    while (before < skipped.size() && skipped[before] == recorded[before]) ++before;
    ASSERT_GT(before, 0u);
    ASSERT_LT(before, skipped.size());
    const size_t after = skipped.size() - before;
    ASSERT_LT(skipped.size(), recorded.size());
    const std::vector<Shown> rest(skipped.begin() + static_cast<long>(before), skipped.end());
    EXPECT_EQ(rest, std::vector<Shown>(recorded.end() - static_cast<long>(after), recorded.end()));
    EXPECT_FALSE(Contains(rest, 35, 7, "UPGRADE SHOP"));
    EXPECT_FALSE(Contains(rest, 27, 46, "Press SPACE to start game..."));

    controls = {{5000, KEY_ESC}};
    Stopped stopped{-1, "x"};
    Play(bytes, &stopped);
    EXPECT_EQ(stopped.code, 0);
    EXPECT_EQ(stopped.message, "");
}

} // namespace

namespace {

// The matches of one run follow one another in the file, each played back on its own.
TEST_F(ReplayTest, EveryMatchOfARunIsRecordedInTurn) {
    MatchSettings s = ComputersLevel();
    std::vector<Shown> recorded[2];
    int match = 0;
    MemoryPlatform.flushObserver = [&] {
        if (Replay.mode != ReplayMode::OFF)
            recorded[match].push_back({Milliseconds(), Console.cells});
    };
    RecordReplaysTo(REPLAY_FILE, "0.1.0");
    for (match = 0; match < 2; ++match) {
        ResetMatchState();
        s.levelNames[0] = match == 0 ? "Level 3 " : "Level 8 ";
        RunMatch(s);
    }
    MemoryPlatform.keyFeeder = nullptr;
    MemoryPlatform.flushObserver = nullptr;
    ResetReplay();
    const std::string bytes = GetFile(REPLAY_FILE);
    ReplayFile file;
    std::string error;
    ASSERT_TRUE(ParseReplay(bytes, file, error)) << error;
    ASSERT_EQ(file.matches.size(), 2u);
    EXPECT_TRUE(file.matches[0].complete && file.matches[1].complete);
    EXPECT_EQ(Play(bytes, nullptr, false, 0), recorded[0]);
    EXPECT_EQ(Play(bytes, nullptr, false, 1), recorded[1]);
}

// A replay that cannot be written costs the match nothing: it is played out, and the failure is
// shown once after it, not again after the next match.
TEST_F(ReplayTest, AFailureToWriteIsShownOnceAfterTheMatch) {
    MatchSettings s = ComputersLevel();
    std::vector<std::string> boxes;
    MemoryPlatform.flushObserver = [&boxes] {
        if (ScreenText(14, 21, 41) == "Error: the replay could not be written to")
            boxes.push_back(ScreenText(14, 23, 20));
    };
    RecordReplaysTo("no such folder/match.ks3r", "0.1.0");
    for (int match = 1; match <= 2; ++match) {
        ResetMatchState();
        RunMatch(s);
        EXPECT_GT(Match.level.ticksPlayed, 10u) << "match " << match << " was not played";
        EXPECT_EQ(boxes.size(), 1u) << "after match " << match;
    }
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0], "no such folder/match");
    MemoryPlatform.keyFeeder = nullptr;
    MemoryPlatform.flushObserver = nullptr;
}

} // namespace

namespace {

// A hi-score attempt is recorded up to its hi-score table, which playback leaves alone: the file
// of hi-scores is not written again.
TEST_F(ReplayTest, AHiScoreAttemptPlaysBackWithoutTheHiScoreTable) {
    MatchSettings s = TwoPlayerShopMatch();
    s.hiScoreAttempt = true;
    s.levelNames[0] = "Level 1 ";
    s.levelCount = 1;
    MemoryPlatform.idleLimitMs = std::numeric_limits<uint64_t>::max();
    auto hiScores = [] { return ScreenText(23, 46, 36) == "Press ESC to return to the main menu"; };
    static int enters = 0;
    enters = 0;
    // SPACE where the match waits, and to the fireworks of a best score after it; then RETURN
    // for the name and ESC.
    MemoryPlatform.keyFeeder = [hiScores](int& key, bool blocking, uint64_t) {
        if (!blocking && Replay.mode != ReplayMode::OFF) return false;
        key = !hiScores() ? KEY_SPACE : enters++ == 0 ? KEY_ENTER : KEY_ESC;
        return true;
    };
    bool tableShown = false;
    std::vector<Shown> recorded;
    MemoryPlatform.flushObserver = [&] {
        tableShown = tableShown || hiScores();
        if (Replay.mode != ReplayMode::OFF) recorded.push_back({Milliseconds(), Console.cells});
    };
    RecordReplaysTo(REPLAY_FILE, "0.1.0");
    ResetMatchState();
    RunMatch(s);
    MemoryPlatform.keyFeeder = nullptr;
    MemoryPlatform.flushObserver = nullptr;
    ResetReplay();
    ASSERT_TRUE(tableShown);
    const std::string hiScoreFile = GetFile("KS3.HIS");
    const std::vector<Shown> played = Play(GetFile(REPLAY_FILE));
    EXPECT_EQ(played, recorded);
    EXPECT_EQ(GetFile("KS3.HIS"), hiScoreFile);
    EXPECT_FALSE(Contains(played, 23, 46, "Press ESC to return to the main menu"));
}

} // namespace
