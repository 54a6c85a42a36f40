#include "TavCore/formats/gedcom/WriteGedcom.h"

#include "TavCore/formats/gedcom/CExportFilter.h"
#include "TavCore/formats/gedcom/CGedcomTextStream.h"
#include "TavCore/formats/gedcom/CGedcomWriter.h"
#include "TavCore/formats/gedcom/emitters/GedcomRecord.h"
#include "TavCore/foundation/module/CoreLog.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/module/CoreTexts.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/TreeFormats.h"
#include "general/IGeneral.h"
#include "model/IFamilyTree.h"
#include "model/IFilterHolder.h"
#include "model/ISource.h"
#include "model/ISourceCollection.h"
#include "platform/com/ComPtr.h"
#include "platform/win/file.h"
#include "platform/win/safefile.h"
#include "streams/streams.h"

namespace core {

namespace {

// Characters the text stream gathers before it passes them to the text writer.
constexpr std::size_t kTextStreamSize = 256;
// Units the text writer converts at a time.
constexpr ULONG kWriterBufferSize = 16384;
// Bytes gathered before a write to the file.
constexpr ULONG kFileBufferSize = 1 << 16;

const char16_t* encoding_Or_Default(const char16_t* encoding) {
    return encoding && *encoding ? encoding : nullptr;
}

// The tree's sources, written after the records: those no one cites are kept too.
void queue_Sources(CGedcomWriter& writer, CFamilyTree& tree) {
    ComPtr<IUnknown> collection;
    ComPtr<ISourceCollection> list;
    if (FAILED(tree.get_Sources(&collection)) || !collection || FAILED(collection.As(&list))) return;
    gedcom::for_Each(list.Get(), [&writer](ISource* source) {
        writer.add_Last(IID_ISource, source);
        return S_OK;
    });
}

}  // namespace

HRESULT WriteGEDCOM(CFamilyTree& tree, CGedcomTextStream* output, IProgressSrc*, const char16_t* encoding,
                    bool includeLiving) {
    CLogMethod method(get_Logger(), "CFamilyTree::WriteGEDCOM", __FILE__, __LINE__);
    ComPtr<CGedcomWriter> writer;
    HRESULT hr = create_GedcomWriter(writer, output, encoding_Or_Default(encoding), tree.progress());
    if (FAILED(hr)) return hr;
    ComPtr<IExportSelection> selection;
    HRESULT selected = create_ExportFilter(&selection);
    // A selection that is not set up as asked would write the wrong persons: nothing is written then.
    if (SUCCEEDED(selected)) selected = selection->put_PersonScope(static_cast<IPersonManager*>(&tree));
    if (SUCCEEDED(selected)) selected = selection->put_ExportLiving(includeLiving ? TRUE : FALSE);
    ComPtr<IFilterHolder> holder;
    if (SUCCEEDED(selected) && SUCCEEDED(writer->QueryInterface(IID_PPV_ARGS(&holder))))
        selected = holder->put_Filter(selection.Get());
    if (SUCCEEDED(selected)) {
        hr = writer->add_Object(IID_IFamilyTree, static_cast<IFamilyTree*>(&tree));
        queue_Sources(*writer, tree);
    }
    selection = nullptr;
    const HRESULT written = writer->finish();
    if (FAILED(selected)) return selected;
    return FAILED(hr) ? hr : written;
}

HRESULT write_GEDCOM(CFamilyTree& tree, IWriter* writer, IProgressSrc* progress, const char16_t* encoding,
                     bool includeLiving) {
    if (!writer) return E_INVALIDARG;
    CGedcomTextStream output(writer, kTextStreamSize);
    HRESULT hr = WriteGEDCOM(tree, &output, progress, encoding, includeLiving);
    output.flush();
    if (SUCCEEDED(hr) && output.has_Failed()) hr = log_Failure(kLogSource, STG_E_MEDIUMFULL);
    return hr;
}

HRESULT WriteGEDCOM(CFamilyTree& tree, const char16_t* path, IProgressSrc* progress, const char16_t* encoding,
                    bool includeLiving) {
    CLogMethod method(get_Logger(), "CFamilyTree::WriteGEDCOM", __FILE__, __LINE__);
    if (!path || !*path) return E_INVALIDARG;
    // A save writes a temporary file beside its target: the message names the target.
    if (progress) progress->set_Message(format_String(kTextZipMessage, win::safe_TargetName(path).c_str()));
    ComPtr<IStream> file;
    HRESULT hr = CreateStreamOnFileW(&file, path, GENERIC_WRITE);
    if (FAILED(hr)) return hr;
    // The text stream passes on every line: the bytes gather here before they reach the file.
    ComPtr<IResettableStream> buffered;
    hr = CreateBufferedStream(&buffered, file.Get(), kFileBufferSize);
    if (FAILED(hr)) return hr;
    ComPtr<IResettableWriter> writer;
    hr = CreateResettableStreamWriter(&writer, encoding_Or_Default(encoding), kWriterBufferSize);
    if (SUCCEEDED(hr)) hr = writer->reset_Writer(buffered.Get());
    if (FAILED(hr)) return hr;
    hr = write_GEDCOM(tree, writer.Get(), progress, encoding, includeLiving);
    // What the writer and the buffer still hold reaches the file only here: their failure fails the save.
    HRESULT closed = writer->close_Writer();
    HRESULT drained = buffered->close_Stream();
    // The buffer passes the close on to the file, which has none: the flush itself succeeded.
    if (drained == E_NOTIMPL) drained = S_OK;
    if (SUCCEEDED(closed)) closed = drained;
    if (SUCCEEDED(hr) && FAILED(closed)) hr = log_Failure(kLogSource, closed);
    return hr;
}

void install_GedcomWriter() {
    tree_Formats().write_GEDCOM = [](CFamilyTree& tree, const char16_t* path, IProgressSrc* progress,
                                     const char16_t* encoding, BYTE includeLiving) {
        return WriteGEDCOM(tree, path, progress, encoding, includeLiving != 0);
    };
}

namespace {
[[maybe_unused]] const bool installed = (install_GedcomWriter(), true);
}  // namespace

}  // namespace core
