// Key names: the text by which a key stroke is compared with the players' bindings, stored in the
// options file and shown on the controls screen and in the shop.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// A key's name; the empty name for a key that has none.
using KeyName = std::string;

constexpr int KEY_NAME_MAX = 6; // "RETURN"
constexpr int BINDABLE_KEY_COUNT = 47;

// Every name a player may bind, in the order: TAB, RETURN, SPACE, the four arrows, + , - . then
// the digits 0-9 and the letters A-Z. "ESC" has a name but cannot be bound.
extern const std::array<std::string_view, BINDABLE_KEY_COUNT> BINDABLE_KEY_NAMES;

// The name of a key stroke: a plain key byte (extended false) or an extended key given by its scan
// code (extended true). Letters fold to upper case; arrows are "UP", "DO", "LE", "RI"; Tab "TAB",
// Enter "RETURN", Esc "ESC", Space "SPACE"; + , - . digits and letters name themselves.
KeyName KeyNameOf(uint8_t key, bool extended = false);

// Reads one key stroke with ReadKey (and the scan code after a 0 byte) and returns its name.
KeyName ReadKeyName();

// Whether name is one of the 47 bindable names (so not "ESC" and not empty).
bool IsBindableKeyName(std::string_view name);
