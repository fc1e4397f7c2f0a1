// Writes the starting inputs of the fuzz targets into DIRECTORY/level, DIRECTORY/options and
// DIRECTORY/hiscore (created if missing): each built-in level as an enciphered level file, as a
// plain file and as a bare body, and the empty level; options files as the game writes them and
// as a player may edit them; hi-score files, plain and enciphered; replays of a short match, whole
// and cut short.
#include "console/console.h"
#include "console/files.h"
#include "console/memory_platform.h"
#include "console/replay.h"
#include "levels/builtin_levels.h"
#include "levels/cipher.h"
#include "levels/level_file.h"
#include "match/replay_points.h"
#include "setup/hiscores.h"
#include "world/options_file.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

bool Put(const std::filesystem::path& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

bool LevelSeeds(const std::filesystem::path& dir) {
    bool ok = Put(dir / "empty-body", std::string(EMPTY_LEVEL_TEXT));
    for (int l = 1; l <= BUILT_IN_LEVELS; ++l) {
        Arena grid;
        DrawDefaultFrame(grid);
        DrawBuiltInLevel(BUILT_IN_LEVEL_NAMES[static_cast<size_t>(l - 1)], grid);
        std::string plain = LevelFileText(grid);
        std::string n = std::to_string(l);
        ok =
            Put(dir / ("level" + n + "-enciphered"), EncipherFileText(plain, LEVEL_FILE_KEY)) && ok;
        ok = Put(dir / ("level" + n + "-plain"), plain) && ok;
        ok = Put(dir / ("level" + n + "-body"), EncodeLevelText(grid)) && ok;
    }
    return ok;
}

bool OptionSeeds(const std::filesystem::path& dir) {
    OptionLines lines;
    DefaultOptionLines(lines);
    bool ok = Put(dir / "default", JoinOptionLines(lines));
    // A full game with a playlist, the cursor further down the list and a level directory.
    GameOptions options;
    options.singleGame = false;
    options.playerCount = 1;
    options.levelGoal = 450;
    GameOptionsToLines(options, lines);
    lines[LEVEL_TOP_LINE] = "3";
    lines[LEVEL_CURSOR_LINE] = "Level 9 ";
    lines[FIRST_PLAYLIST_LINE] = "Level 3 ";
    lines[FIRST_PLAYLIST_LINE + 1] = "MAZE    ";
    lines[FIRST_PLAYLIST_LINE + 2] = "Level 11";
    lines[LEVEL_DIRECTORY_LINE] = "LEVELS";
    std::string full = JoinOptionLines(lines);
    ok = Put(dir / "full-game", full) && ok;
    // The same edited by hand: LF line ends, blanks around values, cut short.
    std::string edited;
    for (char c : full.substr(0, full.size() / 2))
        if (c != '\r') edited += c == '\n' ? " \n" : std::string(1, c);
    return Put(dir / "edited", edited) && ok;
}

bool HiScoreSeeds(const std::filesystem::path& dir) {
    HiScoreTable table = EmptyHiScoreTable();
    bool ok = Put(dir / "empty-plain", HiScoreFileText(table));
    int place = InsertHiScore(table, 1520, "24/12/26");
    SetHiScoreName(table.entries[static_cast<size_t>(place - 1)], "Ada");
    InsertHiScore(table, 300, "01/01/27");
    InsertHiScore(table, -40, "02/01/27");
    std::string text = HiScoreFileText(table);
    ok = Put(dir / "three-plain", text) && ok;
    return Put(dir / "three-enciphered", EncipherFileText(text, HISCORE_FILE_KEY)) && ok;
}

// A match as the recorder writes it: a level file read, key tests and reads, check points.
bool ReplaySeeds(const std::filesystem::path& dir) {
    const std::filesystem::path recording = dir / "recording";
    ResetMemoryPlatform(3);
    ResetReplay();
    RecordReplaysTo(recording.string(), "0.1.0");
    MatchSettings settings;
    settings.players = 2;
    settings.computer = {false, false, true};
    settings.shopOn = true;
    settings.levelNames[0] = "MAZE    ";
    settings.levelCount = 1;
    settings.keyNames = DEFAULT_KEY_NAMES;
    WriteXY(30, 20, "the options screen");
    ReplayBeginMatch(MatchSettingsBytes(settings));
    Arena grid;
    DrawDefaultFrame(grid);
    ReplayRecordData(LevelFileText(grid));
    PushKeys(" x");
    PushExtended(SCAN_UP);
    ReadKey();
    ReplayCheckPoint(CHECK_LEVEL_START, 1, 0, 12345);
    for (int i = 0; i < 300; ++i) KeyPressed();
    KeyPressed();
    ReadKey();
    ReadKey();
    ReadKey();
    KeyPressedWithin(40);
    ReplayCheckPoint(CHECK_IN_PLAY, 1, 100, 67890);
    ReplayCheckPoint(CHECK_LEVEL_END, 1, 130, 4242);
    ReplayEndMatch();
    ResetReplay();
    std::string bytes;
    if (ReadWholeFile(recording.string(), bytes, 1 << 20) != IO_OK) return false;
    std::filesystem::remove(recording);
    return Put(dir / "match", bytes) && Put(dir / "cut-short", bytes.substr(0, bytes.size() - 9)) &&
           Put(dir / "two-matches", bytes + bytes.substr(bytes.find('M')));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    std::filesystem::path dir = argv[1];
    std::error_code error;
    for (const char* sub : {"level", "options", "hiscore", "replay"})
        std::filesystem::create_directories(dir / sub, error);
    bool ok = LevelSeeds(dir / "level") && OptionSeeds(dir / "options") &&
              HiScoreSeeds(dir / "hiscore") && ReplaySeeds(dir / "replay");
    if (!ok) std::perror("fuzz seeds");
    return ok ? 0 : 1;
}
