/*
 * Shows the file of an object's attachment inside a pane and offers a menu for it. set_Objects
 * finds the attachment and show_Attachment passes its path to open_Document, which tries
 * open_Class without a class and then with the class found from the extension. The host does the
 * opening, and its result decides whether layout gives the wide slot to the document's frame or to
 * the message control. The menu is built afresh for each showing, so its document commands follow
 * what the host has open at that moment.
 */
#include "TavDlgX/notes/CActiveDocumentDlg.h"

#include <algorithm>
#include <utility>

#include <wx/stattext.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "TavDlgX/RegisteredNames.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/controls/CHoverButton.h"
#include "appcontext/CAppContext.h"
#include "general/IGeneral.h"
#include "model/IBabel.h"
#include "platform/com/classes.h"
#include "platform/com/guid.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/ui/menus/Menus.h"
#include "platform/ui/widgets/DocumentView.h"
#include "platform/win/module.h"

namespace {

constexpr int kActiveDocumentIcon = 8952, kActiveDocumentIconAway = 8953;

using Command = ui::DocumentView::Command;
// The order of the rows is the order of the menu items. make_Menu sets a separator before
// kFirstPage and before kPrint, so moving a row can move it into another group. add_Commands
// registers a handler for each row; a new row also needs a case in view_CommandText, else its item
// has an empty label.
constexpr std::pair<UINT, Command> kViewCommands[] = {
    {CActiveDocumentDlg::kZoomIn, Command::zoom_in},
    {CActiveDocumentDlg::kZoomOut, Command::zoom_out},
    {CActiveDocumentDlg::kFitPage, Command::fit_page},
    {CActiveDocumentDlg::kFitWidth, Command::fit_width},
    {CActiveDocumentDlg::kFirstPage, Command::first_page},
    {CActiveDocumentDlg::kPreviousPage, Command::previous_page},
    {CActiveDocumentDlg::kNextPage, Command::next_page},
    {CActiveDocumentDlg::kLastPage, Command::last_page},
    {CActiveDocumentDlg::kPrint, Command::print},
};

const char16_t* view_CommandText(UINT id) {
    switch (id) {
        case CActiveDocumentDlg::kZoomIn:
            return u"Ver&größern";
        case CActiveDocumentDlg::kZoomOut:
            return u"Ver&kleinern";
        case CActiveDocumentDlg::kFitPage:
            return u"&Ganze Seite";
        case CActiveDocumentDlg::kFitWidth:
            return u"Seiten&breite";
        case CActiveDocumentDlg::kFirstPage:
            return u"&Erste Seite";
        case CActiveDocumentDlg::kPreviousPage:
            return u"&Vorherige Seite";
        case CActiveDocumentDlg::kNextPage:
            return u"&Nächste Seite";
        case CActiveDocumentDlg::kLastPage:
            return u"&Letzte Seite";
        case CActiveDocumentDlg::kPrint:
            return u"&Drucken...";
        default:
            return u"";
    }
}

}  // namespace

CActiveDocumentDlg::CActiveDocumentDlg(IUnknown* context)
    : CEditDlg(kActiveDocumentTemplate, context, nullptr) {
    host_.set_Context(context);
}

CActiveDocumentDlg::~CActiveDocumentDlg() = default;

// The base is asked first, so an interface it answers is not taken from here. The document face is
// a member object with its own address, which is why it is cast to the interface before it becomes
// a void pointer.
void* CActiveDocumentDlg::query_Face(REFIID iid) {
    if (void* face = CEditDlg::query_Face(iid)) return face;
    return iid == com::iid_of<IDocumentFile> ? static_cast<IDocumentFile*>(&documentFace_) : nullptr;
}

HRESULT CActiveDocumentDlg::get_MenuId(int* out) {
    if (!out) return E_POINTER;
    *out = static_cast<int>(kMenu);
    return S_OK;
}

HRESULT CActiveDocumentDlg::set_Objects(IUnknown* object, IUnknown* other) {
    const HRESULT hr = CEditDlg::set_Objects(object, other);
    // When the base refuses the objects, the former attachment and its document stay as they are.
    if (FAILED(hr)) return hr;
    ComPtr<IAttachment> attachment;
    // Attach takes over the reference the query returns; a plain assignment would add a second one
    // that nobody releases.
    attachment.Attach(
        static_cast<IAttachment*>(query_ObjectOrOther(com::iid_of<IAttachment>, object, other)));
    attachment_ = std::move(attachment);
    show_Attachment(attachment_.Get());
    return hr;
}

// Places the menu button beside either the document's frame or, with a null frame, the message.
// Before the window exists it does nothing and answers S_FALSE.
HRESULT CActiveDocumentDlg::layout(wxWindow* frame) {
    if (!IsWindow()) return S_FALSE;
    using ui::item;
    ui::Pane root = ui::hpane(5);
    if (frame)
        root << item(ui::GetDlgCtrlID(ui::hwnd_Of(frame)), ui::grow);
    else
        root << item(kMessage, ui::grow);
    // Frame and message share one slot, so exactly one of them may be visible.
    if (wxWindow* message = ui::window_Of(GetDlgItem(kMessage))) message->Show(!frame);
    root << item(kMenuButton, ui::top);
    return ui::apply_Panes(wx(), root, 5) ? S_OK : E_FAIL;
}

HRESULT CActiveDocumentDlg::close_Document() {
    host_.close();
    show_Message(u"");
    return layout(nullptr);
}

// The host closes the former document before it tries the new one, so a failure leaves the message
// and not the old document. Without a window the parent is null and the host refuses. frameRect_
// is a mere 10 by 10 start size; layout then gives the frame its real place. An empty path fails
// without a reason, so the message stays empty too.
HRESULT CActiveDocumentDlg::open_Class(REFCLSID classId, const char16_t* path) {
    const HRESULT hr = host_.open(path, classId, IsWindow() ? wx() : nullptr, frameRect_, true);
    show_Message(SUCCEEDED(hr) ? std::u16string() : host_.get_Error());
    layout(SUCCEEDED(hr) ? host_.get_Frame() : nullptr);
    return SUCCEEDED(hr) ? S_OK : E_FAIL;
}

HRESULT CActiveDocumentDlg::open_Document(const char16_t* path) {
    if (SUCCEEDED(open_Class(CLSID_NULL, path))) return S_OK;
    // The first reason stays when the class of the extension does not open it either.
    const std::u16string reason = host_.get_Error();
    CLSID classId{};
    if (FAILED(class_For(&classId, path))) return E_FAIL;
    if (SUCCEEDED(open_Class(classId, path))) return S_OK;
    // The second attempt has put its own reason into the message, so the first one is written back
    // over it.
    if (!reason.empty()) show_Message(reason);
    return E_FAIL;
}

void CActiveDocumentDlg::show_Message(const std::u16string& text) {
    auto* message = dynamic_cast<wxStaticText*>(ui::window_Of(GetDlgItem(kMessage)));
    if (!message) return;
    message->SetLabel(text.empty() ? wxString()
                                   : ui::to_Wx(u"Das Dokument kann nicht angezeigt werden. " + text));
    // Wrapping follows SetLabel because it breaks the text now in the label. The width is the
    // parent's less 40, but at least 120: a parent of 300 gives 260, one of 100 gives 120.
    message->Wrap(std::max(message->GetParent()->GetClientSize().x - 40, 120));
}

// No attachment, a failed query and an empty path all count as nothing to show: the pane is
// emptied and no error text appears.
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
    // The list holds zero-terminated entries and ends with an empty one: the last written zero
    // closes "wri" and the literal's own zero closes the list.
    if (general && general->find_Extension(path, u"doc\0txt\0wri\0") >= 0)
        return class_FromProgId(out, u"WordPad.Document.1");
    return E_FAIL;
}

HRESULT CActiveDocumentDlg::class_FromProgId(CLSID* out, const char16_t* progId) {
    // The rich-text document answers to WordPad's ProgID.
    (void)CActiveDocumentHost::rich_TextClass();
    // The lookup relies on the registration done by the call above, so the two must keep this
    // order.
    return CLSIDFromProgID(progId, out);
}

// An empty path asks the user for a file; cancelling returns E_FAIL and leaves the shown document
// alone. The class is left to the file here, without the second attempt by extension that
// open_Document makes.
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
        // The bottom left corner of the button in screen coordinates, so that the menu drops down
        // from it.
        const wxPoint corner = button->ClientToScreen(wxPoint(0, button->GetSize().y));
        show_Menu(POINT{corner.x, corner.y});
    });
    const auto whileOpen = [this](ui::CmdUI& ui) { ui.Enable(has_Document()); };
    commands().on(kNew, [this] { close_Document(); });
    commands().on(kOpen, [this] { FileOpen(nullptr, hwnd()); });
    // Saving is left to the document's own server.
    commands().on(kSave, [] {});
    commands().on(kSaveAs, [] {});
    for (UINT id : {kNew, kOpen, kSave, kSaveAs})
        commands().on_update(id, whileOpen);
    using Command = ui::DocumentView::Command;
    for (const auto& [id, command] : kViewCommands) {
        // A structured binding cannot be captured portably by a lambda, hence the plain copy.
        const Command which = command;
        commands().on(id, [this, which] {
            // The view is fetched when the command runs, not when it is registered, because each
            // opening replaces it. It is null for rich text and for an empty pane.
            if (ui::DocumentView* view = host_.get_View()) view->execute(which);
        });
        commands().on_update(id, [this, which](ui::CmdUI& ui) {
            ui::DocumentView* view = host_.get_View();
            ui.Enable(view && view->can_Execute(which));
        });
    }
}

// Builds the menu for the present state and returns null when the resource does not load.
HMENU CActiveDocumentDlg::make_Menu() {
    HMENU menu = ui::LoadMenu(menu_Module(), kMenu);
    if (!ui::IsMenu(menu)) return nullptr;
    // The document view's own commands join the pane's while it shows a document; the language object
    // translates them with the others, by their command numbers.
    HMENU popup = ui::GetSubMenu(menu, 0);
    // get_View is null for rich text, so just the documents in the document view get the zoom,
    // page and print items.
    if (popup && host_.get_View()) {
        ui::AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
        for (const auto& [id, command] : kViewCommands) {
            if (id == kFirstPage || id == kPrint) ui::AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
            ui::AppendMenuW(popup, MF_STRING, id, view_CommandText(id));
        }
    }
    if (CAppContext* context = get_AppContext())
        if (IBabel* babel = context->get_Language()) babel->translate_Menu(menu);
    return menu;
}

void CActiveDocumentDlg::show_Menu(const POINT& at) {
    HMENU menu = make_Menu();
    if (!menu) return;
    (void)track_ContextMenu(menu, &at);
    ui::DestroyMenu(menu);
}

void CActiveDocumentDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    // Registered before the controls are made, so that the template's button becomes a
    // CHoverButton; OnInitDialog casts to that class to set the icons.
    builder.custom(kMenuButton, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, wxId, ui::to_Wx(item.text));
    });
}

bool CActiveDocumentDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kMenuButton))))
        button->set_IconResource(win::this_Module(), kActiveDocumentIcon, kActiveDocumentIconAway);
    // The parent window owns the label and destroys it. It has to exist before the first layout,
    // which places it by its id.
    new wxStaticText(wx(), kMessage, wxString());
    layout(nullptr);
    add_Commands();
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        // A context menu asked for by keyboard carries no position, so the mouse position stands
        // in for it.
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        show_Menu(POINT{at.x, at.y});
    });
    OnInit({});
    return true;
}

void CActiveDocumentDlg::OnDestroy() {
    // The document's frame is a child of this pane, so the host destroys it before the base
    // handles the destruction.
    host_.close();
    CEditDlg::OnDestroy();
}
