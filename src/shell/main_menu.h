// The main menu, the program's outermost loop: six items under the title, chosen with the arrow
// keys and run with SPACE. Every other screen is entered from here and returns here.
#pragma once

constexpr int MENU_START_GAME = 1;
constexpr int MENU_LEVEL_EDITOR = 2;
constexpr int MENU_CUSTOMIZE_CONTROLS = 3;
constexpr int MENU_VIEW_HI_SCORES = 4;
constexpr int MENU_MANUAL = 5;
constexpr int MENU_QUIT = 6;
constexpr int MENU_ITEM_COUNT = 6;

struct MenuState {
    // The selected item, kept while a sub-screen runs.
    int selected = MENU_START_GAME;
};

extern MenuState Menu;
void ResetMenuState();

// Runs until QUIT is chosen. The title dots and the banner at rows 6-8 must be on screen.
void MainMenu();
