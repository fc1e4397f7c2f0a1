#include "shell/program.h"

#include "console/console.h"
#include "console/widgets.h"
#include "shell/main_menu.h"
#include "shell/title.h"

int RunProgram() {
    Randomize();
    SetTextMode(TEXT_MODE_80X50);
    HideCursor();
    SetTextBackground(COLOUR_BLACK);
    SetTextColor(COLOUR_LIGHT_BLUE);
    Delay(600);
    ScatterDots();
    DrawDots();
    Delay(600);
    SetTextColor(COLOUR_LIGHT_BLUE);
    AnimateLogo();
    MainMenu();
    ShutDownScreen();
    return 0;
}

void ShutDownScreen() {
    ClearScreen();
    SetTextMode(Console.startupMode);
    SetTextBackground(COLOUR_BLACK);
    SetTextColor(COLOUR_LIGHT_GREY);
    RestoreCursor();
}
