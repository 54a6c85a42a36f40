// Between the tree's checks and the rules: where findings go, which progress the work runs under, and the
// rule tables. Each check builds a state, runs one rule and returns the severity flags it collected.
#pragma once

#include <memory>

#include "TavCore/checks/CEventRules.h"
#include "TavCore/model/IObjectInfo.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"

class CProgress;

// Not reference counted: the context lives inside its owner or on the stack.
class CCheckContext : public IObjectInfo {
public:
    virtual ~CCheckContext();

    void init_Context(IUnknown* reporter);
    void set_Reporter(IUnknown* reporter);
    void set_Progress(CProgress* progress);
    CProgress* get_Progress() const;
    void release_Context();

    com::ComPtr<IUnknown> reporter_;
    // Not owned; a built-in empty report stands in when none is set.
    CProgress* progress_ = nullptr;
    std::unique_ptr<CEventRules> rules_;
};
