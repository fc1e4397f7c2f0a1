// The pages of the manual. This file holds nothing but the wording, so that it can be rewritten
// without touching the viewer (manual.cpp).
//
// How to write a page:
// - Each page is one raw text below, from the line after R"( to the line before )". A page holds
//   up to 22 lines of up to 34 characters; shorter lines and pages are filled up with blanks.
// - Each topic must keep its number of pages: Introduction 3, Playing the Game 4, Game Options 5,
//   Upgrades 12, The Level Editor 2, About Kestrion 3 2. The pages of a topic roll into each
//   other as the reader scrolls, so a topic reads as one long column.
// - Any character of code page 437 may be used, the box characters of the diagrams included.
// - Numbers that the game itself knows are written as fields, filled in when the manual opens:
//   {price:Stinger} is the Stinger's price, {award:Stinger} what a Random upgrade gives of it
//   (any kind name of the shop works), and {p1:up} ... {p2:previous} are the default keys of
//   each player (functions up, down, left, right, fire, next, previous). Count a field by the
//   width of what it becomes.
// - In topic 4 every kind has a heading line that starts with its name and shows its price as
//   "{price:Name} points"; the tests look for it.
#include "manual/manual_text.h"

#include <array>

namespace {

// Topic 1, three full pages of 22 lines, so a line added to one of them has to push another out.
// The views point at string literals, which live as long as the program, and no text is copied.
// The array size only guards one way: a page too many does not compile, but if the comma between
// two pages is lost, their literals join into one page and the last element becomes an empty view.
// A raw text ends at the first closing parenthesis directly followed by a double quote, so the
// wording must avoid that pair.
constexpr std::array<std::string_view, 3> INTRODUCTION = {
    R"(
Welcome to Kestrion 3, an arena
game for one or two players who
share one keyboard.

Each player steers a worm through
a walled arena. Eat the bonus to
score points; run into a wall, a
worm or your own body and your
worm crashes.

╔══════════════════════════════╗
║                              ║
 ooo@→  player 1 comes in here ║
║                              ║
║      ♦ bonus      ████████   ║
║                              ║
║ player 2 comes in here ←@ooo  
╚══════════════════════════════╝

Player 1's worm is light cyan,
player 2's light green; the
computer may steer either one.
)",
    R"(
A match is one level or a list of
up to eleven levels. In a score
match the most points win; in a
death match the worm that lasts
longer wins each level.

Ten weapons and ten devices help
you: win them from the Random
upgrade bonus or buy them in the
shop between levels (topic 4).

   WEAPONS          DEVICES
   Stinger          Food
   Laser            Boost
   Smasher          Autopilot
   Blocker          Defrost
   Tripper          Wormhole
   Atomizer         Shield
   Bogger           Phaseshift
   Reverser         Immunity
   Freezer          Buddyworm
   Cloaker          Crosshairs
)",
    R"(
THE MAIN MENU
Choose with '↑' and '↓', then
press SPACE:

START GAME   the game options;
             every match starts
             there (topic 3)
LEVEL EDITOR your own levels
             (topic 5)
CUSTOMIZE    new keys for both
CONTROLS     players (topic 2)
VIEW         the ten best hi-
HI-SCORES    score attempts; F1
             clears the table
MANUAL       this book
QUIT         leave the game

A hi-score attempt sets you
against the computer on all
eleven built-in levels. The game
keeps its options in KS3.OPT and
the hi-scores in KS3.HIS.
)",
};

// Topic 2. The gaps in the key table depend on the width of the key names. A movement row puts
// player 1's key at offset 17 with nine blanks after it, so a one-character name brings player 2's
// key to 17 + 1 + 9 = 27. The fire row starts at 15 with five blanks, so a five-character name
// gives 15 + 5 + 5 = 25, two columns to the left in both halves. A name of another width shifts
// the second column. Points and segments are plain digits that no field fills in: when the POINTS_
// constants or FIRST_AID_SEGMENTS change, these pages must be edited by hand.
constexpr std::array<std::string_view, 4> PLAYING = {
    R"(
THE KEYS
Each player has seven keys. These
are the ones the game starts with:

              Player 1  Player 2
Up               {p1:up}         {p2:up}
Down             {p1:down}         {p2:down}
Left             {p1:left}         {p2:left}
Right            {p1:right}         {p2:right}
Fire           {p1:fire}     {p2:fire}
Next weapon      {p1:next}         {p2:next}
Previous weapon  {p1:previous}         {p2:previous}
CUSTOMIZE CONTROLS in the main
menu takes new ones: player 1 and
then player 2 press a key for
each function as its '?' blinks.
A key serves only one function;
ESC leaves, keeping the old keys.

In play ESC asks "Really quit
game?" at any time: Yes ends the
whole match.
)",
    R"(
A LEVEL
The level waits with "Press SPACE
to start game...". Player 1's
worm enters through the left wall
near the top, player 2's through
the right wall near the bottom;
each grows out of its gate to the
starting length, and the gate
closes behind it.

The worm never stops. A turn key
sends its head a new way, but
never back into its own body.
Quick presses wait, one a move.

At the bottom of the screen:
 Points : your level points
 Length : your worm's length
player 1 on the left, player 2 on
the right, with the selected item
and its icons. Messages and the
name of the bonus stand between.
)",
    R"(
THE BONUSES
One bonus lies in the arena at a
time; the label at the bottom
names it. Once it is eaten a new
one appears elsewhere.

♦ Normal bonus     +10 points
♦ Player 1 bonus   +40 points to
  player 1 (+10 to player 2 if
  player 2 eats it)
♦ Player 2 bonus   the same for
  player 2
♥ First aid        4 segments
│ Random upgrade   items, topic 4

The player bonuses blink in their
player's colour; the Random
upgrade is a turning bar. With
one player there is no Player 2
bonus. A worm is never longer
than 100 segments. A shot that
hits the bonus destroys it.
)",
    R"(
THE END OF A LEVEL
A level ends when a player's
level points reach the level goal
("Level completed!"), or when a
worm crashes into a wall, a worm
or itself, or loses its last
segment to a weapon ("died").

A two-player score match pays:
 reached the goal first    +25
 the other worm crashed    +50
 the other worm died       +75

Press SPACE: the points join your
match total and the results
follow (ESC there asks to quit).
A hi-score attempt scores your
total minus the computer's,
divided by 3 on Easy and tripled
on Hard when you are ahead. A
place in the table of ten asks
for your name.
)",
};

// Topic 3. Ranges, defaults and the speed formula are plain text too, to be kept in step by hand.
// By that formula the default speed 5 gives 160 - 15 x 5 = 85 ms a tick, and with acceleration 400
// ticks later 85 - 10 = 75 ms. The remark that the Random upgrade is more frequent without the
// shop rests on ChooseBonusKind: with the shop on, candidate 7 needs a coin of 1 and sinceUpgrade
// at 10; with it off, candidates 7 and 15 are both accepted at once. The third page has 19 lines,
// so blanks fill its last three.
constexpr std::array<std::string_view, 5> GAME_OPTIONS = {
    R"(
THE GAME OPTIONS SCREEN
START GAME opens it: every match
begins here. Move the bracket
with the arrow keys; '←' and '→'
jump to the other column. SPACE
changes the option marked, and
on "Start game" it starts the
match. ESC returns to the main
menu.

Options in blue do not apply to
this game: the bracket skips them.

Game speed, Starting length,
Level goal and the level box
take two steps: SPACE to begin,
'↑' and '↓' to change the value,
SPACE when finished.

Your choices are kept in KS3.OPT
for the next time. Defaults are
shown in brackets on these pages.
)",
    R"(
Attempt hi-score: Yes/No (No)
 You against the computer on all
 eleven built-in levels with goal
 300, length 10, a score match
 and the shop. Difficulty, speed
 and who is the computer stay
 yours to choose.
Number of players: 1/2 (2)
 One player plays alone for
 points.
Player 1: Human/Computer (Human)
Player 2: Human/Computer
 (Computer) The computer can
 steer either worm, and shops
 and fights for it too.
Difficulty: Easy/Medium/Hard
 (Medium) How well the computer
 plays. It can be set for a hi-
 score attempt or for one human
 against one computer; two
 computer players play Hard.
)",
    R"(
Game speed: 1 to 10 (5)
 A tick lasts 160 - 15 x speed
 milliseconds: 145 at speed 1, 10
 at speed 10. It can be set in a
 hi-score attempt too.

Starting length: 1 to 100 (10)
 How long each worm is once it
 has come in through its gate.

Level goal: 10 to 1000 (300)
 The level points that complete
 a level, in steps of 10.

Acceleration: On/Off (Off)
 With acceleration on the game
 speeds up during a level: every
 40 ticks a tick gets 1 ms
 shorter, down to 2 ms.
)",
    R"(
Score match/Death match
 (Score match) Only with two
 players. Score match: the higher
 total wins, and the end of each
 level pays extra (topic 2).
 Death match: a level is won by
 the worm that does not crash or
 die, and the most levels won
 wins the match. A level ended by
 the goal is a tie.

Upgrade shop: On/Off (On)
 Only in a full game: the shop
 between levels (topic 4). With
 the shop off the Random upgrade
 turns up more often.

Full game/Single game
 (Single game) A single game is
 one level; a full game plays the
 playlist, level by level.
)",
    R"(
THE LEVEL BOX
Below on the right: the eleven
built-in levels, then the level
files of your level directory
(chosen with F6 in the level
editor). SPACE begins and ends
the choice.

Single game: '↑' and '↓' pick
the level to play on.

Full game: '↑' and '↓' move in
the list, '←' adds the level to
the playlist beside it, '→'
removes it and 'C' clears the
playlist. A playlist holds up to
eleven levels, the same one more
than once if you like. A full
game needs at least one.
)",
};

// Topic 4. Each heading places its price so that the digits end at offset 17: a two-digit price
// starts at 15, as for the Stinger, a three-digit one at 14, and a four-digit one at 13, as for
// the Crosshairs. A price that gains a digit therefore needs one blank fewer before it. After "
// points", six blanks and the "x", 31 of the 34 columns are used, which leaves three for the
// award. No kind's entry is split between two pages. In the Tripper diagram the numbers follow the
// steps from the mine, counted along rows and columns: one step 2, two steps 3, three steps 6.
constexpr std::array<std::string_view, 12> UPGRADES = {
    R"(
YOUR ARSENAL
Each player holds up to 30 items
of every kind (Crosshairs only
once). They carry over from level
to level; every match starts with
none.

The selected kind's name stands
at your end of the status panel,
with one icon for each item you
hold. The next and previous
weapon keys step through the
kinds you hold; the fire key uses
one. Shield and Crosshairs are
never selected: they work by
themselves.

When you use your last item of a
kind the next kind is selected,
and the fire key rests for 20
ticks (a next or previous weapon
key ends the rest).
)",
    R"(
THE RANDOM UPGRADE
Eat the turning bar and the kinds
roll past below the arena; where
the roll stops you win: each kind
is equally likely. With the shop
on, at most one Random upgrade
turns up in ten bonuses.

SHOTS
Weapons fire the way your worm's
head points and fly four cells a
tick. One of your shots can fly
at a time: until it lands your
other weapons wait, all but the
Tripper. Weapons hit any worm,
yours and your buddyworm's too,
but a worm still coming in
through its gate loses nothing.

Below, each kind shows its price
and, after "x", what a Random
upgrade gives of it.
)",
    R"(
THE UPGRADE SHOP
In a full game with the upgrade
shop on, the shop opens after
each level but the last: first
for player 1, then for player 2.
You pay from your match total, so
every purchase lowers your score;
the results show the balance as
"Upgrades".

Weapons stand on the left,
devices on the right, each with
its cost and an icon for every
item you hold; the box below
describes the kind marked.

You shop with your own keys:
 up, down        move the marker
 left, right     other column
 next weapon     buy one
 previous weapon sell one
 fire            leave the shop
)",
    R"(
You can buy when you have the
points and fewer than 30 of the
kind (Crosshairs: none). A sale
pays back half the price, rounded
down. ESC asks "Really quit
game?". The kind marked when you
leave stays selected in the next
level, if you hold any of it.

A computer player shops by itself
while you watch; press SPACE at
"Done!". On Hard, against a
human, it shops hidden.

──────────── WEAPONS ─────────────

Stinger        {price:Stinger} points      x{award:Stinger}
 A small shot (■): the worm it
 hits loses one segment.
)",
    R"(
Laser          {price:Laser} points      x{award:Laser}
 A beam along the whole line
 ahead, at once: the first worm
 on it loses one segment (mind
 your own body after a U-turn),
 and a bonus on it is destroyed.
 It needs 6 ticks to recharge;
 meanwhile its name turns from
 grey through red back to your
 colour.

Smasher       {price:Smasher} points      x{award:Smasher}
 A shot that knocks out the piece
 of wall it hits, opening a way
 through; a worm it hits loses
 one segment. The outer border
 and wormholes stand firm.
)",
    R"(
Blocker       {price:Blocker} points      x{award:Blocker}
 Flies eight cells and turns into
 a block of wall (█), or stops
 short in front of a worm or a
 wall. Good for closing a way in
 front of your opponent.

Tripper       {price:Tripper} points      x{award:Tripper}
 A mine laid under your tail; it
 shows (☼) once your tail moves
 on. It goes off when a head runs
 into it, and may when a head
 comes onto a number: 1 in that
 number.
          · 6 3 6 ·
          6 3 2 3 6
          3 2 ☼ 2 3
          6 3 2 3 6
          · 6 3 6 ·
 The blast costs every worm in
 this area six segments, yours
 too; walls hold it back.
)",
    R"(
Atomizer      {price:Atomizer} points      x{award:Atomizer}
 A shot that explodes where it
 lands: the worm it hits loses
 four segments. Against a wall it
 bursts harmlessly.

Bogger        {price:Bogger} points      x{award:Bogger}
 The worm it hits moves at half
 speed for 200 ticks and loses
 its Boost. Immunity does not
 help against it.

Reverser      {price:Reverser} points      x{award:Reverser}
 The player it hits has up and
 down, left and right swapped for
 400 ticks, until "Controls
 normalized". A buddyworm or an
 immune worm is not affected.
)",
    R"(
Freezer       {price:Freezer} points      x{award:Freezer}
 A white wave runs up the worm it
 hits; when it reaches the head
 the worm freezes and stands
 still. It thaws one segment at a
 time from the tail, the slower
 the longer it is. A frozen
 player can still change and use
 items: see Defrost.

Cloaker       {price:Cloaker} points      x{award:Cloaker}
 The worm it hits fades out from
 tail to head and stays invisible
 for 400 ticks. It still blocks
 the way: mind where it went.

──────────── DEVICES ─────────────

Food          {price:Food} points      x{award:Food}
 Your worm grows one segment, up
 to 99. Not while it is frozen or
 stopped by a Shield.
)",
    R"(
Boost         {price:Boost} points      x{award:Boost}
 Your worm moves twice a tick for
 30 extra moves. A Bogger hit or
 a freeze ends it; using it also
 ends a Bogger's slowness.

Autopilot     {price:Autopilot} points      x{award:Autopilot}
 The computer steers your worm,
 and may use your items, for 400
 ticks while your keys rest. A
 count from 9 down to 1 on the
 message line warns before
 "Autopilot disengaged". It ends
 with the level.

Defrost       {price:Defrost} points      x{award:Defrost}
 Only while your worm is frozen:
 it thaws one segment every tick
 instead of slowly.
)",
    R"(
Wormhole      {price:Wormhole} points      x{award:Wormhole}
 Opens two portals (§): one at
 your head and one at the mirror
 point through the centre of the
 arena, or a free cell near it.
 Your head jumps across and the
 body follows; the portals close
 once all of it is through. Kept
 when no way out is free.

Shield        {price:Shield} points      x{award:Shield}
 Never selected: when your worm
 would crash, a Shield stops it
 one cell short instead ("Shield
 used"). It waits there until you
 turn. No help when all four
 sides are blocked.
)",
    R"(
Phaseshift    {price:Phaseshift} points      x{award:Phaseshift}
 For 250 ticks your worm (light
 blue) passes through inner
 walls, though not through worms
 or the outer border. Be out of
 the wall when it wears off. It
 ends Immunity.

Immunity      {price:Immunity} points      x{award:Immunity}
 For 250 ticks your worm (light
 magenta) loses no segments to
 weapons or blasts and shrugs off
 the Reverser, the Freezer and
 the Cloaker; only the Bogger
 still works. It ends Phaseshift.
)",
    R"(
Buddyworm     {price:Buddyworm} points      x{award:Buddyworm}
 A helper of six segments in your
 dark colour, steered by the
 computer, comes in through your
 gate and hunts the bonus for
 you: what it eats is yours. It
 leaves tail first after 1500
 ticks; a crash ends it at once.
 One at a time, once your own
 worm is all in.

Crosshairs   {price:Crosshairs} points      x{award:Crosshairs}
 Held once, never selected: a "+"
 marks where your selected weapon
 will strike (the last free cell
 before something at least 11
 cells ahead), or where a Blocker
 will land. The Tripper gets no
 mark.
)",
};

constexpr std::array<std::string_view, 2> LEVEL_EDITOR = {
    R"(
THE LEVEL MANAGER
LEVEL EDITOR lists your level
files; pick one with '↑' and '↓':
 F1 new level     F2 edit level
 F3 delete level  F4 rename level
 F5 copy level    F6 subdirectory
A name has up to 8 letters and
digits. F6 names the directory of
your levels (empty: the working
directory). Built-in levels are
not listed and cannot be changed.

THE DRAWING EDITOR
The top 45 rows are the level
exactly as it will be played;
below are the colour bar, the
Autodraw switch and the icons.
TAB, or F1 to F4, moves between
the four; the one in use blinks.
The frame is solid in play; the
worms enter at row 5 (left wall)
and row 41 (right wall).
)",
    R"(
IN THE DRAW AREA
 arrows   move (SHIFT: 3 cells)
 SPACE    draw the icon
 C        pick up a colour
 E        erase the cell
 F        fill an area
 I        pick up an icon
ANYWHERE
 S save   U undo   W entry points
 H help   ESC leave the editor

Colour bar: '←' and '→' pick one
of 15 colours. Icons: the arrows
pick one of 24 wall pieces, the
blank one too. Autodraw: Off;
Line draws a line in the style of
the icon as the cursor moves,
corners included; Icon draws the
icon itself. U undoes the last
action, and U again brings it
back. ESC asks to save changes.
)",
};

constexpr std::array<std::string_view, 2> ABOUT = {
    R"(
ABOUT KESTRION 3
Kestrion 3 is an arena game in
the old style: 80 columns by 50
rows, sixteen colours and the
box characters of code page 437.

It keeps its files in the
directory it is started in:
 KS3.OPT  options, keys, playlist
 KS3.HIS  the hi-score table
 *.LVL    your levels
 KS3.TMP  a scratch file
Delete KS3.OPT to bring back all
the defaults, KS3.HIS to start a
fresh hi-score table.

   ╔════════════════════════╗
   ║  @oooooooooo       ♦   ║
   ║  ╔═══╗        │        ║
   ║  ╚═══╝    ♥      @ooo  ║
   ╚════════════════════════╝
)",
    R"(
A FEW HINTS
- Look ahead: a worm never stops,
  and turns wait their turn.
- A Shield in stock saves you
  from one crash.
- The computer reads the arena,
  not the screen: a Cloaker will
  not fool it.
- Crosshairs make long shots easy.
- A Tripper behind you keeps a
  chasing worm at a distance.
- In a death match a Blocker in
  front of a head can end the
  level.

Thank you for playing!

   M A D E   B Y   K S 3
        T E A M
)",
};

} // namespace

// Hands out a view of one topic's array, so a call copies no text and the caller has nothing to
// release. The span stays valid for the whole run because the arrays are constants at namespace
// scope; an array local to this function would be gone by the time the caller read it. The span
// takes its size from the array type: topic 2 yields 4 elements, with page p at index p - 1. The
// texts come out raw, with their fields still in braces and the line ends at both ends still
// there, for ExpandManualText and SplitManualPage to deal with.
std::span<const std::string_view> ManualPageTexts(int topic) {
    // A switch is used because the arrays differ in type: the number of pages is part of a
    // std::array's type, so they could not sit side by side in one table as they are. Each return
    // converts its array to the common span type.
    switch (topic) {
    // The case numbers are the indexes of MANUAL_TOPIC_TITLES and MANUAL_TOPIC_PAGES. Renumbering
    // a topic means changing all three together, or a title would stand over another topic's
    // pages.
    case 1: return INTRODUCTION;
    case 2: return PLAYING;
    case 3: return GAME_OPTIONS;
    // The longest topic sets the storage limit: 12 pages of 22 lines are 264 lines, exactly
    // MANUAL_MAX_LINES. A thirteenth page would need MANUAL_MAX_PAGES raised, along with this
    // topic's entry in MANUAL_TOPIC_PAGES and the array size.
    case 4: return UPGRADES;
    case 5: return LEVEL_EDITOR;
    case 6: return ABOUT;
    // Reached for topic 0, the table of contents, which has 0 pages in MANUAL_TOPIC_PAGES, and for
    // negative numbers or those above 6. The empty span has size 0, so a loop over it does
    // nothing, but taking its first element is undefined: check the size before indexing.
    default: return {};
    }
}
