// The document's own component: the listener of its tree's modified reports and structural edits, and the
// help target the tree's help requests reach.
#pragma once

#include <string>

#include "model/IChildState.h"
#include "model/IClassInfo.h"
#include "model/IHelpTarget.h"
#include "model/IPersonListEvents.h"
#include "model/IStructureEvents.h"
#include "platform/com/ComObject.h"

namespace quivet {

class CQuivetDoc;

class CDocInnerFrame final
    : public com::ComObject<IChildState, IPersonListEvents, IPersonEditEvents, IHelpTarget, IClassInfo> {
public:
    explicit CDocInnerFrame(CQuivetDoc* document) : document_(document) {}
    // The document is gone: reports are dropped from now on.
    void detach() { document_ = nullptr; }

    // IChildState: a set low byte marks the document modified.
    HRESULT set_Modified(BOOL flag, IUnknown* reporter, LONG_PTR arg) override;
    HRESULT set_Valid(BOOL flag, IUnknown* reporter, LONG_PTR arg) override;
    // IPersonListEvents: a change of the tree's own list marks the document modified.
    HRESULT OnPersonListChanged(IUnknown* list) override;
    // IPersonEditEvents: an information line, and the document is modified.
    HRESULT OnCreatePerson(IUnknown* person) override;
    HRESULT OnDeletePerson(IUnknown* person) override;
    HRESULT OnCreateChild(IUnknown* child, IUnknown* parent) override;
    HRESULT OnDeleteChild(IUnknown* child, IUnknown* parent) override;
    HRESULT OnCreatePartner(IUnknown* partner, IUnknown* person) override;
    HRESULT OnDeletePartner(IUnknown* partner, IUnknown* person) override;
    HRESULT OnNewImage(IUnknown* image, IUnknown* list) override;
    HRESULT OnDeleteImage(IUnknown* image, IUnknown* list) override;
    // IHelpTarget: to the document's help object; keyword searches to a new one with help file 4102.
    HRESULT set_HelpFile(const char16_t* name) override;
    HRESULT search_Keyword(const char16_t* text, HWND window) override;
    HRESULT show_Help(LONG helpId, HWND window) override;
    HRESULT show_Topic(const char16_t* topic, HWND window) override;
    // IClassInfo
    const char16_t* get_ClassName() override { return u"CQuivetDoc"; }
    const GUID* get_ClassId() override;

private:
    HRESULT log_Change(const std::string& line);

    CQuivetDoc* document_;
};

}  // namespace quivet
