#include "between/computer_shop.h"
#include "between/shop.h"
#include "harness.h"
#include "match/match_state.h"

#include <string>
#include <vector>

namespace {

// Counts columns, not bytes: the glyph is longer than one byte in UTF-8.
std::string Dashes(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "─";
    return s;
}

// Level 1 of three played by two humans with the default keys; each test changes what it needs.
class ShopTest : public ScreenTest {
  protected:
    // The resets come before the assignments, since they would otherwise wipe the prices and
    // settings made here.
    void SetUp() override {
        ScreenTest::SetUp();
        ResetMatchState();
        ResetShopState();
        Match.prices = ARSENAL_PRICE;
        MatchSettings& s = Match.settings;
        s.players = 2;
        s.startLength = 10;
        s.difficulty = 2;
        s.scoreMatch = 1;
        s.shopOn = true;
        s.levelCount = 3;
        // Seven names per player, in the order up, down, left, right, finish, buy, sell. The key
        // help is written from them, with the first four of player 1 shown as arrows.
        s.keyNames = {"UP", "DO", "LE", "RI", "RETURN", "+", "-",
                      "E",  "X",  "S",  "F",  "TAB",    "Q", "A"};
        Match.levelNo = 1;
    }
    void TearDown() override {
        // The hooks may capture locals of a test by reference, so they must not outlive it.
        MemoryPlatform.keyFeeder = nullptr;
        MemoryPlatform.delayObserver = nullptr;
        ResetMatchState();
        ResetShopState();
    }

    // Players are numbered from 1 in the Match arrays, and points are stored in 16 bits.
    static void Points(int p, int points) { Match.scores.total[p] = static_cast<int16_t>(points); }
    static int Count(int p, int kind) { return Match.arsenal[p].count[kind]; }
    static void Hold(int p, int kind, int count) {
        Match.arsenal[p].count[kind] = static_cast<uint8_t>(count);
    }
    static void Computer(int p) { Match.settings.computer[p] = true; }
    // A computer visit answered with SPACE at "Done!".
    static void RunComputerShop(int p) {
        // Polls that do not block get no key, so the visit runs on undisturbed; a blocking read
        // gets SPACE, which is what the closing prompt waits for.
        MemoryPlatform.keyFeeder = [](int& key, bool blocking, uint64_t) {
            if (!blocking) return false;
            key = KEY_SPACE;
            return true;
        };
        RunShop(p);
    }
    static void ExpectText(int x, int y, const std::string& text, int fg) {
        EXPECT_EQ(Text(x, y, static_cast<int>(Cp(text).size())), text) << "at " << x << "," << y;
        EXPECT_EQ(Fg(x, y), fg) << text << " at " << x << "," << y;
    }
};

// ---------------------------------------------------------------------------------------------
// Trades

TEST_F(ShopTest, TradesKeepEveryLimit) {
    // A sale pays half the price, rounded down: the Bogger costs 35 and brings 17. The limit is 30
    // of a kind, but 1 for the Crosshairs. A refused trade returns false and changes nothing.
    struct Case {
        const char* what;
        int kind, points, held;
        bool buy;
        bool done;
        int pointsAfter, heldAfter;
    } cases[] = {
        {"3 points cannot buy a Stinger", KIND_STINGER, 3, 0, true, false, 3, 0},
        {"4 points buy a Stinger", KIND_STINGER, 4, 0, true, true, 0, 1},
        {"the 30th Stinger", KIND_STINGER, 100, 29, true, true, 96, 30},
        {"no 31st Stinger", KIND_STINGER, 100, 30, true, false, 100, 30},
        {"one Crosshairs", KIND_CROSSHAIRS, 100, 0, true, true, 0, 1},
        {"no second Crosshairs", KIND_CROSSHAIRS, 500, 1, true, false, 500, 1},
        {"Crosshairs sells for 50", KIND_CROSSHAIRS, 0, 1, false, true, 50, 0},
        {"Bogger sells for 17", KIND_BOGGER, 10, 2, false, true, 27, 1},
        {"nothing to sell", KIND_FOOD, 10, 0, false, false, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetMatchState();
        // Set again because the reset above also covers the prices.
        Match.prices = ARSENAL_PRICE;
        Points(2, c.points);
        // Starting at -20 shows that a trade adds to the balance instead of overwriting it: buying
        // a Stinger for 4 leaves -24, selling a Bogger for 17 leaves -3.
        Match.scores.upgrades[2] = -20;
        Hold(2, c.kind, c.held);
        Match.arsenal[2].selected = static_cast<uint8_t>(c.kind);
        EXPECT_EQ(c.buy ? BuyItem(2) : SellItem(2), c.done);
        EXPECT_EQ(Match.scores.total[2], c.pointsAfter);
        EXPECT_EQ(Match.scores.upgrades[2], -20 + c.pointsAfter - c.points);
        EXPECT_EQ(Count(2, c.kind), c.heldAfter);
        EXPECT_EQ(Match.scores.total[1], 0);
    }
}

TEST_F(ShopTest, ALaserBoughtAndSoldLeavesThreePointsLessWithTheKeysOfPlayerOne) {
    Points(1, 20);
    // From the Stinger, one step down reaches the Laser. The assertion below guards that starting
    // point, without which another kind would be bought.
    PushExtended(SCAN_DOWN);
    PushKeys("+");
    ASSERT_EQ(Match.arsenal[1].selected, KIND_STINGER);
    // Mid-visit, after the purchase: one Laser drawn and the points shown.
    std::string afterBuy;
    // Asked once the queued keys are used up. The first blocking read comes after the purchase, so
    // it takes the snapshot and sells; the second finds the snapshot filled and leaves the shop.
    MemoryPlatform.keyFeeder = [&afterBuy](int& key, bool blocking, uint64_t) {
        if (!blocking) return false;
        if (afterBuy.empty()) {
            afterBuy = Text(45, 9, 6) + "|" + Text(25, 16, 2);
            key = '-';
        } else {
            key = KEY_ENTER;
        }
        return true;
    };
    RunShop(1);
    EXPECT_EQ(afterBuy, "15    |- ");
    // 20 - 5 = 15 after the purchase, and the sale returns 5 / 2 = 2, which makes 17 points and a
    // balance of -3.
    EXPECT_EQ(Match.scores.total[1], 17);
    EXPECT_EQ(Match.scores.upgrades[1], -3);
    EXPECT_EQ(Count(1, KIND_LASER), 0);
    ExpectText(34, 9, "Player 1 : 17    ", 11);
    EXPECT_EQ(Text(25, 16, 1), " ");
    // The shop leaves the last kind under the cursor selected.
    EXPECT_EQ(Match.arsenal[1].selected, KIND_LASER);
}

// ---------------------------------------------------------------------------------------------
// The screen

TEST_F(ShopTest, ScreenOfAHumanPlayerOne) {
    Points(1, 50);
    // 16 and 17 are just over the 15 icons that fit in a row, so both columns have to spill onto
    // their second row.
    Hold(1, KIND_STINGER, 16);
    Hold(1, KIND_FOOD, 17);
    Hold(1, KIND_AUTOPILOT, 1);
    Hold(1, KIND_SHIELD, 1);
    Hold(1, KIND_CROSSHAIRS, 1);
    PushKey(KEY_ENTER);
    RunShop(1);
    ExpectText(35, 7, "UPGRADE SHOP", 15);
    ExpectText(6, 10, "WEAPON      COST                                      DEVICE      COST", 7);
    ExpectText(34, 9, "Player 1 : 50    ", 11);
    // Names and prices, the one under the cursor in white with its link to the counts.
    ExpectText(8, 13, "Stinger      4", 15);
    ExpectText(23, 13, "─", 15);
    ExpectText(8, 16, "Laser        5", 8);
    ExpectText(62, 13, "Food        10", 8);
    ExpectText(62, 40, "Crosshairs 100", 8);
    EXPECT_EQ(Text(58, 13, 1), " ");
    // Legend icons: the legend and the count colours differ for the Autopilot and Crosshairs.
    ExpectText(6, 13, "■", 11);
    // The Smasher's icon points right for player 1 and left for player 2.
    ExpectText(6, 19, "►", 11);
    ExpectText(6, 25, "☼", 4);
    ExpectText(60, 19, "|", 2);
    ExpectText(60, 28, "|", 8);
    ExpectText(60, 40, "+", 10);
    ExpectText(60, 31, "|", 9);
    // The 16th Stinger on the row below; devices fill from column 56 leftwards.
    ExpectText(25, 13, "■■■■■■■■■■■■■■■", 11);
    ExpectText(25, 14, "■ ", 11);
    EXPECT_EQ(Text(40, 13, 1), " ");
    ExpectText(42, 13, "|||||||||||||||", 12);
    // Filling from the right puts the 16th and 17th Food in columns 56 and 55, while the weapons
    // grow from column 25 to the right.
    ExpectText(55, 14, "||", 12);
    EXPECT_EQ(Text(54, 14, 1), " ");
    ExpectText(56, 19, "|", 3);
    EXPECT_EQ(Text(55, 19, 1), " ");
    ExpectText(56, 28, "|", 8);
    ExpectText(56, 40, "+", 11);
    EXPECT_EQ(Text(55, 40, 1), " ");
    // The description box and the marker bracket tying the Stinger to it.
    ExpectText(23, 43, "┌" + Dashes(34) + "┐", 15);
    ExpectText(23, 45, "└" + Dashes(34) + "┘", 15);
    // The box has 34 cells between its borders, columns 24 to 57, and the description is padded to
    // fill them, so a shorter text wipes a longer one.
    ExpectText(24, 44, "    Hit worm loses one length     ", 15);
    ExpectText(57, 44, " │", 15);
    ExpectText(2, 13, "┌─┤", 15);
    ExpectText(4, 12, "┌", 15);
    ExpectText(5, 12, "─", 7);
    ExpectText(6, 12, "─", 8);
    ExpectText(4, 14, "└", 15);
    ExpectText(5, 14, "─", 7);
    ExpectText(6, 14, "─", 8);
    for (int y = 14; y <= 43; ++y) ExpectText(2, y, "│", 15);
    // The marker runs down column 2 and meets the box in its left border, where column 23 changes
    // from a plain side to a junction.
    ExpectText(2, 44, "└" + Dashes(20) + "┤", 15);
    // The key help, each line centred by its width.
    ExpectText(15, 47, "Use '↑', '↓', '←' and '→' to select a weapon/device", 7);
    ExpectText(26, 48, "Use '+' to buy and '-' to sell", 7);
    ExpectText(28, 49, "Press RETURN when finished", 7);
}

// The first and last rows of a column are neighbours: up from the Stinger gives the Cloaker, down
// from the Crosshairs gives the Food. Left and right keep the row, as with the Bogger and the
// Phaseshift, both on row 31.
TEST_F(ShopTest, CursorMovesWrapInTheColumnAndCrossOnTheSameRow) {
    struct Case {
        int from;
        int scan;
        int to;
    } cases[] = {
        {KIND_STINGER, SCAN_UP, KIND_CLOAKER},      {KIND_CROSSHAIRS, SCAN_DOWN, KIND_FOOD},
        {KIND_BOGGER, SCAN_RIGHT, KIND_PHASESHIFT}, {KIND_PHASESHIFT, SCAN_LEFT, KIND_BOGGER},
        {KIND_CLOAKER, SCAN_DOWN, KIND_STINGER},    {KIND_FOOD, SCAN_UP, KIND_CROSSHAIRS},
        {KIND_LASER, SCAN_DOWN, KIND_SMASHER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        ResetMemoryPlatform(1);
        // Sets the starting point anew, because the visit before left its own selection behind.
        Match.arsenal[1].selected = static_cast<uint8_t>(c.from);
        PushExtended(c.scan);
        PushKey(KEY_ENTER);
        RunShop(1);
        EXPECT_EQ(Match.arsenal[1].selected, c.to);
    }
}

TEST_F(ShopTest, TheMarkerFollowsTheCursorToTheOtherColumn) {
    Match.arsenal[1].selected = KIND_BOGGER;
    PushExtended(SCAN_RIGHT);
    PushKey(KEY_ENTER);
    RunShop(1);
    // The Bogger (row 31) is plain again and its bracket gone.
    ExpectText(8, 31, "Bogger      35", 8);
    // The old marker has to be erased piece by piece: the bracket on rows 30 to 32, the line down
    // column 2 and the link in column 23.
    EXPECT_EQ(Text(2, 31, 3), "   ");
    EXPECT_EQ(Text(4, 30, 3), "   ");
    EXPECT_EQ(Text(4, 32, 3), "   ");
    EXPECT_EQ(Text(2, 40, 1), " ");
    EXPECT_EQ(Text(23, 31, 1), " ");
    // The Phaseshift has it, mirrored.
    ExpectText(62, 31, "Phaseshift  40", 15);
    ExpectText(58, 31, "─", 15);
    ExpectText(77, 31, "├─┐", 15);
    ExpectText(77, 30, "┐", 15);
    ExpectText(76, 30, "─", 7);
    ExpectText(75, 30, "─", 8);
    ExpectText(77, 32, "┘", 15);
    for (int y = 32; y <= 43; ++y) ExpectText(79, y, "│", 15);
    // For a device the junction is in the box's right border, column 58, so the left border at
    // column 23 must be a plain side again.
    ExpectText(58, 44, "├" + Dashes(20) + "┘", 15);
    ExpectText(2, 44, "                     │", 15);
    ExpectText(24, 44, "        Pass through walls        ", 15);
}

TEST_F(ShopTest, PlayerTwoShopsWithHisOwnKeysAndSeesThemInTheHelp) {
    Points(2, 30);
    // Player 1's keys do nothing here; Q buys and TAB leaves.
    PushKeys("+");
    PushExtended(SCAN_DOWN);
    // Letter keys work in both cases: x moves down to the Laser, then q and Q buy one each, 30 - 5
    // - 5 = 20.
    PushKeys("xqQ");
    PushKey(KEY_ENTER);
    PushKey(KEY_TAB);
    RunShop(2);
    EXPECT_EQ(Count(2, KIND_LASER), 2);
    // A Stinger here would mean that player 1's "+" had bought one before the cursor moved.
    EXPECT_EQ(Count(2, KIND_STINGER), 0);
    EXPECT_EQ(Match.scores.total[2], 20);
    // The ENTER before TAB must be skipped. If it ended the visit, TAB would still be in the
    // queue.
    EXPECT_TRUE(MemoryPlatform.keys.empty());
    ExpectText(34, 9, "Player 2 : 20    ", 10);
    ExpectText(6, 19, "◄", 10);
    ExpectText(25, 16, "--", 10);
    ExpectText(15, 47, "Use 'E', 'X', 'S' and 'F' to select a weapon/device", 7);
    ExpectText(26, 48, "Use 'Q' to buy and 'A' to sell", 7);
    ExpectText(29, 49, "Press TAB when finished", 7);
}

// The first visit answers No and then Yes, with a purchase between to prove that No returns to a
// working shop. The second answers No and leaves normally, so that the restored screen can be
// read.
TEST_F(ShopTest, QuitBoxRestoresTheCountsOnNoAndEndsTheVisitOnYes) {
    Points(1, 100);
    Hold(1, KIND_SMASHER, 12); // row 19, under the box from column 30
    Hold(1, KIND_TRIPPER, 20); // rows 25 and 26
    PushKey(KEY_ESC);
    PushKey('n');
    PushKeys("+");
    PushKey(KEY_ESC);
    PushKey('y');
    PushKeys("+");
    RunShop(1);
    EXPECT_TRUE(Match.quitRequested);
    // One Stinger bought between the two boxes; the key after Yes was never read.
    EXPECT_EQ(Count(1, KIND_STINGER), 1);
    EXPECT_EQ(MemoryPlatform.keys.size(), 1u);

    ResetMemoryPlatform(1);
    // The first visit left this set, and the check after the second would otherwise read the old
    // value.
    Match.quitRequested = false;
    ResetShopState();
    PushKey(KEY_ESC);
    PushKey('n');
    PushKey(KEY_ENTER);
    RunShop(1);
    EXPECT_FALSE(Match.quitRequested);
    // Twelve icons reach from column 25 to 36, so those from column 30 on were hidden by the box
    // and must be drawn again.
    ExpectText(25, 19, "►►►►►►►►►►►►   ", 11);
    ExpectText(25, 25, "☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼", 4);
    EXPECT_EQ(Text(30, 20, 21), std::string(21, ' '));
    // The box has background 1; a 0 here shows that its colour went along with its text.
    EXPECT_EQ(Bg(40, 22), 0);
    EXPECT_EQ(Text(30, 21, 17), std::string(17, ' '));
}

// ---------------------------------------------------------------------------------------------
// Computer shopping

TEST_F(ShopTest, HiddenOnlyForAComputerOnHardAgainstAHuman) {
    // Each visible case breaks one condition: a computer opponent, a difficulty below 3, a human
    // shopper, or no second player.
    struct Case {
        int players, difficulty;
        bool computer1, computer2;
        int shopper;
        bool hidden;
    } cases[] = {
        {2, 3, false, true, 2, true},  {2, 3, true, false, 1, true},  {2, 3, true, true, 1, false},
        {2, 2, false, true, 2, false}, {2, 1, false, true, 2, false}, {2, 3, false, true, 1, false},
        {1, 3, true, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.players << c.difficulty << c.computer1 << c.computer2 << c.shopper);
        Match.settings.players = static_cast<uint8_t>(c.players);
        Match.settings.difficulty = static_cast<uint8_t>(c.difficulty);
        Match.settings.computer = {false, c.computer1, c.computer2};
        EXPECT_EQ(ShopHidden(c.shopper), c.hidden);
    }
}

TEST_F(ShopTest, HiddenShoppingShowsTheBoxAndEndsOnTheFirstKindHeld) {
    Match.settings.difficulty = 3;
    Computer(2);
    // Enough points to shop with. What gets bought depends on the random source, so the checks
    // below read the holdings instead of expecting fixed ones.
    Points(2, 300);
    Hold(2, KIND_SHIELD, 1);
    Hold(2, KIND_IMMUNITY, 2);
    // The Crosshairs are none of the kinds the final search accepts, so the visit must move the
    // selection itself.
    Match.arsenal[2].selected = KIND_CROSSHAIRS;
    RunComputerShop(2);
    ExpectText(35, 7, "UPGRADE SHOP", 15);
    ExpectText(37, 9, "Player 2", 10);
    ExpectText(27, 20, "┌" + Dashes(27) + "┐", 7);
    ExpectText(27, 21, "│" + std::string(27, ' ') + "│", 7);
    ExpectText(27, 26, "│      HIDDEN SHOPPING      │", 7);
    ExpectText(27, 32, "└" + Dashes(27) + "┘", 7);
    // No list, no points, no key help.
    EXPECT_EQ(Text(6, 10, 20), std::string(20, ' '));
    EXPECT_EQ(Text(8, 13, 14), std::string(14, ' '));
    EXPECT_EQ(Text(45, 9, 3), "   ");
    ExpectText(22, 47, "                 Done!                 ", 15);
    ExpectText(29, 49, "Press SPACE to continue...", 15);
    // Whatever it bought, the selection is the first kind held from 1 to 19 but the Shield.
    int first = 0;
    // Repeats the expected rule on the holdings after the visit. The Immunity held at the start
    // may have been sold, hence the assertion that something is left to select.
    for (int k = 1; k <= 19 && first == 0; ++k)
        if (k != KIND_SHIELD && Count(2, k) > 0) first = k;
    ASSERT_NE(first, 0);
    EXPECT_EQ(Match.arsenal[2].selected, first);
}

TEST_F(ShopTest, AComputerAloneSellsEverythingKindByKindAndFinishes) {
    Match.settings.players = 1;
    Computer(1);
    // An odd starting amount that must survive in the total but not in the upgrades balance.
    Points(1, 7);
    Hold(1, KIND_LASER, 2);
    Hold(1, KIND_BLOCKER, 1);
    Hold(1, KIND_SHIELD, 1);
    Hold(1, KIND_CROSSHAIRS, 1);
    // The kinds in the order their counts fall, and the waiting message's colour at each wait.
    std::vector<int> sold;
    std::vector<int> waitColours;
    auto counts = Match.arsenal[1].count;
    // Runs at each delay and ignores lengths other than 100 ms. Comparing the counts with those of
    // the previous wait turns each drop into one entry in sold, so the two Lasers appear as two
    // sales.
    MemoryPlatform.delayObserver = [&](int ms) {
        if (ms != 100) return;
        waitColours.push_back(Fg(22, 48));
        for (int k = 1; k <= ARSENAL_KINDS; ++k)
            if (Match.arsenal[1].count[k] < counts[k]) sold.push_back(k);
        counts = Match.arsenal[1].count;
    };
    RunComputerShop(1);
    EXPECT_EQ(sold, (std::vector<int>{KIND_LASER, KIND_LASER, KIND_BLOCKER, KIND_SHIELD,
                                      KIND_CROSSHAIRS}));
    // Half prices rounded down: 2 for each Laser, 7 for the Blocker, 17 for the Shield and 50 for
    // the Crosshairs.
    EXPECT_EQ(Match.scores.total[1], 7 + 2 + 2 + 7 + 17 + 50);
    EXPECT_EQ(Match.scores.upgrades[1], 2 + 2 + 7 + 17 + 50);
    for (int k = 1; k <= ARSENAL_KINDS; ++k) EXPECT_EQ(Count(1, k), 0) << k;
    // Each step: white or dark cyan, then light cyan; "Done!" after two more.
    ASSERT_GE(waitColours.size(), 8u);
    // Waits come in pairs, and i / 2 is the number of the pair. The expected colours run 11, 15,
    // 11, 3, 11, 15 and so on: the second of a pair alternates between 15 and 3.
    for (size_t i = 1; i < waitColours.size(); i += 2) {
        EXPECT_EQ(waitColours[i], (i / 2) % 2 == 0 ? 15 : 3) << i;
        EXPECT_EQ(waitColours[i - 1], 11) << i;
    }
    ExpectText(22, 47, "                 Done!                 ", 15);
    EXPECT_EQ(Text(22, 48, 39), std::string(39, ' '));
    // Shown step by step: the list is there, and the cursor made its one step across after
    // the last sale.
    ExpectText(62, 40, "Crosshairs 100", 8);
    // Crosshairs and Cloaker share row 40, so a single step across ends there. With nothing held,
    // the selection stays under the cursor.
    ExpectText(8, 40, "Cloaker     70", 15);
    EXPECT_EQ(Match.arsenal[1].selected, KIND_CLOAKER);
}

// Pins the whole sell table for one set of holdings, so a change to any term of the formula shows
// up as a changed entry. Index 0 is unused and stays 0.
TEST_F(ShopTest, SellWeightsAsTabled) {
    Match.settings.startLength = 10;
    Match.settings.levelCount = 5;
    Match.levelNo = 2;
    const std::array<int, 21> own = {0, 1, 2, 3, 4, 5, 2, 1, 2, 3, 4, 6, 1, 2, 1, 3, 1, 2, 1, 2, 1};
    for (int k = 1; k <= ARSENAL_KINDS; ++k) Hold(1, k, own[k]);
    // The opponent's holdings are set as well, so that the table is taken with both players armed.
    Hold(2, KIND_SMASHER, 1);
    Hold(2, KIND_BOGGER, 2);
    Hold(2, KIND_FREEZER, 1);
    struct Case {
        bool computerOpponent;
        std::array<int16_t, 21> w;
    } cases[] = {
        {false,
         {0, -29, -29, 0, 16, 13, -29, -9, -4, 1, 6, -1, -44, 100, -24, 1, -1, 1, -9, 5, 100}},
        {true,
         {0, -29, -29, 0, 16, 13, -29, -9, 246, 1, 256, -1, -44, 100, -24, 1, -1, 1, -9, 5, 100}},
    };
    for (const Case& c : cases) {
        // The opponent being a computer changes two entries, 8 and 10, by +250: -4 becomes 246 and
        // 6 becomes 256.
        Match.settings.computer = {false, true, c.computerOpponent};
        EXPECT_EQ(SellWeights(1), c.w) << c.computerOpponent;
    }
    // Without a second player the holdings stop counting: each kind weighs 100, which is why a
    // computer alone sells out.
    Match.settings.players = 1;
    ShopWeights all{};
    all.fill(100);
    all[0] = 0;
    EXPECT_EQ(SellWeights(1), all);
}

// The counterpart for buying, at level 4. Its holdings differ from those in the sell test, so the
// two tables cannot be compared entry by entry.
TEST_F(ShopTest, BuyWeightsAsTabled) {
    Match.settings.startLength = 10;
    Match.levelNo = 4;
    const std::array<int, 21> own = {0, 1, 2, 1,  1, 5, 2, 1, 1, 1, 4,
                                     6, 1, 1, 10, 1, 1, 1, 1, 0, 0};
    for (int k = 1; k <= ARSENAL_KINDS; ++k) Hold(1, k, own[k]);
    Hold(2, KIND_SMASHER, 1);
    Hold(2, KIND_BLOCKER, 2);
    Hold(2, KIND_BOGGER, 3);
    Hold(2, KIND_FREEZER, 1);
    Hold(2, KIND_AUTOPILOT, 1);
    struct Case {
        int difficulty;
        bool computerOpponent;
        std::array<int16_t, 21> v;
    } cases[] = {
        {2, false, {0,  96,  96, 60, -24, 20, 84, 21, 21, -4, -54,
                    22, -60, 0,  30, 27,  10, 20, 21, 46, 0}},
        {3, false, {0,  126, 126, 60, -24, 20, 114, 21, 21, -4, -54,
                    22, -60, 0,   30, 27,  10, 20,  21, 46, 0}},
        {2, true, {0,  96,  96, 60, -24, 20, 84, 21, -229, -4, -304,
                   22, -60, 0,  30, 27,  10, 20, 21, 46,   0}},
    };
    // Against the first case, difficulty 3 adds 30 to entries 1, 2 and 6 (96 to 126, 84 to 114). A
    // computer opponent takes 250 from entries 8 and 10 (21 to -229, -54 to -304), the same two
    // that it raises in the sell table.
    for (const Case& c : cases) {
        Match.settings.difficulty = static_cast<uint8_t>(c.difficulty);
        Match.settings.computer = {false, true, c.computerOpponent};
        EXPECT_EQ(BuyWeights(1), c.v) << c.difficulty << c.computerOpponent;
    }
}

// The sell scan already done, no target: the next step decides about buying. The rolls, in
// order: the scan's look at kind 20, the three rolls of the buy decision, then the favourites.
class BuyDecisionTest : public ShopTest {
  protected:
    void SetUp() override {
        ShopTest::SetUp();
        Computer(1);
        Match.settings.scoreMatch = 0; // a death match always wants to buy
        // Must come before the change to sellScan, since starting a visit sets up the bot state
        // anew.
        StartComputerShopping(1);
        // One past the last kind, 20, so the step has nothing left to sell.
        Shop.visit.bot.sellScan = 21;
    }
};

// The limits follow from the weight less 50: rolls below 60 pass on difficulty 2 and rolls below
// 90 on difficulty 3, the same 30 that the buy table shows between the two. Both sides of each
// limit are tried.
TEST_F(BuyDecisionTest, TheFirstFavouriteRollPicksTheStingerBelowItsWeightLessFifty) {
    struct Case {
        int difficulty;
        int roll;
        int target;
    } cases[] = {
        {2, 59, KIND_STINGER}, {2, 60, KIND_LASER}, {3, 89, KIND_STINGER}, {3, 90, KIND_LASER}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.difficulty << " " << c.roll);
        // The step below sets buying and a target, so each case needs a newly started visit.
        StartComputerShopping(1);
        Shop.visit.bot.sellScan = 21;
        Match.settings.difficulty = static_cast<uint8_t>(c.difficulty);
        Match.arsenal[1].selected = KIND_FOOD;
        Points(1, 20); // too little for the Atomizer and the Shield: no rolls for them
        // A failing Stinger roll falls to the Laser (rolled 100), then the random search, which
        // is made to draw the Laser at once.
        PushRandom({99, 0, 0, 0, c.roll - 1, 99, KIND_LASER - 1, 0});
        // Takes the scripted values in order. A roll is the drawn value plus 1, which is why the
        // script holds c.roll - 1 and why 99 stands for a roll of 100.
        ComputerShopStep(1);
        EXPECT_TRUE(Shop.visit.bot.buying);
        EXPECT_EQ(Shop.visit.bot.target, c.target);
        // The Stinger leaves the Laser's rolls unused.
        EXPECT_EQ(MemoryPlatform.randomScript.size(), c.target == KIND_STINGER ? 3u : 0u);
        // Values left over from a Stinger case would otherwise be drawn as the first rolls of the
        // next.
        MemoryPlatform.randomScript.clear();
    }
}

TEST_F(BuyDecisionTest, FourPointsOrFewerNeverBuy) {
    // 4 points would pay for a Stinger, so the refusal comes from the buy decision and not from
    // the price.
    for (int points : {0, 4}) {
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            // A fixed seed per pass makes the draws repeatable; twenty of them show that the
            // result does not hang on luck.
            ResetMemoryPlatform(seed);
            StartComputerShopping(1);
            Points(1, points);
            EXPECT_EQ(ComputerShopStep(1), ShopAction::Finish) << points << " " << seed;
            EXPECT_FALSE(Shop.visit.bot.buying);
        }
    }
    // With five points a death match buys at once in most visits.
    int bought = 0;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        ResetMemoryPlatform(seed);
        ResetShopState();
        Points(1, 5);
        // Five points pay for a Stinger or a Laser, and a purchase stays held after the visit, so
        // both counts are cleared to give each seed the same start.
        Hold(1, KIND_STINGER, 0);
        Hold(1, KIND_LASER, 0);
        RunComputerShop(1);
        if (Match.scores.total[1] < 5) ++bought;
    }
    // The seeds are fixed, so the number is the same on each run; asking for more than half leaves
    // room for changes in the order of the draws.
    EXPECT_GT(bought, 10);
}

TEST_F(BuyDecisionTest, ARefusedPurchaseDropsTheTargetOnTheNextPass) {
    struct Case {
        const char* what;
        int kind, points, held;
    } cases[] = {
        {"30 held", KIND_LASER, 100, 30},
        {"points too few", KIND_FREEZER, 50, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartComputerShopping(1);
        Shop.visit.bot.sellScan = 21;
        Shop.visit.bot.buying = true;
        // Puts the bot in the middle of a purchase, with the target chosen and the cursor already
        // on it, so that a single step comes to the refusal.
        Shop.visit.bot.fresh = false;
        Shop.visit.bot.target = static_cast<uint8_t>(c.kind);
        Match.arsenal[1].selected = static_cast<uint8_t>(c.kind);
        Points(1, c.points);
        Hold(1, c.kind, c.held);
        // Wait, not Finish: a refusal drops the target but does not end the visit at once.
        EXPECT_EQ(ComputerShopStep(1), ShopAction::Wait);
        EXPECT_EQ(Shop.visit.bot.target, 0);
        EXPECT_EQ(Match.arsenal[1].selected, c.kind);
        // Keeps the 30 Lasers out of the next case, which is about points.
        Hold(1, c.kind, 0);
    }
}

// With 30 Stingers, a starting length of 100 and Hard, the Stinger's favourite roll always
// passes although the shop refuses every Stinger: the visit must still end.
TEST_F(BuyDecisionTest, AFavouriteTheShopKeepsRefusingEndsTheVisit) {
    Match.settings.difficulty = 3;
    Match.settings.startLength = 100;
    Computer(2);
    Points(1, 1000);
    Hold(1, KIND_STINGER, 30);
    // Checks the premise first. Were the weight to fall, the visit could end for another reason
    // and the test would prove nothing.
    ASSERT_GE(BuyWeights(1)[KIND_STINGER] - 50, 100);
    for (uint32_t seed = 1; seed <= 5; ++seed) {
        ResetMemoryPlatform(seed);
        ResetShopState();
        Match.arsenal[1].selected = KIND_STINGER;
        // Bounds the idle time to a minute. It is set inside the loop, after the platform reset,
        // so that it applies to each seed.
        MemoryPlatform.idleLimitMs = 60 * 1000;
        RunComputerShop(1);
        EXPECT_EQ(Count(1, KIND_STINGER), 30);
        // Also rules out trading in circles: selling a Stinger for 2 and buying it back for 4
        // would restore the count but cost 2 points.
        EXPECT_EQ(Match.scores.total[1], 1000);
        ExpectText(22, 47, "                 Done!                 ", 15);
    }
}

// A Stinger the shop refused earlier in the visit (30 held) passes its favourite roll again. On
// Hard with 30 Stingers its weight less fifty is 20 + L: while that is 100 or less a later roll
// fails and the visit goes on to other kinds, so the Stinger is pursued again; only a roll that
// must pass ends the visit.
TEST_F(BuyDecisionTest, ARefusedFavouriteEndsTheVisitOnlyWhenItsRollCannotFail) {
    struct Case {
        int length;
        ShopAction action;
    } cases[] = {{10, ShopAction::Buy}, {80, ShopAction::Buy}, {81, ShopAction::Finish}};
    Match.settings.difficulty = 3;
    Points(1, 500);
    Hold(1, KIND_STINGER, 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        Match.settings.startLength = static_cast<uint8_t>(c.length);
        ASSERT_EQ(BuyWeights(1)[KIND_STINGER] - 50, 20 + c.length);
        StartComputerShopping(1);
        Shop.visit.bot.sellScan = 21;
        Shop.visit.bot.refused[KIND_STINGER] = true;
        Match.arsenal[1].selected = KIND_STINGER;
        // The scan's look at kind 20, the three buy-decision rolls, the Stinger's roll of 1.
        PushRandom({99, 0, 0, 0, 0});
        EXPECT_EQ(ComputerShopStep(1), c.action);
        EXPECT_EQ(Shop.visit.bot.buying, c.action == ShopAction::Buy);
        EXPECT_EQ(Shop.visit.bot.target, c.action == ShopAction::Buy ? KIND_STINGER : 0);
        EXPECT_TRUE(MemoryPlatform.randomScript.empty());
    }
}

// Whole visits on Hard with 30 Stingers and 500 points: the Stinger keeps being refused, yet the
// visit ends, and never before it has bought something else.
TEST_F(BuyDecisionTest, AVisitWithARefusedFavouriteGoesOnToOtherKinds) {
    Match.settings.difficulty = 3;
    Match.settings.scoreMatch = 1;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        ResetMemoryPlatform(seed);
        ResetShopState();
        for (int k = 1; k <= ARSENAL_KINDS; ++k) Hold(1, k, 0);
        Hold(1, KIND_STINGER, 30);
        Points(1, 500);
        Match.arsenal[1].selected = KIND_STINGER;
        RunComputerShop(1);
        EXPECT_EQ(Count(1, KIND_STINGER), 30);
        EXPECT_LT(Match.scores.total[1], 500);
        ExpectText(22, 47, "                 Done!                 ", 15);
    }
}

// Runs ten seeds in each match mode, since the outcome has to hold whatever the draws are. A kind
// that was sold and then bought again would fail the checks too.
TEST_F(ShopTest, TwoPlayerComputersAlwaysSellAutopilotCrosshairsAndSpitefulWeapons) {
    Computer(1);
    Computer(2);
    for (bool deathMatch : {false, true}) {
        for (uint32_t seed = 1; seed <= 10; ++seed) {
            SCOPED_TRACE(::testing::Message() << deathMatch << " " << seed);
            ResetMemoryPlatform(seed);
            ResetShopState();
            Match.settings.scoreMatch = deathMatch ? 0 : 1;
            Points(1, 500);
            // Points and balance restart together, so that the last check can compare the two
            // changes directly.
            Match.scores.upgrades[1] = 0;
            // Purchases of the previous seed are still held, so everything is cleared before the
            // four kinds under test are dealt out.
            for (int k = 1; k <= ARSENAL_KINDS; ++k) Hold(1, k, 0);
            Hold(1, KIND_AUTOPILOT, 3);
            Hold(1, KIND_CROSSHAIRS, 1);
            Hold(1, KIND_REVERSER, 2);
            Hold(1, KIND_CLOAKER, 1);
            RunComputerShop(1);
            EXPECT_EQ(Count(1, KIND_AUTOPILOT), 0);
            EXPECT_EQ(Count(1, KIND_CROSSHAIRS), 0);
            EXPECT_EQ(Count(1, KIND_REVERSER), 0);
            EXPECT_EQ(Count(1, KIND_CLOAKER), 0);
            // What was bought was paid for: points and balance agree.
            EXPECT_EQ(Match.scores.total[1] - 500, Match.scores.upgrades[1]);
        }
    }
}

TEST_F(ShopTest, EscDuringAComputerVisitOffersToQuit) {
    Computer(1);
    Points(1, 200);
    Hold(1, KIND_AUTOPILOT, 2);
    // The keys are timed at 250 ms so that they arrive while the computer is busy, not before it
    // starts. The two Autopilots give it something to sell until then.
    PushKeyAt(250, KEY_ESC);
    PushKeyAt(250, 'y');
    // Called without the SPACE feeder: Yes must end the visit on its own, without the closing
    // prompt.
    RunShop(1);
    EXPECT_TRUE(Match.quitRequested);
    EXPECT_TRUE(MemoryPlatform.keys.empty());
    ExpectText(32, 21, "Really quit game?", 15);
}

} // namespace
