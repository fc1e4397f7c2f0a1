#include "setup/options_file.h"

#include "console/files.h"
#include "console/widgets.h"

// The position decides which key a name belongs to: entry i goes with line FIRST_KEY_LINE + i.
const KeyNameList DEFAULT_KEY_NAMES = {"UP", "DO", "LE", "RI", "RETURN", "+", "-",
                                       "E",  "X",  "S",  "F",  "TAB",    "Q", "A"};

namespace {

// Ctrl-Z, the DOS mark for the end of a text file.
constexpr char END_OF_TEXT = 26;
constexpr size_t SHORT_TEXT_MAX = 8;
// Has to equal LEVEL_NAME_CHARS of the level list, since names are compared there at full length.
constexpr size_t LEVEL_NAME_LENGTH = 8;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string Flag(bool on) {
    return on ? "1" : "0";
}

} // namespace

bool OptionsFilePresent() {
    return NameInUse(OPTIONS_FILE_NAME);
}

OptionLineReader StartOptionLines(OptionLines& lines) {
    lines = OptionLines{};
    OptionLineReader reader;
    reader.lines = &lines;
    return reader;
}

bool FeedOptionLines(OptionLineReader& reader, std::string_view piece) {
    auto done = [&] { return reader.ended || reader.line > OPTION_LINE_COUNT; };
    while (!done() && !piece.empty()) {
        if (reader.afterCr) {
            reader.afterCr = false;
            if (piece.front() == '\n') {
                piece.remove_prefix(1);
                continue;
            }
        }
        size_t stop = piece.find_first_of(std::string_view("\r\n\x1a", 3));
        std::string_view text = piece.substr(0, stop);
        std::string& current = (*reader.lines)[reader.line];
        if (current.size() < OPTION_LINE_MAX)
            current.append(text.substr(0, OPTION_LINE_MAX - current.size()));
        if (stop == std::string_view::npos) break;
        char end = piece[stop];
        piece.remove_prefix(stop + 1);
        if (end == END_OF_TEXT) {
            reader.ended = true;
            break;
        }
        reader.afterCr = end == '\r';
        ++reader.line;
    }
    return !done();
}

void SplitOptionLines(std::string_view data, OptionLines& lines) {
    OptionLineReader reader = StartOptionLines(lines);
    FeedOptionLines(reader, data);
}

std::string JoinOptionLines(const OptionLines& lines) {
    std::string out;
    for (int line = 1; line <= OPTION_LINE_COUNT; ++line) {
        // A line end inside a value would shift the lines after it, and an end mark would cut them
        // off on the next read, so both are left out.
        for (char c : lines[line])
            if (c != '\r' && c != '\n' && c != END_OF_TEXT) out += c;
        out += "\r\n";
    }
    return out;
}

int ReadOptionLines(OptionLines& lines) {
    OptionLineReader reader = StartOptionLines(lines);
    int code = ReadFileInPieces(
        OPTIONS_FILE_NAME, [&](std::string_view piece) { return FeedOptionLines(reader, piece); });
    if (code != IO_OK) lines = OptionLines{};
    return code;
}

int WriteOptionLines(const OptionLines& lines) {
    return WriteWholeFile(OPTIONS_FILE_NAME, JoinOptionLines(lines));
}

void DefaultOptionLines(OptionLines& lines) {
    lines = OptionLines{};
    GameOptionsToLines(GameOptions{}, lines);
    KeyNamesToLines(DEFAULT_KEY_NAMES, lines);
    lines[LEVEL_TOP_LINE] = "1";
    // The blank at the end fills the name to 8 characters; without it the search in the level list
    // would find nothing.
    lines[LEVEL_CURSOR_LINE] = "Level 1 ";
}

namespace {

// Reads the file (or takes the default one when there is none), lets change adjust it, writes it.
template <typename Change> int RewriteOptionLines(Change change) {
    OptionLines lines;
    if (OptionsFilePresent()) {
        int code = ReadOptionLines(lines);
        // Stops before writing: the lines are empty after a failed read, and saving them would
        // wipe the settings in the file.
        if (code != IO_OK) return code;
    } else {
        DefaultOptionLines(lines);
    }
    change(lines);
    return WriteOptionLines(lines);
}

} // namespace

int ReplaceKeyLines(const KeyNameList& keys) {
    return RewriteOptionLines([&](OptionLines& lines) { KeyNamesToLines(keys, lines); });
}

int ReplaceLevelDirectoryLine(std::string_view directory) {
    return RewriteOptionLines(
        [&](OptionLines& lines) { lines[LEVEL_DIRECTORY_LINE] = std::string(directory); });
}

// The result is a view into the caller's text and lasts only as long as that text. A line of
// blanks gives an empty view.
std::string_view OptionValue(std::string_view line) {
    while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
    while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
    return line;
}

// Gives 0 for whatever is not a plain whole number, such as "12a", a lone sign or an empty line.
// Callers therefore cannot tell a bad line from a real 0 and rely on their range checks.
long OptionNumber(std::string_view line) {
    std::string_view text = OptionValue(line);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return 0;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
        // Too large a number also counts as unreadable, so a setting falls back to its default.
        if (value > 1'000'000'000L) return 0;
    }
    return negative ? -value : value;
}

std::string OptionLevelName(std::string_view line) {
    // An empty line stays empty instead of becoming 8 blanks, because an empty name marks the end
    // of the playlist.
    if (line.empty()) return "";
    std::string name(line.substr(0, LEVEL_NAME_LENGTH));
    name.resize(LEVEL_NAME_LENGTH, ' ');
    return name;
}

// Trims before cutting, so leading blanks do not use up the 8 characters.
std::string OptionShortText(std::string_view line) {
    return std::string(OptionValue(line).substr(0, SHORT_TEXT_MAX));
}

// Dots, colons and slashes are refused, so the name can only be a single directory and not a path.
bool IsPlainDirectoryName(std::string_view name) {
    if (name.empty() || name.size() > SHORT_TEXT_MAX) return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

std::string LevelDirectoryFromLines(const OptionLines& lines) {
    std::string_view directory = OptionValue(lines[LEVEL_DIRECTORY_LINE]);
    return IsPlainDirectoryName(directory) ? std::string(directory) : "";
}

std::string LevelDirectory() {
    // A missing file is normal and passes silently; only a file that is there but cannot be read
    // is reported.
    if (!OptionsFilePresent()) return "";
    OptionLines lines;
    int code = ReadOptionLines(lines);
    if (code != IO_OK) {
        ReportFileError(code, OPTIONS_FILE_NAME);
        return "";
    }
    return LevelDirectoryFromLines(lines);
}

void GameOptionsFromLines(const OptionLines& lines, GameOptions& options) {
    // This flag is on only for an exact "1", while the other flags are off only for an exact "0".
    // An empty line therefore means no hi-score attempt, but leaves the others on.
    options.hiScoreAttempt = lines[1] == "1";
    long players = OptionNumber(lines[2]);
    options.playerCount = players == 2 ? 2 : 1;
    options.player1Computer = lines[3] != "0";
    options.player2Computer = lines[4] != "0";
    if (options.hiScoreAttempt) options.player2Computer = !options.player1Computer;
    long difficulty = OptionNumber(lines[5]);
    // A value out of range gives the default, not the nearest limit: difficulty 7 becomes 2, not
    // 3. The numbers below work the same way.
    options.difficulty = difficulty >= 1 && difficulty <= 3 ? static_cast<uint8_t>(difficulty) : 2;
    long speed = OptionNumber(lines[6]);
    options.gameSpeed = speed >= 1 && speed <= 10 ? static_cast<uint8_t>(speed) : 5;
    long length = OptionNumber(lines[7]);
    options.startingLength = length >= 1 && length <= 100 ? static_cast<uint8_t>(length) : 10;
    long goal = OptionNumber(lines[8]);
    options.levelGoal = goal >= 10 && goal <= 1000 ? static_cast<uint16_t>(goal) : 300;
    options.acceleration = lines[9] != "0";
    options.scoreMatch = lines[10] != "0";
    options.upgradeShop = lines[11] != "0";
    options.singleGame = lines[12] != "0";
}

// The counterpart of GameOptionsFromLines; the line numbers in both must stay the same.
void GameOptionsToLines(const GameOptions& options, OptionLines& lines) {
    lines[1] = Flag(options.hiScoreAttempt);
    lines[2] = std::to_string(options.playerCount);
    lines[3] = Flag(options.player1Computer);
    lines[4] = Flag(options.player2Computer);
    lines[5] = std::to_string(options.difficulty);
    lines[6] = std::to_string(options.gameSpeed);
    lines[7] = std::to_string(options.startingLength);
    lines[8] = std::to_string(options.levelGoal);
    lines[9] = Flag(options.acceleration);
    lines[10] = Flag(options.scoreMatch);
    lines[11] = Flag(options.upgradeShop);
    lines[12] = Flag(options.singleGame);
}

void KeyNamesFromLines(const OptionLines& lines, KeyNameList& keys) {
    for (int i = 0; i < KEY_NAME_COUNT; ++i) {
        std::string name = OptionShortText(lines[FIRST_KEY_LINE + i]);
        // Each name falls back on its own: if only the third key line is blank, that key becomes
        // "LE" and the others stay as saved.
        keys[static_cast<size_t>(i)] =
            name.empty() ? DEFAULT_KEY_NAMES[static_cast<size_t>(i)] : name;
    }
}

void KeyNamesToLines(const KeyNameList& keys, OptionLines& lines) {
    for (int i = 0; i < KEY_NAME_COUNT; ++i)
        lines[FIRST_KEY_LINE + i] = keys[static_cast<size_t>(i)];
}
