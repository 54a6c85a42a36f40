#include "TavDlgX/notes/CActiveDocumentDlg.h"

#include <wx/utils.h>
#include <wx/window.h>

#include "TavDlgX/RegisteredNames.h"
#include "TavDlgX/controls/CHoverButton.h"
#include "general/IGeneral.h"
#include "platform/com/classes.h"
#include "platform/com/guid.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/win/module.h"

namespace {

constexpr int kActiveDocumentIcon = 8952, kActiveDocumentIconAway = 8953;

}  // namespace

CActiveDocumentDlg::CActiveDocumentDlg(IUnknown* context)
    : CEditDlg(kActiveDocumentTemplate, context, nullptr) {}

CActiveDocumentDlg::~CActiveDocumentDlg() = default;

HRESULT CActiveDocumentDlg::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    if (SUCCEEDED(CEditDlg::QueryInterface(iid, out))) return S_OK;
    if (iid != com::iid_of<IDocumentFile>) return E_NOINTERFACE;
    *out = static_cast<IDocumentFile*>(&documentFace_);
    AddRef();
    return S_OK;
}

HRESULT CActiveDocumentDlg::get_MenuId(int* out) {
    if (!out) return E_POINTER;
    *out = static_cast<int>(kMenu);
    return S_OK;
}

HRESULT CActiveDocumentDlg::set_Objects(IUnknown* object, IUnknown* other) {
    const HRESULT hr = CEditDlg::set_Objects(object, other);
    if (FAILED(hr)) return hr;
    ComPtr<IAttachment> attachment;
    attachment.Attach(
        static_cast<IAttachment*>(query_ObjectOrOther(com::iid_of<IAttachment>, object, other)));
    attachment_ = std::move(attachment);
    show_Attachment(attachment_.Get());
    return hr;
}

HRESULT CActiveDocumentDlg::layout(wxWindow* frame) {
    if (!IsWindow()) return S_FALSE;
    using ui::item;
    ui::Pane root = ui::hpane(5);
    if (frame)
        root << item(ui::GetDlgCtrlID(ui::hwnd_Of(frame)), ui::grow);
    else
        root << ui::item_growing();
    root << item(kMenuButton, ui::top);
    return ui::apply_Panes(wx(), root, 5) ? S_OK : E_FAIL;
}

HRESULT CActiveDocumentDlg::close_Document() {
    host_.close();
    return layout(nullptr);
}

HRESULT CActiveDocumentDlg::open_Class(REFCLSID classId, const char16_t* path) {
    const HRESULT hr = host_.open(path, classId, IsWindow() ? wx() : nullptr, frameRect_, true);
    layout(SUCCEEDED(hr) ? host_.get_Frame() : nullptr);
    return SUCCEEDED(hr) ? S_OK : E_FAIL;
}

HRESULT CActiveDocumentDlg::open_Document(const char16_t* path) {
    if (SUCCEEDED(open_Class(CLSID_NULL, path))) return S_OK;
    CLSID classId{};
    if (FAILED(class_For(&classId, path))) return E_FAIL;
    return open_Class(classId, path);
}

HRESULT CActiveDocumentDlg::show_Attachment(IAttachment* attachment) {
    const char16_t* path = nullptr;
    if (!attachment || FAILED(attachment->get_FullPath(nullptr, &path)) || !path || !*path)
        return close_Document();
    return open_Document(path);
}

HRESULT CActiveDocumentDlg::class_For(CLSID* out, const char16_t* path) {
    if (!out) return E_POINTER;
    *out = CLSID_NULL;
    if (!path) return E_INVALIDARG;
    IGeneral* general = tavdlgx::general();
    if (general && general->find_Extension(path, u"doc\0txt\0wri\0") >= 0)
        return class_FromProgId(out, u"WordPad.Document.1");
    return E_FAIL;
}

HRESULT CActiveDocumentDlg::class_FromProgId(CLSID* out, const char16_t* progId) {
    return CLSIDFromProgID(progId, out);
}

HRESULT CActiveDocumentDlg::FileOpen(const char16_t* path, HWND owner) {
    std::u16string chosen = path ? path : u"";
    if (chosen.empty()) {
        IGeneral* general = tavdlgx::general();
        const char16_t* name = general ? general->get_FileName(true, u"*.*|*.*||", nullptr, owner) : nullptr;
        if (!name || !*name) return E_FAIL;
        chosen = name;
    }
    return open_Class(CLSID_NULL, chosen.c_str());
}

void CActiveDocumentDlg::add_Commands() {
    commands().on(kMenuButton, [this] {
        wxWindow* button = ui::window_Of(GetDlgItem(kMenuButton));
        if (!button) return;
        const wxPoint corner = button->ClientToScreen(wxPoint(0, button->GetSize().y));
        const POINT at{corner.x, corner.y};
        track_MenuResource(kMenu, &at);
    });
    const auto whileOpen = [this](ui::CmdUI& ui) { ui.Enable(has_Document()); };
    commands().on(kNew, [this] { close_Document(); });
    commands().on(kOpen, [this] { FileOpen(nullptr, hwnd()); });
    // Saving is left to the document's own server.
    commands().on(kSave, [] {});
    commands().on(kSaveAs, [] {});
    for (UINT id : {kNew, kOpen, kSave, kSaveAs})
        commands().on_update(id, whileOpen);
}

void CActiveDocumentDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    builder.custom(kMenuButton, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, wxId, ui::to_Wx(item.text));
    });
}

bool CActiveDocumentDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kMenuButton))))
        button->set_IconResource(win::this_Module(), kActiveDocumentIcon, kActiveDocumentIconAway);
    layout(nullptr);
    add_Commands();
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        const POINT point{at.x, at.y};
        track_MenuResource(kMenu, &point);
    });
    OnInit({});
    return true;
}

void CActiveDocumentDlg::OnDestroy() {
    host_.close();
    CEditDlg::OnDestroy();
}
