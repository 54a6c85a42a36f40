// The pictures pane (kind 2, template 8845): the first picture of an object's image list in the picture
// control, a counter and a spin that steps through the pictures (each step reorders the list, so the shown
// picture stays the first, the main one), and the commands that add, remove, edit, rotate and save pictures.
// The pane is itself an image list over the object's: adding a file that is already listed only shows it.
#pragma once

#include <memory>
#include <string>

#include "Pixelon/services/acquire/ITwainSource.h"
#include "TavCommon/settings/IFileFilters.h"
#include "TavDlgX/edit/CEditDlg.h"
#include "TavDlgX/images/CImgCtrl.h"
#include "model/IClassInfo.h"
#include "model/IDocumentFile.h"
#include "model/IImageManager.h"
#include "model/IText.h"
#include "platform/ui/StandardCommands.h"

class CDropData;
class CTavMovieCtrl;
struct IImageProcessor;

inline constexpr UINT kImageTemplate = 8845;
inline constexpr UINT kImageMenu = 9051;
inline constexpr UINT kImageButtonMenu = 9086;

class CImageDlg : public CEditDlg {
public:
    static constexpr int kMenuButton = 8355, kSecondButton = 8360, kPicture = 8458, kName = 8518,
                         kSpin = 8685, kCounter = 8309;
    static constexpr UINT kCopy = ui::commands::kEditCopy, kPaste = ui::commands::kEditPaste, kViewer = 16692,
                          kEdit = 16715, kBrowse = ui::commands::kFileOpen,
                          kDelete = ui::commands::kEditClear, kDeleteAll = ui::commands::kEditClearAll,
                          kValidate = 16790, kAttachments = 16684, kRotateRight = 16493, kRotateLeft = 16494,
                          kRotateHalf = 16495, kMirrorX = 16499, kMirrorY = 16500, kLevels = 16497,
                          kInformation = 16682, kSave = ui::commands::kFileSave, kFastDisplay = 16770,
                          kOptimalDisplay = 16771, kReset = 16672, kScan = 16741, kSelectSource = 16745;
    // What the picture area shows.
    enum DisplayMode { kShowsNothing = 0, kShowsPicture = 1, kShowsVideo = 2 };
    // Texts of the language object.
    // The thumbnail items of the menus: one per picture, in list order.
    static constexpr UINT kFirstThumbnail = 10000, kLastThumbnail = 10100;
    static constexpr UINT kOnePicture = 4161, kPictures = 4162, kNotFound = 4189, kKilobytes = 4592,
                          kInformationCaption = 4600, kNotEditable = 4608, kOverwrite = 4627,
                          kValidated = 4653;

    explicit CImageDlg(IUnknown* context);
    ~CImageDlg() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"CImageDlg"; }
    HRESULT get_MenuId(int* out) override;

    // IEditDialog
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    HRESULT get_Object(REFIID iid, void** out) override;
    HRESULT is_Modified() override;
    HRESULT reset() override;
    HRESULT Validate(IUnknown* report, LONG* flags) override;
    HRESULT get_Attachments(IUnknown** out) override;
    HRESULT get_String(const char16_t** text) override;
    HRESULT get_DropFormats(const CLIPFORMAT** out) override;
    HRESULT Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;

    // The pane's own image list operations over the object's list.
    HRESULT add_Image(const char16_t* path, IAttachment** out);
    HRESULT add_Link(IUnknown* object, IAttachment** out);
    HRESULT remove_At(LONG index);
    HRESULT clear_Images();

    virtual HRESULT select_Image(int index);
    virtual HRESULT add_File(const char16_t* path) { return add_Image(path, nullptr); }
    virtual HRESULT sync_Current();
    virtual HRESULT show_First();
    virtual HRESULT show_Image(IDisplayImage* image);
    virtual HRESULT refresh_Image() { return show_Image(current_.Get()); }
    virtual HRESULT paste_Data(CDropData& data);
    virtual HRESULT add_Object(IUnknown* object) { return add_Link(object, nullptr); }
    virtual HRESULT set_Modified(bool flag);
    virtual HRESULT report_Modified(bool flag) { return flag ? S_OK : S_FALSE; }
    virtual void enable_Controls(bool enable);
    virtual void update_Controls() { enable_Controls(images_ != nullptr); }
    virtual void update_Counter();
    virtual HRESULT step_Image(int delta);
    // S_OK and the answer; E_FAIL for a null path.
    virtual HRESULT is_ReadOnly(const char16_t* path, bool* out);
    virtual HRESULT is_CurrentReadOnly(bool* out);
    virtual HRESULT apply_Processor(IImageProcessor* processor);
    virtual HRESULT apply_Filter(int type);
    // Scans a picture, asks where to store it and adds the stored file; E_FAIL when no picture came or no
    // name was given.
    virtual HRESULT scan_Picture();
    // The scanner's source chooser.
    virtual HRESULT select_Source();
    // The file name for a scanned picture; empty when the person gave none.
    virtual std::u16string ask_ScanName();
    // Whether the import filters take the file for a video.
    bool is_Video(const std::u16string& path);

    // The spin's scroll codes (line, page, thumb, end): the step they make.
    HRESULT on_Spin(int code, int position);
    // IDocumentFile FileOpen: an existing file is added; otherwise the user is asked for one.
    HRESULT FileOpen(const char16_t* path, HWND owner);
    // The text of the information box over all pictures.
    std::u16string information_Text();

    IImageManager* images() const { return images_.Get(); }
    IDisplayImage* current() const { return current_.Get(); }
    const std::u16string& current_Path() const { return path_; }
    CImgCtrl& picture() { return picture_; }
    int display_Mode() const { return mode_; }
    // Null until the first video.
    CTavMovieCtrl* movie() const { return movie_.get(); }
    int image_Count() const { return count_; }
    // Whether a file is shown: the current image and the list are there and the image has a name.
    bool has_File() const;
    bool edit_Possible();

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    class CFaces;
    void add_Commands();
    void release_All();
    void show_Menu(UINT menuId, HWND button);

public:
    // Appends the submenu of the pictures (text 4162, items 10000 on) to the popup when there are any; the
    // one appended before goes first.
    void add_ThumbnailMenu(HMENU popup);
    // The pane's context menu at the screen point, with its thumbnail submenu.
    void show_ContextMenu(POINT at);

private:
    HRESULT edit_Current();
    HRESULT save_Current();
    void show_Information();
    ITwainSource* scanner();
    // Shows the video in the movie control (made on first need) over the picture area, or closes it.
    void show_Video(const std::u16string& path);
    void close_Video();

    CImgCtrl picture_;
    ComPtr<IImageManager> images_;
    ComPtr<IDisplayImage> current_;
    ComPtr<IClipboardCommands> copier_;
    ComPtr<IUnknown> owner_;
    bool modified_ = false;
    int count_ = 0;
    std::u16string path_;
    // The thumbnail submenu last appended to a menu that stays (the menu button's).
    HMENU thumbnails_ = nullptr;
    std::unique_ptr<CFaces> faces_;
    ComPtr<ITwainSource> scanner_;
    ComPtr<IImageFilterManager> importFilters_;
    std::unique_ptr<CTavMovieCtrl> movie_;
    bool movieAsked_ = false;
    int mode_ = kShowsNothing;
};
