/*
 * Moves the settings of an HTML export between an IHtmlExportConfig and the wizard's pages. A
 * common base holds the configuration; each page fills its controls from it in load_Values and
 * writes them back in store_Values. The graphics page takes its three numbers through members,
 * which DoDataExchange must have filled from the fields before they are stored. Browse, preview
 * and compiler check act at once and leave the page's settings unstored, while the site and format
 * dialogs work on objects of the configuration.
 */
#include "TavOpt/pages/HtmlExportPages.h"

#include <wx/ctrlsub.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

#include <fstream>

#include "TavOpt/dialogs/CFtpSettingsDlg.h"
#include "TavOpt/dialogs/CGraphicsFormatDlg.h"
#include "TavOpt/dialogs/CLayoutDialog.h"
#include "TavOpt/pages/ExportPages.h"
#include "TavOpt/pages/OptModule.h"
#include "TavOpt/pages/PageControls.h"
#include "general/IGeneral.h"
#include "model/IFtpSite.h"
#include "platform/text/format.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/Exchange.h"

namespace opt {

namespace {

constexpr UINT kFolderTitleText = 4365, kSupportedFilesText = 4423, kJpegText = 4428, kTiffText = 4430,
               kGifText = 4431, kNotAPictureText = 4511, kCompilerFoundText = 4535, kNoCompilerText = 4536;
constexpr UINT kWizardCaption = 8842;

// Takes the height growth from every column of `root` that holds `sizer`, however deep.
bool keep_Height(wxSizer& root, wxSizer* sizer) {
    bool holds = false;
    for (wxSizerItem* item : root.GetChildren()) {
        wxSizer* inner = item->GetSizer();
        // The search goes down before it acts, so on a hit the return value true carries the
        // change up through each enclosing sizer.
        if (!inner || !(inner == sizer || keep_Height(*inner, sizer))) continue;
        holds = true;
        // In a vertical box the proportion shares out spare height, in a horizontal one spare
        // width. For a column holding a row that holds the wanted column, the row's item is set to
        // 0 and stops growing, while the wanted column's item keeps its share of the width.
        if (auto* box = dynamic_cast<wxBoxSizer*>(&root); box && box->GetOrientation() == wxVERTICAL)
            item->SetProportion(0);
    }
    return holds;
}

// Needed because building a std::u16string from a null pointer is undefined.
std::u16string text_Or(const char16_t* text) {
    return text ? std::u16string(text) : std::u16string();
}

// Takes the getter as a member pointer, so one helper reads the different BOOL properties. A null
// configuration, a failed getter and FALSE all come out as off.
bool flag_Of(HRESULT (IHtmlExportConfig::*get)(BOOL*), IHtmlExportConfig* config) {
    BOOL on = FALSE;
    return config && SUCCEEDED((config->*get)(&on)) && on;
}

// The open-file filter of the background pictures, led by all supported files.
std::u16string picture_Filter() {
    struct Type {
        UINT text;
        const char16_t* patterns;
    };
    constexpr Type kTypes[] = {
        {kJpegText, u"*.jpg;*.jpeg"}, {kGifText, u"*.gif"}, {kTiffText, u"*.tif;*.tiff"}};
    std::u16string all, entries;
    for (const Type& type : kTypes) {
        // The separator goes before each pattern but the first, giving
        // *.jpg;*.jpeg;*.gif;*.tif;*.tiff at the end. The explicit std::u16string is needed, as
        // two character pointers cannot be added.
        all += (all.empty() ? u"" : u";") + std::u16string(type.patterns);
        entries +=
            std::u16string(dialog_Text(type.text)) + u" (" + type.patterns + u")|" + type.patterns + u"|";
    }
    // Each entry is a label, a bar, its patterns and a bar; the extra bar at the end makes the
    // filter close with two, in the MFC manner.
    return std::u16string(dialog_Text(kSupportedFilesText)) + u" (" + all + u")|" + all + u"|" + entries +
           u"|";
}

}  // namespace

// The configuration may be null: the pages test for it before they use it and then store nothing.
CHtmlExportPage::CHtmlExportPage(UINT templateId, IHtmlExportConfig* config)
    : COptionPage(templateId, nullptr), config_(config) {
    show_Picture(kExportPicture);
}

// ---- target

CHtmlTargetPage::CHtmlTargetPage(IHtmlExportConfig* config) : CHtmlExportPage(kTemplate, config) {
    show_Header(kWelcome);
    commands().on(kBrowse, [this] { browse(); });
    commands().on(kConfigure, [this] { configure_Site(); });
}

void CHtmlTargetPage::load_Values() {
    // kWelcome is both the control's id and the id of its text, a printf-style pattern that takes
    // the product name.
    ui::SetWindowText(GetDlgItem(kWelcome), text::format(dialog_Text(kWelcome), get_ProductName().c_str()));
    const char16_t* folder = nullptr;
    if (get_Config()) get_Config()->get_Destination(&folder);
    ui::SetWindowText(GetDlgItem(kFolder), text_Or(folder));
    set_Checked(*this, kUpload, flag_Of(&IHtmlExportConfig::get_Upload, get_Config()));
    // Sets the button for the loaded state; the handler below follows later clicks.
    enable_Controls(*this, {kConfigure}, is_Checked(*this, kUpload));
    Bind(
        wxEVT_CHECKBOX,
        [this](wxCommandEvent& event) {
            event.Skip();
            enable_Controls(*this, {kConfigure}, is_Checked(*this, kUpload));
        },
        kUpload);
}

void CHtmlTargetPage::browse() {
    const std::u16string typed = ui::get_WindowText(GetDlgItem(kFolder));
    const char16_t* chosen = general().get_FolderName(dialog_Text(kFolderTitleText), typed.c_str(), hwnd());
    // A null or empty answer leaves the typed folder in place. The configuration learns of a new
    // one in store_Values, not here.
    if (chosen && *chosen) ui::SetWindowText(GetDlgItem(kFolder), chosen);
}

void CHtmlTargetPage::configure_Site() {
    ComPtr<IFtpSite> site;
    if (get_Config() && SUCCEEDED(get_Config()->get_FtpSite(&site)) && site) edit_FtpSite(hwnd(), site.Get());
}

void CHtmlTargetPage::store_Values() {
    if (!get_Config()) return;
    // A value the configuration refuses leaves the one it had, which the export then uses.
    (void)get_Config()->put_Destination(ui::get_WindowText(GetDlgItem(kFolder)).c_str());
    (void)get_Config()->put_Upload(is_Checked(*this, kUpload) ? TRUE : FALSE);
}

// ---- indexes

CHtmlIndexPage::CHtmlIndexPage(IHtmlExportConfig* config) : CHtmlExportPage(kTemplate, config) {
    // Replaces the picture that the base constructor has already set.
    show_Picture(9053);
}

void CHtmlIndexPage::load_Values() {
    // The cast is needed for IsSelected, which wxControlWithItems lacks. Any other kind of control
    // leaves the page unfilled.
    auto* list = dynamic_cast<wxListBox*>(items_Of(*this, kIndexes));
    if (!list || !get_Config()) return;
    for (LONG i = 0; i < kHtmlIndexCount; ++i) {
        const char16_t* name = nullptr;
        get_Config()->get_IndexName(i, &name);
        // The configuration's index travels in the client data as an integer in pointer form, so
        // store_Values finds it even where list order differs. It is not an address and must not
        // be dereferenced or freed.
        const int at =
            list->Append(ui::to_Wx(text_Or(name)), reinterpret_cast<void*>(static_cast<intptr_t>(i)));
        BOOL made = FALSE;
        // In a multiple-selection list box this adds to the selection, so earlier marks stay.
        if (SUCCEEDED(get_Config()->get_IndexMade(i, &made)) && made) list->SetSelection(at);
    }
    // Selecting can scroll the list, so the first entry is brought back into view.
    if (list->GetCount() > 0) list->SetFirstItem(0);
    mark_Changes({kIndexes});
}

void CHtmlIndexPage::store_Values() {
    auto* list = dynamic_cast<wxListBox*>(items_Of(*this, kIndexes));
    if (!list || !get_Config()) return;
    for (unsigned at = 0; at < list->GetCount(); ++at) {
        const auto index = static_cast<LONG>(reinterpret_cast<intptr_t>(list->GetClientData(at)));
        // The list holds the configuration's own indexes; one it refused would keep its last state.
        (void)get_Config()->put_IndexMade(index, list->IsSelected(static_cast<int>(at)) ? TRUE : FALSE);
    }
}

// ---- graphics

CHtmlGraphicsPage::CHtmlGraphicsPage(IHtmlExportConfig* config) : CHtmlExportPage(kTemplate, config) {
    commands().on(kBrowse, [this] { choose_Picture(); });
    commands().on(kPreview, [this] { show_Preview(); });
    commands().on(kFormats, [this] {
        if (get_Config()) edit_GraphicsFormats(hwnd(), get_Config());
    });
}

void CHtmlGraphicsPage::load_Values() {
    IHtmlExportConfig* config = get_Config();
    const char16_t* path = nullptr;
    if (config) config->get_BackgroundImage(&path);
    ui::SetWindowText(GetDlgItem(kBackground), text_Or(path));
    set_Checked(*this, kUseBackground, flag_Of(&IHtmlExportConfig::get_UseBackground, config));
    set_Checked(*this, kCharts, flag_Of(&IHtmlExportConfig::get_PersonCharts, config));
    // Locals take the answer, so a failed call leaves the members at 0, 10 and 1, which are also
    // the lower limits in DoDataExchange.
    LONG a = 0, b = 0, c = 0;
    if (config && SUCCEEDED(config->get_ChartNumbers(&a, &b, &c))) {
        a_ = a;
        b_ = b;
        c_ = c;
    }
    // Copies the members into the fields, so it has to follow the assignments above.
    UpdateData(false);
    for (int id : {kUseBackground, kCharts})
        Bind(
            wxEVT_CHECKBOX,
            [this](wxCommandEvent& event) {
                event.Skip();
                enable_Parts();
            },
            id);
    enable_Parts();
}

// Each number is exchanged before its range is checked, so the check sees the new value: 5 typed
// into kNumberB reaches b_ and then falls outside 10 to 500.
void CHtmlGraphicsPage::DoDataExchange(ui::Exchange& exchange) {
    exchange.number(kNumberA, a_);
    exchange.range(kNumberA, a_, 0, 10000);
    exchange.number(kNumberB, b_);
    exchange.range(kNumberB, b_, 10, 500);
    exchange.number(kNumberC, c_);
    exchange.range(kNumberC, c_, 1, 100);
}

// Disabled fields keep their contents and store_Values still writes them, so switching a part off
// and on again loses nothing.
void CHtmlGraphicsPage::enable_Parts() {
    enable_Controls(*this, {kPreview, kBackground, kBrowse}, is_Checked(*this, kUseBackground));
    enable_Controls(*this, {kNumberA, kNumberB, kNumberC, kFormats}, is_Checked(*this, kCharts));
}

void CHtmlGraphicsPage::choose_Picture() {
    IGeneral& g = general();
    const char16_t* chosen = g.get_FileName(true, picture_Filter().c_str(), nullptr, hwnd());
    if (!chosen || !*chosen) return;
    // Copied before g is called again, so the path does not depend on how long g keeps its buffer.
    const std::u16string path = chosen;
    // The accepted extensions, a double-zero-terminated list.
    static constexpr char16_t kPictures[] = u"jpg\0jpeg\0gif\0tif\0";
    // A dialog filter does not stop the user from typing another name, so the extension is checked
    // here. A refused file leaves the field as it was.
    if (g.find_Extension(path.c_str(), kPictures) < 0) {
        // The language tables' text takes its insert as %1; the library's own text printf-style.
        const char16_t* translated = format_String(kNotAPictureText, path.c_str());
        // format_String returns an empty text when there is no context, so empty counts as
        // untranslated just as null does.
        const std::u16string message = translated && *translated
                                           ? std::u16string(translated)
                                           : text::format(dialog_Text(kNotAPictureText), path.c_str());
        ui::MessageBoxW(hwnd(), message, dialog_Text(kWizardCaption), MB_OK | MB_ICONERROR);
        return;
    }
    ui::SetWindowText(GetDlgItem(kBackground), path);
}

std::string CHtmlGraphicsPage::preview_Html(const std::u16string& path) {
    // The path goes into an attribute: the characters that would end it or start markup are written as
    // entities.
    std::string value;
    // Going byte by byte is enough: the characters sought are ASCII, and in UTF-8 the bytes of
    // longer sequences are all 0x80 or above. In R&D.jpg just the ampersand is replaced.
    for (char c : text::to_Utf8(path)) {
        switch (c) {
            case '&':
                value += "&amp;";
                break;
            case '"':
                value += "&quot;";
                break;
            case '<':
                value += "&lt;";
                break;
            default:
                value += c;
        }
    }
    return "<html><body background=\"" + value + "\"></body></html>";
}

void CHtmlGraphicsPage::show_Preview() {
    IGeneral& g = general();
    const char16_t* temp = g.create_TempFile(u".html");
    if (!temp || !*temp) return;
    const std::u16string file = temp;
    {
        // The inner block closes the stream before shell_Open, so the viewer does not meet a file
        // still being written. The path comes from the field, so a picture not yet stored can be
        // previewed.
        std::ofstream out(text::to_Utf8(file), std::ios::binary | std::ios::trunc);
        out << preview_Html(ui::get_WindowText(GetDlgItem(kBackground)));
        if (!out) return;
    }
    g.shell_Open(file.c_str());
}

void CHtmlGraphicsPage::store_Values() {
    IHtmlExportConfig* config = get_Config();
    if (!config) return;
    // A value the configuration refuses leaves the one it had, which the export then uses; the numbers are
    // checked against the same ranges on the page before they come here.
    (void)config->put_UseBackground(is_Checked(*this, kUseBackground) ? TRUE : FALSE);
    (void)config->put_BackgroundImage(ui::get_WindowText(GetDlgItem(kBackground)).c_str());
    (void)config->put_PersonCharts(is_Checked(*this, kCharts) ? TRUE : FALSE);
    (void)config->put_ChartNumbers(a_, b_, c_);
}

// ---- author

CHtmlAuthorPage::CHtmlAuthorPage(IHtmlExportConfig* config) : CHtmlExportPage(kTemplate, config) {
    commands().on(kBrowse, [this] {
        // Opens the address as it now stands in the field, stored or not.
        const std::u16string address = ui::get_WindowText(GetDlgItem(kHomepage));
        if (!address.empty()) general().shell_Open(address.c_str());
    });
}

bool CHtmlAuthorPage::OnInitDialog() {
    const bool focused = CHtmlExportPage::OnInitDialog();
    // The page is as high as the wizard's highest page: the rest of it stays free below the fields instead
    // of stretching the address box (the layout lets the lowest multi-line field take it).
    wxWindow* address = ui::window_Of(GetDlgItem(kAddress));
    // Only the items that enclose the address box's sizer change; the box's own item within that
    // sizer keeps its proportion.
    if (address && wx()->GetSizer()) keep_Height(*wx()->GetSizer(), address->GetContainingSizer());
    return focused;
}

void CHtmlAuthorPage::load_Values() {
    // Zeroed first, so a text that is not filled in stays null and is shown as empty.
    HtmlAuthorTexts texts{};
    if (!get_Config() || FAILED(get_Config()->get_Author(&texts))) return;
    const std::pair<int, const char16_t*> fields[] = {{kName, texts.name},
                                                      {kAddress, texts.address},
                                                      {kEmail, texts.email},
                                                      {kHomepage, texts.homepage},
                                                      {kCopyright, texts.copyright}};
    for (const auto& [id, text] : fields)
        ui::SetWindowText(GetDlgItem(id), text_Or(text));
}

void CHtmlAuthorPage::store_Values() {
    if (!get_Config()) return;
    const auto field = [this](int id) { return ui::get_WindowText(GetDlgItem(id)); };
    // These strings must live until put_Author returns, because texts holds just pointers into
    // them. Calling c_str() on the temporaries directly would leave those pointers dangling.
    const std::u16string name = field(kName), address = field(kAddress), email = field(kEmail),
                         homepage = field(kHomepage), copyright = field(kCopyright);
    // The initialisers go by position, so their order must match the members of HtmlAuthorTexts.
    const HtmlAuthorTexts texts{name.c_str(), address.c_str(), email.c_str(), homepage.c_str(),
                                copyright.c_str()};
    // The texts are always given, so the configuration takes them; one it refused would keep the last.
    (void)get_Config()->put_Author(&texts);
}

// ---- output

CHtmlOutputPage::CHtmlOutputPage(IHtmlExportConfig* config) : CHtmlExportPage(kTemplate, config) {
    commands().on(kInstalled, [this] { check_Compiler(); });
}

void CHtmlOutputPage::load_Values() {
    IHtmlExportConfig* config = get_Config();
    set_Checked(*this, kMakeHelp, flag_Of(&IHtmlExportConfig::get_MakeHelp, config));
    set_Checked(*this, kShowResult, flag_Of(&IHtmlExportConfig::get_ShowResult, config));
    set_Checked(*this, kZip, flag_Of(&IHtmlExportConfig::get_MakeZip, config));
    // Compared with S_OK because SUCCEEDED would also accept S_FALSE. A box that is checked but
    // disabled is still stored as checked.
    enable_Controls(*this, {kMakeHelp}, config && config->is_HelpCompilerInstalled() == S_OK);
}

void CHtmlOutputPage::check_Compiler() {
    // Asks afresh on each press, so a compiler installed while the wizard is open makes the box
    // available.
    const bool installed = get_Config() && get_Config()->is_HelpCompilerInstalled() == S_OK;
    ui::MessageBoxW(hwnd(), dialog_Text(installed ? kCompilerFoundText : kNoCompilerText),
                    dialog_Text(kWizardCaption), MB_OK | (installed ? MB_ICONINFORMATION : MB_ICONERROR));
    enable_Controls(*this, {kMakeHelp}, installed);
}

void CHtmlOutputPage::store_Values() {
    IHtmlExportConfig* config = get_Config();
    if (!config) return;
    // A switch the configuration refuses keeps its last state, which the export then follows.
    (void)config->put_MakeHelp(is_Checked(*this, kMakeHelp) ? TRUE : FALSE);
    (void)config->put_ShowResult(is_Checked(*this, kShowResult) ? TRUE : FALSE);
    (void)config->put_MakeZip(is_Checked(*this, kZip) ? TRUE : FALSE);
}

}  // namespace opt
