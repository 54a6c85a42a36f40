// The importer of the older product's data files (".gdf"): one filter that, applied to a family tree, reads
// the file twice with the core's GEDCOM line parser, making the persons in the first pass and the families in
// the second. It keeps its settings (the installation folder and a table of keys and paths) in the registry,
// takes the data file's path through its file link, and passes what it skipped to a message list of the
// tree's.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "TavCore/formats/gedcom/CGedcomParser.h"
#include "model/IAttachment.h"
#include "model/IEvent.h"
#include "model/IFamily.h"
#include "model/IPerson.h"
#include "model/IPublication.h"
#include "model/ISource.h"
#include "model/IValidate.h"
#include "model/IValidationResults.h"
#include "platform/com/ComExtension.h"
#include "plugins/framework/NoCaseLess.h"
#include "plugins/framework/PluginFilter.h"

namespace plugin {
class CProgress;
}

namespace tarvolin {

class CTarvolinFilter;

using plugin::NoCaseLess;

// The filter's information dialog lives on the plug-in's window side (AboutDialog.cpp), which sets this hook
// when the plug-in loads: the filter's own sources build without windows (the importer's fuzz target).
// The dialog answers 1 for OK, else 0.
using AboutDialog = int (*)(HWND owner);
void set_AboutDialog(AboutDialog dialog);

// A person fact whose lines are texts of the person rather than an event.
using FactHandler = HRESULT (*)(CGedcomParser& reader, CTarvolinFilter& filter, IPerson* person);

// The class of the filter, by which the import plug-in finds it.
inline constexpr GUID kTarvolinFilterClass = {
    0x1300E125, 0x088F, 0x4D8A, {0xA8, 0xE3, 0x21, 0x4B, 0x69, 0x7F, 0xFD, 0x5A}};

class CTarvolinFilter : public com::ComExtension<plugin::CPluginFilter, ITreeFilter, IAttachment,
                                                 IValidationResults, IValidate> {
public:
    CTarvolinFilter();
    ~CTarvolinFilter() override;

    // ITreeFilter: the import. E_FAIL without a target, file or readable file; E_ABORT when the user
    // cancelled; else the first pass's failure or S_OK.
    HRESULT apply(IUnknown* target, LONG_PTR value, HWND owner) override;

    // IConfigurable: section "TarvolinFilter" with "RootPath", "Count", "Path%d" and "Key%d".
    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    // Asks for the installation folder; true when one was chosen.
    bool Configure(HWND owner, IUnknown*, LONG_PTR) override;
    // The information dialog (template 4000): 1 when it ended with OK, else 0 (also without windows).
    int show_About(HWND owner);

    // IFileLink and IAttachment over the data file's path.
    HRESULT get_Path(const char16_t** path) override;
    HRESULT get_FullPath(const char16_t* base, const char16_t** path) override;
    HRESULT update_Path(const char16_t* path) override { return put_RelativePath(nullptr, path); }
    HRESULT put_Path(const char16_t* path) override { return put_RelativePath(nullptr, path); }
    HRESULT put_RelativePath(const char16_t* base, const char16_t* path) override;
    HRESULT move_Base(const char16_t*, const char16_t*) override { return E_NOTIMPL; }
    HRESULT get_File(const char16_t** file) override { return get_Path(file); }
    HRESULT file_Exists() override;

    // IDisplayImage: the data file's path.
    HRESULT get_Path(BSTR* path) override;
    HRESULT get_FileName(BSTR* name) override { return get_Path(name); }
    using CPluginFilter::get_Path;

    // IValidationResults: passed on to the running import's list; E_FAIL outside a run.
    HRESULT add_Message(LONG code, const char16_t* text, IUnknown* object, IUnknown* related) override;
    HRESULT get_Messages(IValidationMessageList** out) override;

    // IValidate
    HRESULT Validate(IUnknown*, LONG*) override { return E_NOTIMPL; }

    // The import's steps, public for the record handlers and the tests.
    HRESULT read_Pass(const char16_t* path, int pass, plugin::CProgress& progress, bool& cancelled);
    HRESULT read_Person(CGedcomParser& reader);
    HRESULT read_Family(CGedcomParser& reader);
    void read_Name(CGedcomParser& reader, IPerson* person);
    HRESULT read_NamePart(CGedcomParser& reader, IPerson* person, LONG part, bool onlyIfEmpty);
    HRESULT read_PersonFact(CGedcomParser& reader, IPerson* person);
    HRESULT read_FamilyFact(CGedcomParser& reader, IFamily* family);
    HRESULT read_EventDetails(CGedcomParser& reader, IEvent* event);
    HRESULT read_Citation(CGedcomParser& reader, IEvent* owner);
    // A new source of the tree cited by the owner, and its publication.
    HRESULT new_Citation(IEvent* owner, ComPtr<ISource>& source, ComPtr<IPublication>& publication);
    HRESULT read_Pictures(CGedcomParser& reader, IPerson* owner);
    HRESULT new_Person(LONG sex, IPerson** out);
    // The GEDCOM tag of a fact code; an unknown code is itself, and reported.
    std::u16string map_Tag(const std::u16string& code);
    // The handler of a person fact code (compared with case), or null.
    FactHandler find_Handler(const std::u16string& code) const;

    // Adds a message of the kind about the object to the running import's list.
    HRESULT add_Message(IUnknown* object, LONG kind, const char16_t* text);
    void log_Message(IUnknown* object, const char16_t* text);
    // "Ignoriere Eintrag: <tag> (<level>)".
    void report_Ignored(IUnknown* object, const CGedcomLine* line);

    const std::u16string& base_Folder() const { return baseFolder_; }
    const std::map<std::u16string, std::u16string, NoCaseLess>& key_Table() const { return keys_; }

protected:
    const char16_t* get_PathText() override;
    const GUID* get_ClassGuid() override { return &kTarvolinFilterClass; }
    WORD get_IconId() override { return 4003; }

private:
    // The existing data file: the stored path, or one the user chooses; none when cancelled.
    std::optional<std::u16string> choose_DataFile(HWND owner);
    HRESULT ask_BaseFolder(HWND owner);
    HRESULT new_MessageList(IUnknown* target);
    void end_Import();
    HRESULT resolve_Path(const char16_t* text, std::u16string& path);
    HRESULT set_FilterSettings(bool save);

    std::u16string baseFolder_;
    std::u16string dataFile_;
    std::u16string pathText_;
    std::map<std::u16string, std::u16string, NoCaseLess> codes_;
    std::map<std::u16string, FactHandler> handlers_;
    ComPtr<IValidationResults> messages_;
    std::map<std::u16string, std::u16string, NoCaseLess> keys_;
    // The running import's tree.
    ComPtr<IFamilyTree> tree_;
};

}  // namespace tarvolin
