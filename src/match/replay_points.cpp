#include "match/replay_points.h"

#include "console/console.h"
#include "console/replay.h"
#include "console/widgets.h"

#include <charconv>
#include <vector>

namespace {

constexpr std::string_view SETTINGS_MAGIC = "MATCH 1";

std::vector<std::string_view> Lines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool Number(std::string_view text, long low, long high, long& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc{} && ptr == end && !text.empty() && value >= low && value <= high;
}

// A level name or key name: printable, at most 32 bytes.
bool Name(std::string_view text) {
    if (text.size() > 32) return false;
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

} // namespace

std::string MatchSettingsBytes(const MatchSettings& s) {
    std::string out(SETTINGS_MAGIC);
    out += '\n';
    const int64_t numbers[] = {s.hiScoreAttempt,     s.players,     s.computer[1],
                               s.computer[2],        s.tickDelay,   s.startLength,
                               s.difficulty,         s.levelGoal,   s.acceleration,
                               s.scoreMatch,         s.shopOn,      s.singleGame,
                               s.levelCount,         Match.tickCap, Match.difficultyOf[1],
                               Match.difficultyOf[2]};
    for (int64_t n : numbers) out += std::to_string(n) + '\n';
    for (const std::string& name : s.levelNames) out += name + '\n';
    for (const std::string& key : s.keyNames) out += key + '\n';
    return out;
}

bool MatchSettingsFromBytes(std::string_view bytes, MatchSettings& s) {
    const std::vector<std::string_view> lines = Lines(bytes);
    constexpr size_t NUMBERS = 16;
    if (lines.size() != 1 + NUMBERS + MAX_LEVELS + 2 * BINDINGS_PER_PLAYER ||
        lines[0] != SETTINGS_MAGIC)
        return false;
    struct Range {
        long low, high;
    };
    constexpr Range RANGES[NUMBERS] = {
        {0, 1}, {1, 2}, {0, 1}, {0, 1}, {1, 1000},       {1, MAX_WORM_LENGTH}, {1, 3}, {1, 30000},
        {0, 1}, {0, 1}, {0, 1}, {0, 1}, {1, MAX_LEVELS}, {0, 2'000'000'000},   {0, 3}, {0, 3}};
    long v[NUMBERS] = {};
    for (size_t i = 0; i < NUMBERS; ++i)
        if (!Number(lines[1 + i], RANGES[i].low, RANGES[i].high, v[i])) return false;
    MatchSettings r;
    r.hiScoreAttempt = v[0] != 0;
    r.players = static_cast<uint8_t>(v[1]);
    r.computer = {false, v[2] != 0, v[3] != 0};
    r.tickDelay = static_cast<uint16_t>(v[4]);
    r.startLength = static_cast<uint8_t>(v[5]);
    r.difficulty = static_cast<uint8_t>(v[6]);
    r.levelGoal = static_cast<uint16_t>(v[7]);
    r.acceleration = v[8] != 0;
    r.scoreMatch = static_cast<uint8_t>(v[9]);
    r.shopOn = v[10] != 0;
    r.singleGame = v[11] != 0;
    r.levelCount = static_cast<uint8_t>(v[12]);
    size_t line = 1 + NUMBERS;
    for (std::string& name : r.levelNames) {
        if (!Name(lines[line])) return false;
        name = lines[line++];
    }
    for (std::string& key : r.keyNames) {
        if (!Name(lines[line])) return false;
        key = lines[line++];
    }
    s = r;
    Match.tickCap = static_cast<uint32_t>(v[13]);
    Match.difficultyOf[1] = static_cast<uint8_t>(v[14]);
    Match.difficultyOf[2] = static_cast<uint8_t>(v[15]);
    return true;
}

uint32_t ScreenAndScoresChecksum() {
    // FNV-1a over the cells, then the scores.
    uint32_t sum = 2166136261u;
    auto add = [&sum](uint32_t byte) {
        sum ^= byte & 0xFFu;
        sum *= 16777619u;
    };
    for (const ScreenCell& cell : Console.cells) {
        add(cell.glyph);
        add(cell.attr);
    }
    const ScoreTable& scores = Match.scores;
    for (int p = 1; p <= 2; ++p) {
        for (int l = 1; l <= MAX_LEVELS; ++l) {
            add(static_cast<uint32_t>(scores.levelScore[p][l]));
            add(static_cast<uint32_t>(scores.levelScore[p][l]) >> 8);
        }
        add(static_cast<uint32_t>(scores.total[p]));
        add(static_cast<uint32_t>(scores.total[p]) >> 8);
    }
    return sum;
}

void ReplayMatchBegins(const MatchSettings& settings) {
    if (!ReplayPlaying()) ReplayBeginMatch(MatchSettingsBytes(settings));
}

void ReplayLevelStarted() {
    if (Replay.mode == ReplayMode::OFF) return;
    ReplayCheckPoint(CHECK_LEVEL_START, Match.levelNo, 0, ScreenAndScoresChecksum());
}

void ReplayTickDone() {
    if (Replay.mode == ReplayMode::OFF) return;
    const uint32_t tick = Match.level.ticksPlayed;
    if (tick % CHECK_POINT_TICKS == 0)
        ReplayCheckPoint(CHECK_IN_PLAY, Match.levelNo, tick, ScreenAndScoresChecksum());
    else
        ReplaySetPosition(Match.levelNo, tick);
}

void ReplayLevelEnded() {
    if (Replay.mode == ReplayMode::OFF) return;
    ReplayCheckPoint(CHECK_LEVEL_END, Match.levelNo, Match.level.ticksPlayed,
                     ScreenAndScoresChecksum());
}

void ReplayMatchEnds() {
    ReplayEndMatch();
    std::string message;
    if (!ReplayWriteFailure(message)) return;
    // A box like a file error's, over the screen the match ended on, which its caller draws
    // again.
    MessageBox(12, 19, 69, 25, COLOUR_WHITE, COLOUR_LIGHT_BLUE, 15);
    SetTextColor(COLOUR_WHITE);
    SetTextBackground(COLOUR_BLUE);
    WriteXY(14, 21, "Error: the replay could not be written to");
    WriteXY(14, 23, Replay.recordPath.substr(0, 54));
    WaitForAnyKey();
    ClearBox(12, 19, 69, 25);
}
