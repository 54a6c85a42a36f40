// The event pane (kind 6, template 8808): a frame of five sub-dialogs, one for each part of an event (date,
// place, pictures, note, sources), each created by kind in its own host control. It edits no value itself:
// validation and apply run through the sub-dialogs, and its IEvent face reads the event back from them, so
// that callers see what the user typed before it is applied.
#pragma once

#include <string>

#include "TavCommon/connections/AdviseList.h"
#include "TavDlgX/edit/CEditDlg.h"
#include "model/IEvent.h"
#include "model/ISelection.h"

inline constexpr UINT kEventTemplate = 8808;

class CEventDlg : public CEditDlg {
public:
    static constexpr int kDate = 8315, kDateLabel = 8316, kPlace = 8583, kPlaceLabel = 8584, kImages = 8458,
                         kNote = 8532, kNoteLabel = 8533, kSources = 8681, kSourcesLabel = 8682;
    // The kinds of the sub-dialogs in the controls above.
    static constexpr int kDateKind = 1, kPlaceKind = 0, kImagesKind = 2, kNoteKind = 42, kSourcesKind = 33;

    explicit CEventDlg(IUnknown* context);
    ~CEventDlg() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"EventDlg"; }

    // The event of the object, else of the other object, shown in the sub-dialogs; the other object must be
    // the owner of the feature lists (IFeatureHolder). E_INVALIDARG, and the sub-dialogs emptied, otherwise.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    // The out value stays as it is.
    HRESULT get_Object(REFIID, void**) override { return S_OK; }
    using CEditDlg::get_Object;
    // The pane always counts as modified.
    HRESULT is_Modified() override { return S_OK; }
    // The sub-dialogs apply their values, then the place text goes into the event; the tree hears that the
    // event changed whatever the result.
    HRESULT apply_All(IUnknown* report) override;
    using CEditDlg::apply_All;
    // The focus goes to the date.
    HRESULT set_Focus(HWND* out) override;
    // The text of the event face.
    HRESULT get_String(const char16_t** text) override;

    // Null objects to each sub-dialog in order, stopping at the first that refuses.
    HRESULT clear();
    IEvent* event() const { return event_.Get(); }

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;
    bool PreTranslateMessage(ui::KeyMsg& key) override;

private:
    // The event face: the held event's type with the sub-dialogs' values.
    class CEventFace final : public com::MemberFace<IEvent> {
    public:
        explicit CEventFace(CEventDlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT is_Unknown() override { return owner_->validate(); }
        HRESULT has_Image() override { return S_OK; }
        HRESULT has_Note() override { return S_OK; }
        HRESULT get_Text(const char16_t** text) override;
        HRESULT get_Type(IEventType** out) override;
        HRESULT get_Type(const char16_t** tag) override;
        HRESULT get_Date(IDate** out) override;
        HRESULT get_Place(IFeature** place, IFeatureList** places) override;
        HRESULT get_Images(IImageManager** out) override;
        HRESULT get_Note(INote** out) override;
        HRESULT get_Sources(ISourceable** out) override;
        HRESULT get_Cause(IFeature** cause, IFeatureList** causes) override;
        HRESULT set_Cause(const char16_t*) override { return E_NOTIMPL; }
        HRESULT set_Place(const char16_t* text) override;
        HRESULT copy_To(IUnknown*) override { return E_NOTIMPL; }
        HRESULT put_NoteText(const char16_t*) override { return E_NOTIMPL; }
        HRESULT put_PackedDate(LONG) override { return E_NOTIMPL; }
        HRESULT parse_Date(const char16_t*) override { return E_NOTIMPL; }

    private:
        CEventDlg* owner_;
        std::u16string text_;
    };
    class CSelectionFace final : public com::MemberFace<ISelection> {
    public:
        explicit CSelectionFace(CEventDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT get_Selected(REFIID iid, void** out) override;

    private:
        CEventDlg* owner_;
    };

    // The interface of the sub-dialog in the control.
    HRESULT query_Sub(int control, REFIID iid, void** out);
    template <class Face>
    HRESULT query_Sub(int control, Face** out) {
        return query_Sub(control, com::iid_of<Face>, reinterpret_cast<void**>(out));
    }
    template <class Face>
    HRESULT query_Sub(int control, ComPtr<Face>& out) {
        out = nullptr;
        return query_Sub(control, out.GetAddressOf());
    }
    HRESULT display_Event();
    HRESULT pass_Objects(int control, IUnknown* object, IUnknown* other);
    void enable_Labels();

    CEventFace eventFace_{this};
    CSelectionFace selection_{this};
    ComPtr<IEvent> event_;
    ComPtr<IUnknown> tree_;
    ComPtr<common::IAdviseList> connector_;
};
