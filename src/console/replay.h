// Replays: a match kept as the answers the console gave the game while it was played. The game
// is deterministic once its random numbers and its key input are fixed, so a replay holds the
// seed of the match's random generator and the answer of every key test and key read the game
// made (runs of "no key" counted, not repeated), with the time each key read waited; playing it
// back gives the game the same answers at the same times, and the same match unfolds.
//
// The game hands the console what only it knows as bytes: the match settings at the start, the
// level files as they are read, and at its check points (every 100 ticks, at each level's start
// and end) a checksum of the screen and the scores, which playback compares with the recorded
// one so that a replay that no longer matches the game stops instead of showing another match.
//
// The file: the lines "KS3REPLAY", "format 1" and "kestrion3 <version>", each ended by LF, then
// records, each a tag byte and its fields (numbers as LEB128 varints, a checksum as 4 bytes with
// the low byte first, bytes as a varint length and the bytes):
//   'M' seed(4) start-ms(varint) flags(1: bit 0 key strokes wake waits) settings(bytes)
//       colour(1) window(4: x1 y1 x2 y2) cursor(2: x y) screen (runs of cells: count(varint)
//       glyph(1) colour(1), 4000 cells in all) title-dots(50 of x(1) y(1))
//           a match begins, on the screen as it was then; its records follow up to its 'E'
//   'n' count     that many key tests answered "no key"
//   'y'           a key test answered "a key is waiting"
//   'w' ms        a timed key test answered "a key came after ms"
//   'k' key ms    a key read gave this byte after waiting ms
//   'd' bytes     data the game recorded (a level file as it was read)
//   'c' kind level tick checksum(4)   a check point: kind 0 in play, 1 a level's start, 2 its end
//   'E'           the match ended
// A recording cut short (a closed terminal, Ctrl-C) ends without its 'E': it plays up to there.
#pragma once

#include "console/console.h"
#include "console/widgets.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

constexpr std::string_view REPLAY_MAGIC = "KS3REPLAY";
constexpr int REPLAY_FORMAT = 1;
// The bytes a recording keeps room for before it writes them out (at each level's end at least).
constexpr size_t REPLAY_BUFFER_ROOM = 64 * 1024;

// Check point kinds.
constexpr int CHECK_IN_PLAY = 0;
constexpr int CHECK_LEVEL_START = 1;
constexpr int CHECK_LEVEL_END = 2;

// Playback speeds: index into these quarters of the recorded speed, x1/4 to x8.
constexpr int REPLAY_SPEED_QUARTERS[] = {1, 2, 4, 8, 16, 32};
constexpr int REPLAY_SPEED_COUNT = 6;
constexpr int REPLAY_SPEED_NORMAL = 2;

enum class ReplayMode : uint8_t { OFF, RECORDING, PLAYING };

// One match of a replay as read.
struct ReplayMatch {
    uint32_t seed = 0;
    uint64_t startMs = 0;
    bool keysWakeWaits = false;
    std::string settings;
    // The console as the match found it.
    std::array<ScreenCell, SCREEN_WIDTH * SCREEN_HEIGHT> cells{};
    uint8_t textAttr = 7;
    std::array<uint8_t, 4> window{1, 1, SCREEN_WIDTH, SCREEN_HEIGHT};
    uint8_t cursorX = 1, cursorY = 1;
    TitleState title;                    // the title's dots, which screens of the match draw again
    size_t inputBegin = 0, inputEnd = 0; // the match's records after 'M', in ReplayFile::bytes
    bool complete = false;               // ended by its 'E'
};

struct ReplayFile {
    std::string bytes;
    std::string version; // of the game that recorded it, e.g. "0.1.0"
    std::vector<ReplayMatch> matches;
};

// One record of a match's input.
struct ReplayToken {
    char tag = 0;
    uint64_t a = 0, b = 0, c = 0; // n: count; w: ms; k: key, ms; c: kind, level, tick
    uint32_t checksum = 0;
    std::string_view data;
};

struct ReplayState {
    ReplayMode mode = ReplayMode::OFF;
    bool keysWakeWaits = false;

    // Recording: the file is opened at the first match and written as the match goes.
    std::string recordPath;
    std::string recordVersion;
    std::FILE* recordFile = nullptr;
    std::string buffer;    // records not yet written
    uint64_t noKeyRun = 0; // key tests answered "no key" not yet written
    bool writeFailed = false;
    bool failureReported = false;

    // Playback.
    const ReplayFile* file = nullptr;
    const ReplayMatch* match = nullptr;
    size_t position = 0;       // of the next record in file->bytes
    uint64_t noKeyLeft = 0;    // of the run being answered
    bool virtualClock = false; // conversion: waits only move the clock on
    uint64_t virtualMs = 0;
    uint64_t replayAnchorMs = 0, realAnchorMs = 0;
    int speed = REPLAY_SPEED_NORMAL;
    bool paused = false;
    bool skipping = false; // to the start of the level after skipFromLevel
    int skipFromLevel = 0;
    // Where the game is: its level and tick as last told.
    int level = 0;
    uint32_t tick = 0;
    // Conversion to a terminal recording: what the platform would have sent the terminal is
    // gathered in castSink, and written after each showing as an event at the replay's time.
    std::FILE* castFile = nullptr;
    std::string castSink;
    // The match being converted starts at castMatchStartMs of its own time, which is
    // castMatchAtMs in the terminal recording, where the last event came at castLastMs.
    uint64_t castMatchStartMs = 0, castMatchAtMs = 0, castLastMs = 0;
    // Called when playback ends early (ESC, a mismatch, the end of a recording cut short):
    // must not return. By default it gives the terminal back, writes the message to standard
    // error and exits with the code.
    void (*onStop)(int exitCode, const std::string& message) = nullptr;
};

extern ReplayState Replay;

// Back to no recording and no playback.
void ResetReplay();

// ---- Recording ----
// Every match from now on is recorded into the file at path (matches one after another), which
// is created at the first match; version is the game's.
void RecordReplaysTo(std::string_view path, std::string_view version);
// A match starts: its settings as the game gives them. Seeds the match's random generator.
void ReplayBeginMatch(std::string_view settings);
// Data the game reads during the match and plays back from the replay (a level file).
void ReplayRecordData(std::string_view bytes);
// The match ended (written out at once).
void ReplayEndMatch();
// When writing the replay failed since the last call: the message to show, once.
bool ReplayWriteFailure(std::string& message);

// ---- Both ----
inline bool ReplayRecording() {
    return Replay.mode == ReplayMode::RECORDING;
}
inline bool ReplayPlaying() {
    return Replay.mode == ReplayMode::PLAYING;
}
// Where the game is; the messages of playback name it.
void ReplaySetPosition(int level, uint32_t tick);
// A check point: recorded, or compared with the recorded one (a mismatch stops playback).
// Written out at once while recording.
void ReplayCheckPoint(int kind, int level, uint32_t tick, uint32_t checksum);

// ---- Playback ----
// Reads a replay from bytes; false with a message for a file that is not a replay or is damaged.
bool ParseReplay(std::string_view bytes, ReplayFile& file, std::string& error);
bool LoadReplay(const std::string& path, ReplayFile& file, std::string& error);
// The record at pos; false at the end of the bytes or a damaged record (error set then).
bool ReadReplayToken(std::string_view bytes, size_t& pos, ReplayToken& token, std::string& error);
// Plays match index of file from now on: the console answers from it. virtualClock: waits do
// not sleep (the conversion).
void ReplayPlayMatch(const ReplayFile& file, int index, bool virtualClock);
// The match the game played back has ended: true when its records were used up exactly.
bool ReplayMatchPlayedOut();
// The data the game recorded at this point (a level file).
std::string ReplayTakeData();
// Ends playback early with the message and exit code (never returns).
[[noreturn]] void ReplayStop(int exitCode, const std::string& message);
// "this replay was recorded by kestrion3 V and no longer matches at level L, tick T"
std::string ReplayMismatchMessage();
// Starts the conversion into an asciicast v2 file (already open, left open).
void ReplayCastTo(std::FILE* file);
// Writes what the platform gathered since the last event as an event.
void ReplayCastFlush();

// The console's routines call these while a replay is recorded or played.
namespace replay_detail {
void RecordAnswer(bool keyWaiting);
void RecordWithin(uint64_t waitedMs);
void RecordKey(uint8_t key, uint64_t waitedMs);
bool PlayAnswer();
// A timed key test of at most ms: true with waitedMs when a key came.
bool PlayWithin(uint64_t& waitedMs);
uint8_t PlayKey(uint64_t& waitedMs);
uint64_t PlaybackNow();
void PlaybackWaitUntil(uint64_t deadlineMs);
int ReplayRandom(int n);
} // namespace replay_detail
