// The wording of the manual, kept apart from the viewer so that a writer can change it alone.
#pragma once

#include <span>
#include <string_view>

// The pages of topic 1-6 (an empty list for any other number), as written in manual_text.cpp.
std::span<const std::string_view> ManualPageTexts(int topic);
