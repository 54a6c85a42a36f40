/*
 * Lends the base class the player's own device through device_.
 */
#include "TavCommon/metafile/CGdiPlusEmfPlayer.h"

CGdiPlusEmfPlayer::CGdiPlusEmfPlayer() {
    device_ = &gdiPlus_;
}

CGdiPlusEmfPlayer::~CGdiPlusEmfPlayer() {
    // Cleared before gdiPlus_ is destroyed and the base destructor runs.
    device_ = nullptr;
}
