#pragma once

#include <QString>

#include <vector>

constexpr int SpeciesNameCount = 191;

// "24 Pidgey" for species 0x24; empty above 0xBE.
QString SpeciesName(int species);

// Species 0..0xBE by the names of their entries, A to Z ("Abra",
// "Alakazzam", "Arbok" ...), then the unused "**Bad Pokemon**" numbers in
// the game's order.
std::vector<int> SpeciesInNameOrder();
