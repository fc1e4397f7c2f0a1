// Every program-wide record, reset at once: the console, the title, the main menu, the match, the
// options screen, the level list and playlist, the controls screen and the hi-score screen. Tests
// reset them before and after each case so that nothing one case leaves behind reaches the next;
// a subsystem that adds a program-wide record resets it here too.
#pragma once

void ResetProgramState();
