// The game's two music modules.
#pragma once

#include "itwriter.h"

// "VANT_IN.IT": calm, inviting music for the menu.
it::Module MakeMenuSong();
// "VANTREL.IT": focused, unobtrusive music for play.
it::Module MakeGameSong();
