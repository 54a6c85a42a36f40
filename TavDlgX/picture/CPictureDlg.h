// The picture pane (template 8888): one picture in a zoom control, offered to the rest of the program as a
// metafile on the clipboard, as an exported file (metafile or raster), page by page to the printer and as
// EPS in the outside viewer. The chart pane derives from it and supplies the picture.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "TavCommon/pictures/IResettablePicture.h"
#include "TavCommon/printing/IPrintDevice.h"
#include "TavDlgX/edit/CEditDlg.h"
#include "platform/com/picture.h"
#include "platform/ui/StandardCommands.h"

class CLayoutCtrl;
struct IFileFilters;
struct IOptions;
struct IRemoteVersion;

inline constexpr UINT kPictureTemplate = 8888;
inline constexpr UINT kPictureMenu = 9099;
inline constexpr int kPictureIcon = 9011;

class CPictureDlg : public CEditDlg {
public:
    static constexpr int kMenuButton = 8355, kPlaceholder = 8309, kZoom = 8551;
    static constexpr UINT kCopy = ui::commands::kEditCopy, kExport = 16743, kPersonList = 16644,
                          kViewEps = 16490, kZoomFirst = 16469, kZoomLast = 16474,
                          kPrint = ui::commands::kFilePrint, kPrintSetup = ui::commands::kFilePrintSetup,
                          kPrintPreview = ui::commands::kFilePrintPreview, kSave = ui::commands::kFileSave,
                          kSaveAs = ui::commands::kFileSaveAs, kRedraw = 16683;

    explicit CPictureDlg(IUnknown* context);
    ~CPictureDlg() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"PictureDlg"; }
    HRESULT get_MenuId(int* out) override;
    int get_IconResource() override { return kPictureIcon; }
    HRESULT reset() override;

    // Overridable by the chart pane.
    virtual HRESULT get_ExportFilters(IFileFilters** out);
    // The chosen file in `buffer`; E_ABORT when the user cancels.
    virtual HRESULT ask_ExportFile(char16_t* buffer, int length, const char16_t* initial, bool open);
    virtual HRESULT get_Printer(REFIID iid, void** out);
    virtual void enable_Controls(bool enable);
    virtual void update_Controls() { enable_Controls(has_Picture()); }
    virtual HRESULT query_PrintLayout(REFIID iid, void** out);
    virtual void set_PrintLayout(IUnknown* layout) { layout_ = layout; }
    // The layout, made by the page setup when there is none yet.
    virtual HRESULT get_PrintLayout(REFIID iid, void** out);
    virtual bool has_Picture() const { return picture_ && zoom_; }

    // Shows the picture (null: none); the flags go to the zoom control.
    void set_Picture(IPicture* picture, DWORD flag1, BOOL flag2);
    // Loads an image file into a new picture and shows it; a failure raises its HRESULT.
    void load_ImageFile(const char16_t* path, DWORD flag1, BOOL flag2);
    // Shows an enhanced metafile (the picture takes it over).
    void set_Metafile(HENHMETAFILE metafile, DWORD flag1, BOOL flag2);
    IPicture* picture() const { return picture_.Get(); }

    // The picture as an enhanced metafile whose longer side is 32767 units, in memory or in the file; null
    // when it cannot be made. The caller owns it.
    HENHMETAFILE copyPicture(HDC reference, const char16_t* file);
    void export_Metafile(const char16_t* file);
    // True when written, false when the user cancelled the size question.
    bool export_Bitmap(const char16_t* file, IUnknown* owner, HWND window);
    // Exports to the file, or to one the user picks; a failure with a file shows the file error.
    void ExportGraphics(const char16_t* file, IUnknown* owner, HWND window);

    // The clipboard: copy announces a metafile rendered when asked for.
    HRESULT copy_ToClipboard();
    HENHMETAFILE OnRenderFormat(CLIPFORMAT format);
    void OnRenderAllFormats();

    // How the file error of an export reaches the user.
    using FileError = std::function<void(const std::u16string& file)>;
    void set_FileError(FileError report) { fileError_ = std::move(report); }

    CLayoutCtrl* zoom() const { return zoom_.get(); }

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    class CFaces;
    class CClipData;
    void add_Commands();
    void view_AsEps();
    void release_Members();
    IUnknown* context_Object();
    // The options library's object, made for the owner; a failure raises.
    ComPtr<IOptions> make_Options(IUnknown* owner);
    HRESULT page_Setup(IUnknown* owner, HWND window);
    HRESULT prepare_Printing(bool existing, LONG* pages, const DeviceMode** mode, const DeviceNames** names);
    HRESULT print_Page(HDC dc, HDC attributes, LONG page);
    void show_FileError(const std::u16string& file);

    std::unique_ptr<CLayoutCtrl> zoom_;
    ComPtr<IPicture> picture_;
    ComPtr<IRemoteVersion> ghostView_;
    ComPtr<IUnknown> layout_;
    ComPtr<IPrintDevice> printer_;
    ComPtr<IUnknown> context_;
    ComPtr<CClipData> clipData_;
    FileError fileError_;
    std::unique_ptr<CFaces> faces_;
};
