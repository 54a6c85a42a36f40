// Something a higher layer keeps with a tree for the tree's life (the searches' indices): the tree owns it
// and knows nothing more of it.
#pragma once

namespace core {

class CTreeAttachment {
public:
    virtual ~CTreeAttachment() = default;
};

}  // namespace core
