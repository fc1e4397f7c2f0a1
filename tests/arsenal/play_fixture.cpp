// The match tests' play fixture, built into the arsenal tests too.
#include "../match/play_fixture.cpp"
