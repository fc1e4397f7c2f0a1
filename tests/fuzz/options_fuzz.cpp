// libFuzzer target over reading an options file (KS3.OPT), which a player may edit by hand: the
// split into 40 lines, the game options, the keys, the level directory and the level box with
// the playlist. Whatever the file holds, every value read is one the screens can show, the lines
// are written back as they were read, however the file is broken into pieces as it is read, and
// what the game writes reads back the same.
#include "fuzz_checks.h"
#include "levels/builtin_levels.h"
#include "setup/level_select.h"
#include "setup/options_file.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

// The level list of the options screen: the built-in levels and level files past one box of
// entries, so that the box scrolls.
LevelList FuzzLevels;

void CheckLevelState() {
    Check(Levels.levelListTop >= 1 && Levels.levelListTop + 10 <= Levels.count,
          "the level box scrolled outside the list");
    Check(Levels.levelCursorRow >= 1 && Levels.levelCursorRow <= LEVEL_BOX_ROWS,
          "the level cursor outside the box");
    Check(CursorLevel() >= 1, "no level under the cursor");
    Check(LevelPlaylist.length <= PLAYLIST_MAX, "a playlist longer than 11");
    for (int slot = 1; slot <= LevelPlaylist.length; ++slot)
        Check(LevelPlaylist.slots[slot] >= 1 && LevelPlaylist.slots[slot] <= Levels.count,
              "a playlist slot outside the list");
}

bool SameOptions(const GameOptions& a, const GameOptions& b) {
    return a.hiScoreAttempt == b.hiScoreAttempt && a.playerCount == b.playerCount &&
           a.player1Computer == b.player1Computer && a.player2Computer == b.player2Computer &&
           a.difficulty == b.difficulty && a.gameSpeed == b.gameSpeed &&
           a.startingLength == b.startingLength && a.levelGoal == b.levelGoal &&
           a.acceleration == b.acceleration && a.scoreMatch == b.scoreMatch &&
           a.upgradeShop == b.upgradeShop && a.singleGame == b.singleGame;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    for (int n = 1; n <= BUILT_IN_LEVELS; ++n)
        FuzzLevels.names[n] = std::string(BUILT_IN_LEVEL_NAMES[static_cast<size_t>(n - 1)]);
    FuzzLevels.count = BUILT_IN_LEVELS;
    for (const char* file : {"ARENA   ", "CROSS   ", "LEVEL12 ", "MAZE    ", "MAZE2   ", "RINGS   ",
                             "SPIRAL  ", "X       ", "ZIGZAG  ", "ZZ9     "})
        FuzzLevels.names[++FuzzLevels.count] = file;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);

    OptionLines lines;
    SplitOptionLines(input, lines);
    for (const std::string& line : lines.text) {
        Check(line.size() <= OPTION_LINE_MAX, "a line longer than 255 bytes");
        Check(line.find_first_of("\r\n\x1A") == std::string::npos, "a line end inside a line");
    }
    OptionLines again;
    SplitOptionLines(JoinOptionLines(lines), again);
    Check(again.text == lines.text, "the lines are not written back as read");
    // The file is read in pieces: wherever they break, the lines are the same.
    OptionLines pieced;
    OptionLineReader reader = StartOptionLines(pieced);
    size_t cut = size == 0 ? 0 : data[0] % (size + 1);
    if (FeedOptionLines(reader, input.substr(0, cut))) FeedOptionLines(reader, input.substr(cut));
    Check(pieced.text == lines.text, "reading in pieces gives other lines");

    GameOptions options;
    GameOptionsFromLines(lines, options);
    Check(options.playerCount == 1 || options.playerCount == 2, "players outside 1-2");
    Check(options.difficulty >= 1 && options.difficulty <= 3, "difficulty outside 1-3");
    Check(options.gameSpeed >= 1 && options.gameSpeed <= 10, "speed outside 1-10");
    Check(options.startingLength >= 1 && options.startingLength <= 100, "length outside 1-100");
    Check(options.levelGoal >= 10 && options.levelGoal <= 1000, "goal outside 10-1000");
    Check(!options.hiScoreAttempt || options.player1Computer != options.player2Computer,
          "a hi-score attempt without one human and one computer");
    OptionLines written = lines;
    GameOptionsToLines(options, written);
    for (int line = 1; line < FIRST_KEY_LINE; ++line)
        Check(!written[line].empty() && written[line].size() <= 8, "an option written badly");
    GameOptions reread;
    GameOptionsFromLines(written, reread);
    Check(SameOptions(options, reread), "the options written do not read back");

    KeyNameList keys;
    KeyNamesFromLines(lines, keys);
    for (const std::string& key : keys) Check(!key.empty() && key.size() <= 8, "a bad key name");

    std::string directory = LevelDirectoryFromLines(lines);
    Check(directory.empty() || IsPlainDirectoryName(directory), "an unsafe level directory");

    Levels = FuzzLevels;
    LevelPlaylist = Playlist{};
    RestoreLevelStateFromLines(lines);
    CheckLevelState();
    LevelList levels = Levels;
    Playlist playlist = LevelPlaylist;
    StoreLevelState(written);
    RestoreLevelStateFromLines(written);
    Check(Levels.levelListTop == levels.levelListTop &&
              Levels.levelCursorRow == levels.levelCursorRow,
          "the level box does not read back");
    Check(LevelPlaylist.length == playlist.length && LevelPlaylist.slots == playlist.slots,
          "the playlist does not read back");
    return 0;
}
