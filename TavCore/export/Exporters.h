// The exporter objects the family tree makes by the extension of the target: GEDCOM and ZIP. The export type
// table names the formats for the save dialog.
#pragma once

#include <string>

#include "TavCore/model/IConfigurable.h"
#include "TavCore/model/IExport.h"
#include "TavCore/model/IPersonManager.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

class CFamilyTree;
class CGedcomTextStream;
struct IFileEncoding;
struct IGedcomWriter;
struct IStream;
struct IWriter;

// One row of an export type table: the text id of the format's name (0 ends the table), its wildcard mask and
// the exporter's class id.
struct CFileFilter {
    LONG textId;
    const char16_t* mask;
    const GUID* classId;
};

class CExportGEDCOM : public IExport, public IPersonManager, public IConfigurable, public IStringable {
public:
    virtual ~CExportGEDCOM();
    virtual HRESULT initialize(const char16_t* title, IUnknown* filter, IUnknown* tree);
    virtual HRESULT get_Encoding(const char16_t** encoding);
    virtual HRESULT write_Tree(IGedcomWriter* writer);
    virtual HRESULT write_Filtered(IGedcomWriter* writer, IUnknown* filter);
    virtual HRESULT write_Gedcom(CGedcomTextStream* output, const char16_t* encoding, IUnknown* filter);
    virtual HRESULT write_Lines(IWriter* writer, const char16_t* encoding, IUnknown* filter);
    virtual HRESULT write_Text(IStream* stream, const char16_t* encoding, IUnknown* filter);
    virtual HRESULT write_Stream(IStream* stream, IUnknown* filter);

    // The export settings of the run: encoding, persons and its own settings.
    com::ComPtr<IUnknown> filter_;
    com::ComPtr<IUnknown> tree_;
    std::u16string title_;
    LONG refs_ = 0;
};

class CExportZIP : public IExport {
public:
    virtual ~CExportZIP();

    // One reference held.
    CFamilyTree* tree_ = nullptr;
    LONG refs_ = 0;
    com::ComPtr<IFileEncoding> encoding_;
};

HRESULT create_ZipExporter(CFamilyTree* tree, IFileEncoding* encoding, IExport** out);
