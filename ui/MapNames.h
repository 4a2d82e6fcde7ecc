#pragma once

#include <QString>

constexpr int MapNameCount = 255;

// The place name of a map number; empty for 255, which has no entry.
QString MapName(int mapIndex);
