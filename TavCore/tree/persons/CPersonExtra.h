// The less common data of a person, made on first need and deleted with it: addresses, further events,
// pictures and source citations, each made when first asked for.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "TavCore/record/events/CEventList.h"
#include "TavCore/record/images/CImageList.h"
#include "TavCore/record/values/CAddressSlots.h"
#include "TavCore/record/values/CKeptLines.h"
#include "platform/com/ComPtr.h"

struct ISourceable;

namespace core {

class CPerson;

class CPersonExtra {
public:
    explicit CPersonExtra(CPerson* owner);
    // Copies each part the source has, making the missing ones.
    CPersonExtra(const CPersonExtra& other, CPerson* owner);
    CPersonExtra(const CPersonExtra&) = delete;
    CPersonExtra& operator=(const CPersonExtra&) = delete;
    ~CPersonExtra();
    // Holds what the other holds (parts the other lacks are emptied), each part kept in place for the
    // objects that show it; the sources are shared.
    void assign(const CPersonExtra& other);
    // The features of the addresses and further events count as uses, or give their uses back (FeatureUse).
    void set_Counted(bool counted);

    CAddressSlots& get_Addresses();
    // Null while not made.
    const CAddressSlots* addresses() const { return addresses_.get(); }
    // The further events and attributes, over the person event types.
    CEventList& get_Events();
    // Null while not made.
    CEventList* events() const { return events_.get(); }
    CPictureList& get_Pictures();
    // Null while not made.
    const CPictureList* pictures() const { return pictures_.get(); }
    // Made through the tree's IFamilyTree on first request; null and E_INVALIDARG without a tree.
    HRESULT get_Sources(ISourceable** out);
    bool has_SourceList() const { return sources_ != nullptr; }
    // The lines of a file kept with the person for the save.
    CKeptLines& kept_Lines() { return kept_; }
    const CKeptLines& kept_Lines() const { return kept_; }
    // The text of the NAME line a file gave, where it differs from the one the name's parts give; written
    // back while the parts are as read.
    const std::u16string& name_Line() const { return nameLine_; }
    void set_NameLine(std::u16string_view line) { nameLine_.assign(line); }
    // The text of the RELI line a file gave where it is more than the religion's code ("Roman Catholic");
    // written back while the religion is the one the text stands for.
    const std::u16string& religion_Line() const { return religionLine_; }
    void set_ReligionLine(std::u16string_view line) { religionLine_.assign(line); }

private:
    CPerson* owner_;
    std::u16string nameLine_;
    std::u16string religionLine_;
    CKeptLines kept_;
    std::unique_ptr<CAddressSlots> addresses_;
    std::unique_ptr<CEventList> events_;
    std::unique_ptr<CPictureList> pictures_;
    com::ComPtr<ISourceable> sources_;
};

}  // namespace core
