// The hi-score table: the ten best results of hi-score attempts, kept enciphered in "KS3.HIS".
// The main menu shows it for viewing and clearing; the match driver shows it in record mode at the
// end of an attempt, where the score is inserted, a new best is celebrated with fireworks and the
// player types a name.
#pragma once

#include "console/files.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

constexpr int HISCORE_PLACES = 10;
constexpr int HISCORE_ENTRY_LENGTH = 37;
constexpr int HISCORE_NAME_LENGTH = 20;
constexpr std::string_view HISCORE_FILE = "KS3.HIS";
constexpr std::string_view HISCORE_MAGIC = "KS3HISCORES";
// Columns 1-22 name, 23-27 score right-aligned, 28-29 blanks, 30-37 the date as DD/MM/YY.
constexpr std::string_view EMPTY_HISCORE_ENTRY = "--------------------  -----  --/--/--";

// Ten entries of 37 characters each, best first.
struct HiScoreTable {
    std::array<std::string, HISCORE_PLACES> entries;
};

// What the screen works on while it is shown.
struct HiScoreState {
    HiScoreTable table;
    int newPlace = 0; // 1-10: the entry made by this visit; 0 none
    // IO_OK, or the result code and the file that failed when "KS3.HIS" is there but its table
    // could not be read (KS3.HIS itself, or the scratch file it is read through): the table shown
    // is then not the file's, and the file is never saved over.
    FileResult loadError;
};
extern HiScoreState HiScores;
void ResetHiScoreState();

// Ten empty entries.
HiScoreTable EmptyHiScoreTable();

// An entry that reads " -----" in columns 22-27 holds no score.
bool HiScoreEntryEmpty(std::string_view entry);
// The score of a non-empty entry: the number after the last blank of the score field. False when
// the entry is not 37 characters of printable text or its score field is not a 16-bit number.
bool ParseHiScoreEntry(std::string_view entry, int& score);

// "DD/MM/YY".
std::string HiScoreDate(int day, int month, int year);
// A fresh entry: blanks in the name field, the score in columns 23-27, the date.
std::string MakeHiScoreEntry(int16_t score, std::string_view date);
// Puts a name of at most 20 characters into the name field.
void SetHiScoreName(std::string& entry, std::string_view name);

// Enters the score where it belongs: below equal scores, above smaller ones and in the first empty
// entry. Returns the place 1-10, or 0 when the score is too low for a full table.
int InsertHiScore(HiScoreTable& table, int16_t score, std::string_view date);

// The plain text of the file, and a table read from it. A text without the magic first line gives
// an empty table; broken entries are left out and the table filled up with empty ones.
std::string HiScoreFileText(const HiScoreTable& table);
HiScoreTable ParseHiScoreFileText(std::string_view text);

// Reads "KS3.HIS" into table (missing: an empty table). IO_OK, or the result code and the file
// that failed, after the error box, when KS3.HIS is there but its table could not be read through
// KS3.TMP (the table is then empty).
FileResult LoadHiScores(HiScoreTable& table);
HiScoreTable LoadHiScores();
// Saves the table to "KS3.HIS"; the file is replaced only when the new content is complete.
// Failures are reported on screen.
void SaveHiScores(const HiScoreTable& table);

// The hi-score screen. record false: view and clear (colour and score are then 0); record true: the
// score of a finished attempt, entered in the human player's colour (11 or 10).
void ShowHiScores(int colour, int16_t score, bool record);

// Fireworks for a new best score, until SPACE.
struct Rocket {
    bool active = false;
    bool exploded = false;
    int column = 0;   // window-relative
    int burstRow = 0; // window-relative
    int colour = 0;
    int frame = 0;
    int kind = 1; // 1 star burst, 2 ring
};
constexpr int ROCKET_SLOTS = 6;
struct FireworksState {
    std::array<Rocket, ROCKET_SLOTS> rockets{};
    int frame = 0;
};
extern FireworksState Fireworks;
void CelebrateBestScore();

// The burst pictures, centred on (0, 0): every piece of a frame. For drawing and for tests.
struct BurstPiece {
    int dx, dy;
    char glyph;
};
constexpr int STAR_BURST_FRAMES = 11;
constexpr int RING_BURST_FRAMES = 10;
constexpr int BURST_MAX_DX = 6;
constexpr int BURST_MAX_DY = 8;
int BurstFrameCount(int kind);
// Writes the pieces of frame (0-based) of a burst kind into out; returns how many (at most 64).
int BurstFrame(int kind, int frame, std::array<BurstPiece, 64>& out);
