#include "match/level_end.h"

#include "console/console.h"
#include "console/widgets.h"
#include "match/bonus.h"
#include "match/match_state.h"
#include "match/movement.h"
#include "match/play_level.h"

#include <algorithm>
#include <string>

namespace {

constexpr int BOX_FG = COLOUR_WHITE;
constexpr int BOX_BG = COLOUR_BLUE;
constexpr int BOX_STEP_MS = 15;
// Colour 0 plus 16, the same offset ConfirmQuit adds for a cell whose attribute has bit 0x80 set.
constexpr int BLINKING_BLACK = 16;

void ShortBox() {
    MessageBox(25, 19, 54, 26, BOX_FG, BOX_BG, BOX_STEP_MS);
}
void TallBox() {
    MessageBox(25, 18, 54, 27, BOX_FG, BOX_BG, BOX_STEP_MS);
}

// Text inside a box, on its blue.
void BoxText(int x, int y, int colour, std::string_view text) {
    SetTextColor(colour);
    SetTextBackground(BOX_BG);
    WriteXY(x, y, text);
}

// "Player p" followed by what, inside a box.
void PlayerBoxText(int x, int y, int colour, int p, std::string_view what) {
    BoxText(x, y, colour, "Player ");
    Write(static_cast<char>('0' + p));
    Write(what);
}

void PressSpace(int row) {
    BoxText(27, row, COLOUR_LIGHT_GREY, "Press SPACE to continue...");
}

bool Out(const Worm& worm) {
    return worm.status != WORM_ALIVE;
}

// Player p's end-of-level points: added, shown in the status panel on black, and named in the
// box in the player's colour on blue.
void Award(int p, int points) {
    AddLevelPoints(p, Match.levelNo, points);
    SetTextBackground(COLOUR_BLACK);
    ShowPoints(p, Match.scores.levelScore[p][Match.levelNo]);
    PlayerBoxText(30, 22, WORM_COLOUR[p], p, ": +");
    WriteInt(points);
    Write(" points");
}

void WaitForSpace() {
    SetTextBackground(COLOUR_BLACK);
    for (;;) {
        const uint8_t key = ReadKey();
        // Dropping the scan code keeps one that equals KEY_SPACE from ending the wait.
        if (key == 0) {
            ReadKey(); // an extended key's scan code
            continue;
        }
        if (key == KEY_SPACE) return;
    }
}

// A worm with segments on the arena, to be repainted: a player's worm in the match with at least
// one segment (a start length of 1, or a worm shot down to its head, is repainted like any other),
// or a buddyworm in the arena.
bool OnArena(WormId w) {
    const Worm& worm = Match.worm[w];
    if (w == 1) return worm.length >= 1;
    if (w == 2) return Match.settings.players == 2 && worm.length >= 1;
    return worm.active;
}

void PutSegment(const Worm& worm, int i, int colour, bool head) {
    const Position at = worm.body[i];
    // A slot may hold PARKED, (79, 50), which is below the arena's 45 rows; drawing it would leave
    // a stray glyph there.
    if (at == PARKED || !OnGrid(at.x, at.y)) return;
    SetTextColor(colour);
    GotoXY(at.x, at.y);
    Write(head ? '@' : 'o');
}

} // namespace

void RedrawWorms(bool reveal) {
    SetTextBackground(COLOUR_BLACK);
    for (WormId w = 1; w <= WORM_COUNT; ++w) {
        if (!OnArena(w)) continue;
        const Worm& worm = Match.worm[w];
        const bool farEndHidden = w <= 2 && worm.wormholeOn;
        // The two coloured passes leave out a segment lying on the open wormhole's exit cell.
        const auto skipped = [&](int i) { return farEndHidden && worm.body[i] == worm.wormholeB; };

        if (!worm.cloaked) {
            const int colour = WormColour(w, true);
            for (int i = 1; i <= worm.length; ++i)
                if (!skipped(i)) PutSegment(worm, i, colour, i == 1);
        }

        const bool waveRunning = worm.pendingEffect != EFFECT_NONE;
        const bool thawRunning = worm.thawCounter != 0;
        // A wave runs from the tail to the head, so the segments behind it already wear the new
        // colour and are painted over the base pass. With length 10 and effectWave 6, segments 10
        // down to 7 are repainted. A thaw without a wave uses the worm's own colour.
        if (waveRunning || thawRunning) {
            int colour = WORM_COLOUR[w];
            if (worm.pendingEffect == EFFECT_CLOAK)
                colour = BLINKING_BLACK;
            else if (waveRunning)
                colour = EffectColour(worm.pendingEffect, w);
            for (int i = worm.length; i >= worm.effectWave + 1 && i >= 1; --i)
                if (!skipped(i)) PutSegment(worm, i, colour, false);
        }

        if (!reveal) continue;
        const bool cloakWave = worm.pendingEffect == EFFECT_CLOAK;
        // Under a cloak wave the hidden part reaches from the tail to the wave: with length 10 and
        // effectWave 4, segments 10 down to 4 turn grey. A fully cloaked worm with effectWave 0 is
        // shown from segment 1.
        if (cloakWave || (worm.cloaked && !waveRunning)) {
            const int from = worm.effectWave == 0 ? 1 : worm.effectWave;
            for (int i = worm.length; i >= from; --i) PutSegment(worm, i, COLOUR_DARK_GREY, i == 1);
        } else if (worm.cloaked && waveRunning) {
            // Another wave on a cloaked worm uncovers it from the tail, so the part still hidden
            // lies between the wave and the head: with effectWave 4, segments 4 down to 1. The
            // smaller of the two values keeps the loop off the stale slots beyond length.
            for (int i = std::min<int>(worm.effectWave, worm.length); i >= 1; --i)
                PutSegment(worm, i, COLOUR_DARK_GREY, i == 1);
        }
    }
}

void ShowLevelEnd() {
    RedrawWorms(true);
    const MatchSettings& settings = Match.settings;
    const int levelNo = Match.levelNo;
    const Worm& worm1 = Match.worm[1];
    const Worm& worm2 = Match.worm[2];
    const bool twoPlayers = settings.players == 2;
    const bool scoreDuel = twoPlayers && settings.scoreMatch == 1;

    if (twoPlayers && Out(worm1) && Out(worm2)) {
        ShortBox();
        if (worm1.status == WORM_CRASHED && worm2.status == WORM_CRASHED)
            BoxText(29, 21, COLOUR_WHITE, "Both players crashed!");
        else
            BoxText(30, 21, COLOUR_WHITE, "Both players died!");
        PressSpace(24);
        WaitForSpace();
        return;
    }

    const auto& score = Match.scores.levelScore;
    const bool goal1 = score[1][levelNo] >= settings.levelGoal;
    const bool goal2 = twoPlayers && score[2][levelNo] >= settings.levelGoal;
    if (goal1 || goal2) {
        const int p = goal1 ? 1 : 2;
        if (!scoreDuel) {
            ShortBox();
            BoxText(32, 21, WORM_COLOUR[p], "Level completed!");
            PressSpace(24);
        } else {
            TallBox();
            Award(p, POINTS_GOAL_FIRST);
            BoxText(32, 20, WORM_COLOUR[p], "Level completed!");
            PressSpace(25);
        }
    }

    if (Out(worm1) || (twoPlayers && Out(worm2))) {
        // The player whose worm is out, and the other one, who survived.
        const int loser = Out(worm1) ? 1 : 2;
        const int winner = 3 - loser;
        const bool died = Match.worm[loser].status == WORM_DIED;
        Match.outcome[levelNo] = loser == 2 ? OUTCOME_PLAYER2_OUT : OUTCOME_PLAYER1_OUT;
        if (!scoreDuel) {
            ShortBox();
            if (died)
                PlayerBoxText(32, 21, WORM_COLOUR[loser], loser, " died!");
            else
                PlayerBoxText(31, 21, WORM_COLOUR[loser], loser, " crashed!");
            PressSpace(24);
        } else {
            TallBox();
            if (died)
                PlayerBoxText(33, 20, WORM_COLOUR[loser], loser, " died!");
            else
                PlayerBoxText(31, 20, WORM_COLOUR[loser], loser, " crashed!");
            Award(winner, died ? POINTS_OPPONENT_DIED : POINTS_OPPONENT_CRASHED);
            PressSpace(25);
        }
    }
    WaitForSpace();
}

void ConfirmQuit() {
    const uint64_t intoTick = HoldTickClock();
    MessageBox(30, 19, 50, 25, BOX_FG, BOX_BG, BOX_STEP_MS);
    BoxText(32, 21, COLOUR_WHITE, "Really quit game?");
    if (ChooseYesNo(37, 23, BOX_BG)) {
        Match.quitRequested = true;
        SetTextBackground(COLOUR_BLACK);
        return;
    }
    SetTextBackground(COLOUR_BLACK);
    for (int y = 19; y <= 25; ++y)
        for (int x = 30; x <= 50; ++x) {
            GotoXY(x, y);
            if (Match.content[x][y] == CONTENT_TRAP) {
                SetTextColor(COLOUR_RED);
                Write(static_cast<char>(GLYPH_SUN));
            } else {
                const ArenaCell& cell = Match.arena[x][y];
                SetTextColor((cell.attr & 0x0F) | ((cell.attr & 0x80) ? 16 : 0));
                SetTextBackground((cell.attr >> 4) & 7);
                Write(static_cast<char>(cell.glyph));
            }
        }
    SetTextBackground(COLOUR_BLACK);
    RedrawWorms(false);
    RedrawBonus();
    SetTextBackground(COLOUR_BLACK);
    ResumeTickClock(intoTick);
}
