// The whole run of the program: console set-up, the title, the main menu and the shut-down that
// gives the terminal back as it was. Returns the exit code, which is always 0.
#pragma once

int RunProgram();

// The shut-down: a cleared screen, the text mode and cursor of the start, grey on black.
void ShutDownScreen();
