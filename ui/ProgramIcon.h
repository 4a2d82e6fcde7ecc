#pragma once

#include <QIcon>

// The program's icon: four map blocks in a frame (resources/tessary-icon.txt).
QIcon ProgramIcon();
