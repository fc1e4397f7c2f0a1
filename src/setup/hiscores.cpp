/*
 * Keeps the best scores as fixed-width text entries and shows them, after a fireworks display when
 * first place is taken. ShowHiScores resets HiScores, loads the deciphered file into its table,
 * inserts the new score, draws the table, lets the player type a name into the new entry and only
 * then saves. The strict parsing is shared by the loader and InsertHiScore, so an entry that
 * cannot be read counts as a free place. The fireworks run on the shared Fireworks state, one pass
 * of the loop in CelebrateBestScore per frame.
 */
#include "setup/hiscores.h"

#include "console/console.h"
#include "console/files.h"
#include "console/widgets.h"
#include "levels/cipher.h"

#include <cmath>
#include <cstdio>
#include <numbers>

HiScoreState HiScores;
FireworksState Fireworks;

void ResetHiScoreState() {
    HiScores = HiScoreState{};
    HiScores.table = EmptyHiScoreTable();
    Fireworks = FireworksState{};
}

namespace {

// Columns count from 1 while string indexes count from 0, so column 22 is index 21 in the code
// below.
constexpr int NAME_FIELD = 22; // columns 1-22
constexpr int SCORE_END = 27;  // the score ends in column 27
constexpr int TABLE_COLUMN = 22;

int EntryRow(int place) {
    return 15 + 2 * place;
}

bool PrintableText(std::string_view s) {
    for (char c : s) {
        auto b = static_cast<unsigned char>(c);
        if (b < 32 || b > 126) return false;
    }
    return true;
}

} // namespace

HiScoreTable EmptyHiScoreTable() {
    HiScoreTable table;
    table.entries.fill(std::string(EMPTY_HISCORE_ENTRY));
    return table;
}

// An unused place has a blank and five dashes in columns 22 to 27, where a score would end. The
// length test comes first so that substr stays inside the entry.
bool HiScoreEntryEmpty(std::string_view entry) {
    return entry.size() >= SCORE_END && entry.substr(NAME_FIELD - 1, 6) == " -----";
}

// Accepts an entry only at its exact length, printable, not a placeholder and with a score that
// fits 16 bits. On failure score is left unchanged.
bool ParseHiScoreEntry(std::string_view entry, int& score) {
    if (entry.size() != HISCORE_ENTRY_LENGTH || !PrintableText(entry)) return false;
    if (HiScoreEntryEmpty(entry)) return false;
    // The number follows the last blank of columns 22-26 (column 21 too, for a six-character
    // score that reaches into the name field's last blank).
    int blank = -1;
    // Searches leftwards from index 25. A score of 250 fills indexes 24 to 26, so the blank is at
    // 23 and the three characters after it are taken; -12345 fills 21 to 26, and its blank is at
    // 20.
    for (int i = 25; i >= 20; --i)
        if (entry[static_cast<size_t>(i)] == ' ') {
            blank = i;
            break;
        }
    if (blank < 0) return false;
    std::string_view digits =
        entry.substr(static_cast<size_t>(blank + 1), static_cast<size_t>(SCORE_END - 1 - blank));
    bool negative = false;
    if (!digits.empty() && digits[0] == '-') {
        negative = true;
        digits.remove_prefix(1);
    }
    if (digits.empty()) return false;
    // At most six characters can follow the blank, so the sum cannot overflow a long before the
    // range test.
    long value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (negative) value = -value;
    if (value < INT16_MIN || value > INT16_MAX) return false;
    score = static_cast<int>(value);
    return true;
}

std::string HiScoreDate(int day, int month, int year) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d/%02d", day % 100, month % 100,
                  std::abs(year) % 100);
    return text;
}

// The number is padded on the left to end in column 27: 250 gets 24 blanks before it, -32768 gets
// 21. The date starts in column 30, and the name field stays blank until SetHiScoreName fills it.
std::string MakeHiScoreEntry(int16_t score, std::string_view date) {
    std::string number = std::to_string(score);
    std::string entry(static_cast<size_t>(SCORE_END) - number.size(), ' ');
    entry += number;
    entry += "  ";
    entry += date.substr(0, 8);
    entry.resize(HISCORE_ENTRY_LENGTH, ' ');
    return entry;
}

void SetHiScoreName(std::string& entry, std::string_view name) {
    // Columns 21 and 22 always stay blank, whatever the name.
    std::string field(name.substr(0, HISCORE_NAME_LENGTH));
    field.resize(HISCORE_NAME_LENGTH, ' ');
    entry.replace(0, HISCORE_NAME_LENGTH, field);
}

// Returns the place counted from 1, or 0 when the score does not make the table. An equal score
// does not yield, so the earlier one stays ahead; an entry that cannot be parsed does, and that
// covers the placeholders.
int InsertHiScore(HiScoreTable& table, int16_t score, std::string_view date) {
    for (int i = 0; i < HISCORE_PLACES; ++i) {
        int existing = 0;
        bool yields =
            !ParseHiScoreEntry(table.entries[static_cast<size_t>(i)], existing) || existing < score;
        if (!yields) continue;
        // Works from the bottom up, so each entry is copied before it is overwritten. The last one
        // drops out.
        for (int j = HISCORE_PLACES - 1; j > i; --j)
            table.entries[static_cast<size_t>(j)] = table.entries[static_cast<size_t>(j - 1)];
        table.entries[static_cast<size_t>(i)] = MakeHiScoreEntry(score, date);
        return i + 1;
    }
    return 0;
}

std::string HiScoreFileText(const HiScoreTable& table) {
    std::string text(HISCORE_MAGIC);
    text += "\r\n";
    for (const auto& entry : table.entries) {
        text += entry;
        text += "\r\n";
    }
    return text;
}

HiScoreTable ParseHiScoreFileText(std::string_view text) {
    HiScoreTable table = EmptyHiScoreTable();
    if (size_t end = text.find('\x1A'); end != std::string_view::npos) text = text.substr(0, end);
    // Takes the next line off text, with or without a carriage return. A last line without a line
    // feed still counts, and text is then empty.
    auto nextLine = [&text](std::string_view& line) {
        if (text.empty()) return false;
        size_t lf = text.find('\n');
        line = text.substr(0, lf);
        text = lf == std::string_view::npos ? std::string_view{} : text.substr(lf + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return true;
    };
    std::string_view line;
    if (!nextLine(line) || line != HISCORE_MAGIC) return table;
    size_t kept = 0;
    // Counts the lines read in i and the accepted ones in kept. A bad line is skipped and those
    // after it move up, and the places left over keep their placeholders.
    for (int i = 0; i < HISCORE_PLACES && nextLine(line); ++i) {
        int score = 0;
        if (line.size() == HISCORE_ENTRY_LENGTH && PrintableText(line) && HiScoreEntryEmpty(line))
            table.entries[kept++] = std::string(EMPTY_HISCORE_ENTRY);
        else if (ParseHiScoreEntry(line, score))
            table.entries[kept++] = std::string(line);
    }
    return table;
}

FileResult LoadHiScores(HiScoreTable& table) {
    table = EmptyHiScoreTable();
    // Only a file that is not there means no scores yet; one that is there but cannot be read
    // (a directory in its place, no permission) still holds its table.
    if (!FileExists(HISCORE_FILE)) {
        std::string unread;
        int code = ReadWholeFile(HISCORE_FILE, unread,
                                 static_cast<size_t>(CIPHER_MAX_FILE)); // why it cannot be opened
        if (code == IO_FILE_NOT_FOUND) return {};
        if (code != IO_OK) {
            ReportFileError(code, HISCORE_FILE);
            return {code, std::string(HISCORE_FILE)};
        }
    }
    // A scratch file left over from an abandoned operation must never pass for the table.
    EraseFile(TMP_FILE);
    std::string plain;
    FileResult result = ReadDeciphered(true, HISCORE_FILE, plain);
    if (result.code == IO_OK) table = ParseHiScoreFileText(plain);
    return result;
}

HiScoreTable LoadHiScores() {
    HiScoreTable table;
    LoadHiScores(table);
    return table;
}

void SaveHiScores(const HiScoreTable& table) {
    WriteEnciphered(true, HISCORE_FILE, HiScoreFileText(table));
}

namespace {

void DrawHiScoreFrame() {
    ClearBox(18, 14, 62, 38);
    SetTextColor(COLOUR_WHITE);
    WriteXY(36, 10, "HI-SCORES");
    SetTextColor(COLOUR_LIGHT_BLUE);
    WriteXY(19, 15, Cp("┌───      ───        ───       ──      ───┐"));
    WriteXY(19, 37, Cp("└─────                               ─────┘"));
    WriteXY(24, 15, "NAME");
    WriteXY(44, 15, "SCORE");
    WriteXY(53, 15, "DATE");
    for (int y : {16, 17, 18, 19, 33, 34, 35, 36}) {
        WriteXY(19, y, Cp("│"));
        WriteXY(61, y, Cp("│"));
    }
    SetTextColor(COLOUR_BLUE);
    WriteXY(32, 15, Cp("─"));
    WriteXY(39, 15, Cp("─"));
    WriteXY(25, 37, Cp("─"));
    WriteXY(55, 37, Cp("─"));
    for (int y : {20, 32}) {
        WriteXY(19, y, Cp("│"));
        WriteXY(61, y, Cp("│"));
    }
}

// The ten entries; the one at place (if any) in colour, the others in white.
void DrawHiScoreEntries(int place, int colour) {
    SetTextBackground(COLOUR_BLACK);
    for (int k = 1; k <= HISCORE_PLACES; ++k) {
        SetTextColor(k == place ? colour : 15);
        WriteXY(TABLE_COLUMN, EntryRow(k), HiScores.table.entries[static_cast<size_t>(k - 1)]);
    }
}

void AskToClearHiScores() {
    MessageBox(27, 23, 53, 29, COLOUR_WHITE, COLOUR_BLUE, 15);
    SetTextColor(COLOUR_WHITE);
    SetTextBackground(COLOUR_BLUE);
    WriteXY(29, 25, "Really clear hi-scores?");
    if (ChooseYesNo(37, 27, COLOUR_BLUE)) {
        HiScores.table = EmptyHiScoreTable();
        HiScores.newPlace = 0;
        // Also a file that could not be read: the player asked for the table to go.
        int code = EraseFile(HISCORE_FILE);
        if (code != IO_OK && code != IO_FILE_NOT_FOUND) ReportFileError(code, HISCORE_FILE);
    }
    // The box lay over the middle of the table, so the entries are redrawn whatever the answer
    // was.
    SetTextBackground(COLOUR_BLACK);
    ClearBox(27, 23, 53, 29);
    DrawHiScoreEntries(0, COLOUR_WHITE);
}

} // namespace

void ShowHiScores(int colour, int16_t score, bool record) {
    ResetHiScoreState();
    HiScores.loadError = LoadHiScores(HiScores.table);
    if (record) {
        int day = 1, month = 1, year = 2000;
        Today(day, month, year);
        HiScores.newPlace = InsertHiScore(HiScores.table, score, HiScoreDate(day, month, year));
    }

    SetTextBackground(COLOUR_BLACK);
    ClearScreen();
    DrawBanner(2);
    DrawDots();
    // The fireworks clear their window, so they have to finish before the frame and the entries
    // are drawn.
    if (record && HiScores.newPlace == 1) CelebrateBestScore();
    DrawHiScoreFrame();
    DrawHiScoreEntries(HiScores.newPlace, colour);
    SetTextColor(COLOUR_WHITE);
    WriteXY(27, 44, "Press F1 to clear hi-scores");
    WriteXY(23, 46, "Press ESC to return to the main menu");

    if (record) {
        if (HiScores.newPlace == 0) {
            SetTextColor(colour);
            GotoXY(32, 41);
            Write("YOUR SCORE: ");
            WriteInt(score);
        } else {
            // The score is already in the table with a blank name; the player types straight into
            // its row, and the file is written afterwards.
            std::string name;
            name = LineInput(name, false, false, HISCORE_NAME_LENGTH, colour, TABLE_COLUMN,
                             EntryRow(HiScores.newPlace));
            SetHiScoreName(HiScores.table.entries[static_cast<size_t>(HiScores.newPlace - 1)],
                           name);
            // The file's own table was never read: saving this one would lose it.
            if (HiScores.loadError.code == IO_OK)
                SaveHiScores(HiScores.table);
            else
                ReportFileError(HiScores.loadError.code, HiScores.loadError.file);
            DrawHiScoreEntries(0, COLOUR_WHITE);
        }
    }

    for (;;) {
        uint8_t key = ReadKey();
        if (key == KEY_ESC) return;
        // The second read happens only after a zero, which announces an extended key, so the scan
        // code is not mistaken for a key of its own.
        if (key == 0 && ReadKey() == SCAN_F1) AskToClearHiScores();
    }
}

// ---- Fireworks ----

namespace {

// Both corners belong to the window, hence the + 1: 36 columns by 38 rows. LAUNCH_ROW and the
// rocket positions count inside this window, not on the whole screen.
constexpr int FIREWORKS_X1 = 23, FIREWORKS_Y1 = 13, FIREWORKS_X2 = 58, FIREWORKS_Y2 = 50;
constexpr int FIREWORKS_WIDTH = FIREWORKS_X2 - FIREWORKS_X1 + 1;
constexpr int FIREWORKS_HEIGHT = FIREWORKS_Y2 - FIREWORKS_Y1 + 1;
constexpr int LAUNCH_ROW = 37;
// At 60 ms a frame, the prompt appears after about twelve seconds; SPACE ends the show before that
// too.
constexpr int PROMPT_FRAME = 200;
constexpr int FRAME_MS = 60;
constexpr char MIDDLE_DOT = static_cast<char>(GLYPH_MIDDLE_DOT);

// Adds a piece unless its cell already has one.
void AddPiece(std::array<BurstPiece, 64>& out, int& count, int dx, int dy, char glyph) {
    // The first piece on a cell wins, so the order of calls decides which glyph shows. Beyond 64
    // pieces the rest are dropped.
    for (int i = 0; i < count; ++i)
        if (out[static_cast<size_t>(i)].dx == dx && out[static_cast<size_t>(i)].dy == dy) return;
    if (count < static_cast<int>(out.size())) out[static_cast<size_t>(count++)] = {dx, dy, glyph};
}

// A point at angle step of steps around an ellipse with half-axes rx, ry.
void EllipsePoint(int step, int steps, double rx, double ry, int& dx, int& dy) {
    double a = 2 * std::numbers::pi * step / steps;
    dx = static_cast<int>(std::lround(rx * std::cos(a)));
    dy = static_cast<int>(std::lround(ry * std::sin(a)));
}

// Sparks flying out along sixteen directions: a star, then stars trailing dots, then small o
// letters, dots and fading middle dots at the edge.
int StarBurstFrame(int frame, std::array<BurstPiece, 64>& out) {
    int count = 0;
    if (frame == 0) {
        AddPiece(out, count, 0, 0, '*');
        return count;
    }
    // The reach grows by a tenth of the maximum each frame: frame 5 puts the sparks halfway out.
    double t = frame / 10.0;
    char glyph = frame <= 3 ? '*' : frame <= 6 ? 'o' : frame <= 8 ? '.' : MIDDLE_DOT;
    for (int s = 0; s < 16; ++s) {
        if (frame < 3 && s % 2 == 1) continue; // the in-between sparks open out a little later
        int dx = 0, dy = 0;
        EllipsePoint(s, 16, BURST_MAX_DX * t, BURST_MAX_DY * t, dx, dy);
        AddPiece(out, count, dx, dy, glyph);
    }
    if (frame >= 2 && frame <= 8) {
        // The trail runs one and a half frames behind the sparks: in frame 4 they are at 0.4 of
        // the reach, the trail at 0.25.
        double back = (frame - 1.5) / 10.0;
        for (int s = 0; s < 16; s += 2) {
            int dx = 0, dy = 0;
            EllipsePoint(s, 16, BURST_MAX_DX * back, BURST_MAX_DY * back, dx, dy);
            AddPiece(out, count, dx, dy, frame <= 5 ? '.' : MIDDLE_DOT);
        }
    }
    if (frame <= 2) AddPiece(out, count, 0, 0, frame == 1 ? 'o' : MIDDLE_DOT);
    return count;
}

// A ring that grows from a small circle of parentheses, slashes and dashes to the full size, its
// sides straightening into bars, and fades into backquotes and apostrophes.
int RingBurstFrame(int frame, std::array<BurstPiece, 64>& out) {
    int count = 0;
    double rx = 1 + (BURST_MAX_DX - 1) * frame / 9.0;
    double ry = 1 + (BURST_MAX_DY - 1) * frame / 9.0;
    int steps = frame < 4 ? 16 : 32;
    for (int s = 0; s < steps; ++s) {
        int dx = 0, dy = 0;
        EllipsePoint(s, steps, rx, ry, dx, dy);
        // Eight sectors from the right going round downwards (screen rows grow downwards).
        int sector = (s * 8 + steps / 2) / steps % 8;
        static constexpr char SHAPE[8] = {')', '/', '-', '\\', '(', '/', '-', '\\'};
        char glyph = SHAPE[sector];
        if (frame >= 4 && (sector == 0 || sector == 4)) glyph = '|';
        bool fading = frame == 9 || (frame >= 7 && s % 2 == 1);
        if (fading) glyph = dy < 0 ? '`' : '\'';
        AddPiece(out, count, dx, dy, glyph);
    }
    return count;
}

void DrawBurstPieces(const Rocket& rocket, int frame, bool dim) {
    std::array<BurstPiece, 64> pieces{};
    int count = BurstFrame(rocket.kind, frame, pieces);
    for (int i = 0; i < count; ++i) {
        const BurstPiece& p = pieces[static_cast<size_t>(i)];
        if (dim && i % 2 == 1) continue; // only a glimpse of what comes next
        int x = rocket.column + p.dx, y = rocket.burstRow + p.dy;
        if (x < 1 || x > FIREWORKS_WIDTH || y < 1 || y > FIREWORKS_HEIGHT) continue;
        GotoXY(x, y);
        Write(p.glyph);
    }
}

void LaunchRocket() {
    bool anyFree = false, anyActive = false;
    for (const Rocket& r : Fireworks.rockets) (r.active ? anyActive : anyFree) = true;
    // With a free slot a launch is a matter of chance, but it is certain when no rocket is active,
    // so the sky does not stay empty. At most one starts per frame.
    if (!((anyFree && Random(100) < 15) || !anyActive)) return;
    for (Rocket& r : Fireworks.rockets) {
        if (r.active) continue;
        r.active = true;
        r.exploded = false;
        r.column = Random(23) + 7;
        r.burstRow = Random(18) + 10;
        r.colour = Random(6) + 10;
        r.kind = Random(2) + 1;
        r.frame = 0;
        return;
    }
}

void AdvanceRocket(Rocket& r) {
    if (!r.exploded) {
        // While climbing, frame counts the rows risen from 37; when the rocket reaches burstRow it
        // restarts at 0 and counts burst frames. For a burst on row 20 the rocket is drawn on rows
        // 37 down to 20 first.
        int row = LAUNCH_ROW - r.frame;
        SetTextColor(COLOUR_DARK_GREY);
        GotoXY(r.column, row);
        Write(':');
        if (row <= r.burstRow) {
            r.exploded = true;
            r.frame = 0;
        } else {
            ++r.frame;
        }
        return;
    }
    // The dim preview goes first, so the current frame draws over it where they share a cell.
    if (r.frame + 1 < BurstFrameCount(r.kind)) {
        SetTextColor(COLOUR_DARK_GREY);
        DrawBurstPieces(r, r.frame + 1, true);
    }
    SetTextColor(r.colour);
    DrawBurstPieces(r, r.frame, false);
    if (++r.frame >= BurstFrameCount(r.kind)) r.active = false;
}

} // namespace

int BurstFrameCount(int kind) {
    return kind == 2 ? RING_BURST_FRAMES : STAR_BURST_FRAMES;
}

int BurstFrame(int kind, int frame, std::array<BurstPiece, 64>& out) {
    if (frame < 0 || frame >= BurstFrameCount(kind)) return 0;
    return kind == 2 ? RingBurstFrame(frame, out) : StarBurstFrame(frame, out);
}

void CelebrateBestScore() {
    SetTextBackground(COLOUR_BLACK);
    SetTextColor(COLOUR_WHITE);
    WriteXY(32, 12, "NEW BEST HI-SCORE!");
    SetWindow(FIREWORKS_X1, FIREWORKS_Y1, FIREWORKS_X2, FIREWORKS_Y2);
    Fireworks = FireworksState{};
    bool done = false;
    while (!done) {
        ++Fireworks.frame;
        SetTextBackground(COLOUR_BLACK);
        ClearScreen();
        LaunchRocket();
        for (Rocket& r : Fireworks.rockets)
            if (r.active) AdvanceRocket(r);
        if (Fireworks.frame >= PROMPT_FRAME) {
            SetTextColor(COLOUR_WHITE);
            WriteXY(6, 37, "Press SPACE to continue...");
        }
        Delay(FRAME_MS);
        // Takes in the waiting keys each frame until SPACE is found, so other keys cannot pile up
        // in front of it.
        while (!done && KeyPressed()) {
            uint8_t key = ReadKey();
            if (key == 0)
                ReadKey(); // an extended key: its scan code is no SPACE
            else if (key == KEY_SPACE)
                done = true;
        }
    }
    // Cleared while the small window is still set; the 18 blanks then wipe the heading, which
    // stands on row 12 just above it.
    ClearScreen();
    SetWindow(1, 1, SCREEN_WIDTH, SCREEN_HEIGHT);
    WriteXY(32, 12, std::string(18, ' '));
}
