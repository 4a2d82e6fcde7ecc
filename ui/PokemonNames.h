#pragma once

#include <QString>

constexpr int SpeciesNameCount = 191;

// "24 Pidgey" for species 0x24; empty above 0xBE.
QString SpeciesName(int species);
