#include "console/replay.h"

#include "console/console.h"
#include "console/platform.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

ReplayState Replay;

namespace {

// The match's own generator while a replay is recorded or played, seeded from the replay.
std::mt19937 MatchGenerator;

// A recording is written out when this much is waiting, besides at every check point.
constexpr size_t WRITE_AT_BYTES = 4096;

// ---- Writing records ----

void PutVarint(std::string& out, uint64_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

void PutWord(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void PutBytes(std::string& out, std::string_view bytes) {
    PutVarint(out, bytes.size());
    out.append(bytes);
}

void EndNoKeyRun() {
    if (Replay.noKeyRun == 0) return;
    Replay.buffer.push_back('n');
    PutVarint(Replay.buffer, Replay.noKeyRun);
    Replay.noKeyRun = 0;
}

void WriteOut() {
    EndNoKeyRun();
    if (Replay.writeFailed || Replay.recordFile == nullptr) {
        Replay.buffer.clear();
        return;
    }
    const size_t n = Replay.buffer.size();
    if ((n > 0 && std::fwrite(Replay.buffer.data(), 1, n, Replay.recordFile) != n) ||
        std::fflush(Replay.recordFile) != 0)
        Replay.writeFailed = true;
    Replay.buffer.clear();
}

void OpenRecording() {
    if (Replay.recordFile != nullptr || Replay.writeFailed) return;
    Replay.recordFile = std::fopen(Replay.recordPath.c_str(), "wb");
    if (Replay.recordFile == nullptr) {
        Replay.writeFailed = true;
        return;
    }
    Replay.buffer.insert(0, std::string(REPLAY_MAGIC) + "\nformat " +
                                std::to_string(REPLAY_FORMAT) + "\nkestrion3 " +
                                Replay.recordVersion + "\n");
}

// ---- Reading records ----

bool GetVarint(std::string_view bytes, size_t& pos, uint64_t& value) {
    value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (pos >= bytes.size()) return false;
        const auto byte = static_cast<uint8_t>(bytes[pos++]);
        value |= uint64_t{byte & 0x7Fu} << shift;
        if ((byte & 0x80) == 0) return shift < 63 || byte <= 1;
    }
    return false;
}

bool GetWord(std::string_view bytes, size_t& pos, uint32_t& value) {
    if (bytes.size() - pos < 4 || pos > bytes.size()) return false;
    value = 0;
    for (int i = 0; i < 4; ++i)
        value |= uint32_t{static_cast<uint8_t>(bytes[pos + static_cast<size_t>(i)])} << (8 * i);
    pos += 4;
    return true;
}

bool GetBytes(std::string_view bytes, size_t& pos, std::string_view& out) {
    uint64_t length = 0;
    if (!GetVarint(bytes, pos, length) || length > bytes.size() - pos) return false;
    out = bytes.substr(pos, static_cast<size_t>(length));
    pos += static_cast<size_t>(length);
    return true;
}

// A line ended by LF at pos.
bool GetLine(std::string_view bytes, size_t& pos, std::string_view& line) {
    const size_t end = bytes.find('\n', pos);
    if (end == std::string_view::npos || end - pos > 64) return false;
    line = bytes.substr(pos, end - pos);
    pos = end + 1;
    return true;
}

// ---- Playback ----

std::string PositionText() {
    return "level " + std::to_string(Replay.level) + ", tick " + std::to_string(Replay.tick);
}

[[noreturn]] void Mismatch() {
    ReplayStop(1, ReplayMismatchMessage());
}

// The next record of the match; at its end, playback stops.
ReplayToken NextToken() {
    ReplayToken token;
    std::string error;
    const std::string_view bytes = Replay.file->bytes;
    const std::string_view input = bytes.substr(0, Replay.match->inputEnd);
    if (Replay.position >= Replay.match->inputEnd) {
        if (Replay.match->complete) Mismatch(); // the game wants more than the match had
        ReplayStop(1,
                   "this replay ends at " + PositionText() + ": the recording was cut short there");
    }
    if (!ReadReplayToken(input, Replay.position, token, error)) Mismatch();
    return token;
}

void ShowSpeedInTitle() {
    if (Replay.virtualClock) return;
    std::string title = "Kestrion 3 replay";
    if (Replay.skipping)
        title += ": skipping to level " + std::to_string(Replay.skipFromLevel + 1);
    else if (Replay.paused)
        title += ": paused (SPACE goes on)";
    else {
        const int q = REPLAY_SPEED_QUARTERS[Replay.speed];
        title += q >= 4 ? ": x" + std::to_string(q / 4) : ": x1/" + std::to_string(4 / q);
    }
    title += "  [SPACE pause, + - speed, -> next level, ESC end]";
    PlatformSetTitle(title);
}

void Reanchor() {
    const uint64_t now = replay_detail::PlaybackNow();
    Replay.replayAnchorMs = now;
    Replay.virtualMs = now;
    Replay.realAnchorMs = PlatformMilliseconds();
}

void ServeControl(int key) {
    if (key == KEY_SPACE) {
        Reanchor();
        Replay.paused = !Replay.paused;
    } else if (key == '+' || key == '-') {
        Reanchor();
        Replay.speed = std::clamp(Replay.speed + (key == '+' ? 1 : -1), 0, REPLAY_SPEED_COUNT - 1);
    } else if (key == PLATFORM_EXTENDED + SCAN_RIGHT) {
        Reanchor();
        Replay.skipping = true;
        Replay.paused = false;
        Replay.skipFromLevel = Replay.level;
    } else if (key == KEY_ESC) {
        ReplayStop(0, "");
    } else {
        return;
    }
    ShowSpeedInTitle();
}

void EndSkipping() {
    Replay.skipping = false;
    Replay.replayAnchorMs = Replay.virtualMs;
    Replay.realAnchorMs = PlatformMilliseconds();
    // What was drawn while skipping is shown now, whole.
    Console.dirty = true;
    Console.changedRows = ALL_ROWS;
    ShowSpeedInTitle();
}

[[noreturn]] void DefaultStop(int exitCode, const std::string& message) {
    if (Console.textMode == TEXT_MODE_80X50) {
        if (!message.empty() && !Replay.virtualClock) {
            // The last screen stays until a key is pressed, the message in the title.
            PlatformSetTitle(message + " (press a key)");
            PlatformFlush();
            PlatformReadKey();
        }
        SetTextMode(Console.startupMode);
        RestoreCursor();
    }
    if (!message.empty()) std::fprintf(stderr, "kestrion3: %s\n", message.c_str());
    std::exit(exitCode);
}

void AppendJsonString(std::string& out, std::string_view text) {
    static const char HEX[] = "0123456789abcdef";
    out.push_back('"');
    for (char c : text) {
        const auto byte = static_cast<uint8_t>(c);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\u00";
            out.push_back(HEX[byte >> 4]);
            out.push_back(HEX[byte & 15]);
        } else {
            out.push_back(c);
        }
    }
    out.push_back('"');
}

} // namespace

void ResetReplay() {
    if (Replay.recordFile != nullptr) std::fclose(Replay.recordFile);
    Replay = ReplayState{};
}

// ---- Recording ----

void RecordReplaysTo(std::string_view path, std::string_view version) {
    Replay.recordPath = path;
    Replay.recordVersion = version;
    // Room for a long level's records, kept over the match (writing one out keeps the room),
    // so that recording allocates nothing while a level is played.
    Replay.buffer.reserve(REPLAY_BUFFER_ROOM);
}

void ReplayBeginMatch(std::string_view settings) {
    if (Replay.recordPath.empty() || Replay.mode == ReplayMode::PLAYING) return;
    OpenRecording();
    // The match's own seed, from the platform's generator (seeded from the clock in the game).
    const uint32_t seed = static_cast<uint32_t>(PlatformRandom(1 << 16)) << 16 |
                          static_cast<uint32_t>(PlatformRandom(1 << 16));
    MatchGenerator.seed(seed);
    Replay.keysWakeWaits = PlatformKeysWakeWaits();
    Replay.noKeyRun = 0;
    Replay.buffer.push_back('M');
    PutWord(Replay.buffer, seed);
    PutVarint(Replay.buffer, PlatformMilliseconds());
    Replay.buffer.push_back(Replay.keysWakeWaits ? 1 : 0);
    PutBytes(Replay.buffer, settings);
    std::string& b = Replay.buffer;
    b.push_back(static_cast<char>(Console.textAttr));
    for (int v : {Console.windowX1, Console.windowY1, Console.windowX2, Console.windowY2,
                  Console.cursorX, Console.cursorY})
        b.push_back(static_cast<char>(v));
    for (size_t i = 0; i < Console.cells.size();) {
        size_t n = 1;
        while (i + n < Console.cells.size() && Console.cells[i + n] == Console.cells[i]) ++n;
        PutVarint(b, n);
        b.push_back(static_cast<char>(Console.cells[i].glyph));
        b.push_back(static_cast<char>(Console.cells[i].attr));
        i += n;
    }
    for (const DotPosition& dot : Title.dots) {
        b.push_back(static_cast<char>(dot.x));
        b.push_back(static_cast<char>(dot.y));
    }
    Replay.mode = ReplayMode::RECORDING;
    WriteOut();
}

void ReplayRecordData(std::string_view bytes) {
    if (!ReplayRecording()) return;
    EndNoKeyRun();
    Replay.buffer.push_back('d');
    PutBytes(Replay.buffer, bytes);
}

void ReplayEndMatch() {
    if (!ReplayRecording()) return;
    EndNoKeyRun();
    Replay.buffer.push_back('E');
    WriteOut();
    Replay.mode = ReplayMode::OFF;
}

bool ReplayWriteFailure(std::string& message) {
    if (!Replay.writeFailed || Replay.failureReported) return false;
    Replay.failureReported = true;
    message = "The replay could not be written to " + Replay.recordPath;
    return true;
}

void ReplaySetPosition(int level, uint32_t tick) {
    Replay.level = level;
    Replay.tick = tick;
}

void ReplayCheckPoint(int kind, int level, uint32_t tick, uint32_t checksum) {
    ReplaySetPosition(level, tick);
    if (ReplayRecording()) {
        EndNoKeyRun();
        Replay.buffer.push_back('c');
        PutVarint(Replay.buffer, static_cast<uint64_t>(kind));
        PutVarint(Replay.buffer, static_cast<uint64_t>(level));
        PutVarint(Replay.buffer, tick);
        PutWord(Replay.buffer, checksum);
        WriteOut();
        return;
    }
    if (!ReplayPlaying()) return;
    if (Replay.noKeyLeft > 0) Mismatch();
    const ReplayToken token = NextToken();
    if (token.tag != 'c' || token.a != static_cast<uint64_t>(kind) ||
        token.b != static_cast<uint64_t>(level) || token.c != tick || token.checksum != checksum)
        Mismatch();
    if (Replay.skipping && kind == CHECK_LEVEL_START && level > Replay.skipFromLevel) EndSkipping();
}

// ---- Reading ----

bool ReadReplayToken(std::string_view bytes, size_t& pos, ReplayToken& token, std::string& error) {
    token = ReplayToken{};
    if (pos >= bytes.size()) return false;
    const size_t start = pos;
    token.tag = bytes[pos++];
    bool ok = true;
    switch (token.tag) {
    case 'n': ok = GetVarint(bytes, pos, token.a) && token.a > 0; break;
    case 'y':
    case 'E': break;
    case 'w': ok = GetVarint(bytes, pos, token.a); break;
    case 'k':
        ok = pos < bytes.size();
        if (ok) token.a = static_cast<uint8_t>(bytes[pos++]);
        ok = ok && GetVarint(bytes, pos, token.b);
        break;
    case 'd': ok = GetBytes(bytes, pos, token.data); break;
    case 'c':
        ok = GetVarint(bytes, pos, token.a) && token.a <= CHECK_LEVEL_END &&
             GetVarint(bytes, pos, token.b) && GetVarint(bytes, pos, token.c) &&
             GetWord(bytes, pos, token.checksum);
        break;
    default:
        error = "damaged: an unknown record at byte " + std::to_string(start);
        pos = start;
        return false;
    }
    if (!ok) {
        error =
            "damaged or cut short: a record at byte " + std::to_string(start) + " is incomplete";
        pos = start;
        return false;
    }
    return true;
}

namespace {

// The 'M' record at pos.
bool ReadMatchStart(std::string_view bytes, size_t& pos, ReplayMatch& m) {
    ++pos;
    uint64_t flags = 0;
    std::string_view settings;
    if (!GetWord(bytes, pos, m.seed) || !GetVarint(bytes, pos, m.startMs) ||
        !GetVarint(bytes, pos, flags) || flags > 1 || !GetBytes(bytes, pos, settings) ||
        bytes.size() - pos < 7)
        return false;
    m.keysWakeWaits = flags != 0;
    m.settings = settings;
    m.textAttr = static_cast<uint8_t>(bytes[pos++]);
    for (uint8_t& v : m.window) v = static_cast<uint8_t>(bytes[pos++]);
    m.cursorX = static_cast<uint8_t>(bytes[pos++]);
    m.cursorY = static_cast<uint8_t>(bytes[pos++]);
    const auto& w = m.window;
    if (w[0] < 1 || w[1] < 1 || w[2] > SCREEN_WIDTH || w[3] > SCREEN_HEIGHT || w[0] > w[2] ||
        w[1] > w[3] || m.cursorX < 1 || m.cursorY < 1 || m.cursorX > SCREEN_WIDTH + 1 ||
        m.cursorY > SCREEN_HEIGHT + 1)
        return false;
    for (size_t i = 0; i < m.cells.size();) {
        uint64_t n = 0;
        if (!GetVarint(bytes, pos, n) || n == 0 || n > m.cells.size() - i || bytes.size() - pos < 2)
            return false;
        const ScreenCell cell{static_cast<uint8_t>(bytes[pos]),
                              static_cast<uint8_t>(bytes[pos + 1])};
        pos += 2;
        std::fill_n(m.cells.begin() + static_cast<long>(i), n, cell);
        i += static_cast<size_t>(n);
    }
    if (bytes.size() - pos < 2 * m.title.dots.size()) return false;
    for (DotPosition& dot : m.title.dots) {
        dot.x = static_cast<uint8_t>(bytes[pos++]);
        dot.y = static_cast<uint8_t>(bytes[pos++]);
        if (dot.x > SCREEN_WIDTH || dot.y > SCREEN_HEIGHT) return false;
    }
    return true;
}

} // namespace

bool ParseReplay(std::string_view bytes, ReplayFile& file, std::string& error) {
    file = ReplayFile{};
    size_t pos = 0;
    std::string_view magic, format, version;
    if (!GetLine(bytes, pos, magic) || magic != REPLAY_MAGIC) {
        error = "not a Kestrion 3 replay";
        return false;
    }
    if (!GetLine(bytes, pos, format) || !GetLine(bytes, pos, version) ||
        version.substr(0, 10) != "kestrion3 " || version.size() == 10) {
        error = "damaged: the replay's header is incomplete";
        return false;
    }
    if (format != "format " + std::to_string(REPLAY_FORMAT)) {
        error = "a replay in a format this version cannot read (" + std::string(format) + ")";
        return false;
    }
    file.bytes = bytes;
    file.version = version.substr(10);
    const std::string_view all = file.bytes;
    ReplayToken token;
    ReplayMatch* match = nullptr;
    while (pos < all.size()) {
        const size_t at = pos;
        if (all[pos] == 'M') {
            if (match != nullptr && !match->complete) {
                error = "damaged: a match starts inside another at byte " + std::to_string(at);
                return false;
            }
            ReplayMatch m;
            if (!ReadMatchStart(all, pos, m)) {
                error = "damaged or cut short: the start of a match at byte " + std::to_string(at) +
                        " is incomplete";
                return false;
            }
            m.inputBegin = m.inputEnd = pos;
            file.matches.push_back(m);
            match = &file.matches.back();
            continue;
        }
        if (!ReadReplayToken(all, pos, token, error)) {
            // A record cut short at the very end is where a recording stopped; the match
            // plays up to there.
            if (match != nullptr && !match->complete &&
                error.find("incomplete") != std::string::npos) {
                error.clear();
                return true;
            }
            return false;
        }
        if (match == nullptr || match->complete) {
            error = "damaged: a record outside a match at byte " + std::to_string(at);
            return false;
        }
        if (token.tag == 'E') {
            match->complete = true;
            continue;
        }
        match->inputEnd = pos;
    }
    if (file.matches.empty()) {
        error = "the replay holds no match";
        return false;
    }
    return true;
}

bool LoadReplay(const std::string& path, ReplayFile& file, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) {
        error = "cannot be read";
        return false;
    }
    return ParseReplay(bytes.str(), file, error);
}

// ---- Playback ----

void ReplayPlayMatch(const ReplayFile& file, int index, bool virtualClock) {
    const ReplayMatch& match = file.matches[static_cast<size_t>(index)];
    Replay.mode = ReplayMode::PLAYING;
    Replay.file = &file;
    Replay.match = &match;
    Replay.position = match.inputBegin;
    Replay.noKeyLeft = 0;
    Replay.keysWakeWaits = match.keysWakeWaits;
    Replay.virtualClock = virtualClock;
    Replay.virtualMs = Replay.replayAnchorMs = match.startMs;
    Replay.realAnchorMs = PlatformMilliseconds();
    Replay.skipping = false;
    Replay.level = 0;
    Replay.tick = 0;
    // In the terminal recording a match follows the one before at once, without the time the
    // player spent between them.
    Replay.castMatchStartMs = match.startMs;
    Replay.castMatchAtMs = Replay.castLastMs;
    MatchGenerator.seed(match.seed);
    Console.cells = match.cells;
    Title = match.title;
    Console.textAttr = match.textAttr;
    SetWindow(match.window[0], match.window[1], match.window[2], match.window[3]);
    Console.cursorX = match.cursorX;
    Console.cursorY = match.cursorY;
    Console.dirty = true;
    Console.changedRows = ALL_ROWS;
    if (Replay.onStop == nullptr) Replay.onStop = DefaultStop;
    ShowSpeedInTitle();
}

bool ReplayMatchPlayedOut() {
    const bool out = Replay.noKeyLeft == 0 && Replay.position == Replay.match->inputEnd;
    if (Replay.skipping) EndSkipping();
    Replay.mode = ReplayMode::OFF;
    return out;
}

std::string ReplayTakeData() {
    if (Replay.noKeyLeft > 0) Mismatch();
    const ReplayToken token = NextToken();
    if (token.tag != 'd') Mismatch();
    return std::string(token.data);
}

void ReplayStop(int exitCode, const std::string& message) {
    if (Replay.castFile != nullptr) ReplayCastFlush();
    Replay.mode = ReplayMode::OFF;
    auto stop = Replay.onStop != nullptr ? Replay.onStop : DefaultStop;
    stop(exitCode, message);
    std::abort(); // a stop handler that returned
}

std::string ReplayMismatchMessage() {
    return "this replay was recorded by kestrion3 " +
           (Replay.file != nullptr ? Replay.file->version : std::string("?")) +
           " and no longer matches at " + PositionText();
}

void ReplayCastTo(std::FILE* file) {
    Replay.castFile = file;
    Replay.castSink.clear();
    std::fputs("{\"version\": 2, \"width\": 80, \"height\": 50, \"title\": \"Kestrion 3 replay\", "
               "\"env\": {\"TERM\": \"xterm-256color\"}}\n",
               file);
    // The terminal starts blank with the cursor hidden, as the game leaves it once it has
    // taken the terminal.
    Replay.castSink = "\x1b[?25l\x1b[H\x1b[2J";
}

void ReplayCastFlush() {
    if (Replay.castFile == nullptr || Replay.castSink.empty()) return;
    const uint64_t now = replay_detail::PlaybackNow();
    const uint64_t ms =
        Replay.castMatchAtMs + (now > Replay.castMatchStartMs ? now - Replay.castMatchStartMs : 0);
    Replay.castLastMs = ms;
    std::string line = "[" + std::to_string(ms / 1000) + ".";
    const std::string fraction = std::to_string(1000 + ms % 1000);
    line += fraction.substr(1) + ", \"o\", ";
    AppendJsonString(line, Replay.castSink);
    line += "]\n";
    std::fputs(line.c_str(), Replay.castFile);
    Replay.castSink.clear();
}

// ---- The console's side ----

namespace replay_detail {

void RecordAnswer(bool keyWaiting) {
    if (!keyWaiting) {
        ++Replay.noKeyRun;
        return;
    }
    EndNoKeyRun();
    Replay.buffer.push_back('y');
}

void RecordWithin(uint64_t waitedMs) {
    EndNoKeyRun();
    Replay.buffer.push_back('w');
    PutVarint(Replay.buffer, waitedMs);
}

void RecordKey(uint8_t key, uint64_t waitedMs) {
    EndNoKeyRun();
    Replay.buffer.push_back('k');
    Replay.buffer.push_back(static_cast<char>(key));
    PutVarint(Replay.buffer, waitedMs);
    if (Replay.buffer.size() >= WRITE_AT_BYTES) WriteOut();
}

// The answer of the next key test: "no key" (false) from the run of them under way or a new
// one, else a record that must carry the tag expected.
bool PlayKeyTest(char expected, ReplayToken& token) {
    if (Replay.noKeyLeft > 0) {
        --Replay.noKeyLeft;
        return false;
    }
    token = NextToken();
    if (token.tag == 'n') {
        Replay.noKeyLeft = token.a - 1;
        return false;
    }
    if (token.tag != expected) Mismatch();
    return true;
}

bool PlayAnswer() {
    ReplayToken token;
    return PlayKeyTest('y', token);
}

bool PlayWithin(uint64_t& waitedMs) {
    ReplayToken token;
    if (!PlayKeyTest('w', token)) return false;
    waitedMs = token.a;
    return true;
}

uint8_t PlayKey(uint64_t& waitedMs) {
    if (Replay.noKeyLeft > 0) Mismatch();
    const ReplayToken token = NextToken();
    if (token.tag != 'k') Mismatch();
    waitedMs = token.b;
    return static_cast<uint8_t>(token.a);
}

uint64_t PlaybackNow() {
    if (Replay.virtualClock || Replay.skipping) return Replay.virtualMs;
    if (Replay.paused) return Replay.replayAnchorMs;
    const uint64_t real = PlatformMilliseconds() - Replay.realAnchorMs;
    return Replay.replayAnchorMs +
           real * static_cast<uint64_t>(REPLAY_SPEED_QUARTERS[Replay.speed]) / 4;
}

void PlaybackWaitUntil(uint64_t deadlineMs) {
    for (;;) {
        if (Replay.virtualClock || Replay.skipping) {
            Replay.virtualMs = std::max(Replay.virtualMs, deadlineMs);
            return;
        }
        const uint64_t now = PlaybackNow();
        const uint64_t quarters = static_cast<uint64_t>(REPLAY_SPEED_QUARTERS[Replay.speed]);
        if (!Replay.paused && now >= deadlineMs) {
            // A wait sleeps whole milliseconds, a few of the replay's at a high speed: what it
            // overslept by that is not counted, so the game's clock keeps to the recorded one.
            if (now - deadlineMs <= 2 * quarters / 4 + 1) {
                Replay.replayAnchorMs = deadlineMs;
                Replay.realAnchorMs = PlatformMilliseconds();
            }
            return;
        }
        const uint64_t realMs =
            Replay.paused ? 60'000 : ((deadlineMs - now) * 4 + quarters - 1) / quarters;
        if (PlatformKeyWithin(static_cast<int>(std::min<uint64_t>(realMs, 60'000))))
            ServeControl(PlatformReadKey());
    }
}

int ReplayRandom(int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(MatchGenerator);
}

} // namespace replay_detail
