/*
 * Reads a local PAD file once, in the constructor, and afterwards answers from the stored texts. A
 * failed load shows only in is_Present: the text getters still return S_OK, with empty texts for
 * what the file would have given. The pointers they hand out belong to the object and must not
 * outlive it.
 */
#include "TavOpt/update/PadInfo.h"

#include "TavOpt/pages/OptModule.h"
#include "TavOpt/update/PadFile.h"
#include "streams/streams.h"

namespace opt::update {

// The product's name comes from get_ProductName, so it is set even without a file.
CPadInfo::CPadInfo(std::u16string path) : path_(std::move(path)), product_(get_ProductName()) {
    if (path_.empty()) return;
    const auto document = load_XmlFile(path_);
    if (!document) return;
    version_ = select_Text(document.Get(), u"/XML_DIZ_INFO/Program_Info/Program_Version/text()");
    download_ =
        select_Text(document.Get(), u"/XML_DIZ_INFO/Web_Info/Download_URLs/Primary_Download_URL/text()");
    information_ =
        select_Text(document.Get(), u"/XML_DIZ_INFO/Web_Info/Application_URLs/Application_Info_URL/text()");
    // Says only that the document was parsed; a query may still have found nothing, so is_Valid
    // checks each text as well.
    loaded_ = S_OK;
}

bool CPadInfo::is_Valid() const {
    return loaded_ == S_OK && !path_.empty() && !version_.empty() && !download_.empty() &&
           !information_.empty();
}

HRESULT CPadInfo::get_Path(const char16_t** text) {
    return get_String(text);
}

HRESULT CPadInfo::get_Version(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = version_.c_str();
    return S_OK;
}

HRESULT CPadInfo::get_Folder(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = information_.c_str();
    return S_OK;
}

HRESULT CPadInfo::get_Stream(IStream** stream) {
    if (!stream) return E_POINTER;
    *stream = nullptr;
    return CreateStreamOnURLW(stream, download_.c_str(), nullptr);
}

HRESULT CPadInfo::is_Present() {
    return is_Valid() ? S_OK : S_FALSE;
}

HRESULT CPadInfo::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = product_.c_str();
    return S_OK;
}

}  // namespace opt::update
