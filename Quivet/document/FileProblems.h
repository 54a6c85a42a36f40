// Why a family file cannot be opened or saved, in the user's words: the reason the error box names beside
// the path.
#pragma once

#include <string>

#include "platform/com/hresult.h"

namespace quivet {

// The reason an open of `path` failed with `hr`.
std::u16string open_Problem(const std::u16string& path, HRESULT hr);
// The reason a save to `path` must not be tried: a read-only file, a folder that may not be written (also
// one the user marked read-only, which the super-user could still write). Empty when nothing is in the way.
std::u16string save_Obstacle(const std::u16string& path);
// The reason a save to `path` failed with `hr`.
std::u16string save_Problem(const std::u16string& path, HRESULT hr);

}  // namespace quivet
