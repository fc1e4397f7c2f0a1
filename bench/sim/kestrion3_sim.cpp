// kestrion3-sim: plays whole levels with every player driven by the computer, on the memory
// platform with virtual time, as fast as the machine allows. SPACE is pressed whenever a screen
// waits for a key (the start of a level, the level-end box). One line per level, then a summary:
//
//   summary: levels=N goal=N crashed=N capped=N us_per_tick=X.X
//
// With --shop it plays whole matches of the named levels through the match driver instead, the
// computers shopping between the levels (--matches: the same matches without the shop); one line
// per level and one per match, then
//
//   summary: matches=N levels=N goal=N crashed=N capped=N us_per_tick=X.X matches_per_s=X.X
//
// (a capped level ends its match, as a quit would).
//
// With --record DIR every match is also written as a replay into DIR, for kestrion3 --replay:
// seed<S>-match<M>.ks3r for the matches of --shop and --matches, and without them each level
// played as a one-level match through the match driver (its results screen too), in
// seed<S>-<K>-<LEVEL>.ks3r for the K-th level played. The replay's match takes its own seed from
// the generator, so a recorded run differs from one without --record.
//
// The same options and seed give the same level lines; us_per_tick is the mean processor time
// of one tick, measured around the levels' play.
#include "arsenal/kinds.h"
#include "arsenal/selection.h"
#include "arsenal/use_item.h"
#include "between/match_driver.h"
#include "console/console.h"
#include "console/memory_platform.h"
#include "console/replay.h"
#include "match/play_level.h"
#include "shell/command_line.h"
#include "world/match_state.h"
#include "world/options_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct SimOptions {
    std::vector<std::string> levels{"Level 1 "};
    int players = 2;
    int difficulty = 3;
    int difficulty2 = 0; // 0: as difficulty
    int goal = 300;
    int length = 10;
    long count = -1; // -1: each named level once
    uint32_t seed = 1;
    long maxTicks = 20000;
    // The arsenal both players start each level with; empty: none.
    std::array<uint8_t, ARSENAL_KINDS + 1> items{};
    long fireEvery = 0;    // 0: the players use no items of their own accord
    bool matches = false;  // whole matches through the match driver
    bool shop = false;     // and the shop between their levels
    std::string recordDir; // each match recorded as a replay into this directory
};

// The simulator's players use an item every fireEvery ticks.
long FireEvery = 0;

constexpr std::string_view USAGE =
    "usage: kestrion3-sim [options]\n"
    "Plays computer-driven levels on the memory platform as fast as possible.\n"
    "  --levels NAMES     comma-separated level names, played in turn (default \"Level 1 \");\n"
    "                     names are padded with blanks to 8 characters\n"
    "  --players 1|2      computer players (default 2)\n"
    "  --difficulty 1|2|3 easy, medium or hard (default 3)\n"
    "  --difficulty2 1|2|3\n"
    "                     player 2 and his buddyworm play at this difficulty instead\n"
    "  --goal N           points that complete a level, 1-30000 (default 300)\n"
    "  --length N         starting worm length, 1-100 (default 10)\n"
    "  --count N          levels to play (default: each named level once)\n"
    "  --seed N           seed of the random generator (default 1)\n"
    "  --max-ticks N      a level ends after this many ticks (default 20000)\n"
    "  --items full|LIST  both players start every level with these items: full is every\n"
    "                     kind at 30 (Crosshairs 1), LIST is KIND:COUNT,... with kinds\n"
    "                     1-20 (for example 1:5,2:3,6:2); counts above the cap are capped\n"
    "  --fire N           every N ticks each player uses the selected item and steps the\n"
    "                     selection on (default: never)\n"
    "  --shop             play whole matches of the named levels (at most 11) with the\n"
    "                     upgrade shop between them; --count is then the number of matches\n"
    "                     (default 1)\n"
    "  --matches          the same whole matches without the shop\n"
    "  --record DIR       write each match as a replay into DIR (existing), named by seed\n"
    "                     and match, or without --shop and --matches each level as a\n"
    "                     one-level match named by seed, number and level; not with\n"
    "                     --items or --fire\n"
    "  --help             this text\n";

// A whole decimal number within [low, high].
bool ParseNumber(const char* text, long low, long high, long& value) {
    if (text == nullptr || *text == '\0') return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    value = v;
    return true;
}

// Level names as the level list holds them: 8 characters, padded with blanks.
std::vector<std::string> SplitLevelNames(std::string_view list) {
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string_view::npos) comma = list.size();
        std::string name(list.substr(start, comma - start));
        if (!name.empty()) {
            if (name.size() < 8) name.resize(8, ' ');
            names.push_back(name);
        }
        start = comma + 1;
    }
    return names;
}

// "full", or KIND:COUNT pairs separated by commas.
bool ParseItems(std::string_view list, std::array<uint8_t, ARSENAL_KINDS + 1>& items) {
    items.fill(0);
    if (list == "full") {
        for (int k = 1; k <= ARSENAL_KINDS; ++k)
            items[static_cast<size_t>(k)] = static_cast<uint8_t>(KindCap(k));
        return true;
    }
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string_view::npos) comma = list.size();
        const std::string pair(list.substr(start, comma - start));
        const size_t colon = pair.find(':');
        if (colon == std::string::npos) return false;
        const std::string kindText = pair.substr(0, colon);
        const std::string countText = pair.substr(colon + 1);
        long kind = 0, count = 0;
        if (!ParseNumber(kindText.c_str(), 1, ARSENAL_KINDS, kind) ||
            !ParseNumber(countText.c_str(), 0, 255, count))
            return false;
        items[static_cast<size_t>(kind)] =
            static_cast<uint8_t>(std::min<long>(count, KindCap(static_cast<int>(kind))));
        start = comma + 1;
    }
    return true;
}

// Returns 0 to go on, else the exit code (after --help or an error).
int ParseOptions(int argc, char** argv, SimOptions& o) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help") {
            std::fputs(USAGE.data(), stdout);
            return -1;
        }
        if (arg == "--shop" || arg == "--matches") {
            o.matches = true;
            o.shop = o.shop || arg == "--shop";
            continue;
        }
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        long n = 0;
        bool ok = value != nullptr;
        if (arg == "--levels") {
            if (ok) o.levels = SplitLevelNames(value);
            ok = ok && !o.levels.empty();
        } else if (arg == "--players") {
            ok = ok && ParseNumber(value, 1, 2, n);
            o.players = static_cast<int>(n);
        } else if (arg == "--difficulty") {
            ok = ok && ParseNumber(value, 1, 3, n);
            o.difficulty = static_cast<int>(n);
        } else if (arg == "--difficulty2") {
            ok = ok && ParseNumber(value, 1, 3, n);
            o.difficulty2 = static_cast<int>(n);
        } else if (arg == "--goal") {
            ok = ok && ParseNumber(value, 1, 30000, n);
            o.goal = static_cast<int>(n);
        } else if (arg == "--length") {
            ok = ok && ParseNumber(value, 1, MAX_WORM_LENGTH, n);
            o.length = static_cast<int>(n);
        } else if (arg == "--count") {
            ok = ok && ParseNumber(value, 1, 1000000, n);
            o.count = n;
        } else if (arg == "--seed") {
            ok = ok && ParseNumber(value, 0, std::numeric_limits<uint32_t>::max(), n);
            o.seed = static_cast<uint32_t>(n);
        } else if (arg == "--items") {
            ok = ok && ParseItems(value, o.items);
        } else if (arg == "--fire") {
            ok = ok && ParseNumber(value, 1, 1000000, n);
            o.fireEvery = n;
        } else if (arg == "--record") {
            if (ok) o.recordDir = value;
            ok = ok && !o.recordDir.empty();
        } else if (arg == "--max-ticks") {
            ok = ok && ParseNumber(value, 1, std::numeric_limits<int32_t>::max(), n);
            o.maxTicks = n;
        } else {
            std::fprintf(stderr, "kestrion3-sim: unknown option %s\n%s", argv[i], USAGE.data());
            return 2;
        }
        if (!ok) {
            std::fprintf(stderr, "kestrion3-sim: bad or missing value for %s\n%s", argv[i],
                         USAGE.data());
            return 2;
        }
        ++i;
    }
    if (o.count < 0) o.count = o.matches ? 1 : static_cast<long>(o.levels.size());
    bool armed = o.fireEvery > 0;
    for (uint8_t count : o.items) armed = armed || count > 0;
    if (!o.recordDir.empty() && armed) {
        std::fprintf(stderr, "kestrion3-sim: --record cannot keep what --items and --fire give "
                             "the players\n");
        return 2;
    }
    return 0;
}

double CpuMicroseconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

// Every FireEvery ticks each player in the level uses the selected item (as the use key would)
// and steps the selection on, so that every kind held is used in turn.
void FireItems() {
    if (Match.level.ticksPlayed % static_cast<uint32_t>(FireEvery) != 0) return;
    for (int p = 1; p <= Match.settings.players; ++p) {
        UseItem(p);
        SelectNextItem(p);
    }
}

// A fresh one-level match of computer players, as the match driver starts one.
void StartLevelMatch(const SimOptions& o, const std::string& level) {
    ResetMatchState();
    AllocateWorkAreas();
    MatchSettings& s = Match.settings;
    s.players = static_cast<uint8_t>(o.players);
    s.computer = {false, true, o.players == 2};
    s.tickDelay = static_cast<uint16_t>(TickDelayForSpeed(5));
    s.startLength = static_cast<uint8_t>(o.length);
    s.difficulty = static_cast<uint8_t>(o.difficulty);
    if (o.difficulty2 != 0) Match.difficultyOf[2] = static_cast<uint8_t>(o.difficulty2);
    s.levelGoal = static_cast<uint16_t>(o.goal);
    s.scoreMatch = 1;
    s.singleGame = true;
    s.levelNames[0] = level;
    s.levelCount = 1;
    s.keyNames = DEFAULT_KEY_NAMES;
    Match.worm[1].computerControlled = true;
    Match.worm[2].computerControlled = o.players == 2;
    Match.levelNo = 1;
    Match.tickCap = static_cast<uint32_t>(o.maxTicks);
    for (int p = 1; p <= 2; ++p) Match.arsenal[static_cast<size_t>(p)].count = o.items;
    FireEvery = o.fireEvery;
    if (FireEvery > 0) Match.afterTick = FireItems;
}

const char* OutName(WormStatus status) {
    return status == WORM_DIED ? "died" : "crashed";
}

// How the levels played so far ended.
struct LevelTally {
    long goals = 0, crashes = 0, caps = 0;
};

// How level number level of the match just ended: "goal:P1", "crashed:P2", "died:P1" or "cap",
// several joined with commas; counted in tally as a crash, else a goal, else a cap.
std::string LevelEnd(const SimOptions& o, int level, LevelTally& tally) {
    std::string end;
    auto add = [&end](const std::string& what) { end += (end.empty() ? "" : ",") + what; };
    bool crashed = false, reached = false;
    for (int p = 1; p <= o.players; ++p)
        if (Match.scores.levelScore[p][level] >= o.goal) {
            add("goal:P" + std::to_string(p));
            reached = true;
        }
    for (int p = 1; p <= o.players; ++p)
        if (Match.worm[p].status != WORM_ALIVE) {
            add(std::string(OutName(Match.worm[p].status)) + ":P" + std::to_string(p));
            crashed = true;
        }
    if (crashed) {
        ++tally.crashes;
    } else if (reached) {
        ++tally.goals;
    } else {
        add("cap");
        ++tally.caps;
    }
    return end;
}

// ---------------------------------------------------------------------------------------------
// Whole matches with the shop

constexpr std::string_view START_PROMPT = "Press SPACE to start game...";

MatchSettings ShopMatchSettings(const SimOptions& o) {
    MatchSettings s;
    s.players = static_cast<uint8_t>(o.players);
    s.computer = {false, true, o.players == 2};
    s.tickDelay = static_cast<uint16_t>(TickDelayForSpeed(5));
    s.startLength = static_cast<uint8_t>(o.length);
    s.difficulty = static_cast<uint8_t>(o.difficulty);
    s.levelGoal = static_cast<uint16_t>(o.goal);
    s.scoreMatch = 1;
    s.shopOn = o.shop;
    s.singleGame = false;
    const size_t count = std::min<size_t>(o.levels.size(), MAX_LEVELS);
    for (size_t l = 0; l < count; ++l) s.levelNames[l] = o.levels[l];
    s.levelCount = static_cast<uint8_t>(count);
    s.keyNames = DEFAULT_KEY_NAMES;
    return s;
}

// The levels' share of the run: processor time from the SPACE that starts a level to the next
// wait for a key (its level-end box) or, after a capped level, the end of its match.
struct LevelClock {
    const SimOptions* options = nullptr;
    long match = 0;
    bool inLevel = false;
    // The level being played: after a capped level the match driver has already moved on when
    // the clock stops at the match's end.
    int level = 0;
    double started = 0.0;
    double cpu = 0.0;
    uint64_t ticks = 0;
    long levels = 0;
    LevelTally tally;

    void Stop() {
        if (!inLevel) return;
        cpu += CpuMicroseconds() - started;
        inLevel = false;
        const uint32_t played = Match.level.ticksPlayed;
        ticks += played;
        ++levels;
        const std::string end = LevelEnd(*options, level, tally);
        std::printf("match=%ld level=\"%s\" ticks=%u p1=%d p2=%d len1=%d len2=%d end=%s\n", match,
                    Match.settings.levelNames[level - 1].c_str(), played,
                    Match.scores.levelScore[1][level], Match.scores.levelScore[2][level],
                    Match.worm[1].length, options->players == 2 ? Match.worm[2].length : 0,
                    end.c_str());
    }
};

LevelClock Clock;

int HeldItems(int p) {
    int held = 0;
    for (int k = 1; k <= ARSENAL_KINDS; ++k) held += Match.arsenal[p].count[k];
    return held;
}

int PlayShopMatches(const SimOptions& o) {
    Clock = LevelClock{};
    Clock.options = &o;
    MemoryPlatform.keyFeeder = [](int& key, bool blocking, uint64_t) {
        if (!blocking) return false;
        if (ScreenText(27, 46, static_cast<int>(START_PROMPT.size())) == START_PROMPT) {
            Clock.inLevel = true;
            Clock.level = Match.levelNo;
            Clock.started = CpuMicroseconds();
        } else {
            Clock.Stop();
        }
        key = KEY_SPACE;
        return true;
    };
    const auto begun = std::chrono::steady_clock::now();
    for (long m = 1; m <= o.count; ++m) {
        Clock.match = m;
        ResetMatchState();
        Match.tickCap = static_cast<uint32_t>(o.maxTicks);
        MatchSettings settings = ShopMatchSettings(o);
        std::string name = "seed" + std::to_string(o.seed) + "-match" + std::to_string(m);
        if (!o.matches) { // a level of its own, recorded
            const std::string& level = o.levels[static_cast<size_t>(m - 1) % o.levels.size()];
            settings.levelNames = {};
            settings.levelNames[0] = level;
            settings.levelCount = 1;
            settings.singleGame = true;
            if (o.difficulty2 != 0) Match.difficultyOf[2] = static_cast<uint8_t>(o.difficulty2);
            std::string bare;
            for (char c : level)
                if (c != ' ') bare += c;
            name = "seed" + std::to_string(o.seed) + "-" + std::to_string(m) + "-" + bare;
        }
        if (!o.recordDir.empty())
            RecordReplaysTo(o.recordDir + "/" + name + ".ks3r", VersionNumber());
        RunMatch(settings);
        // The match's end has shown the failure in a box already, which no one sees here.
        if (!o.recordDir.empty() && Replay.writeFailed) {
            std::fprintf(stderr, "kestrion3-sim: the replay could not be written to %s\n",
                         Replay.recordPath.c_str());
            return 1;
        }
        ResetReplay();
        Clock.Stop();
        std::printf("match=%ld total1=%d total2=%d upgrades1=%d upgrades2=%d held1=%d held2=%d\n",
                    m, Match.scores.total[1], Match.scores.total[2], Match.scores.upgrades[1],
                    Match.scores.upgrades[2], HeldItems(1), HeldItems(2));
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    std::printf("summary: matches=%ld levels=%ld goal=%ld crashed=%ld capped=%ld "
                "us_per_tick=%.1f matches_per_s=%.1f\n",
                o.count, Clock.levels, Clock.tally.goals, Clock.tally.crashes, Clock.tally.caps,
                Clock.ticks == 0 ? 0.0 : Clock.cpu / static_cast<double>(Clock.ticks),
                seconds > 0.0 ? static_cast<double>(o.count) / seconds : 0.0);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    SimOptions o;
    if (int code = ParseOptions(argc, argv, o); code != 0) return code < 0 ? 0 : code;

    ResetMemoryPlatform(o.seed);
    MemoryPlatform.idleLimitMs = std::numeric_limits<uint64_t>::max();
    MemoryPlatform.keyFeeder = [](int& key, bool blocking, uint64_t) {
        if (!blocking) return false;
        key = KEY_SPACE;
        return true;
    };
    MemoryPlatform.feederBlockingOnly = true; // both feeders give no key to a poll
    if (o.matches || !o.recordDir.empty()) return PlayShopMatches(o);

    LevelTally tally;
    uint64_t ticks = 0;
    double cpu = 0.0;
    for (long k = 0; k < o.count; ++k) {
        const std::string& level = o.levels[static_cast<size_t>(k) % o.levels.size()];
        StartLevelMatch(o, level);
        const double before = CpuMicroseconds();
        PlayLevel(level);
        cpu += CpuMicroseconds() - before;
        const uint32_t played = Match.level.ticksPlayed;
        ticks += played;
        const std::string end = LevelEnd(o, 1, tally);
        std::printf("level=\"%s\" ticks=%u p1=%d p2=%d len1=%d len2=%d end=%s\n", level.c_str(),
                    played, Match.scores.levelScore[1][1], Match.scores.levelScore[2][1],
                    Match.worm[1].length, o.players == 2 ? Match.worm[2].length : 0, end.c_str());
    }
    ReleaseWorkAreas();
    std::printf("summary: levels=%ld goal=%ld crashed=%ld capped=%ld us_per_tick=%.1f\n", o.count,
                tally.goals, tally.crashes, tally.caps,
                ticks == 0 ? 0.0 : cpu / static_cast<double>(ticks));
    return 0;
}
