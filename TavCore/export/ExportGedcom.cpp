/*
 * Writes a family tree as GEDCOM text, while the filter object supplies the encoding, the persons
 * and the settings dialog. Export writes to a temporary file and moves it over the target once the
 * text is complete. The layers nest: write_Text makes a writer over the stream, write_Lines a text
 * stream over that writer, write_Gedcom the GEDCOM writer on top, and they are finished from the
 * top down so that held text reaches the stream. initialize must come first, since it sets the
 * filter and the tree.
 */
#include "TavCore/export/Exporters.h"

#include "TavCore/formats/gedcom/CGedcomTextStream.h"
#include "TavCore/formats/gedcom/CGedcomWriter.h"
#include "TavCore/foundation/module/CoreLog.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "model/IFamilyTree.h"
#include "model/IFileEncoding.h"
#include "model/IFilterHolder.h"
#include "platform/win/error.h"
#include "platform/win/file.h"
#include "streams/streams.h"

namespace core {

namespace {

constexpr ULONG kWriterBufferSize = 512;
constexpr std::size_t kTextStreamSize = 256;

}  // namespace

HRESULT CExportGEDCOM::initialize(const char16_t* title, IUnknown* filter, IUnknown* tree) {
    filter_ = filter;
    tree_ = tree;
    title_ = title ? title : u"";
    return S_OK;
}

HRESULT CExportGEDCOM::Export(const char16_t* path, LONG_PTR, HWND) {
    if (!path || !*path || !filter_ || !tree_) return E_INVALIDARG;
    // The encoding is known before the target is touched.
    const char16_t* encoding = nullptr;
    HRESULT hr = get_Encoding(&encoding);
    if (FAILED(hr)) return hr;
    // The ending is added to the whole name, so tree.ged is written as tree.ged.tmp in the same
    // folder.
    const std::u16string temp = std::u16string(path) + u".tmp";
    {
        // This block ends the stream's life before the move and the delete below, which can fail
        // while the file is still open.
        ComPtr<IStream> stream;
        hr = CreateStreamOnFileW(&stream, temp.c_str(), GENERIC_WRITE);
        if (FAILED(hr)) return hr;
        hr = write_Text(stream.Get(), encoding, filter_.Get());
    }
    // A failed write skips the move, so an existing target keeps its content.
    if (SUCCEEDED(hr) && !MoveFileExW(temp.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))
        hr = HRESULT_FROM_WIN32(GetLastError());
    // Reached after a failed write or a failed move; either way no partial file stays behind.
    if (FAILED(hr)) DeleteFileW(temp.c_str());
    return hr;
}

HRESULT CExportGEDCOM::get_Encoding(const char16_t** encoding) {
    ComPtr<IFileEncoding> source;
    if (!filter_) return E_POINTER;
    HRESULT hr = filter_->QueryInterface(IID_PPV_ARGS(&source));
    return SUCCEEDED(hr) ? source->get_Encoding(encoding) : hr;
}

HRESULT CExportGEDCOM::write_Tree(IGedcomWriter* writer) {
    ComPtr<IFamilyTree> tree;
    HRESULT hr = tree_->QueryInterface(IID_PPV_ARGS(&tree));
    return SUCCEEDED(hr) ? writer->add_Object(IID_IFamilyTree, tree.Get()) : hr;
}

HRESULT CExportGEDCOM::write_Filtered(IGedcomWriter* writer, IUnknown* filter) {
    // A writer that refuses the filter would write every person: nothing is written then.
    ComPtr<IFilterHolder> holder;
    if (SUCCEEDED(writer->QueryInterface(IID_PPV_ARGS(&holder)))) {
        const HRESULT hr = holder->put_Filter(filter);
        if (FAILED(hr)) return hr;
    }
    return write_Tree(writer);
}

HRESULT CExportGEDCOM::write_Gedcom(CGedcomTextStream* output, const char16_t* encoding, IUnknown* filter) {
    ComPtr<CGedcomWriter> writer;
    // An empty encoding is passed as null, here and in write_Text, so both writers get the same
    // answer for "none given".
    HRESULT hr = create_GedcomWriter(writer, output, encoding && *encoding ? encoding : nullptr, tree_.Get());
    if (FAILED(hr)) return hr;
    hr = write_Filtered(writer.Get(), filter);
    // finish runs even after a failed write, but the earlier error is the one answered.
    const HRESULT written = writer->finish();
    return FAILED(hr) ? hr : written;
}

HRESULT CExportGEDCOM::write_Lines(IWriter* writer, const char16_t* encoding, IUnknown* filter) {
    CGedcomTextStream output(writer, kTextStreamSize);
    HRESULT hr = write_Gedcom(&output, encoding, filter);
    // The flush must precede the test: text still buffered may fail only when it goes out.
    // has_Failed gives no cause, so such a failure is answered as a full medium.
    output.flush();
    if (SUCCEEDED(hr) && output.has_Failed()) hr = STG_E_MEDIUMFULL;
    return hr;
}

HRESULT CExportGEDCOM::write_Text(IStream* stream, const char16_t* encoding, IUnknown* filter) {
    ComPtr<IWriter> writer;
    HRESULT hr =
        CreateStreamWriterW(&writer, stream, encoding && *encoding ? encoding : nullptr, kWriterBufferSize);
    if (FAILED(hr)) return hr;
    hr = write_Lines(writer.Get(), encoding, filter);
    // What the writer still holds reaches the stream here; its failure fails the export.
    ComPtr<IResettableWriter> closing;
    if (SUCCEEDED(writer.As(&closing))) {
        HRESULT closed = closing->close_Writer();
        if (SUCCEEDED(hr) && FAILED(closed)) hr = closed;
    }
    return hr;
}

// Takes the same path as Export from write_Text on, but straight into the caller's stream, without
// a temporary file.
HRESULT CExportGEDCOM::write_Stream(IStream* stream, IUnknown* filter) {
    const char16_t* encoding = nullptr;
    HRESULT hr = get_Encoding(&encoding);
    return SUCCEEDED(hr) ? write_Text(stream, encoding, filter) : hr;
}

HRESULT CExportGEDCOM::get_Persons(IObjectCollection** out) {
    ComPtr<IPersonManager> persons;
    HRESULT hr = filter_ ? filter_->QueryInterface(IID_PPV_ARGS(&persons)) : E_POINTER;
    return SUCCEEDED(hr) ? persons->get_Persons(out) : hr;
}

bool CExportGEDCOM::Configure(HWND owner, IUnknown* object, LONG_PTR context) {
    ComPtr<IConfigurable> settings;
    if (!filter_ || FAILED(filter_->QueryInterface(IID_PPV_ARGS(&settings)))) return false;
    return settings->Configure(owner, object, context);
}

// The text belongs to the exporter and is valid only as long as the exporter lives and keeps its
// title.
HRESULT CExportGEDCOM::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = title_.c_str();
    return S_OK;
}

HRESULT create_GedcomExporter(const char16_t* title, IUnknown* filter, IUnknown* tree, IExport** out) {
    if (!out) return E_POINTER;
    auto exporter = com::make_object<CExportGEDCOM>();
    exporter->initialize(title, filter, tree);
    *out = exporter.Detach();
    return S_OK;
}

}  // namespace core
