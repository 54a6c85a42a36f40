// The gradient kinds: colour tables and the pixels of each kind.
#include <gtest/gtest.h>

#include <vector>

#include "TavNode/objects/GradientKinds.h"

namespace node {
namespace {

const COLORREF kDefaultColors[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

}  // namespace
}  // namespace node
