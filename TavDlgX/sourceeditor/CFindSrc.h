// The source search pane: a search mask, a case switch, "&Suchen" and the source list pane (kind 37) with
// the sources of a container that match. The search object of the core does the matching; the pane
// selects through the list.
#pragma once

#include "TavDlgX/controls/CHintEdit.h"
#include "TavDlgX/edit/CEditDlg.h"
#include "model/ISelection.h"
#include "model/ISourceSearch.h"
#include "model/ISourceable.h"
#include "platform/com/MemberFace.h"
#include "platform/ui/StandardCommands.h"

inline constexpr UINT kFindSrcTemplate = 8824;

class CFindSrc : public CEditDlg {
public:
    static constexpr int kMaskLabel = 8513, kMask = 8358, kSearch = ui::commands::kEditFind,
                         kResultLabel = 8622, kList = 8619, kMatchCase = 8266;
    static constexpr int kListKind = 37;
    static constexpr UINT kCueText = 4500;

    explicit CFindSrc(IUnknown* context);
    ~CFindSrc() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"FindSrc"; }

    // The search object of the object (else the other object) and the container of the other object (else
    // the object, else the family tree); E_INVALIDARG without either.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    // The source selected in the result list; else the search object or the container when asked for them.
    HRESULT get_Selected(REFIID iid, void** out);

    HRESULT enable_Pane(bool enable);
    HRESULT update_Enable();
    // The search, with its result shown in the list.
    HRESULT run_Search();
    // The sources of the container that match the trimmed mask; E_INVALIDARG for an empty mask, E_FAIL
    // without a search object or a container.
    HRESULT search(ISourceable** out);

    ISourceSearch* search_Object() const { return search_.Get(); }
    ISourceable* container() const { return container_.Get(); }
    const CHintEdit& cue() const { return cue_; }

protected:
    bool OnInitDialog() override;

private:
    class CSelectionFace final : public com::MemberFace<ISelection> {
    public:
        explicit CSelectionFace(CFindSrc* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT get_Selected(REFIID iid, void** out) override { return owner_->get_Selected(iid, out); }

    private:
        CFindSrc* owner_;
    };

    CSelectionFace selection_{this};
    ComPtr<ISourceSearch> search_;
    ComPtr<ISourceable> container_;
    CHintEdit cue_;
};
