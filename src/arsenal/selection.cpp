#include "arsenal/selection.h"

#include "arsenal/item_display.h"
#include "world/match_state.h"

namespace {

constexpr int SELECTABLE_KINDS = 19; // Crosshairs (20) is never selected

bool Selectable(const Arsenal& a, int kind) {
    return kind != KIND_SHIELD && a.count[kind] > 0;
}

bool Step(int p, int delta) {
    Arsenal& a = Match.arsenal[p];
    int kind = a.selected;
    // Nineteen tries visit each kind once, wrapping from 19 to 1 or back, and end on the current
    // selection itself.
    for (int i = 0; i < SELECTABLE_KINDS; ++i) {
        kind += delta;
        if (kind > SELECTABLE_KINDS) kind = 1;
        if (kind < 1) kind = SELECTABLE_KINDS;
        if (!Selectable(a, kind)) continue;
        if (kind == a.selected) return false;
        a.selected = static_cast<uint8_t>(kind);
        DrawItemDisplay(p);
        return true;
    }
    return false;
}

} // namespace

bool SelectNextItem(int p) {
    return Step(p, +1);
}

bool SelectPreviousItem(int p) {
    return Step(p, -1);
}

void SelectItemAtLevelStart(int p, int levelNo) {
    Arsenal& a = Match.arsenal[p];
    if (levelNo == 1 || a.count[a.selected] == 0 || a.selected == KIND_SHIELD ||
        a.selected == KIND_CROSSHAIRS)
        a.selected = 1;
    // Falling back to kind 1 does not mean it is held, so the count is tested again; with nothing
    // held, 1 stays.
    if (levelNo == 1 || a.count[a.selected] == 0) {
        for (int kind = 1; kind <= SELECTABLE_KINDS; ++kind)
            if (Selectable(a, kind)) {
                a.selected = static_cast<uint8_t>(kind);
                break;
            }
    }
}
