// The identity checks of the core's tests: the shared ones (platform/testing/identity_checks.h).
#pragma once

#include "platform/testing/identity_checks.h"

namespace coretest {

using tavtest::expect_OneIdentity;
using tavtest::NamedFace;
using tavtest::references;

}  // namespace coretest
