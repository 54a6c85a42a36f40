// The exporter objects the family tree makes by the extension of the target: GEDCOM, ZIP, HTML and HTML Help.
// The export type table names the formats for the save dialog.
#pragma once

#include <string>

#include "TavCommon/settings/IFileFilters.h"
#include "model/IConfigurable.h"
#include "model/IExport.h"
#include "model/IParentLink.h"
#include "model/IPersonManager.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

class CGedcomTextStream;
struct IFamilyTree;
struct IFileEncoding;
struct IGedcomWriter;
struct IStream;
struct IWriter;

namespace core {

class CFamilyTree;
class CHtmlOptions;

// The six export formats in dialog order, ended by the row with text id 0.
const CFileFilter* export_TypeTable();

// Writes the tree as GEDCOM through the export filter's encoding and selection.
class CExportGEDCOM final : public com::ComObject<IExport, IPersonManager, IConfigurable, IStringable> {
public:
    CExportGEDCOM() = default;

    // Beside the target, renamed over it only when the whole chain succeeded.
    HRESULT Export(const char16_t* path, LONG_PTR context, HWND owner) override;
    HRESULT get_Persons(IObjectCollection** out) override;
    bool load_Settings(IProperties*) override { return false; }
    bool save_Settings(IProperties*) override { return false; }
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;
    HRESULT get_String(const char16_t** text) override;

    HRESULT initialize(const char16_t* title, IUnknown* filter, IUnknown* tree);
    HRESULT get_Encoding(const char16_t** encoding);
    HRESULT write_Tree(IGedcomWriter* writer);
    HRESULT write_Filtered(IGedcomWriter* writer, IUnknown* filter);
    HRESULT write_Gedcom(CGedcomTextStream* output, const char16_t* encoding, IUnknown* filter);
    HRESULT write_Lines(IWriter* writer, const char16_t* encoding, IUnknown* filter);
    HRESULT write_Text(IStream* stream, const char16_t* encoding, IUnknown* filter);
    HRESULT write_Stream(IStream* stream, IUnknown* filter);

private:
    // The export settings of the run: encoding, persons and its own settings.
    ComPtr<IUnknown> filter_;
    ComPtr<IUnknown> tree_;
    std::u16string title_;
};

// Packs the tree's GEDCOM and the files it links into a ZIP file through the tree's ZIP writer.
class CExportZIP final : public com::ComObject<IExport> {
public:
    CExportZIP(CFamilyTree* tree, IFileEncoding* encoding);
    HRESULT Export(const char16_t* path, LONG_PTR context, HWND owner) override;

private:
    ComPtr<CFamilyTree> tree_;
    ComPtr<IFileEncoding> encoding_;
};

// The HTML project exporters. The export's settings come from the user's store when the exporter is made and
// go back there when it goes, so that what the HTML export wizard (Configure) changed is kept.
class CExportHTML : public com::ComObject<IExport, IParentLink, IConfigurable> {
public:
    CExportHTML(const char16_t* path, CFamilyTree* tree, IPersonManager* persons, bool helpProject);
    ~CExportHTML() override;
    // Writes into the settings' destination when the configuration chose one; else into the folder of the
    // path given here, or of the path the exporter was made with.
    HRESULT Export(const char16_t* path, LONG_PTR context, HWND owner) override;
    HRESULT get_Parent(IUnknown** out) override;
    HRESULT get_Root(IFamilyTree** out) override;
    // The person set's persons.
    HRESULT get_Members(IUnknown** out) override;
    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    // The wizard on the settings and the person set; true when the user finished it.
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;

    const std::u16string& folder() const { return folder_; }
    bool help_Project() const { return helpProject_; }
    CHtmlOptions& options() { return *options_; }

private:
    // The person set of the export, or the whole tree without one.
    ComPtr<IPersonManager> person_Source() const;

    ComPtr<CFamilyTree> tree_;
    ComPtr<IPersonManager> persons_;
    std::u16string folder_;
    bool helpProject_;
    ComPtr<CHtmlOptions> options_;
    // The destination this exporter put into the settings; another one was chosen through the configuration.
    std::u16string ownDestination_;
};

HRESULT create_GedcomExporter(const char16_t* title, IUnknown* filter, IUnknown* tree, IExport** out);
HRESULT create_ZipExporter(CFamilyTree* tree, IFileEncoding* encoding, IExport** out);
HRESULT create_HtmlExporter(const char16_t* path, CFamilyTree* tree, IPersonManager* persons, IExport** out);
HRESULT create_HtmlHelpExporter(const char16_t* path, CFamilyTree* tree, IPersonManager* persons,
                                IExport** out);
// The linear report of the persons as an RTF document; the tree shows the progress.
HRESULT create_RtfExporter(IPersonManager* persons, CFamilyTree* tree, IExport** out);
// The XML and XSLT tools over the tree (IXmlTools).
HRESULT create_XmlTools(IFamilyTree* tree, REFIID iid, void** out);

}  // namespace core
