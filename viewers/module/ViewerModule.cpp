/*
 * Holds the state the viewer's windows share: one application object with its context, the general
 * services and a pointer to the running frame. InitInstance creates the context and ExitInstance
 * destroys it. Between those two calls the text helpers reach it through viewers_App(); outside
 * them they yield empty text or the fallback, and window translation does nothing.
 */
#include "viewers/module/ViewerModule.h"

#include <wx/artprov.h>
#include <wx/image.h>

#include "appcontext/CAppContext.h"
#include "general/IGeneral.h"
#include "model/IBabel.h"
#include "platform/ui/images/CommandImages.h"
#include "platform/win/module.h"
#include "viewers/frame/CommandIds.h"

namespace viewers {

namespace {

// Not owned: set_CurrentFrame only overwrites the pointer, so a destroyed frame stays visible here
// until another value, or null, is set.
CImgMainFrame* g_frame = nullptr;

// The tool bar's commands with the toolkit's images, so the menus show them too.
void register_CommandImages() {
    // Several commands may share one image: kRedo and kRotateClockwise both use wxART_REDO, kCut
    // and kCrop both wxART_CUT.
    const std::pair<int, const char*> images[] = {
        {kExit, wxART_QUIT},
        {kNew, wxART_NEW},
        {kOpen, wxART_FILE_OPEN},
        {kSave, wxART_FILE_SAVE},
        {kSaveAs, wxART_FILE_SAVE_AS},
        {kPrint, wxART_PRINT},
        {kCut, wxART_CUT},
        {kCopy, wxART_COPY},
        {kPaste, wxART_PASTE},
        {kUndo, wxART_UNDO},
        {kRedo, wxART_REDO},
        {kZoomIn, wxART_PLUS},
        {kZoomOut, wxART_MINUS},
        {kAbout, wxART_INFORMATION},
        {kRotateClockwise, wxART_REDO},
        {kActualSize, wxART_FULL_SCREEN},
        {kCrop, wxART_CUT},
        {kPrintPreview, wxART_FIND},
        {kScan, wxART_HARDDISK},
        {kPluginSettings, wxART_EXECUTABLE_FILE},
    };
    for (const auto& [command, art] : images)
        ui::CommandImages::instance().add(command, wxArtProvider::GetBitmapBundle(art, wxART_MENU));
}

}  // namespace

CViewersApp::CViewersApp() = default;

CViewersApp::~CViewersApp() = default;

bool CViewersApp::InitInstance() {
    // Must come first, since set_Module is called on the new object.
    context_ = std::make_unique<CAppContext>();
    // Sibling libraries are looked for beside this library first.
    context_->set_Module(win::this_Module());
    register_CommandImages();
    // Pictures go to the clipboard as PNG.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    return true;
}

int CViewersApp::ExitInstance() {
    // From here context() is null, so a late load_String returns "" instead of reaching a
    // destroyed context.
    context_.reset();
    return 0;
}

CViewersApp& viewers_App() {
    // Built on the first call, so no order of static initialisation matters.
    static CViewersApp app;
    return app;
}

LPCWSTR load_String(UINT id) {
    CAppContext* context = viewers_App().context();
    LPCWSTR text = context ? context->get_String(id) : nullptr;
    // Callers never get null, which lets string_Or build a std::u16string from the result
    // directly.
    return text ? text : u"";
}

std::u16string string_Or(UINT id, std::u16string_view fallback) {
    std::u16string text = load_String(id);
    // A translation that exists but is empty also gives the fallback.
    return text.empty() ? std::u16string(fallback) : text;
}

void translate_Window(HWND window) {
    CAppContext* context = viewers_App().context();
    if (IBabel* language = context ? context->get_Language() : nullptr) language->translate_Window(window);
}

IGeneral& general() {
    // NewGeneral runs once, on the first call; later calls return the same object.
    static IGeneral* instance = NewGeneral();
    return *instance;
}

CImgMainFrame* current_Frame() {
    return g_frame;
}

void set_CurrentFrame(CImgMainFrame* frame) {
    g_frame = frame;
}

}  // namespace viewers
