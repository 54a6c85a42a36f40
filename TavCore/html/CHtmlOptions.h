// Every setting of the HTML export: destination folder, title, help file, archive and upload switches, the 23
// index flags, map sizes, picture types, background image, the author record and the report book. Stored in
// a settings section "CHtmlOptions" or as flat values under the product key. The options library's HTML
// export wizard edits them through IHtmlExportConfig.
#pragma once

#include <array>
#include <string>

#include "TavCore/html/CFtpSite.h"
#include "TavCore/html/CUser.h"
#include "TavCore/search/index/CIndex.h"
#include "model/ICloneable.h"
#include "model/IConfigurable.h"
#include "model/IExportBook.h"
#include "model/IHtmlExportConfig.h"
#include "model/IPersonManager.h"
#include "platform/com/ComObject.h"

struct IExportSelection;

namespace core {

struct HtmlOptionValues {
    std::array<BYTE, kIndexKinds> indexFlags{};
    std::u16string title;
    std::u16string destination;
    std::u16string backgroundImage;
    bool useBackground = false;
    bool makeChm = false;
    bool showChm = false;
    bool makeZip = false;
    bool displayMap = true;
    bool ftpUpload = false;
    LONG mapHeight = 500;
    LONG mapFontDpi = 96;
    LONG mapFontSize = 10;
    LONG style = 0;
    std::array<LONG, 2> pictureTypeIndex{2, 1};
    std::array<bool, 2> pictureFlag{true, false};
    LONG depth = 3;
};

class CHtmlOptions final
    : public com::ComObject<IConfigurable, ICloneable, IPersonManager, IHtmlExportConfig> {
public:
    // Defaults, then the user's stored settings (none when loadStored is false).
    explicit CHtmlOptions(bool loadStored = true);
    ~CHtmlOptions() override;

    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    // Runs the options library's HTML export wizard on these options, with the object's settings as the
    // person source; true when the user finished it, false when cancelled or the library is missing.
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;
    HRESULT clone_Object(REFIID iid, void** out) override;
    HRESULT new_Object(REFIID iid, void** out) override;
    HRESULT get_Persons(IObjectCollection** out) override;

    // A report book on the persons with the selection; without both the book is let go.
    HRESULT set_ReportBook(IPersonManager* persons, IExportSelection* selection);
    IExportBook* report_Book() const { return book_.Get(); }
    IExportSelection* export_Filter() const { return filter_.Get(); }
    // The FTP site of the uploads, loaded and saved with the options.
    HRESULT get_FtpSite(IFtpSite** out) override;
    CFtpSite& ftp_Site() { return *site_; }

    const std::u16string& get_Destination() const { return values_.destination; }
    const std::u16string& get_Title() const { return values_.title; }
    const std::u16string& get_Email() const { return user_->texts().email; }
    const std::u16string& get_Copyright() const { return user_->texts().copyright; }
    const std::u16string& get_Creator() const { return user_->texts().creator; }
    const std::u16string& get_BackgroundImage() const { return values_.backgroundImage; }
    void set_UseBackgroundImage(bool on) { values_.useBackground = on; }
    bool get_UseBackgroundImage() const { return values_.useBackground; }
    void set_MakeChm(bool on) { values_.makeChm = on; }
    bool get_MakeChm() const { return values_.makeChm; }
    void set_ShowChm(bool on) { values_.showChm = on; }
    bool get_ShowChm() const { return values_.showChm; }
    void set_MakeZip(bool on) { values_.makeZip = on; }
    bool get_MakeZip() const { return values_.makeZip; }
    // Whether a help compiler is installed.
    static bool can_MakeChm();
    LONG get_Style() const { return values_.style; }
    CUser& get_User() { return *user_; }
    void set_DisplayMap(bool on) { values_.displayMap = on; }
    bool get_DisplayMap() const { return values_.displayMap; }
    LONG get_MapHeight() const { return values_.mapHeight; }
    LONG get_MapFontDpi() const { return values_.mapFontDpi; }
    LONG get_MapFontSize() const { return values_.mapFontSize; }
    // Kind 0: the map pictures; any other kind: the other pictures.
    const char16_t* get_PictureType(int kind) const;
    LONG get_PictureTypeIndex(int kind) const { return values_.pictureTypeIndex[kind ? 1 : 0]; }
    bool get_PictureFlag(int kind) const { return values_.pictureFlag[kind ? 1 : 0]; }
    LONG get_Depth() const { return values_.depth; }
    void set_FtpUpload(bool on) { values_.ftpUpload = on; }
    bool get_FtpUpload() const { return values_.ftpUpload; }
    // Stored with one final separator and doubled separators folded; the folders are made. An empty folder
    // clears the destination.
    void set_Destination(const char16_t* folder);
    // Stored as set_Destination stores it, without making the folders: the export makes them when it writes.
    void put_OutputFolder(const char16_t* folder);
    void set_Email(const char16_t* text) { user_->texts().email = text ? text : u""; }
    void set_Copyright(const char16_t* text) { user_->texts().copyright = text ? text : u""; }
    void set_Creator(const char16_t* text) { user_->texts().creator = text ? text : u""; }
    void set_Title(const char16_t* text) { values_.title = text ? text : u""; }
    void set_BackgroundImage(const char16_t* text) { values_.backgroundImage = text ? text : u""; }
    void set_MapFontDpi(LONG dpi) { values_.mapFontDpi = dpi; }
    void set_MapFontSize(LONG size) { values_.mapFontSize = size; }
    void set_MapHeight(LONG height) { values_.mapHeight = height; }
    void set_Style(LONG style) { values_.style = style; }
    const char16_t* get_StyleName() const;
    // Index into the table "gif", "jpg", "png"; other numbers change nothing.
    void set_PictureType(int kind, LONG index);
    void set_PictureFlag(int kind, bool on) { values_.pictureFlag[kind ? 1 : 0] = on; }
    void set_Depth(LONG depth) { values_.depth = depth; }
    static const char16_t* get_IndexName(LONG kind) { return report_Text(kind); }
    // False, with nothing changed, for a kind outside 0 to 22.
    bool set_IndexFlag(LONG kind, bool on);
    bool get_IndexFlag(LONG kind) const;
    void set_Defaults();
    void load_Registry();
    void save_Registry() const;

    const HtmlOptionValues& values() const { return values_; }

    // IHtmlExportConfig. Its picture kinds count the other way round: kind 1 is the family-tree maps
    // (kind 0 here), kind 0 all other pictures. Numbers outside the wizard's ranges are refused.
    HRESULT get_Destination(const char16_t** folder) override;
    HRESULT put_Destination(const char16_t* folder) override;
    HRESULT get_Upload(BOOL* on) override;
    HRESULT put_Upload(BOOL on) override;
    HRESULT get_BackgroundImage(const char16_t** path) override;
    HRESULT put_BackgroundImage(const char16_t* path) override;
    HRESULT get_UseBackground(BOOL* on) override;
    HRESULT put_UseBackground(BOOL on) override;
    HRESULT get_MakeHelp(BOOL* on) override;
    HRESULT put_MakeHelp(BOOL on) override;
    HRESULT get_ShowResult(BOOL* on) override;
    HRESULT put_ShowResult(BOOL on) override;
    HRESULT get_MakeZip(BOOL* on) override;
    HRESULT put_MakeZip(BOOL on) override;
    HRESULT is_HelpCompilerInstalled() override;
    HRESULT get_Author(HtmlAuthorTexts* out) override;
    HRESULT put_Author(const HtmlAuthorTexts* texts) override;
    HRESULT get_PersonCharts(BOOL* on) override;
    HRESULT put_PersonCharts(BOOL on) override;
    HRESULT get_ChartNumbers(LONG* a, LONG* b, LONG* c) override;
    HRESULT put_ChartNumbers(LONG a, LONG b, LONG c) override;
    HRESULT get_PictureFormat(LONG kind, LONG* format, BOOL* flag) override;
    HRESULT put_PictureFormat(LONG kind, LONG format, BOOL flag) override;
    HRESULT get_Generations(LONG* count) override;
    HRESULT put_Generations(LONG count) override;
    HRESULT get_IndexName(LONG index, const char16_t** name) override;
    HRESULT get_IndexMade(LONG index, BOOL* on) override;
    HRESULT put_IndexMade(LONG index, BOOL on) override;

private:
    IUnknown* get_Inner() const override;

    HtmlOptionValues values_;
    ComPtr<CUser> user_;
    ComPtr<IExportSelection> filter_;
    ComPtr<IExportBook> book_;
    ComPtr<CFtpSite> site_;
};

}  // namespace core
