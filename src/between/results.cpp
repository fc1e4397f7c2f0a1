#include "between/results.h"

#include "console/console.h"
#include "console/widgets.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

constexpr int LOSER_RED = COLOUR_LIGHT_RED;
constexpr int COLOUR_P1 = COLOUR_LIGHT_CYAN;
constexpr int COLOUR_P2 = COLOUR_LIGHT_GREEN;

// The match as the sheet shows it, the level count and level number held to 1-11.
struct ResultsSheet {
    const MatchSettings& settings;
    const ScoreTable& scores;
    const LevelOutcome& outcome;
    int levelCount;
    int levelNo;
    int humanColour;
};

void PutNumber(int x, int y, int colour, long value) {
    PutText(x, y, colour, std::to_string(value));
}

// The box characters take several bytes each in UTF-8, so the width is set by repeating the piece,
// not by padding to a length. Conversion by Cp comes last, on the whole line.
std::string Line(std::string_view piece, int count) {
    std::string line;
    for (int i = 0; i < count; ++i) line += piece;
    return Cp(line);
}

// The closing line: who won after the last level, who leads before it. lead1 > 0 means player 1
// is ahead, < 0 player 2, 0 a tie.
void DrawVerdict(int row, bool finished, int lead1) {
    if (finished) {
        if (lead1 > 0)
            PutText(28, row, COLOUR_P1, "P L A Y E R   1   W O N  !");
        else if (lead1 < 0)
            PutText(28, row, COLOUR_P2, "P L A Y E R   2   W O N  !");
        else
            PutText(36, row, COLOUR_LIGHT_GREY, "TIED GAME!");
    } else {
        if (lead1 > 0)
            PutText(29, row, COLOUR_P1, "PLAYER 1 IS IN THE LEAD");
        else if (lead1 < 0)
            PutText(29, row, COLOUR_P2, "PLAYER 2 IS IN THE LEAD");
        else
            PutText(32, row, COLOUR_LIGHT_GREY, "THE GAME IS TIED");
    }
}

void DrawTwoPlayers(const ResultsSheet& s, int v) {
    const int n = s.levelCount;
    const int c = s.levelNo;
    const bool finished = c == n;
    const std::string thin = Line("─", 29);
    const std::string thick = Line("═", 29);
    PutText(36, v + 13, COLOUR_P1, "Player 1");
    PutText(47, v + 13, COLOUR_P2, "Player 2");
    int wins1 = 0, wins2 = 0;
    for (int l = 1; l <= n; ++l) {
        const int colour = l > c ? COLOUR_DARK_GREY : COLOUR_WHITE;
        PutText(26, v + 12 + 2 * l, colour, thin);
        PutText(26, v + 13 + 2 * l, colour, s.settings.levelNames[l - 1]);
        if (l > c) continue;
        const int row = v + 13 + 2 * l;
        if (s.settings.scoreMatch == 1) {
            PutNumber(38, row, COLOUR_P1, s.scores.levelScore[1][l]);
            PutNumber(49, row, COLOUR_P2, s.scores.levelScore[2][l]);
        } else if (s.outcome[l] == OUTCOME_PLAYER2_OUT) {
            PutText(37, row, COLOUR_P1, "Winner");
            PutText(48, row, LOSER_RED, "Loser");
            ++wins1;
        } else if (s.outcome[l] == OUTCOME_PLAYER1_OUT) {
            PutText(37, row, LOSER_RED, "Loser");
            PutText(48, row, COLOUR_P2, "Winner");
            ++wins2;
        } else {
            PutText(37, row, COLOUR_LIGHT_GREY, "Tie");
            PutText(48, row, COLOUR_LIGHT_GREY, "Tie");
        }
    }
    const int r = v + 2 * n;
    if (s.settings.scoreMatch != 1) {
        PutText(26, r + 14, COLOUR_WHITE, thick);
        PutText(26, r + 15, COLOUR_WHITE, "Wins");
        PutNumber(39, r + 15, COLOUR_P1, wins1);
        PutNumber(50, r + 15, COLOUR_P2, wins2);
        DrawVerdict(r + 19, finished, wins1 - wins2);
        return;
    }
    int k = 0;
    if (s.settings.shopOn && n > 1) {
        PutText(26, r + 14, COLOUR_WHITE, thin);
        PutText(26, r + 15, COLOUR_WHITE, "Upgrades");
        PutNumber(38, r + 15, COLOUR_P1, s.scores.upgrades[1]);
        PutNumber(49, r + 15, COLOUR_P2, s.scores.upgrades[2]);
        k = 2;
    }
    PutText(26, r + k + 14, COLOUR_WHITE, thick);
    PutText(26, r + k + 15, COLOUR_WHITE, "Total");
    PutNumber(38, r + k + 15, COLOUR_P1, s.scores.total[1]);
    PutNumber(49, r + k + 15, COLOUR_P2, s.scores.total[2]);
    if (s.settings.hiScoreAttempt) {
        const int value = HiScoreValue(s.humanColour, s.scores.total[1], s.scores.total[2],
                                       s.settings.difficulty);
        PutText(33, r + k + 19, s.humanColour, "YOUR SCORE: " + std::to_string(value));
    } else {
        DrawVerdict(r + k + 19, finished, s.scores.total[1] - s.scores.total[2]);
    }
}

void DrawOnePlayer(const ResultsSheet& s, int v) {
    const int n = s.levelCount;
    const int c = s.levelNo;
    const std::string thin = Line("─", 19);
    const std::string thick = Line("═", 19);
    PutText(42, v + 13, COLOUR_P1, "Player 1");
    for (int l = 1; l <= n; ++l) {
        const int colour = l > c ? COLOUR_DARK_GREY : COLOUR_WHITE;
        PutText(31, v + 12 + 2 * l, colour, thin);
        PutText(31, v + 13 + 2 * l, colour, s.settings.levelNames[l - 1]);
        if (l <= c) PutNumber(44, v + 13 + 2 * l, COLOUR_P1, s.scores.levelScore[1][l]);
    }
    const int r = v + 2 * n;
    int k = 0;
    if (s.settings.shopOn && n > 1) {
        PutText(31, r + 14, COLOUR_WHITE, thin);
        PutText(31, r + 15, COLOUR_WHITE, "Upgrades");
        PutNumber(44, r + 15, COLOUR_P1, s.scores.upgrades[1]);
        k = 2;
    }
    PutText(31, r + k + 14, COLOUR_WHITE, thick);
    PutText(31, r + k + 15, COLOUR_WHITE, "Total");
    PutNumber(44, r + k + 15, COLOUR_P1, s.scores.total[1]);
}

// Everything below the banner; drawn again without clearing after a key that does not end the
// screen, which repairs the quit box.
void DrawSheet(const ResultsSheet& s) {
    const int n = s.levelCount;
    const int v = (s.settings.players == 2 ? 12 : 13) - n;
    if (s.levelNo == n)
        PutText(34, v + 8, COLOUR_WHITE, "FINAL RESULTS");
    else
        PutText(33, v + 8, COLOUR_WHITE, "CURRENT RESULTS");
    if (s.settings.hiScoreAttempt)
        PutText(34, v + 10, COLOUR_WHITE, "Hi-Score Game");
    else
        PutText(35, v + 10, COLOUR_WHITE,
                s.settings.scoreMatch == 1 ? "Score Match" : "Death Match");
    if (s.settings.players == 2)
        DrawTwoPlayers(s, v);
    else
        DrawOnePlayer(s, v);
    PutText(28, 49, COLOUR_WHITE, "Press SPACE to continue...");
}

// The quit box of the results screen; true when quitting was confirmed.
bool ConfirmQuitResults() {
    MessageBox(30, 19, 50, 25, COLOUR_WHITE, COLOUR_BLUE, 15);
    SetTextColor(COLOUR_WHITE);
    SetTextBackground(COLOUR_BLUE);
    WriteXY(32, 21, "Really quit game?");
    const bool yes = ChooseYesNo(37, 23, COLOUR_BLUE);
    // After No the box is only blanked; the loop in ShowResults then draws the sheet again over
    // the gap. After Yes the screen is being left, so nothing is restored.
    if (!yes) {
        SetTextColor(COLOUR_WHITE); // the blank the screen was cleared with
        ClearBox(30, 19, 50, 25);
    }
    SetTextBackground(COLOUR_BLACK);
    return yes;
}

} // namespace

int16_t HiScoreValue(int humanColour, int total1, int total2, int difficulty) {
    // The subtraction is done in long and narrowed only at the end, because two 16-bit totals can
    // differ by up to 65,535.
    long d = humanColour == HUMAN_COLOUR_PLAYER1 ? long{total1} - total2 : long{total2} - total1;
    // A lead of 50 is worth 16 on easy, as the division drops the remainder, and 150 on hard. A
    // lead of 2 on easy becomes 0. Ties and deficits are not scaled.
    if (d > 0 && difficulty == 1) d /= 3;
    if (d > 0 && difficulty == 3) d *= 3;
    // Clamping has to follow the tripling: a lead of 12,000 on hard gives 36,000, which is held at
    // 32,767.
    d = std::clamp<long>(d, std::numeric_limits<int16_t>::min(),
                         std::numeric_limits<int16_t>::max());
    return static_cast<int16_t>(d);
}

bool ShowResults(const MatchSettings& settings, const ScoreTable& scores,
                 const LevelOutcome& outcome, int levelNo, int humanColour) {
    const ResultsSheet sheet{.settings = settings,
                             .scores = scores,
                             .outcome = outcome,
                             .levelCount = std::clamp<int>(settings.levelCount, 1, RESULTS_LEVELS),
                             .levelNo = std::clamp(levelNo, 1, RESULTS_LEVELS),
                             .humanColour = humanColour};
    SetTextColor(COLOUR_WHITE);
    SetTextBackground(COLOUR_BLACK);
    ClearScreen();
    DrawDots();
    DrawBanner(2);
    for (;;) {
        DrawSheet(sheet);
        const uint8_t key = ReadKey();
        if (key == KEY_SPACE) return true;
        if (key == 0) {
            ReadKey(); // the scan code of an extended key, which does nothing here
        } else if (key == KEY_ESC) {
            if (ConfirmQuitResults()) return false;
        }
    }
}
