// The one-line source field that editors place beside the data they edit: a read-only text of the sources
// an object cites and a menu button to cite a new or an existing source, edit the citations or remove them
// all. It changes the object's citations at once and hears every change of the family file's sources.
#pragma once

#include "TavCommon/connections/AdviseList.h"
#include "TavDlgX/edit/CEditDlg.h"
#include "TavDlgX/sources/CDialogSourceHandler.h"
#include "TavDlgX/sources/SourceNotify.h"
#include "model/ISourceable.h"
#include "platform/com/MemberFace.h"
#include "platform/ui/StandardCommands.h"

inline constexpr UINT kSourceFieldTemplate = 8897;

class CSourceDlg : public CEditDlg {
public:
    static constexpr int kText = 8352, kMenuButton = 8355;
    static constexpr UINT kMenu = 9086;
    static constexpr UINT kCopy = ui::commands::kEditCopy, kNew = 16725, kFind = ui::commands::kEditFind,
                          kEdit = 16715, kDelete = ui::commands::kEditClear, kCompact = 16709,
                          kExtended = 16749;
    // The text of a field whose text cannot be had.
    static constexpr const char16_t* kNoText = u"???";

    explicit CSourceDlg(IUnknown* context);
    ~CSourceDlg() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"SourceDlg"; }

    // The object's (else the other object's) citations; E_INVALIDARG when neither cites sources.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    // Never modified: every change goes to the citations at once.
    HRESULT is_Modified() override { return S_FALSE; }
    // S_OK when the object cites nothing (or there is no object).
    HRESULT validate() override;
    // The citations' text; E_FAIL and null without one.
    HRESULT get_String(const char16_t** text) override;

    HRESULT enable_Pane(bool enable);
    HRESULT update_Enable();
    HRESULT add_Citation(ISourceable* container, ISource* source);
    // Cites a source the user chooses among the family file's sources; S_OK whether or not one was chosen.
    HRESULT find_Citation(ISourceable* container);
    HRESULT update_Text();
    // The object's own dialog, then the news that its citations changed.
    HRESULT edit_Citation(IUnknown* object);
    // Compact mode: the object's own dialog (the simple source frame); otherwise a new source, its dialog,
    // and the citation when that dialog was confirmed.
    HRESULT new_Citation(ISourceable* container);
    // Removes every citation without a question.
    HRESULT remove_All(ISourceable* container);
    HRESULT connect_Tree();

    ISourceable* container() const { return container_.Get(); }
    CSourceHandler& source_Handler() { return handler_; }

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    // The held citations, changed through the pane so that every change is announced.
    class CSourceableFace final : public com::MemberFace<ISourceable> {
    public:
        explicit CSourceableFace(CSourceDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT add_Source(ISource* source) override;
        HRESULT remove_Source(LONG number) override;
        HRESULT get_Source(LONG number, ISource** out) override;
        HRESULT get_Sources(IUnknown** out) override;
        HRESULT is_Empty() override;

    private:
        CSourceDlg* owner_;
    };
    // Changes of the family file's sources: the text is made again.
    class CEventsFace final : public com::MemberFace<ISourceEvents> {
    public:
        explicit CEventsFace(CSourceDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT OnSourceChanged(IUnknown*) override { return owner_->update_Text(); }
        HRESULT OnSourcesReset(IUnknown*) override { return owner_->update_Text(); }

    private:
        CSourceDlg* owner_;
    };
    void add_Commands();
    void on_TextFocus();
    void colour_Text();

    CSourceableFace sourceable_{this};
    CEventsFace events_{this};
    CSourceNotifyFace notify_{*this};
    CDialogSourceHandler handler_{*this};
    ComPtr<ISourceable> container_;
    ComPtr<common::IAdviseList> treeLink_;
    std::u16string text_;
};
