// The whole run of the program: console set-up, the title, the main menu and the shut-down that
// gives the terminal back as it was. Returns the exit code, which is always 0.
#pragma once

int RunProgram();
