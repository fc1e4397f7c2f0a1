#include "match/take_bonus.h"

#include "arsenal/upgrade_award.h"
#include "console/console.h"
#include "console/widgets.h"
#include "world/bonus.h"
#include "world/match_state.h"

void TakeBonus(int w) {
    const int side = SideOf(w);
    const int levelNo = Match.levelNo;
    switch (Match.bonus.kind) {
    case BONUS_PLAYER2:
        AddLevelPoints(side, levelNo,
                       side == 2 ? POINTS_OWN_PLAYER_BONUS : POINTS_OTHER_PLAYER_BONUS);
        break;
    case BONUS_PLAYER1:
        AddLevelPoints(side, levelNo,
                       side == 1 ? POINTS_OWN_PLAYER_BONUS : POINTS_OTHER_PLAYER_BONUS);
        break;
    case BONUS_FIRST_AID: {
        // The new segments start parked, so the tail stays put while the worm grows into them.
        Worm& worm = Match.worm[side];
        const int grown = worm.length < MAX_WORM_LENGTH - FIRST_AID_SEGMENTS
                              ? worm.length + FIRST_AID_SEGMENTS
                              : MAX_WORM_LENGTH;
        for (int i = worm.length + 1; i <= grown; ++i) worm.body[i] = PARKED;
        worm.length = static_cast<uint8_t>(grown);
        break;
    }
    case BONUS_RANDOM_UPGRADE: AwardRandomUpgrade(w); break;
    default: AddLevelPoints(side, levelNo, POINTS_NORMAL_BONUS); break;
    }
    PlaceBonus();
    SetTextBackground(COLOUR_BLACK);
    ShowPoints(side, Match.scores.levelScore[side][levelNo]);
    ShowLength(side, Match.worm[side].length);
    Match.bonus.taker = 0;
}
