// The title screen: the 50 dots scattered over both sides of the screen and the logo traced at
// start-up. The dots live in Title (console/widgets.h), where every screen that redraws the title
// finds them.
#pragma once

// Chooses the 50 dot positions: 25 in the left band (columns 1-22), 25 in the right band (columns
// 59-80), rows 3-42, none on or beside another of its band (diagonal neighbours allowed).
void ScatterDots();

// Traces the banner at rows 6-8 from left to right in 32 steps of 50 ms, then flashes the 3.
void AnimateLogo();
