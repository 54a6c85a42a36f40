// The less common data of a family, made on first need and deleted with it: the events of other kinds than
// engagement, marriage and divorce (made on first need, copied with the family) and the family's sources
// container (numbered, made on first request and never copied).
#pragma once

#include <memory>

#include "TavCore/record/events/CEventList.h"
#include "TavCore/record/values/CKeptLines.h"
#include "model/ISourceable.h"
#include "platform/com/ComPtr.h"

namespace core {

class CFamily;

class CFamilyExtra {
public:
    explicit CFamilyExtra(CFamily* owner) : owner_(owner) {}
    // A copy for another family: a copy of the other's events; the sources stay with the other.
    CFamilyExtra(const CFamilyExtra& other, CFamily* owner);
    CFamilyExtra(const CFamilyExtra&) = delete;
    CFamilyExtra& operator=(const CFamilyExtra&) = delete;
    ~CFamilyExtra();

    // The sources container, made for the family's tree on first request.
    HRESULT get_Sources(ISourceable** out);
    bool has_SourceList() const { return sources_ != nullptr; }
    // The further events; made over the tree's family event types when create is set. Null without them.
    CEventList* get_EventList(bool create);
    // The lines of a file kept with the family for the save; copied with it.
    CKeptLines& kept_Lines() { return kept_; }
    const CKeptLines& kept_Lines() const { return kept_; }

private:
    CFamily* owner_;
    CKeptLines kept_;
    std::unique_ptr<CEventList> events_;
    ComPtr<ISourceable> sources_;
};

}  // namespace core
