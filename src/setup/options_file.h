// The options file "KS3.OPT": 40 plain text lines ended by CR LF in the working directory.
//
//   1-12   the game options (hi-score attempt, players, controllers, difficulty, speed, length,
//          goal, acceleration, match type, shop, game type)
//   13-26  the control keys, player 1 then player 2: up, down, left, right, fire, next, previous
//   27     index of the first level shown in the level box
//   28     the level under the level cursor (8 characters, trailing blanks included)
//   29-39  the playlist, one level name a line, an empty line for each empty slot
//   40     the level directory (empty: the working directory)
//
// The file is read leniently, since a player may edit it by hand: LF-only or CR-only line ends,
// blanks around numbers, overlong or missing lines and stray bytes all read as something, and the
// fallbacks of each line then apply; a flag, though, is exactly its digit. Every screen that
// changes the file rewrites it whole through WriteWholeFile, so a failed save leaves the old file
// in place.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

constexpr std::string_view OPTIONS_FILE_NAME = "KS3.OPT";
constexpr int OPTION_LINE_COUNT = 40;
constexpr int FIRST_KEY_LINE = 13;
constexpr int KEY_NAME_COUNT = 14;
constexpr int LEVEL_TOP_LINE = 27;
constexpr int LEVEL_CURSOR_LINE = 28;
constexpr int FIRST_PLAYLIST_LINE = 29;
constexpr int PLAYLIST_LINE_COUNT = 11;
constexpr int LEVEL_DIRECTORY_LINE = 40;
// A line kept from the file is cut to this many bytes (the longest text the game handles).
constexpr size_t OPTION_LINE_MAX = 255;

// The 40 lines of the file, numbered 1 to 40 as in the file.
struct OptionLines {
    std::array<std::string, OPTION_LINE_COUNT> text{};
    std::string& operator[](int line) { return text[static_cast<size_t>(line - 1)]; }
    const std::string& operator[](int line) const { return text[static_cast<size_t>(line - 1)]; }
};

using KeyNameList = std::array<std::string, KEY_NAME_COUNT>;

// The key names used while no options file exists, in the order of lines 13-26.
extern const KeyNameList DEFAULT_KEY_NAMES;

// The settings of the game options screen.
struct GameOptions {
    bool hiScoreAttempt = false;
    uint8_t playerCount = 2;
    bool player1Computer = false;
    bool player2Computer = true;
    uint8_t difficulty = 2; // 1 easy, 2 medium, 3 hard
    uint8_t gameSpeed = 5;  // 1..10
    uint8_t startingLength = 10;
    uint16_t levelGoal = 300;
    bool acceleration = false;
    bool scoreMatch = true;
    bool upgradeShop = true;
    bool singleGame = true;
};

// True when something is stored under the name "KS3.OPT", readable or not: a file that exists but
// cannot be read is reported, not mistaken for a missing one.
bool OptionsFilePresent();

// Splits the text of an options file into its 40 lines. A line ends at CR LF, LF or CR; a byte 26
// ends the text; lines past the 40th are ignored and missing ones are empty; each line is cut to
// OPTION_LINE_MAX bytes.
void SplitOptionLines(std::string_view data, OptionLines& lines);

// The same, for a text that comes in pieces: each piece is fed in turn to FeedOptionLines, which
// says whether more is wanted (false once the 40th line has ended or a byte 26 has come), so a
// file of any length is read only as far as its 40 lines go, in the room of those lines.
struct OptionLineReader {
    OptionLines* lines = nullptr;
    int line = 1;         // the line being read
    bool afterCr = false; // the last piece ended with a CR, whose LF may start the next one
    bool ended = false;   // a byte 26 ended the text
};
// Starts reading into lines, which are emptied.
OptionLineReader StartOptionLines(OptionLines& lines);
bool FeedOptionLines(OptionLineReader& reader, std::string_view piece);

// The 40 lines, each followed by CR LF. Bytes that would end a line early (CR, LF, 26) are left
// out.
std::string JoinOptionLines(const OptionLines& lines);

// Reads the first 40 lines of "KS3.OPT", however long the file is, into lines: IO_OK, or the
// result code (IO_FILE_NOT_FOUND when there is none); on an error every line is empty.
int ReadOptionLines(OptionLines& lines);

// Replaces "KS3.OPT" with the 40 lines; IO_OK or the result code (the old file then stays).
int WriteOptionLines(const OptionLines& lines);

// The complete file written where none exists: the default options and keys, the level box at
// its first entry on "Level 1 ", an empty playlist and an empty level directory.
void DefaultOptionLines(OptionLines& lines);

// Rewrites lines 13-26 with the given key names and keeps every other line as it is; creates the
// file from DefaultOptionLines when there is none. When the existing file cannot be read nothing is
// written (its other lines would be lost). IO_OK or the result code to report.
int ReplaceKeyLines(const KeyNameList& keys);

// The same for line 40, the level directory.
int ReplaceLevelDirectoryLine(std::string_view directory);

// Reading single lines.
// A number: blanks around it are ignored; a line that holds no number, or a number too large to
// be meant, reads as 0.
long OptionNumber(std::string_view line);
// The line without the blanks around it.
std::string_view OptionValue(std::string_view line);
// A level name: the line cut or filled up with blanks to 8 characters, or "" for an empty line (a
// line of blanks is a name, which no level has).
std::string OptionLevelName(std::string_view line);
// A short text (key name, level directory): trimmed of blanks and cut to 8 characters.
std::string OptionShortText(std::string_view line);

// True for a name the level directory may have: 1-8 letters and digits, right under the working
// directory.
bool IsPlainDirectoryName(std::string_view name);
// The level directory of line 40, "" for the working directory: only a plain directory name (blanks
// around it aside) is taken; anything else (a path, "..", control bytes) means the working one.
std::string LevelDirectoryFromLines(const OptionLines& lines);
// The level directory as KS3.OPT holds it now, "" for the working directory or when there is no
// file. A KS3.OPT that exists but cannot be read is reported with the file-error box.
std::string LevelDirectory();

// Lines 1-12 read with their fallbacks (line 4 follows line 3 in a hi-score attempt). A flag is
// the one digit alone: " 1" on line 1 is not a hi-score attempt, "0 " on line 9 is not Off.
void GameOptionsFromLines(const OptionLines& lines, GameOptions& options);
// Lines 1-12 as the options screen writes them.
void GameOptionsToLines(const GameOptions& options, OptionLines& lines);

// Lines 13-26; a line left empty (a file cut short) takes the default key of its place, so the
// worms can always be steered.
void KeyNamesFromLines(const OptionLines& lines, KeyNameList& keys);
void KeyNamesToLines(const KeyNameList& keys, OptionLines& lines);
