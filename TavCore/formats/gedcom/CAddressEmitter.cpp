/*
 * Writes an address as one ADDR line with its texts beneath it, driven by a table of tags and
 * getters. Addresses that have nothing to write are skipped as successes, so the caller's export
 * goes on.
 */
#include "TavCore/formats/gedcom/CAddressEmitter.h"

#include "model/IAddress.h"
#include "model/IGedcomWriter.h"
#include "platform/com/ComPtr.h"

namespace {

// The tagged texts of an address, in the order they are written.
struct AddressField {
    const char16_t* tag;
    HRESULT (IAddress::*get)(const char16_t**);
};

// A new text needs just a row here; the order of the rows is the order in the output.
constexpr AddressField kFields[] = {
    {u"CITY", &IAddress::get_CityText}, {u"CTRY", &IAddress::get_CountryText},
    {u"STRT", &IAddress::get_Street},   {u"ZIP", &IAddress::get_PostCode},
    {u"PHON", &IAddress::get_Phone},    {u"CELL", &IAddress::get_Mobile},
    {u"FAX", &IAddress::get_Fax},       {u"MAIL", &IAddress::get_Email},
    {u"HOME", &IAddress::get_HomePage},
};

}  // namespace

CAddressEmitter::CAddressEmitter() : kindTags_{{0, u"HOME"}, {1, u"BUIZ"}, {2, u"MISC"}} {}

// An object that is not an address fails with the QueryInterface code, unlike an empty address,
// which succeeds silently.
HRESULT CAddressEmitter::write_Object(IUnknown* object, IGedcomWriter* writer) {
    if (!object || !writer) return E_INVALIDARG;
    com::ComPtr<IAddress> address;
    HRESULT hr = object->QueryInterface(IID_PPV_ARGS(&address));
    if (FAILED(hr)) return hr;
    if (address->is_Empty() == S_OK) return S_OK;
    LONG kind = -1;
    if (FAILED(address->get_Kind(&kind))) return S_OK;
    const auto tag = kindTags_.find(kind);
    // Kind 1 yields ADDR with BUIZ; kind 3 has no tag and writes nothing.
    if (tag == kindTags_.end()) return S_OK;

    hr = writer->write_Line(IID_IAddress, address.Get(), nullptr, u"ADDR", tag->second);
    // Returns without end_Line, since no structure was opened.
    if (FAILED(hr)) return hr;
    for (const AddressField& field : kFields) {
        const char16_t* text = nullptr;
        // A getter that fails or gives null skips its own field and the rest are still written.
        if (FAILED((address.Get()->*field.get)(&text)) || !text) continue;
        hr = writer->write_Value(IID_IAddress, address.Get(), field.tag, text);
        if (FAILED(hr)) break;
    }
    // The structure is closed even after a failed line, so the depth stays right.
    const HRESULT closed = writer->end_Line(IID_IAddress, address.Get());
    // The first write error wins over the result of closing.
    return FAILED(hr) ? hr : closed;
}

HRESULT create_AddressEmitter(IGedcomEmitter** out) {
    return com::create_object<CAddressEmitter, com::FailureAs<E_INVALIDARG>>(out);
}
