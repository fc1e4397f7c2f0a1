#include "match/level_end.h"

#include "console/console.h"
#include "console/widgets.h"
#include "world/bonus.h"
#include "world/match_boxes.h"
#include "world/match_state.h"
#include "world/worms.h"

#include <algorithm>
#include <string>

namespace {

void ShortBox() {
    MessageBox(25, 19, 54, 26, BOX_FG, BOX_BG, BOX_STEP_MS);
}
void TallBox() {
    MessageBox(25, 18, 54, 27, BOX_FG, BOX_BG, BOX_STEP_MS);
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
        if (key == 0) {
            ReadKey(); // an extended key's scan code
            continue;
        }
        if (key == KEY_SPACE) return;
    }
}

} // namespace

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
