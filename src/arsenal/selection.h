// The selected item of each player: stepping the selection forward and backward over the kinds
// held, and the selection a level starts with. The Shield and the Crosshairs are never selected:
// the Shield works by itself at a crash and the Crosshairs by being held.
#pragma once

// The next (previous) kind from 1 to 19 after (before) the selected one, cyclically, whose count is
// above 0, the Shield skipped; when none differs from the selection, nothing changes. Returns
// whether the selection changed.
bool SelectNextItem(int p);
bool SelectPreviousItem(int p);

// The selection at the start of level levelNo: in level 1, or when the selected kind is no longer
// held or is the Shield or the Crosshairs, the first kind held (1 when none is held); a selection
// that still has items stays in later levels.
void SelectItemAtLevelStart(int p, int levelNo);
