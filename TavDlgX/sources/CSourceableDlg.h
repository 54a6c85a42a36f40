// The citations of one object: the list of the sources it cites above the source editor, which shows the
// source selected in the list. Both panes change the family file at once; this pane has no apply step of
// its own.
#pragma once

#include "TavCommon/connections/AdviseList.h"
#include "TavDlgX/edit/CEditDlg.h"
#include "model/IBusyEvents.h"
#include "model/ISourceable.h"
#include "platform/com/MemberFace.h"

inline constexpr UINT kSourceableTemplate = 8805;

class CSourceableDlg : public CEditDlg {
public:
    static constexpr int kMenuButton = 8355, kLabel = 8682, kEditor = 8681, kList = 8683;
    static constexpr UINT kMenu = 9031;
    static constexpr int kEditorKind = 35, kListKind = 37;

    explicit CSourceableDlg(IUnknown* context);
    ~CSourceableDlg() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"SourceableDlg"; }

    // The citations of the object, else of the other object, go to the list; E_FAIL when neither has any.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    // The list's selection: a source (or none) goes to the editor, anything else to this pane's listeners.
    HRESULT on_Progress(IUnknown* object, LONG_PTR context);

    HRESULT connect_List();
    HRESULT enable_Pane(bool enable);
    HRESULT update_Enable();
    HRESULT show_Citation(IUnknown* source);

    ISourceable* container() const { return container_.Get(); }

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    // What the list reports; busy states pass on to this pane's listeners.
    class CListEvents final : public com::MemberFace<IBusyEvents> {
    public:
        explicit CListEvents(CSourceableDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT begin_Busy(const char16_t* text) override { return owner_->busy_Notify()->begin_Busy(text); }
        HRESULT end_Busy() override { return owner_->busy_Notify()->end_Busy(); }
        HRESULT set_Progress(IUnknown* object, LONG_PTR context) override {
            return owner_->on_Progress(object, context);
        }

    private:
        CSourceableDlg* owner_;
    };

    HRESULT pass_To(int control, IUnknown* object);

    CListEvents listEvents_{this};

    ComPtr<ISourceable> container_;
    ComPtr<common::IAdviseList> listLink_;
};
