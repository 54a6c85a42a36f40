/*
 * Draws a statistic computed from a set of persons as a chart, and lets the user change the
 * statistic or chart type, copy or export the picture and open the persons behind a point.
 * set_Objects takes the persons and makes the calculator; set_Persons, set_Statistics and
 * select_Statistic then lead to show_Table, which copies the table into chart_. personSet_,
 * calculator_, result_ and shown_ carry the state between these steps. CFaces offers the chart,
 * the selection and the persons to a host as COM interfaces. Copying, printing and exporting draw
 * the chart anew into a device context.
 */
#include "TavDlgX/statistics/CStatsDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>

#include <wx/bitmap.h>
#include <wx/bmpcbox.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/image.h>
#include <wx/settings.h>

#include "TavCore/formats/FilterText.h"
#include "TavCore/foundation/module/LinkedModule.h"
#include "TavCore/printing/IPrintable.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/dialogs/ChoiceData.h"
#include "TavDlgX/dialogs/DlgInitData.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "TavDlgX/images/BitmapExport.h"
#include "TavDlgX/statistics/CStatInfoDlg.h"
#include "TavDlgX/style/DialogStyle.h"
#include "appcontext/CAppContext.h"
#include "appcontext/IAppContext.h"
#include "general/IGeneral.h"
#include "model/IClipboardCommands.h"
#include "model/IEnumStatisticTypes.h"
#include "model/IOptions.h"
#include "model/IStatisticType.h"
#include "model/IStatisticTypeList.h"
#include "model/IStatisticsTable.h"
#include "platform/com/EnumCursor.h"
#include "platform/com/MemberFace.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/gdi/scopes.h"
#include "platform/gdi/wmf.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/ui/images/ImageStrip.h"
#include "platform/ui/paint/Convert.h"
#include "platform/win/module.h"
#include "platform/win/path.h"
#include "platform/win/safefile.h"

namespace {

// The type is stored as the item data of the selector's entry, so handlers read it back from there
// and do not depend on the position in the list.
struct ChartTypeEntry {
    UINT label;
    int type;
    size_t image;  // in the strip of bitmap kChartTypeImages
};
// The order is that of the selector. Flat and 3D variants share a picture: both bar types use 0,
// both line types 1 and the pie 2, so the strip has to hold three pictures.
constexpr ChartTypeEntry kChartTypes[] = {
    {4332, ui::ChartCtrl::bars, 0},  {4333, ui::ChartCtrl::bars3d, 0},  {4334, ui::ChartCtrl::pie, 2},
    {4335, ui::ChartCtrl::lines, 1}, {4336, ui::ChartCtrl::lines3d, 1},
};

// The save dialog's picture types, in its order.
constexpr GUID kEmfFilter = com::make_guid("B96B3CAC-0728-11D3-9D7B-0000F81EF32E");
constexpr GUID kWmfFilter = com::make_guid("B96B3CAD-0728-11D3-9D7B-0000F81EF32E");
constexpr GUID kJpegFilter = com::make_guid("B96B3CAE-0728-11D3-9D7B-0000F81EF32E");
constexpr GUID kPngFilter = com::make_guid("B96B3CAF-0728-11D3-9D7B-0000F81EF32E");
constexpr GUID kTiffFilter = com::make_guid("B96B3CB1-0728-11D3-9D7B-0000F81EF32E");
constexpr GUID kPcxFilter = com::make_guid("96F446C5-4751-4186-AB30-48EEFBB409CE");
constexpr GUID kBmpFilter = com::make_guid("B96B3CAB-0728-11D3-9D7B-0000F81EF32E");
// The labels are string ids, and the entry of zeros closes the table, so new types belong before
// it.
constexpr CFileFilter kExportFilters[] = {
    {4425, u"*.emf", &kEmfFilter}, {4426, u"*.wmf", &kWmfFilter},  {4428, u"*.jpg", &kJpegFilter},
    {4429, u"*.png", &kPngFilter}, {4430, u"*.tif", &kTiffFilter}, {4432, u"*.pcx", &kPcxFilter},
    {4433, u"*.bmp", &kBmpFilter}, {0, nullptr, nullptr},
};

// The views' page-by-page printing: the printing face's table under its own IID.

std::u16string lower_Extension(const std::u16string& path) {
    // Takes what follows the last dot and lowers only A to Z: "Bild.EMF" gives "emf". Without a
    // dot the result is empty. A dot in a folder name counts too, so "a.b/Bild" gives "b/bild";
    // export_Raster refuses both results as unknown types.
    const size_t dot = path.rfind(u'.');
    std::u16string extension = dot == std::u16string::npos ? std::u16string() : path.substr(dot + 1);
    for (char16_t& c : extension)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return extension;
}

}  // namespace

// The faces the dialog answers before the edit base: its person set, its selection, its export, its picture
// and its clipboard commands.
class CStatsDlg::CFaces {
public:
    // Runs while the dialog is still being constructed, so the faces may only store the owner here
    // and not call it. The raw pointers stay valid because the dialog owns this object.
    explicit CFaces(CStatsDlg* owner)
        : persons(owner),
          selection(owner),
          exporter(owner),
          image(owner),
          printing(owner),
          clipboard(owner) {}

    class Persons final : public com::MemberFace<IPersonManager> {
    public:
        explicit Persons(CStatsDlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT get_Persons(IObjectCollection** out) override {
            if (!owner_->personSet_) return E_POINTER;
            return owner_->personSet_->get_Persons(out);
        }

    private:
        CStatsDlg* owner_;
    } persons;

    class Selection final : public com::MemberFace<ISelection> {
    public:
        explicit Selection(CStatsDlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        // Answers just two interfaces: the whole statistic, and the persons of the selected chart
        // point. The output is cleared first, so it is null after a failure. Without a statistic,
        // or without a selected point, the answer is E_FAIL.
        HRESULT get_Selected(REFIID iid, void** out) override {
            if (!out) return E_POINTER;
            *out = nullptr;
            if (iid == com::iid_of<IStatistics>)
                return owner_->result_ ? owner_->result_->QueryInterface(iid, out) : E_FAIL;
            if (iid == com::iid_of<IPersonManager>)
                return owner_->get_PointPersons(reinterpret_cast<IPersonManager**>(out));
            return E_FAIL;
        }

    private:
        CStatsDlg* owner_;
    } selection;

    class Exporter final : public com::MemberFace<IExport> {
    public:
        explicit Exporter(CStatsDlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        // An empty path asks for one.
        HRESULT Export(const char16_t* path, LONG_PTR, HWND) override {
            return owner_->export_Picture(path ? path : u"");
        }

    private:
        CStatsDlg* owner_;
    } exporter;

    // The chart as a picture of the dialog's client size, for the host's views and printing.
    class Image final : public com::MemberFace<IDisplayImage> {
    public:
        explicit Image(CStatsDlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        // S_OK means empty and S_FALSE means there is something to draw. Both are success codes,
        // so a caller has to compare with S_OK and not use SUCCEEDED.
        HRESULT is_Empty() override { return owner_->has_Statistic() ? S_FALSE : S_OK; }
        HRESULT get_Path(BSTR*) override { return E_NOTIMPL; }
        HRESULT get_FileName(BSTR*) override { return E_NOTIMPL; }
        HRESULT get_Size(int* width, int* height) override { return get_Dimensions(width, height); }
        HRESULT get_Rows(void**) override { return E_NOTIMPL; }
        HRESULT draw(HDC dc, const RECT* bounds) override { return draw_Scaled(dc, bounds); }
        HRESULT get_Dimensions(int* width, int* height) override {
            if (!width || !height) return E_POINTER;
            // The rectangle starts at 0, 0, so right and bottom are the width and height.
            const RECT client = owner_->client_Rect();
            *width = client.right;
            *height = client.bottom;
            return S_OK;
        }
        HRESULT get_Data(void**) override { return E_NOTIMPL; }
        HRESULT draw_Scaled(HDC dc, const RECT* bounds) override {
            if (!dc || !bounds) return E_POINTER;
            owner_->chart_.draw(dc, *bounds);
            return S_OK;
        }
        HRESULT release_Image() override {
            owner_->chart_.Refresh();
            return S_OK;
        }

    private:
        CStatsDlg* owner_;
    } image;

    // Page-by-page printing: one page, the chart over the whole printable area. The views print through
    // it in their print loop, under either printing IID.
    class Printing final : public com::MemberFace<IPrintable> {
    public:
        explicit Printing(CStatsDlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT show_PrinterProperties(IUnknown*, HWND) override { return E_NOTIMPL; }
        HRESULT reserved_Slot4() override { return E_NOTIMPL; }
        HRESULT Print(IUnknown*, LONG_PTR) override { return E_NOTIMPL; }
        HRESULT reserved_Slot6() override { return E_NOTIMPL; }
        HRESULT get_PageCount(LONG_PTR, LONG* pages, LONG_PTR, LONG_PTR) override {
            if (!pages) return E_POINTER;
            *pages = 1;
            return S_OK;
        }
        HRESULT begin_Print(HDC, HDC) override { return S_OK; }
        HRESULT begin_Page(HDC dc, HDC) override {
            // One logical unit is then one device pixel, which PrintPage relies on: HORZRES and
            // VERTRES are measured in pixels.
            SetMapMode(dc, MM_TEXT);
            return S_OK;
        }
        HRESULT PrintPage(HDC dc, HDC, LONG) override {
            if (!dc) return E_POINTER;
            owner_->chart_.draw(dc, RECT{0, 0, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)});
            return S_OK;
        }
        HRESULT end_Print(HDC, HDC) override { return S_OK; }

    private:
        CStatsDlg* owner_;
    } printing;

    // Cut and copy put the chart on the clipboard; paste hands the clipboard's values to the chart.
    class Clipboard final : public com::MemberFace<IClipboardCommands> {
    public:
        explicit Clipboard(CStatsDlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT cut() override { return owner_->copy_Chart(); }
        HRESULT copy() override { return owner_->copy_Chart(); }
        // S_FALSE tells the caller that the chart took nothing from the clipboard.
        HRESULT paste() override { return owner_->chart_.paste() > 0 ? S_OK : S_FALSE; }
        HRESULT can_Paste() override { return E_FAIL; }

    private:
        CStatsDlg* owner_;
    } clipboard;
};

CStatsDlg::CStatsDlg(IUnknown* context)
    : CEditDlg(kStatsTemplate, context, nullptr), faces_(std::make_unique<CFaces>(this)) {}

// Defined here because the unique_ptr needs the complete CFaces to delete it, and CFaces is
// complete only in this source file.
CStatsDlg::~CStatsDlg() = default;

// The chart's clipboard commands come before the dialog's own.
void* CStatsDlg::walk_Faces(REFIID iid) {
    if (iid == com::iid_of<IClipboardCommands>) return static_cast<IClipboardCommands*>(&faces_->clipboard);
    return CEditDlg::walk_Faces(iid);
}

void* CStatsDlg::query_Face(REFIID iid) {
    if (iid == com::iid_of<IPersonManager>) return static_cast<IPersonManager*>(&faces_->persons);
    if (iid == com::iid_of<ISelection>) return static_cast<ISelection*>(&faces_->selection);
    if (iid == com::iid_of<IExport>) return static_cast<IExport*>(&faces_->exporter);
    if (iid == com::iid_of<IDisplayImage>) return static_cast<IDisplayImage*>(&faces_->image);
    // Both printing IIDs lead to the same face.
    if (iid == com::iid_of<IPrintable> || iid == IID_IPrintView)
        return static_cast<IPrintable*>(&faces_->printing);
    return CEditDlg::query_Face(iid);
}

// Registers factories for the three controls that need a class of their own. They only run when
// the dialog is built. The chart is a member of the dialog and creates its window there, so
// chart_.window() is not usable before that.
void CStatsDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    builder.custom(kTypeSelector, [](wxWindow* parent, int wxId, const ui::Item&) -> wxWindow* {
        return new wxBitmapComboBox(parent, wxId, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                    wxCB_READONLY);
    });
    builder.custom(kMenuButton, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, wxId, ui::to_Wx(item.text));
    });
    builder.custom(kChart, [this](wxWindow* parent, int wxId, const ui::Item&) -> wxWindow* {
        chart_.Create(parent, wxId);
        return chart_.window();
    });
}

int CStatsDlg::chart_FontHeight() {
    const int ppi = screen_Dpi();
    // The height is turned into points and then back into pixels, so the screen's resolution
    // enters twice. A height of 12 at 96 pixels per inch gives 12 * 96 / 144 = 8 points and 8 * 96
    // / 72 = 10.67, rounded to 11.
    const double points = std::abs(dialog_LogFont().lfHeight) * ppi / 144.0;
    return static_cast<int>(std::lround(points * ppi / 72.0));
}

bool CStatsDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    if (auto* types = ui::control_Of<wxBitmapComboBox>(GetDlgItem(kTypeSelector))) {
        const std::vector<wxBitmap> images =
            ui::load_ImageStrip(win::this_Module(), kChartTypeImages, 16, RGB(255, 255, 255));
        // An entry whose picture is missing, for instance because the strip did not load, is still
        // added, with an empty bitmap.
        for (const ChartTypeEntry& entry : kChartTypes)
            types->Append(ui::to_Wx(load_String(entry.label)),
                          entry.image < images.size() ? images[entry.image] : wxNullBitmap,
                          reinterpret_cast<void*>(static_cast<long>(entry.type)));
    }
    Bind(
        wxEVT_CHOICE,
        [this](wxCommandEvent&) {
            // The item data holds the number the statistic gave for this type, which need not be
            // the position in the list. Without a selection there is no data and nothing changes.
            if (const auto data = selected_Data(choice_Of(GetDlgItem(kStatisticSelector))))
                select_Statistic(static_cast<LONG>(*data));
        },
        kStatisticSelector);
    Bind(
        wxEVT_COMBOBOX,
        [this](wxCommandEvent&) {
            if (const auto data = selected_Data(choice_Of(GetDlgItem(kTypeSelector))))
                set_ChartType(static_cast<int>(*data));
        },
        kTypeSelector);
    chart_.on_Selected = [this] { update_Enabling(); };
    chart_.on_DoubleClick = [this] { show_PointPersons(); };
    add_Commands();
    // The chart's menu at the mouse, or below the menu button.
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        // wxWidgets gives the default position when the menu is opened from the keyboard; the
        // mouse position is used then.
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        const POINT point{at.x, at.y};
        track_MenuResource(kStatsMenu, &point);
    });
    // The menu button opens the same menu below itself.
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kMenuButton)))) {
        button->set_IconResource(win::this_Module(), kMenuIcon, kMenuIconAway);
        button->set_Menu(win::this_Module(), kStatsMenu, hwnd());
    }
    // The chart's texts in the library's dialog font on the window colour; legend and axis titles take
    // the font's height times the screen's pixels per inch / 144 as their size in points.
    chart_.set_Font(dialog_LogFont().lfFaceName, chart_FontHeight());
    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    chart_.set_Backdrop(RGB(window.Red(), window.Green(), window.Blue()));
    ui::apply_Panes(wx(), ui::vpane(4)
                              << (ui::hpane(4)
                                  << ui::item(kStatisticLabel) << ui::item(kStatisticSelector, ui::grow_h)
                                  << ui::item(kTypeLabel) << ui::item(kTypeSelector)
                                  << ui::item(kFootnote, ui::grow_h) << ui::item(kMenuButton))
                              << ui::item(kChart, ui::grow));
    OnInit({});
    // Until set_Objects has supplied persons and a calculator, this leaves the chart, the
    // statistic selector and the menu button disabled.
    update_Enabling();
    select_Data(choice_Of(GetDlgItem(kTypeSelector)), ui::ChartCtrl::bars);
    return true;
}

void CStatsDlg::add_Commands() {
    ui::CommandMap& map = commands();
    map.on(kCopy, [this] { copy_Chart(); });
    map.on(kExport, [this] { export_Picture({}); });
    map.on(kRefresh, [this] { chart_.Refresh(); });
    map.on(kPointPersons, [this] { show_PointPersons(); });
    map.on(kPersonList, [this] { show_Persons(personSet_.Get()); });
    // The statistic itself answers IPersonManager with the persons it counted.
    map.on(kCountedPersons, [this] {
        ComPtr<IPersonManager> counted;
        if (result_ && SUCCEEDED(result_->QueryInterface(IID_PPV_ARGS(&counted))))
            show_Persons(counted.Get());
    });
    // Cell -1, -1 is not part of the table; it stands for the persons left out of the statistic.
    map.on(kIgnoredPersons, [this] {
        ComPtr<IStatisticPersons> cells;
        ComPtr<IPersonManager> ignored;
        if (result_ && SUCCEEDED(result_->QueryInterface(IID_PPV_ARGS(&cells))) &&
            SUCCEEDED(cells->get_Cell(-1, -1, &ignored)))
            show_Persons(ignored.Get());
    });
    map.on(kInformation, [this] {
        if (result_) show_StatInfo(result_.Get(), personSet_.Get(), get_AppContextObject(), hwnd());
    });
    // Wraps a condition as an update handler. The condition is evaluated each time the command's
    // state is asked for, so menu entries follow the current statistic and selection without being
    // refreshed by hand.
    const auto when = [](std::function<bool()> condition) {
        return [condition = std::move(condition)](ui::CmdUI& state) { state.Enable(condition()); };
    };
    map.on_update(kCopy, when([this] { return has_Statistic(); }));
    map.on_update(kExport, when([this] { return has_Statistic(); }));
    map.on_update(kPersonList, when([this] { return personSet_ != nullptr; }));
    map.on_update(kPointPersons, when([this] {
                      LONG row = 0, column = 0;
                      return SUCCEEDED(get_SelectedPoint(&row, &column));
                  }));
    for (UINT id : {kCountedPersons, kIgnoredPersons, kInformation})
        map.on_update(id, when([this] { return result_ != nullptr; }));
    // Print and preview: the host prints the dialog through its page operations; the dialog's own printing
    // does nothing.
    for (UINT id : {kPrint, kPrintPreview}) {
        map.on(id, [] {});
        map.on_update(id, when([this] { return has_Statistic(); }));
    }
}

IUnknown* CStatsDlg::get_AppContextObject() {
    // The returned pointer is borrowed from context_ and is released by the next call here. It
    // serves for passing on at once, not for keeping.
    context_ = nullptr;
    get_Context(&context_);
    return context_.Get();
}

HRESULT CStatsDlg::show_Persons(IPersonManager* persons) {
    if (!persons) return E_FAIL;
    // The persons dialog of the object display comes with the person lists; until then the call fails.
    return DisplayObjectW(com::iid_of<IPersonManager>, persons, nullptr,
                          reinterpret_cast<LONG_PTR>(get_AppContextObject()), hwnd());
}

HRESULT CStatsDlg::show_PointPersons() {
    ComPtr<IPersonManager> persons;
    const HRESULT hr = get_PointPersons(&persons);
    if (FAILED(hr)) return hr;
    return show_Persons(persons.Get());
}

HRESULT CStatsDlg::copy_Chart() {
    // Without a statistic nothing is drawn and the clipboard keeps its contents.
    if (!has_Statistic()) return E_FAIL;
    const RECT client = client_Rect();
    CMemoryDC dc(CreateCompatibleDC(nullptr));
    CGdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(dc.get(), client.right, client.bottom));
    if (!dc || !bitmap) return E_FAIL;
    {
        // The inner block ends the selection before the bitmap is converted: GDI can't read the
        // bits of a bitmap reliably while it is selected into a device context.
        CSelectObject selected(dc.get(), bitmap.get());
        chart_.draw(dc.get(), client);
    }
    // Opens the clipboard and closes it again when the method returns. The drawing is finished by
    // now, so other programs are locked out only for the transfer.
    wxClipboardLocker locked;
    if (!locked) return E_FAIL;
    // SetData takes ownership of the data object, so it must not be deleted here.
    return wxTheClipboard->SetData(new wxBitmapDataObject(ui::to_Bitmap(bitmap.get()))) ? S_OK : E_FAIL;
}

HRESULT CStatsDlg::set_Objects(IUnknown* object, IUnknown* other) {
    const HRESULT hr = CEditDlg::set_Objects(object, other);
    if (FAILED(hr)) return hr;
    personSet_ = nullptr;
    // Attach takes over the reference that query_ObjectOrOther returns, without adding another.
    // The set stays null when neither object offers persons.
    personSet_.Attach(
        static_cast<IPersonManager*>(query_ObjectOrOther(com::iid_of<IPersonManager>, object, other)));
    calculator_ = nullptr;
    // The old statistic belongs to the old persons. Dropping it first means that a failure below
    // leaves the dialog without a statistic and not with a stale one.
    result_ = nullptr;
    ComPtr<IUnknown> made;
    if (SUCCEEDED(create_Object(com::iid_of<IStatisticsFactory>, &made)) && made)
        made->QueryInterface(IID_PPV_ARGS(&calculator_));
    // The result is not passed on: the objects count as accepted even when nothing could be
    // computed. update_Enabling is called again afterwards because set_Persons may return before
    // reaching its own call.
    set_Persons(personSet_.Get());
    update_Enabling();
    return hr;
}

// Computes a new statistic with the calculator made by set_Objects, so that has to come first.
// Calling this alone changes the persons and keeps the calculator.
HRESULT CStatsDlg::set_Persons(IPersonManager* persons) {
    if (!calculator_) return E_FAIL;
    personSet_ = persons;
    ComPtr<IStatistics> result;
    const HRESULT hr = calculator_->create_Statistics(&result, persons);
    if (FAILED(hr) || !result) return FAILED(hr) ? hr : E_FAIL;
    set_Statistics(result.Get());
    ComPtr<IStatisticType> current;
    LONG number = 0;
    // set_Statistics has already moved the selector to number 0. If the statistic refused that
    // number, its own current type is read back here, so that the selector names the type really
    // in use.
    if (SUCCEEDED(result_->get_Type(&current)) && current && SUCCEEDED(current->get_Value(&number)))
        select_Data(choice_Of(GetDlgItem(kStatisticSelector)), number);
    update_Enabling();
    return S_OK;
}

HRESULT CStatsDlg::set_Statistics(IStatistics* result) {
    result_ = result;
    // No statistic counts as shown any more. Without this, a new result with the same number would
    // be taken for the one already drawn, and the chart would keep the old values.
    shown_ = -1;
    if (wxChoice* selector = choice_Of(GetDlgItem(kStatisticSelector))) {
        selector->Clear();
        ComPtr<IStatisticTypeList> types;
        if (result && SUCCEEDED(result->get_Types(&types)) && types) {
            // The number goes into the item data because select_Statistic and the selector's
            // handler work with it and not with the position.
            for (com::CursorOf<IStatisticTypeList> cursor(types.Get()); !cursor.at_End(); cursor.advance()) {
                const char16_t* name = nullptr;
                LONG number = 0;
                cursor.get()->get_Name(&name);
                cursor.get()->get_Value(&number);
                selector->Append(ui::to_Wx(name ? name : u""),
                                 reinterpret_cast<void*>(static_cast<long>(number)));
            }
        }
    }
    return select_Statistic(0);
}

HRESULT CStatsDlg::select_Statistic(LONG number) {
    if (!result_) return E_FAIL;
    select_Data(choice_Of(GetDlgItem(kStatisticSelector)), number);
    // The statistic shown already is not drawn again.
    if (number == shown_) return S_OK;
    ComPtr<IStatisticType> current;
    // Stays at -1 when the type can't be read, so set_Type is then called for any regular number.
    // A type that is already current is not set again.
    LONG currentNumber = -1;
    if (SUCCEEDED(result_->get_Type(&current)) && current) current->get_Value(&currentNumber);
    if (currentNumber != number) {
        const HRESULT hr = result_->set_Type(number);
        // Leaves shown_ as it was, so choosing the same statistic again makes another attempt.
        if (FAILED(hr)) return hr;
    }
    // Set before the table is drawn: if show_Table then finds an empty table, choosing the same
    // number again does nothing until set_Statistics resets it.
    shown_ = number;
    return show_Table(result_.Get());
}

HRESULT CStatsDlg::show_Table(IStatistics* table) {
    if (!table) return E_INVALIDARG;
    wxWindow* chartWindow = chart_.window();
    // The user can't select a point while data and labels are being replaced. An empty table
    // returns below with S_FALSE, with the window still disabled and the former data in the chart.
    if (chartWindow) chartWindow->Disable();
    LONG columns = 0, rows = 0;
    if (FAILED(table->get_Size(&columns, &rows)) || rows < 1 || columns < 1) return S_FALSE;
    const double* values = nullptr;
    table->get_Values(&values);
    // The table is addressed [column][row]; the chart takes rows by columns, row by row.
    std::vector<double> data(static_cast<size_t>(rows) * static_cast<size_t>(columns));
    // Turns column order into row order. With 2 rows and 3 columns, row 0 of column 2 is read at 2
    // * 2 + 0 = 4 and written at 0 * 3 + 2 = 2. A missing value array gives a table of zeros.
    for (LONG r = 0; r < rows; ++r)
        for (LONG c = 0; c < columns; ++c)
            data[static_cast<size_t>(r * columns + c)] = values ? values[c * rows + r] : 0.0;
    chart_.set_Data(rows, columns, std::move(data));
    const char16_t* const* rowLabels = nullptr;
    const char16_t* const* columnLabels = nullptr;
    table->get_RowLabels(&rowLabels);
    table->get_ColumnLabels(&columnLabels);
    // Both the label array and its entries may be null; an empty label is set in that case, so
    // that no text of the former table remains.
    for (LONG r = 0; r < rows; ++r)
        chart_.set_RowLabel(r, rowLabels && rowLabels[r] ? rowLabels[r] : u"");
    for (LONG c = 0; c < columns; ++c)
        chart_.set_ColumnLabel(c, columnLabels && columnLabels[c] ? columnLabels[c] : u"");
    const char16_t *title = nullptr, *footnote = nullptr, *xTitle = nullptr, *yTitle = nullptr;
    table->get_Title(&title);
    table->get_TableText1(&footnote);
    table->get_TableText2(&xTitle);
    table->get_TableText3(&yTitle);
    chart_.set_Title(title ? title : u"");
    chart_.set_Footnote(footnote ? footnote : u"");
    chart_.set_AxisTitles(xTitle ? xTitle : u"", yTitle ? yTitle : u"");
    chart_.show_Legend(true);
    ui::SetWindowText(GetDlgItem(kFootnote), footnote ? footnote : u"");
    chart_.allow_Selections(true, true);
    if (chartWindow) chartWindow->Enable();
    chart_.Refresh();
    return S_OK;
}

HRESULT CStatsDlg::set_ChartType(int type) {
    wxWindow* chartWindow = chart_.window();
    if (chartWindow) chartWindow->Disable();
    chart_.set_ChartType(type);
    // A pie takes its series from the columns, every other type from the rows.
    chart_.set_SeriesInRows(type != ui::ChartCtrl::pie);
    chart_.allow_Selections(true, false);
    chart_.Refresh();
    // Without a statistic the window stays disabled, because there would be no points to select.
    if (chartWindow) chartWindow->Enable(has_Statistic());
    select_Data(choice_Of(GetDlgItem(kTypeSelector)), type);
    return S_OK;
}

HRESULT CStatsDlg::get_SelectedPoint(LONG* row, LONG* column) {
    if (!row || !column) return E_POINTER;
    const ui::ChartCtrl::Part& part = chart_.selected();
    // Only a plain data point counts; titles, axes, legend or a point with further indices set are
    // refused. The chart counts from 1 and the table from 0, so index1 = 3 and index2 = 1 give row
    // 2 and column 0.
    if (part.type != ui::ChartCtrl::point || part.index3 != 0 || part.index4 != 0) return E_FAIL;
    *row = part.index1 - 1;
    *column = part.index2 - 1;
    return S_OK;
}

HRESULT CStatsDlg::get_PointPersons(IPersonManager** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    LONG row = 0, column = 0;
    if (!result_ || FAILED(get_SelectedPoint(&row, &column))) return E_FAIL;
    ComPtr<IStatisticPersons> cells;
    const HRESULT hr = result_->QueryInterface(IID_PPV_ARGS(&cells));
    if (FAILED(hr) || !cells) return FAILED(hr) ? hr : E_NOINTERFACE;
    // Column comes before row here. The caller receives the reference.
    return cells->get_Cell(column, row, out);
}

void CStatsDlg::update_Enabling() {
    // set_Objects and set_Persons end here and may run before the window exists. OnInitDialog
    // calls this method again once the controls are there.
    if (!IsWindow()) return;
    const bool computing = calculator_ && personSet_;
    for (int id : {kMenuButton, kFootnote, kStatisticLabel, kStatisticSelector, kChart})
        if (wxWindow* control = ui::window_Of(GetDlgItem(id))) control->Enable(computing);
    // The chart type can be chosen without persons, since it does not depend on a statistic.
    if (wxWindow* types = ui::window_Of(GetDlgItem(kTypeSelector))) types->Enable();
}

RECT CStatsDlg::client_Rect() const {
    const wxSize size = wx() ? wx()->GetClientSize() : wxSize(0, 0);
    // At least one pixel each way, even without a window or with a collapsed one. export_Raster
    // divides by both sides, and the bitmaps need a size above zero.
    return RECT{0, 0, std::max(size.x, 1), std::max(size.y, 1)};
}

std::u16string CStatsDlg::ask_ExportPath() {
    const char16_t* filter = get_StaticFilterString(kExportFilters, false);
    const char16_t* chosen = linked::general().get_FileName(false, filter, nullptr, hwnd());
    // Copied at once, so the path does not depend on how long the returned pointer stays valid.
    // Null becomes the empty string.
    return chosen ? std::u16string(chosen) : std::u16string();
}

HRESULT CStatsDlg::export_Picture(const std::u16string& given) {
    // Without a path the user picks one; a cancelled dialog exports nothing.
    const std::u16string path = given.empty() ? ask_ExportPath() : given;
    if (path.empty()) return E_FAIL;
    // Written beside the target and put in its place only when complete: a failure keeps the old file.
    win::CSafeFileWrite file(path);
    if (file.temp_Path().empty()) return E_FAIL;
    const std::u16string extension = lower_Extension(path);
    const RECT client = client_Rect();
    HRESULT hr = S_OK;
    if (extension == u"emf") {
        // A metafile writes straight to the temporary file while the chart draws into its device
        // context. Closing completes the file and gives a handle; deleting that handle frees it
        // but leaves the file on disk, ready for commit. The WMF branch follows the same order.
        HDC dc = CreateEnhMetaFileW(nullptr, file.temp_Path().c_str(), nullptr, nullptr);
        if (!dc) return E_FAIL;
        chart_.draw(dc, client);
        HENHMETAFILE done = CloseEnhMetaFile(dc);
        if (!done) return E_FAIL;
        DeleteEnhMetaFile(done);
    } else if (extension == u"wmf") {
        HDC dc = CreateMetaFileW(file.temp_Path().c_str());
        if (!dc) return E_FAIL;
        chart_.draw(dc, client);
        HMETAFILE done = CloseMetaFile(dc);
        if (!done) return E_FAIL;
        DeleteMetaFile(done);
    } else {
        hr = export_Raster(file.temp_Path(), extension);
        if (FAILED(hr)) return hr;
    }
    // Reached only when the temporary file is complete; the earlier returns leave the target as it
    // was.
    return file.commit() ? hr : E_FAIL;
}

HRESULT CStatsDlg::export_Raster(const std::u16string& path, const std::u16string& extension) {
    static const std::u16string_view kTypes[] = {u"png", u"jpg", u"jpeg", u"bmp", u"tif", u"tiff", u"pcx"};
    // Checked before the user is asked for a size. "jpeg" and "tiff" are accepted in a given path
    // although the save dialog offers only the short forms.
    if (std::find(std::begin(kTypes), std::end(kTypes), extension) == std::end(kTypes)) return E_INVALIDARG;
    // The size and smoothing the user chooses in the options library's size question, the window's size
    // smoothed without it.
    const RECT client = client_Rect();
    BitmapSize size{static_cast<std::uint32_t>(client.right), static_cast<std::uint32_t>(client.bottom), 0,
                    1};
    if (ComPtr<IOptions> options = make_Options()) {
        // Anything but S_OK ends the export, so a cancelled question writes no picture. When no
        // options object can be made, the question is skipped and the preset size is used.
        if (options->edit_BitmapSize(hwnd(), &size) != S_OK) return E_ABORT;
        // One side is kept and the other follows the window's proportions. For a window of 400 by
        // 300, a kept height of 600 gives a width of 800, and a kept width of 200 a height of 150.
        // The 64-bit product does not overflow.
        if (size.fixedSide)
            size.width = static_cast<std::uint32_t>(int64_t{size.height} * client.right / client.bottom);
        else
            size.height = static_cast<std::uint32_t>(int64_t{size.width} * client.bottom / client.right);
    }
    // Sides whose drawing bitmap cannot be counted in pixels are refused.
    constexpr std::uint32_t kLongestSide = (INT32_MAX - 3) / 2;
    // The limit is 1073741822: twice that plus 3 is 2147483647, the largest int. A side of 0 can
    // come from the division above: a width of 100 for a window of 2000 by 1 gives 100 * 1 / 2000
    // = 0.
    if (size.width == 0 || size.height == 0 || size.width > kLongestSide || size.height > kLongestSide)
        return E_INVALIDARG;
    // Drawn twice as large (plus the filter's border) and reduced by the smoothing filter.
    const bool smooth = size.antiAlias != 0;
    // With smoothing the chart is drawn larger than the finished picture. save_Bitmap gets the
    // same flag, because it has to know whether to reduce the bitmap.
    const RECT drawn{0, 0, bitmapexport::oversize(static_cast<int>(size.width), smooth),
                     bitmapexport::oversize(static_cast<int>(size.height), smooth)};
    CMemoryDC dc(CreateCompatibleDC(nullptr));
    CGdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(dc.get(), drawn.right, drawn.bottom));
    if (!dc || !bitmap) return E_FAIL;
    {
        // As in copy_Chart, the bitmap has to leave the device context before it is read.
        CSelectObject selected(dc.get(), bitmap.get());
        chart_.draw(dc.get(), drawn);
    }
    // The picture writer takes the format from the name: the file gets the extension while it is written.
    const std::u16string named = path + u"." + extension;
    if (!bitmapexport::save_Bitmap(named.c_str(), bitmap.get(), smooth)) {
        // A failed write may have left part of a picture under the extended name, which the
        // temporary file's owner does not know about, so it is removed here.
        linked::general().delete_File(named.c_str());
        return E_FAIL;
    }
    std::error_code error;
    // Gives the picture the temporary name back, because commit in export_Picture looks for it
    // there. The error_code form reports a failure as a value and throws no file system exception.
    std::filesystem::rename(win::to_NativePath(named), win::to_NativePath(path), error);
    return error ? E_FAIL : S_OK;
}

ComPtr<IOptions> CStatsDlg::make_Options() {
    // The dialog's own application context, else the library's (a host gives its services as context).
    ComPtr<IAppContext> app;
    ComPtr<IUnknown> made;
    ComPtr<IOptions> options;
    // Borrowed from context_, which holds it until the end of this method. It may be null; the
    // library's application context is then used.
    IUnknown* context = get_AppContextObject();
    if (!context || FAILED(context->QueryInterface(IID_PPV_ARGS(&app))) || !app)
        if (CAppContext* library = get_AppContext()) app = static_cast<IAppContext*>(library);
    // Null is returned when no application context is found or it makes no options; export_Raster
    // then goes on without the size question.
    if (app && SUCCEEDED(app->create_Options(&made, context)) && made) made.As(&options);
    return options;
}
