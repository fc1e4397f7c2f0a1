#include "shell/program.h"

#include "console/console.h"
#include "console/widgets.h"
#include "shell/main_menu.h"
#include "shell/title.h"

int RunProgram() {
    Randomize();
    SetTextMode(TEXT_MODE_80X50);
    HideCursor();
    SetTextBackground(0);
    SetTextColor(9);
    Delay(600);
    ScatterDots();
    DrawDots();
    Delay(600);
    SetTextColor(9);
    AnimateLogo();
    MainMenu();
    ClearScreen();
    SetTextMode(Console.startupMode);
    SetTextBackground(0);
    SetTextColor(7);
    RestoreCursor();
    return 0;
}
