// Using the selected item: the condition each kind needs before it works, the count it costs,
// and what follows when the last item of a kind is used.
#pragma once

// Player p (1 or 2) uses the selected item: a weapon is fired (a projectile or the Laser is
// requested for the end of the tick), a Tripper or a device is set to work when its condition
// holds. A refused use keeps the count. After the last item of the kind the use key is blocked
// for 20 ticks and the next kind held is selected; the item display is drawn again.
void UseItem(int p);
