// The plug-in pane's list of recently applied filters: class ids, the most recent first, at most a number
// of them, kept in the settings as "Count", "Item0".. and "MaxCache".
#pragma once

#include <deque>

#include "TavCommon/settings/IProperties.h"
#include "platform/com/guid.h"

namespace tavdlgx {

class FilterCache {
public:
    static constexpr int kDefaultSize = 5;

    const std::deque<GUID>& ids() const { return ids_; }
    int max_Size() const { return maxSize_; }

    // Puts the id in front (an equal id goes from its old place) and drops ids from the back beyond the
    // maximum.
    void put_Front(const GUID& id);
    // Reads and writes the list in the current section of the store; false when a read or write failed.
    bool load(IProperties& store);
    bool save(IProperties& store) const;

private:
    std::deque<GUID> ids_;
    int maxSize_ = kDefaultSize;
};

}  // namespace tavdlgx
