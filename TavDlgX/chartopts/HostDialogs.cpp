#include "TavDlgX/chartopts/HostDialogs.h"

#include <string>

#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/chartopts/HostTemplates.h"
#include "TavDlgX/edit/CEditDlg.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "TavDlgX/host/CEditGenericDlg.h"
#include "TavDlgX/windows/WorkArea.h"
#include "model/IGraphConfig.h"
#include "model/IPerson.h"
#include "model/IText.h"
#include "platform/com/MemberFace.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/dialogs/Layout.h"

namespace {

HWND owner_Of(HWND parent) {
    return ui::IsWindow(parent) ? parent : nullptr;
}

// A page of a kind in a hosting control above OK (and Cancel): the objects go to the page, OK applies it.
class CPageHostDlg : public CEditDlg {
public:
    CPageHostDlg(const HostSpec& spec, IUnknown* object, IUnknown* other, IUnknown* context, HWND parent)
        : CEditDlg(spec.templateId, context, owner_Of(parent), spec.resizable),
          spec_(spec),
          context_(context) {
        // The base holds the objects: its validated apply of OK finds the tree, and with it the factory of
        // its report, through them.
        // The base only keeps the objects here (S_FALSE before its start); nothing can fail.
        (void)CEditDlg::set_Objects(object, other);
    }

    const char16_t* get_ClassKeyText() const override { return spec_.classKey; }
    HRESULT get_DialogId(int* out) override {
        if (!out) return E_POINTER;
        *out = static_cast<int>(spec_.templateId);
        return S_OK;
    }

    HRESULT hosted(REFIID iid, void** out) {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!IsWindow()) return E_FAIL;
        return query_Control(GetDlgItem(spec_.hostId), iid, out);
    }

protected:
    bool OnInitDialog() override {
        CEditDlg::OnInitDialog();
        host_Dialog(*this, spec_.hostId, spec_.kind, context_.Get());
        OnInit_Ids({spec_.hostId, 0});
        if (LPCWSTR caption = load_String(spec_.captionId); caption && *caption)
            ui::SetWindowText(hwnd(), caption);
        translate_Dialog(static_cast<int>(spec_.templateId));
        ui::Pane buttons = ui::hpane(7) << ui::item(0, ui::grow_h) << ui::item(IDOK);
        if (spec_.cancel) buttons << ui::item(IDCANCEL);
        ui::apply_Panes(wx(), ui::vpane(7) << ui::item(spec_.hostId, ui::grow) << buttons);
        const bool placed = OnSizeInit() == S_OK;
        if (!placed && spec_.widthPercent > 0)
            size_ToWorkArea(hwnd(), spec_.widthPercent, spec_.heightPercent);
        // The page is measured again on screen, where it may need more room than before.
        grow_ToHostedOnShow(wx(), spec_.hostId, placed);
        hand_Objects();
        return true;
    }
    // The objects reach the hosted page.
    virtual void hand_Objects() {
        ComPtr<IEditDialog> page;
        // A page that refuses the objects shows none and has nothing to apply.
        if (SUCCEEDED(hosted(com::iid_of<IEditDialog>, com::void_pp(&page))) && page)
            (void)page->set_Objects(get_ObjectPtr(), get_OtherPtr());
    }
    void OnOK() override {
        // A page that refuses keeps the dialog open.
        if (apply() != S_OK) return;
        if (FAILED(apply_Self())) return;
        if (spec_.storeSize) OnSizeDone();
        EndDialog(IDOK);
    }
    void OnCancel() override {
        if (spec_.storeSize) OnSizeDone();
        EndDialog(IDCANCEL);
    }

    HostSpec spec_;
    ComPtr<IUnknown> context_;
};

// The font selector over the text font face of a chart configuration; IText reaches the selector.
class CEditFontDlg final : public CPageHostDlg {
public:
    CEditFontDlg(IGraphConfig* config, IUnknown* object, IUnknown* other, IUnknown* context, HWND parent)
        : CPageHostDlg(kFontHost, object, other, context, parent), config_(config) {}

    void* query_Face(REFIID iid) override {
        return iid == com::iid_of<IText> ? static_cast<IText*>(&text_) : CPageHostDlg::query_Face(iid);
    }

private:
    class CTextFace final : public com::MemberFace<IText> {
    public:
        explicit CTextFace(CEditFontDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT get_Text(const char16_t** text) override {
            ComPtr<IText> selector;
            const HRESULT hr = owner_->hosted(com::iid_of<IText>, com::void_pp(&selector));
            return FAILED(hr) ? hr : selector->get_Text(text);
        }
        HRESULT put_Text(const char16_t* text) override {
            ComPtr<IText> selector;
            const HRESULT hr = owner_->hosted(com::iid_of<IText>, com::void_pp(&selector));
            return FAILED(hr) ? hr : selector->put_Text(text);
        }

    private:
        CEditFontDlg* owner_;
    };

    void hand_Objects() override {
        const char16_t* face = nullptr;
        if (config_ && SUCCEEDED(config_->get_Text(0, &face, 0))) text_.put_Text(face);
    }
    void OnOK() override {
        if (apply() != S_OK) return;
        if (FAILED(apply_Self())) return;
        const char16_t* face = nullptr;
        // A face the configuration refuses keeps the dialog open.
        if (config_ && SUCCEEDED(text_.get_Text(&face)) && face && *face &&
            FAILED(config_->put_Text(0, face)))
            return;
        EndDialog(IDOK);
    }

    ComPtr<IGraphConfig> config_;
    CTextFace text_{this};
};

HRESULT run_Host(const HostSpec& spec, IUnknown* object, IUnknown* other, IUnknown* context, HWND parent) {
    CPageHostDlg dialog(spec, object, other, context, parent);
    return dialog.DoModal() == IDOK ? S_OK : E_FAIL;
}

}  // namespace

HRESULT show_FontDialog(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent) {
    ComPtr<IGraphConfig> config;
    config.Attach(static_cast<IGraphConfig*>(query_ObjectOrOther(com::iid_of<IGraphConfig>, object, other)));
    CEditFontDlg dialog(config.Get(), object, other, context, parent);
    return dialog.DoModal() == IDOK ? S_OK : E_FAIL;
}

HRESULT show_BoxLayout(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent) {
    return run_Host(kLayoutHost, object, other, context, parent) == S_OK ? S_OK : S_FALSE;
}

HRESULT show_PersonInfo(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent) {
    ComPtr<IPerson> person;
    person.Attach(static_cast<IPerson*>(query_ObjectOrOther(com::iid_of<IPerson>, object, other)));
    if (!person) return E_INVALIDARG;
    return run_Host(kInfoHost, person.Get(), nullptr, context, parent);
}

HRESULT show_PersonDataDialog(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent) {
    return run_Host(kPersonDataHost, object, other, context, parent);
}

HRESULT show_PersonDataDialog2(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent) {
    return run_Host(kFamilyDataHost, object, other, context, parent);
}
