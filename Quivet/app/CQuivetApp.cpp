#include "Quivet/app/CQuivetApp.h"

#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <chrono>
#include <ctime>
#include <string>

#include "Quivet/app/DesktopRegistration.h"
#include "Quivet/app/QuivetModule.h"
#include "Quivet/app/ShellPrint.h"
#include "Quivet/app/StartupSettings.h"
#include "Quivet/document/CQuivetDoc.h"
#include "Quivet/document/CQuivetDocManager.h"
#include "Quivet/frame/CMainFrame.h"
#include "Quivet/services/CServiceObject.h"
#include "Quivet/views/ViewClasses.h"
#include "appcontext/CAppContext.h"
#include "model/IBabel.h"
#include "platform/com/ComPtr.h"
#include "platform/com/classes.h"
#include "platform/com/coinit.h"
#include "platform/com/guid.h"
#include "platform/registry/profile.h"
#include "platform/registry/registry.h"
#include "platform/text/format.h"
#include "platform/text/text.h"
#include "platform/ui/App.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WxText.h"
#include "platform/win/module.h"
#include "platform/win/sync.h"

namespace quivet {

namespace {

constexpr UINT kVersion = 4097;
constexpr UINT kProfileSection = 4191;
constexpr int kDefaultSkin = 1;
// Dialog bar 4, the help-system bar the first start shows.
constexpr int kHelpBar = 4;

CQuivetApp* g_app = nullptr;

std::string local_Time() {
    std::time_t now = std::time(nullptr);
    std::string text = std::asctime(std::localtime(&now));
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// The handler that wx calls on a failed assertion: logged, and the program goes on.
void on_Assert(const wxString& file, int line, const wxString& function, const wxString& condition,
               const wxString& message) {
    TAV_LOG_WARN(doc_Logger(), "Assertion " << condition.utf8_string() << " failed in "
                                            << function.utf8_string() << " (" << file.utf8_string() << ":"
                                            << line << "): " << message.utf8_string());
}

bool write_ClassesValue(const std::u16string& key, const char16_t* name, const std::u16string& value) {
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle,
                        nullptr) != ERROR_SUCCESS)
        return false;
    LSTATUS status = RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                    static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
    RegCloseKey(handle);
    return status == ERROR_SUCCESS;
}

}  // namespace

CQuivetApp* the_App() {
    return g_app;
}

CQuivetApp::CQuivetApp() {
    g_app = this;
}

CQuivetApp::~CQuivetApp() {
    g_app = nullptr;
}

bool CQuivetApp::OnInit() {
    if (!ui::App::OnInit()) return false;
    SetExitOnFrameDelete(true);
    wxSetAssertHandler(&on_Assert);
    OleInitialize(nullptr);
    TAV_LOG_INFO(doc_Logger(), "Application startup: " << local_Time());

    context_ = std::make_unique<CAppContext>();
    set_AppContext(context_.get());
    context_->set_Module(GetModuleHandleW(nullptr));
    ComPtr<IBabel> language;
    context_->get_Babel(&language);  // the toolkit translates its own texts: no kit library to load

    const std::u16string product = load_String(kTextProductName);
    SetAppName(wxString::FromUTF8(text::to_Utf8(product)));

    // The background transfers are the layer's download service, which every build has.
    state_.transfers = true;
    TAV_LOG_INFO(doc_Logger(), "Background Intelligent Transfer Service: " << (state_.transfers ? 1 : 0));

    const std::u16string root =
        make_RegistryRoot(product, load_String(kVersion), com::to_U16String(kDocumentClassId));
    const std::u16string key = profile_Key(root);
    if (!key.empty()) {
        TAV_LOG_INFO(doc_Logger(), "Registry root: " << text::to_Utf8(key));
        registry::set_ProfileRoot(key.c_str(), product.c_str());
    }

    documents_ = std::make_unique<CQuivetDocManager>();
    // The file of the command line is read while the window is being built.
    if (const wxString file = command_LineFile(); !file.empty())
        documents_->read_Ahead().begin(*context_, file);
    // A family file opens in the person view; the document opens its other views itself.
    new wxDocTemplate(documents_.get(), "Quivet", "*.ged", "", "ged", "Quivet", "CPersonView",
                      CLASSINFO(CQuivetDoc), CLASSINFO(CPersonView));
    auto* frame = new CMainFrame(documents_.get(), GetAppDisplayName());
    SetTopWindow(frame);
    if (!frame->create_Frame()) {
        TAV_LOG_ERROR(doc_Logger(), "The main window could not be created");
        return false;
    }

    add_AppCommands(commands_, state_, [this] {
        wxWindow* top = GetTopWindow();
        return top ? ui::hwnd_Of(top) : nullptr;
    });
    // The user's look goes onto the window before it shows, while the file is still being read; a start as a
    // component server reads nothing of the profile.
    if (server_Switch().empty()) set_Skin(load_Skin(kDefaultSkin));
    frame->set_Application(&commands_, &state_);
    Bind(wxEVT_IDLE, &CQuivetApp::on_Idle, this);
    register_FileTypes();
    if (!print_Request() && !show_WhileReading()) {
        documents_->read_Ahead().take(wxString());
        return true;  // the loop lets the closed window go and ends
    }
    if (!open_CommandLine()) return false;
    if (embedded_) return true;

    show_Frame(is_FirstStart());
    registry::WriteProfileIntW(load_String(kProfileSection), u"Startup-Flag", 0);

    // Marks the running program for other processes; a second start is never refused.
    running_ = CreateMutexW(nullptr, FALSE, com::to_U16String(kDocumentClassId).c_str());
    return true;
}

namespace {

bool is_ServerSwitch(const wxString& argument) {
    return argument.CmpNoCase("/Embedding") == 0 || argument.CmpNoCase("-Embedding") == 0 ||
           argument.CmpNoCase("/Automation") == 0 || argument.CmpNoCase("-Automation") == 0;
}

}  // namespace

wxString CQuivetApp::server_Switch() const {
    for (int i = 1; i < argc; ++i)
        if (is_ServerSwitch(argv[i])) return argv[i];
    return wxString();
}

std::optional<ShellPrint> CQuivetApp::print_Request() const {
    std::vector<std::u16string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(ui::from_Wx(argv[i]));
    return parse_ShellPrint(arguments);
}

wxString CQuivetApp::command_LineFile() const {
    if (!server_Switch().empty()) return wxString();
    wxString file;
    if (const auto print = print_Request()) file = ui::to_Wx(print->file);
    for (int i = 1; i < argc && file.empty(); ++i)
        file = argv[i];
    if (file.empty()) return file;
    wxFileName name(file);
    name.MakeAbsolute();
    return name.GetFullPath();
}

bool CQuivetApp::open_CommandLine() {
    if (const wxString server = server_Switch(); !server.empty()) {
        // There is no component server to start: the request is logged and the program ends.
        TAV_LOG_WARN(doc_Logger(),
                     "Started as component server (" << server.utf8_string() << "): not available, exiting");
        embedded_ = true;
        return false;
    }
    const wxString file = command_LineFile();
    if (const auto print = print_Request()) {
        // The shell's print verb: the file is opened, printed and closed, and the program ends.
        wxDocument* document = documents_->CreateDocument(file, wxDOC_SILENT);
        documents_->read_Ahead().take(wxString());
        if (document) {
            earlyStatus_ = print_Document(*document, *print) ? 0 : 1;
            document->Modify(false);
            documents_->CloseDocument(document, true);
        }
        return false;
    }
    if (file.empty()) return documents_->CreateNewDocument() != nullptr;
    // A file that cannot be opened has been reported with its reason; the program stays open with its
    // window, where the user can open another.
    const bool opened = documents_->CreateDocument(file, wxDOC_SILENT) != nullptr;
    // A read ahead that no document took (the open failed before it) ends here.
    documents_->read_Ahead().take(wxString());
    if (!opened) TAV_LOG_WARN(doc_Logger(), "Started without a document: " << file.utf8_string());
    return true;
}

bool CQuivetApp::print_Document(wxDocument& document, const ShellPrint& request) {
    auto* view = dynamic_cast<CObjectView*>(document.GetFirstView());
    const std::optional<ui::PrinterSettings> printer = shell_Printer(request);
    const char16_t* name = load_String(kTextProductName);
    const std::u16string product = name ? name : u"";
    if (!printer) {
        ui::MessageBoxW(nullptr,
                        text::format(u"Der Drucker \"%s\" ist nicht vorhanden.", request.printer.c_str()),
                        product, MB_OK | MB_ICONERROR);
        return false;
    }
    std::u16string output;
    if (printer->names.driver == PRINT_DRIVER_FILE &&
        (printer->names.port.empty() || printer->names.port == PRINT_PORT_FILE)) {
        // The device that writes PDF files names no file of its own: the user names it.
        wxFileName suggested(document.GetFilename());
        suggested.SetExt("pdf");
        wxFileDialog ask(nullptr, wxString::FromUTF8("Ausgabe in Datei"), suggested.GetPath(),
                         suggested.GetFullName(), "PDF (*.pdf)|*.pdf", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (ask.ShowModal() != wxID_OK) return false;
        output = ui::from_Wx(ask.GetPath());
    }
    if (view && view->print_Direct(*printer, output)) return true;
    TAV_LOG_ERROR(doc_Logger(), "The file could not be printed: " << document.GetFilename().utf8_string());
    ui::MessageBoxW(
        nullptr,
        text::format(u"\"%s\" konnte nicht gedruckt werden.", ui::from_Wx(document.GetFilename()).c_str()),
        product, MB_OK | MB_ICONERROR);
    return false;
}

bool CQuivetApp::is_FirstStart() const {
    return registry::GetProfileIntW(load_String(kProfileSection), u"Startup-Flag", 1) != 0;
}

void CQuivetApp::place_Frame(bool firstStart) {
    wxWindow* frame = GetTopWindow();
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(frame); top && firstStart)
        top->Maximize(true);
    else if (auto* main = dynamic_cast<CMainFrame*>(frame))
        main->restore_WindowState();
}

bool CQuivetApp::show_WhileReading() {
    if (!documents_->read_Ahead().still_Reading(std::chrono::milliseconds(0))) return true;
    // The toolkit shows, lays out and draws the window while the read ends, instead of after it. The user's
    // input waits until the document is open.
    const wxWeakRef<wxWindow> frame(GetTopWindow());
    place_Frame(is_FirstStart());
    frame->Show(true);
    wxBusyCursor busy;
    ui::draw_While([this, &frame] {
        return frame && !frame->IsBeingDeleted() &&
               documents_->read_Ahead().still_Reading(std::chrono::milliseconds(5));
    });
    return frame && !frame->IsBeingDeleted();
}

void CQuivetApp::show_Frame(bool firstStart) {
    wxWindow* frame = GetTopWindow();
    auto* main = dynamic_cast<CMainFrame*>(frame);
    if (!frame->IsShown()) place_Frame(firstStart);
    frame->Show(true);
    frame->Update();
    if (!firstStart || !main) return;
    // The first start: the options wizard (nothing without the options library), then the help bar. The
    // user may close the window while the wizard runs: the frame is then gone when the wizard ends.
    main->CallAfter([frame = wxWeakRef<CMainFrame>(main)] {
        if (frame) frame->show_Options();
        if (frame && !frame->IsBeingDeleted()) frame->show_DlgBar(kHelpBar, true);
    });
}

void CQuivetApp::on_Idle(wxIdleEvent& event) {
    event.Skip();
    wxWindow* top = GetTopWindow();
    updates_.on_Idle(top && !top->IsBeingDeleted() ? ui::hwnd_Of(top) : nullptr);
}

void CQuivetApp::register_FileTypes() {
    // The shell's file types in our own registry: ".ged" opens and prints with this program.
    char16_t program[4096] = {};
    GetModuleFileNameW(nullptr, program, 4096);
    const std::u16string command = u"\"" + std::u16string(program) + u"\"";
    write_ClassesValue(u".ged", nullptr, u"Quivet.Document");
    write_ClassesValue(u"Quivet.Document", nullptr, u"Tarvolin-Ostrelle Dokument");
    write_ClassesValue(u"Quivet.Document\\CLSID", nullptr, com::to_U16String(kDocumentClassId));
    write_ClassesValue(u"Quivet.Document\\shell\\open\\command", nullptr, command + u" \"%1\"");
    write_ClassesValue(u"Quivet.Document\\shell\\print\\command", nullptr, command + u" /p \"%1\"");
    write_ClassesValue(u"Quivet.Document\\shell\\printto\\command", nullptr,
                       command + u" /pt \"%1\" \"%2\" \"%3\" \"%4\"");
    // The desktop's forms of the same, in the user's data folder when missing or stale: the menu entry, the
    // file types with their icons and the thumbnailer.
    DesktopPlaces places = running_Places();
    // The options wizard's integration switch; the thumbnails stay while it was never set.
    if (bool on = true; read_ProductSetting(u"ExplorerIntegration", &on)) places.thumbnails = on;
    if (register_Desktop(places) > 0) update_DesktopCaches(places.dataHome);
}

int CQuivetApp::OnExit() {
    // The main window goes while the program's services still run; its controls let go of themselves
    // through posted calls, which run here too.
    DeletePendingObjects();
    ProcessPendingEvents();
    TAV_LOG_INFO(doc_Logger(), "Application shutdown: " << local_Time());
    updates_.release();
    if (!embedded_) store_Skin(state_.skin);
    get_Services().set_Frame(nullptr);
    documents_.reset();
    if (context_) context_->release_All();
    set_AppContext(nullptr);
    context_.reset();
    int code = ui::App::OnExit();
    OleUninitialize();
    return code;
}

}  // namespace quivet
