// A small event-type map for the field catalog and table tests: the types it enumerates, in order, each
// with a tag and a short label.
#pragma once

#include <string>
#include <vector>

#include "model/IEventTypeMap.h"
#include "platform/com/ComPtr.h"

namespace coretest {

struct FakeType {
    std::u16string tag;
    std::u16string label;
};

ComPtr<IEventTypeMap> make_Map(const std::vector<FakeType>& types);

}  // namespace coretest
