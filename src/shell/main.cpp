// Kestrion 3: the program entry. It takes no arguments and always exits with code 0.
#include "console/console.h"

int main() {
    Randomize();
    SetTextMode(TEXT_MODE_80X50);
    HideCursor();
    SetTextBackground(0);
    SetTextColor(9);
    ClearScreen();
    WriteXY(30, 20, "Kestrion 3");
    ReadKey();
    ClearScreen();
    SetTextMode(Console.startupMode);
    SetTextBackground(0);
    SetTextColor(7);
    RestoreCursor();
    return 0;
}
