// "Neue Quelle anlegen": the text of a new source, typed before the source creator makes the source. OK
// hands the text to the creator; the caller then makes the source.
#pragma once

#include "TavDlgX/controls/CHintEdit.h"
#include "TavDlgX/edit/CEditDlg.h"
#include "model/ISourceCreator.h"
#include "platform/ui/StandardCommands.h"

inline constexpr UINT kEditSourceShortTemplate = 8804;

class CEditSourceShortDlg : public CEditDlg {
public:
    static constexpr int kMenuButton = 8355, kLabel = 8703, kText = 8702;
    static constexpr UINT kMenu = 9083, kCopy = ui::commands::kEditCopy, kPaste = ui::commands::kEditPaste;
    static constexpr UINT kCueText = 4602;

    CEditSourceShortDlg(ISourceCreator* creator, IUnknown* context, HWND parent);
    ~CEditSourceShortDlg() override;

    const char16_t* get_ClassKeyText() const override { return u"EditSourceShortDlg"; }

    // The object's creator is held and shown (none: an empty, disabled dialog).
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    // The held creator asked for the iid.
    HRESULT get_Object(REFIID iid, void** out) override;

    HRESULT clear_Controls();
    // The creator's text into the edit; E_INVALIDARG (and an empty edit) without a creator.
    HRESULT show_Creator(ISourceCreator* creator);
    // The edit's text to the creator; E_INVALIDARG without one.
    HRESULT apply_Creator(ISourceCreator* creator);
    HRESULT enable_Dialog(bool enable);
    HRESULT update_Enable();

    const CHintEdit& cue() const { return cue_; }

    // The configure entry of a source creator (the object's, else the other object's): S_OK after OK,
    // E_FAIL otherwise; E_INVALIDARG without a creator, and no dialog.
    static HRESULT Execute(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    // Closes only when the creator takes the text.
    void OnOK() override;
    void OnDestroy() override;

private:
    ComPtr<ISourceCreator> creator_;
    CHintEdit cue_;
};
