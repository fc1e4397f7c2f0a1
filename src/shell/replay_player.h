// Playing a replay back (--replay FILE), on the terminal or, with --cast, converted without one
// into an asciicast v2 terminal recording.
#pragma once

#include <string>

// Plays every match of the replay at path; with castPath not empty, writes the terminal
// recording there instead of showing it. Returns the exit code: 0, or 1 for a file that is not a
// replay or is damaged (the message on standard error). Playback that stops early (ESC, a
// mismatch, the end of a recording cut short) ends the program from the console.
int RunReplay(const std::string& path, const std::string& castPath);
