/*
 * Runs a rich text editing pane: it fills the text control from document files or the clipboard,
 * searches and replaces in it, and wires menu commands to it. A document passes from an import
 * filter through a pipe job into one RTF string, which is then read into the control. Commands
 * look the control up by its id when they run, so they do nothing while there is none. Searching
 * keeps its range in members that are set when the modeless find dialog opens and move on with
 * each match. The controls must be registered before the dialog is built, since the lookup relies
 * on their class.
 */
#include "TavDlgX/notes/CRichEditDlg.h"

#include <wx/choicdlg.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/fdrepdlg.h>
#include <wx/utils.h>

#include "Pixelon/filters/IImageFilter.h"
#include "Pixelon/services/FilterManagers.h"
#include "TavCommon/settings/IFileFilters.h"
#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/notes/CRichTextCtrl.h"
#include "TavDlgX/notes/DocumentRtfJob.h"
#include "TavDlgX/notes/RtfReader.h"
#include "appcontext/IAppContext.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/win/module.h"

namespace {

constexpr int kRichEditIcon = 8952, kRichEditIconAway = 8953;
// The clipboard's name of rich text.
constexpr char kRtfMime[] = "text/rtf";
// The pieces the document's rich text comes through the pipe in.
constexpr ULONG kRtfPiece = 4096;

// Drops the top byte and turns the order round, as a COLORREF keeps red in its lowest byte:
// 0xFF336699 gives red 0x33, green 0x66, blue 0x99 and so the COLORREF 0x00996633.
COLORREF colour_Of(DWORD argb) {
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

}  // namespace

CRichEditDlg::CRichEditDlg(IUnknown* context) : CEditDlg(kRichEditTemplate, context, nullptr) {}

CRichEditDlg::~CRichEditDlg() = default;

// The base answers first, so only an interface it does not know reaches the document face, and
// anything else ends as null.
void* CRichEditDlg::query_Face(REFIID iid) {
    if (void* face = CEditDlg::query_Face(iid)) return face;
    return iid == com::iid_of<IDocumentFile> ? static_cast<IDocumentFile*>(&documentFace_) : nullptr;
}

HRESULT CRichEditDlg::get_MenuId(int* out) {
    if (!out) return E_POINTER;
    *out = static_cast<int>(kMenu);
    return S_OK;
}

// Null when there is no such control or it is of another class, so every caller tests the result.
// Looking it up afresh avoids a stored pointer that could outlive the window.
CRichTextCtrl* CRichEditDlg::text() const {
    return dynamic_cast<CRichTextCtrl*>(ui::window_Of(GetDlgItem(kText)));
}

// Reports S_OK even without a control, as do copy and paste below; the result does not tell
// whether anything happened.
HRESULT CRichEditDlg::cut() {
    if (CRichTextCtrl* control = text()) control->Cut();
    return S_OK;
}

HRESULT CRichEditDlg::copy() {
    if (CRichTextCtrl* control = text()) control->Copy();
    return S_OK;
}

HRESULT CRichEditDlg::paste() {
    if (CRichTextCtrl* control = text()) control->Paste();
    return S_OK;
}

// ---- paste special

std::vector<CRichEditDlg::PasteFormat> CRichEditDlg::paste_Formats() {
    // The order here is the order in which paste_Special offers the formats: rich text first, then
    // text, then bitmap. The locker holds the clipboard only until this method returns, and a
    // clipboard that cannot be opened gives an empty list.
    std::vector<PasteFormat> formats;
    wxClipboardLocker open(wxTheClipboard);
    if (!open) return formats;
    if (wxTheClipboard->IsSupported(wxDataFormat(kRtfMime))) formats.push_back(PasteFormat::rtf);
    if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT))
        formats.push_back(PasteFormat::text);
    if (wxTheClipboard->IsSupported(wxDF_BITMAP)) formats.push_back(PasteFormat::bitmap);
    return formats;
}

// Opens the clipboard again for itself, since paste_Formats has closed it by then. The content may
// have changed in between, so each case can still fail in GetData and return false without
// touching the text.
bool CRichEditDlg::paste_As(PasteFormat format) {
    CRichTextCtrl* control = text();
    wxClipboardLocker open(wxTheClipboard);
    if (!control || !open) return false;
    switch (format) {
        case PasteFormat::rtf: {
            wxCustomDataObject data{wxDataFormat(kRtfMime)};
            if (!wxTheClipboard->GetData(data)) return false;
            // The view points into the data object's own buffer, which lives until the end of this
            // case; insert_Rtf must be done with it by then.
            return insert_Rtf(*control,
                              std::string_view(static_cast<const char*>(data.GetData()), data.GetSize()));
        }
        case PasteFormat::text: {
            wxTextDataObject data;
            if (!wxTheClipboard->GetData(data)) return false;
            // WriteText and WriteImage insert at the caret and leave a selection standing, so it
            // is deleted first to make the paste replace it. This happens only after the data has
            // arrived, so a failed paste loses nothing.
            if (control->HasSelection()) control->DeleteSelection();
            control->WriteText(data.GetText());
            return true;
        }
        case PasteFormat::bitmap: {
            wxBitmapDataObject data;
            if (!wxTheClipboard->GetData(data) || !data.GetBitmap().IsOk()) return false;
            if (control->HasSelection()) control->DeleteSelection();
            return control->WriteImage(data.GetBitmap());
        }
    }
    return false;
}

void CRichEditDlg::paste_Special() {
    const std::vector<PasteFormat> formats = paste_Formats();
    // The command can be enabled by the control's own CanPaste alone, so the list may well be
    // empty here.
    if (formats.empty()) return;
    wxArrayString names;
    // One name for each format in the same order, because the chosen index is used directly on the
    // formats list below: with text and bitmap on the clipboard, index 1 is the bitmap.
    for (PasteFormat format : formats)
        names.Add(format == PasteFormat::rtf    ? wxString("Rich Text Format")
                  : format == PasteFormat::text ? wxString::FromUTF8("Unformatierter Text")
                                                : wxString("Bitmap"));
    wxSingleChoiceDialog ask(wx(), wxString::FromUTF8("Einfügen als:"), wxString::FromUTF8("Inhalt einfügen"),
                             names);
    if (ask.ShowModal() != wxID_OK || ask.GetSelection() < 0) return;
    paste_As(formats[static_cast<std::size_t>(ask.GetSelection())]);
}

// ---- documents

HRESULT CRichEditDlg::document_Filters(IImageFilterManager** out) {
    // The output is cleared before anything can fail, so callers never see a stale pointer.
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IUnknown> context;
    get_Context(&context);
    ComPtr<IAppContext> app;
    // A pane without the application's context takes the image library's list itself.
    if (!context || FAILED(context.As(&app)) || !app) return CreateImportFiltersW(out, 1);
    const HRESULT hr = app->get_ImportFilters(out, 1);
    if (FAILED(hr)) return hr;
    // A success that brought no manager becomes a failure, so that callers which test only the
    // result can use the pointer.
    return *out ? S_OK : E_FAIL;
}

// Lets the user choose the file and takes the filter that comes with the choice, whereas load_File
// finds the filter from the name. Without an owner the pane's window is the parent of the
// selection.
HRESULT CRichEditDlg::open_Document(const char16_t* path, HWND owner) {
    ComPtr<IImageFilterManager> filters;
    HRESULT hr = document_Filters(&filters);
    if (FAILED(hr)) return hr;
    ComPtr<IImageFilter> filter;
    const char16_t* chosen = nullptr;
    hr = filters->select_File(&filter, &chosen, path, owner ? owner : hwnd());
    // A real error is passed on as it is; a success without a filter or a path counts as E_FAIL.
    if (FAILED(hr) || !filter || !chosen) return FAILED(hr) ? hr : E_FAIL;
    ComPtr<IDocumentImport> import;
    // Not every image filter can import documents, so the chosen one is asked for that interface.
    if (FAILED(filter.As(&import)) || !import) return E_NOINTERFACE;
    return load_Document(import.Get(), std::u16string(chosen).c_str());
}

HRESULT CRichEditDlg::load_File(const char16_t* path) {
    if (!path || !*path) return E_INVALIDARG;
    ComPtr<IImageFilterManager> filters;
    HRESULT hr = document_Filters(&filters);
    if (FAILED(hr)) return hr;
    const std::u16string name(path);
    const std::size_t dot = name.rfind(u'.'), slash = name.rfind(u'/');
    // A dot before the last slash belongs to a folder, not to the file: in "/a.b/readme" the dot
    // is at 2 and the slash at 4, so the file has no extension and is refused.
    if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash)) return E_FAIL;
    ComPtr<IImageFilter> filter;
    std::u16string extension = name.substr(dot + 1);
    // Lowers only the letters A to Z, so "RTF" is looked up as "rtf"; other characters stay as
    // they are.
    for (char16_t& c : extension)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    hr = filters->find_FilterByExtension(&filter, extension.c_str());
    // The filter of the extension must take the file's content too (a Word file is no plain text).
    if (FAILED(hr) || !filter || filter->accepts(path) != S_OK) return E_FAIL;
    ComPtr<IDocumentImport> import;
    if (FAILED(filter.As(&import)) || !import) return E_NOINTERFACE;
    // Only the RTF filter's text must be RTF; what the others give that is not RTF is plain text.
    ComPtr<IImageFilter> rtf;
    // Compares object identity, not the extension, so another extension served by the same RTF
    // filter is held to RTF as well. If no RTF filter is found, the text may be plain.
    const bool isRtf = SUCCEEDED(filters->find_FilterByExtension(&rtf, u"rtf")) && rtf &&
                       com::is_SameObject(rtf.Get(), filter.Get());
    return load_Document(import.Get(), path, !isRtf);
}

// Gathers all the filter's output before reading it, because the plain text fallback needs the
// same bytes again from the start. The plainText flag permits that fallback; without it, output
// that is not RTF is a failure.
HRESULT CRichEditDlg::load_Document(IDocumentImport* filter, const char16_t* path, bool plainText) {
    CRichTextCtrl* control = text();
    if (!control) return E_FAIL;
    ComPtr<tavdlgx::IPipeJob> job;
    HRESULT hr = tavdlgx::create_DocumentRtfJob(&job, filter, path);
    if (FAILED(hr)) return hr;
    ComPtr<tavdlgx::IPipeReader> pipe;
    hr = tavdlgx::create_PipeReader(&pipe, job.Get(), kRtfPiece);
    if (FAILED(hr)) return hr;
    std::string rtf;
    char piece[kRtfPiece];
    ULONG got = 0;
    // A successful read of zero bytes marks the end. The buffer has the same size as the pipe's
    // pieces, and only the bytes reported in got are appended, as the last piece is usually
    // shorter.
    while (SUCCEEDED(pipe->Read(piece, sizeof piece, &got)) && got > 0)
        rtf.append(piece, got);
    if (!read_Rtf(*control, rtf)) {
        // As the rich edit control reads a stream that is not RTF: its text, UTF-8 or else Latin-1.
        if (!plainText || rtf.empty() || rtf.starts_with("{\\rtf")) return E_FAIL;
        wxString plain = wxString::FromUTF8(rtf.data(), rtf.size());
        // The input is not empty here, so an empty result means that it was not valid UTF-8.
        // Latin-1 has a character for every byte and cannot fail: a lone 0xE4 becomes "ä".
        if (plain.empty()) plain = wxString(rtf.data(), wxConvISO8859_1, rtf.size());
        control->SetValue(plain);
    }
    control->Refresh();
    return S_OK;
}

bool CRichEditDlg::can_PasteText() {
    CRichTextCtrl* control = text();
    // The formats are asked for first, and the clipboard is closed again before the control makes
    // its own test.
    return control && (!paste_Formats().empty() || control->CanPaste());
}

// ---- find and replace

void CRichEditDlg::open_FindDialog(bool findOnly) {
    CRichTextCtrl* control = text();
    // Only one find dialog exists at a time; a further find or replace command leaves the open one
    // as it is.
    if (findDialog_ || !control) return;
    findOnly_ = findOnly;
    // The selection, else the whole text.
    if (control->HasSelection()) {
        // The range must be taken now, because run_Find selects each match and so destroys the
        // user's selection. An end of -1 stands for the end of the text, wherever that moves.
        searchStart_ = control->GetSelectionRange().GetStart();
        searchEnd_ = control->GetSelectionRange().GetEnd();
    } else {
        searchStart_ = 0;
        searchEnd_ = -1;
    }
    // The dialog keeps a pointer to this data and outlives this call, so a local object would not
    // do. Being static, it also carries the user's option flags to the next opening, while the two
    // strings are set afresh from the pane.
    static wxFindReplaceData data(wxFR_DOWN);
    data.SetFindString(ui::to_Wx(findText_));
    data.SetReplaceString(ui::to_Wx(replaceText_));
    findDialog_ = new wxFindReplaceDialog(wx(), &data, findOnly ? "Suchen" : "Suchen und Ersetzen",
                                          findOnly ? 0 : wxFR_REPLACEDIALOG);
    findDialog_->Bind(wxEVT_FIND, &CRichEditDlg::on_FindEvent, this);
    findDialog_->Bind(wxEVT_FIND_NEXT, &CRichEditDlg::on_FindEvent, this);
    findDialog_->Bind(wxEVT_FIND_REPLACE, &CRichEditDlg::on_FindEvent, this);
    findDialog_->Bind(wxEVT_FIND_REPLACE_ALL, &CRichEditDlg::on_FindEvent, this);
    findDialog_->Bind(wxEVT_FIND_CLOSE, &CRichEditDlg::on_FindEvent, this);
    findDialog_->Show();
}

void CRichEditDlg::on_FindEvent(wxFindDialogEvent& event) {
    const std::u16string find = ui::from_Wx(event.GetFindString());
    const std::u16string replace = ui::from_Wx(event.GetReplaceString());
    if (event.GetEventType() == wxEVT_FIND_CLOSE) {
        // The strings are kept for the next opening. Destroy, unlike delete, lets this event
        // finish before the dialog goes, and the null pointer allows open_FindDialog to make a new
        // one.
        findText_ = find;
        replaceText_ = replace;
        if (findDialog_) findDialog_->Destroy();
        findDialog_ = nullptr;
        return;
    }
    const int flags = event.GetFlags();
    // The first find and the following ones are the same action, since the position to go on from
    // is in searchStart_ and not in the event.
    const FindAction action = event.GetEventType() == wxEVT_FIND_REPLACE_ALL ? FindAction::ReplaceAll
                              : event.GetEventType() == wxEVT_FIND_REPLACE   ? FindAction::Replace
                                                                             : FindAction::FindNext;
    run_Find(action, find, replace, (flags & wxFR_MATCHCASE) != 0, (flags & wxFR_WHOLEWORD) != 0);
}

// Handles one match for find and replace, and goes on until none is left for replace all. When
// nothing is found the range stays as it was; the search does not wrap round to the start.
void CRichEditDlg::run_Find(FindAction action, const std::u16string& find, const std::u16string& replace,
                            bool matchCase, bool wholeWord) {
    CRichTextCtrl* control = text();
    if (!control || find.empty()) return;
    const long findLength = static_cast<long>(find.size()), replaceLength = static_cast<long>(replace.size());
    do {
        const long found = control->find_Text(find, searchStart_, searchEnd_, matchCase, wholeWord);
        if (found < 0) return;
        // The match is selected before the question so that the user sees what would be replaced,
        // and replace_Selection then works on exactly this selection.
        control->SetSelection(found, found + findLength);
        bool replaced = false;
        if (action == FindAction::Replace) {
            const int answer =
                show_Message(hwnd(), MB_YESNOCANCEL | MB_ICONQUESTION, kReplaceQuestion, nullptr);
            // Cancel leaves searchStart_ alone, so the next search finds this match again; No
            // falls through and moves past it.
            if (answer == IDCANCEL) return;
            replaced = answer == IDYES;
        } else {
            replaced = action == FindAction::ReplaceAll;
        }
        if (replaced) {
            control->replace_Selection(replace);
            // Keeps the end on the same character when the text changes length: replacing "cat" by
            // "horse" moves an end of 20 to 22. An end of -1 is no position and must not be
            // shifted.
            if (searchEnd_ >= 0) searchEnd_ += replaceLength - findLength;
        }
        // Never inside a text just put in.
        searchStart_ = found + (replaced ? replaceLength : findLength) + 1;
    } while (action == FindAction::ReplaceAll);
}

// ---- commands

void CRichEditDlg::show_Menu(const POINT& at) {
    track_MenuResource(kMenu, &at);
}

void CRichEditDlg::add_Commands() {
    ui::CommandMap& map = commands();
    // Wraps a call so that the control is looked up when the command runs, not when the map is
    // filled.
    const auto on_Text = [this](auto call) {
        return [this, call] {
            if (CRichTextCtrl* control = text()) call(*control);
        };
    };
    // The matching wrapper for check marks; without a control the item shows unchecked.
    const auto checked = [this](auto test) {
        return [this, test](ui::CmdUI& ui) {
            CRichTextCtrl* control = text();
            ui.SetCheck(control && test(*control) ? 1 : 0);
        };
    };
    struct Effect {
        UINT id;
        DWORD effect;
        bool (CRichTextCtrl::*test)();
    };
    // The list is temporary and gone after the loop, so the handlers copy the values they need
    // instead of holding the reference.
    for (const Effect& e : {Effect{kBold, CRichTextCtrl::kBold, &CRichTextCtrl::is_Bold},
                            Effect{kItalic, CRichTextCtrl::kItalic, &CRichTextCtrl::is_Italic},
                            Effect{kUnderline, CRichTextCtrl::kUnderline, &CRichTextCtrl::is_Underline}}) {
        map.on(e.id, on_Text([effect = e.effect](CRichTextCtrl& c) { c.toggle_Effect(effect); }));
        map.on_update(e.id, checked([test = e.test](CRichTextCtrl& c) { return (c.*test)(); }));
    }
    struct Alignment {
        UINT id;
        int alignment;
    };
    for (const Alignment& a :
         {Alignment{kLeft, CRichTextCtrl::kLeft}, Alignment{kRight, CRichTextCtrl::kRight},
          Alignment{kCentre, CRichTextCtrl::kCentre}, Alignment{kJustify, CRichTextCtrl::kJustify}}) {
        map.on(a.id, on_Text([alignment = a.alignment](CRichTextCtrl& c) { c.align(alignment); }));
        map.on_update(a.id, checked([alignment = a.alignment](CRichTextCtrl& c) {
                          return c.get_Alignment() == alignment;
                      }));
    }
    map.on(kBullets, on_Text([](CRichTextCtrl& c) { c.toggle_Bullets(); }));
    map.on_update(kBullets,
                  checked([](CRichTextCtrl& c) { return c.get_Numbering() == CRichTextCtrl::kBullets; }));
    map.on(kNumbers, on_Text([](CRichTextCtrl& c) { c.toggle_Numbering(); }));
    map.on_update(kNumbers,
                  checked([](CRichTextCtrl& c) { return c.get_Numbering() == CRichTextCtrl::kNumbers; }));
    map.on(kChooseColour, on_Text([](CRichTextCtrl& c) { c.choose_TextColor(); }));
    // One handler serves the whole range, with the id's distance from kFirstColour as index. The
    // colour table therefore needs an entry for every id up to kLastColour, in the order of the
    // ids.
    map.on_range(kFirstColour, kLastColour, [this](UINT id) {
        if (CRichTextCtrl* control = text()) control->set_TextColor(colour_Of(kColours[id - kFirstColour]));
    });
    // Special characters; the backspace is the character itself, not a deletion.
    struct Character {
        UINT id;
        const char16_t* text;
    };
    // Capturing the bare pointer is enough, as these texts are literals that last as long as the
    // program. They go in through replace_Selection and so take the place of a selection.
    for (const Character& c : {Character{kSpace, u" "}, Character{kBackspace, u"\u0008"},
                               Character{kNewLine, u"\n"}, Character{kTab, u"\t"}})
        map.on(c.id,
               on_Text([inserted = c.text](CRichTextCtrl& control) { control.replace_Selection(inserted); }));
    const auto enabled = [](bool on) { return [on](ui::CmdUI& ui) { ui.Enable(on); }; };
    map.on(kNew, [] {});
    map.on_update(kNew, enabled(true));
    map.on(kOpen, [this] { documentFace_.FileOpen(nullptr, hwnd()); });
    map.on_update(kOpen, enabled(true));
    map.on(kSave, [this] { documentFace_.FileSave(hwnd()); });
    map.on_update(kSave, [this](ui::CmdUI& ui) { ui.Enable(text() && text()->IsModified()); });
    map.on(kSaveAs, [this] { documentFace_.FileSaveAs(nullptr, hwnd()); });
    map.on_update(kSaveAs, enabled(true));
    map.on(kUndo, on_Text([](CRichTextCtrl& c) { c.Undo(); }));
    map.on_update(kUndo, [this](ui::CmdUI& ui) { ui.Enable(text() && text()->CanUndo()); });
    map.on(kRedo, on_Text([](CRichTextCtrl& c) { c.Redo(); }));
    map.on_update(kRedo, [this](ui::CmdUI& ui) { ui.Enable(text() && text()->CanRedo()); });
    map.on(kCut, [this] { cut(); });
    map.on(kCopy, [this] { copy(); });
    map.on(kPaste, [this] { paste(); });
    map.on_update(kPaste, [this](ui::CmdUI& ui) { ui.Enable(can_PasteText()); });
    map.on(kPasteSpecial, [this] { paste_Special(); });
    map.on_update(kPasteSpecial, [this](ui::CmdUI& ui) { ui.Enable(can_PasteText()); });
    map.on(kFind, [this] { open_FindDialog(true); });
    map.on_update(kFind, enabled(true));
    map.on(kReplace, [this] { open_FindDialog(false); });
    map.on(kClear, on_Text([](CRichTextCtrl& c) { c.DeleteSelection(); }));
    map.on_update(kClear, [this](ui::CmdUI& ui) { ui.Enable(text() && text()->HasSelection()); });
    map.on(kNothing, [] {});
    map.on_update(kNothing, enabled(true));
    map.on(kMenuButton, [this] {
        wxWindow* button = ui::window_Of(GetDlgItem(kMenuButton));
        if (!button) return;
        // The menu opens at the button's lower left corner, converted to screen coordinates as
        // show_Menu expects: for a button 20 high, 20 below its top.
        const wxPoint corner = button->ClientToScreen(wxPoint(0, button->GetSize().y));
        show_Menu(POINT{corner.x, corner.y});
    });
}

// ---- window

void CRichEditDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    builder.custom(kMenuButton, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, wxId, ui::to_Wx(item.text));
    });
    builder.custom(kText, [](wxWindow* parent, int wxId, const ui::Item&) -> wxWindow* {
        return new CRichTextCtrl(parent, wxId);
    });
}

bool CRichEditDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    OnInit({});
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kMenuButton))))
        button->set_IconResource(win::this_Module(), kRichEditIcon, kRichEditIconAway);
    if (CRichTextCtrl* control = text()) {
        // Tab and Return go into the text; Escape does nothing.
        control->Bind(wxEVT_KEY_DOWN, [control](wxKeyEvent& event) {
            // A key handled here is not skipped, so neither the control nor the dialog sees it and
            // Tab does not move the focus. All other keys are skipped and reach the control as
            // usual.
            switch (event.GetKeyCode()) {
                case WXK_TAB:
                    control->replace_Selection(u"\t");
                    break;
                case WXK_RETURN:
                case WXK_NUMPAD_ENTER:
                    control->replace_Selection(u"\n");
                    break;
                case WXK_ESCAPE:
                    break;
                default:
                    event.Skip();
            }
        });
        control->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
            // A menu opened from the keyboard may carry no position; the mouse position is used
            // then.
            const wxPoint at =
                event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
            show_Menu(POINT{at.x, at.y});
        });
    }
    ui::apply_Panes(wx(), ui::hpane(5) << ui::item(kText, ui::grow) << ui::item(kMenuButton, ui::top), 5);
    add_Commands();
    add_Accel(static_cast<int>(kMenu));
    return true;
}

void CRichEditDlg::OnDestroy() {
    // The find dialog's events are bound to this pane, so it is destroyed before the base takes
    // the pane down.
    if (findDialog_) findDialog_->Destroy();
    findDialog_ = nullptr;
    CEditDlg::OnDestroy();
}
