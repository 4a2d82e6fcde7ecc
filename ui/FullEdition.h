#pragma once

#include "Edition.h"

// The full editor: encounter page, block editor and writing back included.
const TEdition& FullEdition();
