// The locators that turn an entry name of a resource storage into a resource of a module.
#pragma once

#include "platform/com/ComPtr.h"
#include "streams/storages.h"

namespace streams {

// A locator that takes the name itself as the resource name, of the integer resource type `type`.
ComPtr<IResourceLocator> make_DefaultResourceLocator(int type);

}  // namespace streams
