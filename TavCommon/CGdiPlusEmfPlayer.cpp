/*
 * Lends the player's own GDI+ device to the base class through m_device.
 */
#include "TavCommon/CGdiPlusEmfPlayer.h"

CGdiPlusEmfPlayer::CGdiPlusEmfPlayer() {
    m_device = &m_gdiPlus;
}

CGdiPlusEmfPlayer::~CGdiPlusEmfPlayer() {
    // The member device is destroyed before the base class, which must not be left with a dangling
    // pointer.
    m_device = nullptr;
}
