// The upgrade shop between two levels: a player spends his match points on weapons and devices
// and sells back what he holds for half the price. A human shops with his own control keys; a
// computer player's decision step (computer_shop.h) drives the same cursor, purchases and sales.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// The computer's state of one visit (the decision step reads and writes it).
struct ComputerShopVisit {
    uint8_t target = 0;      // the kind being bought or sold, 0 none
    bool buying = false;     // a purchase target is being pursued
    bool selling = false;    // a sale target is being pursued
    bool fresh = true;       // the target was just chosen: its first failed roll is forgiven
    uint8_t sellScan = 1;    // the next kind the sell scan examines, 1-21
    bool blinkPhase = false; // the waiting message's colour on the next step: white, else dark
    int16_t spite = 0;       // 250 against a computer opponent in a two-player match
    // Kinds whose purchase the shop refused during this visit. Points only fall and counts only
    // rise while the computer buys, so such a kind stays refused. A favourite whose roll always
    // passes would be chosen again and again without end: the visit finishes instead.
    std::array<bool, 21> refused{};
};

// The visit under way. The cursor is the player's selected kind (Match.arsenal[p].selected).
struct ShopVisit {
    int player = 1;
    bool computer = false;   // the shopping player is a computer player
    bool hidden = false;     // hidden shopping: no item list, nothing of the trades drawn
    uint8_t shownCursor = 0; // the kind the screen shows under the marker, 0 none
    ComputerShopVisit bot;
};

struct ShopState {
    ShopVisit visit;
};

extern ShopState Shop;

// A shop with no visit under way (a visit sets everything up afresh as it starts).
void ResetShopState();

// One visit of player p (1 or 2). A confirmed quit sets Match.quitRequested.
void RunShop(int p);

// One purchase or sale of the kind under p's cursor; false when the shop refuses it (too few
// points, 30 held, a Crosshairs already held, or nothing to sell).
bool BuyItem(int p);
bool SellItem(int p);

// Whether player p's visit is hidden: a computer on Hard against a human.
bool ShopHidden(int p);

// The cursor moves: up and down within the column (wrapping), across to the same row.
int ShopKindAbove(int kind);
int ShopKindBelow(int kind);
int ShopKindAcross(int kind);

// The screen rows and pieces.
int ShopRow(int kind);
void DrawShopScreen(int p);
void DrawItemCount(int kind, int count, int p);
void ShowShopPoints(int points, int p);
void DrawShopMarker(int kind);
void EraseShopMarker(int kind);
void ShowItemDescription(int kind);

// The key help naming p's own keys, one line per row 47-49 (code page 437 text).
std::array<std::string, 3> ShopKeyHelp(int p);

// One frame pair of the waiting message, flipping the visit's blink phase.
void AnimateShopWait(int p);
