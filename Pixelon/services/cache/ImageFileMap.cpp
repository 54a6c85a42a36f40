// Copies the pictures a document names into a target storage under names made from their keys, converted to
// JPEG or PNG, and converts again only when the source is newer than the copy.
#include <cstring>
#include <map>
#include <string>

#include "Pixelon/base/CacheNames.h"
#include "Pixelon/base/PixelonGuard.h"
#include "Pixelon/services/cache/ConverterBase.h"
#include "platform/text/text.h"

namespace pixelon {

namespace {

// Compares the raw bytes, which is not the numeric order of the fields; the map needs only a
// consistent order. A GUID has no padding, so equal keys always compare equal.
struct GuidLess {
    bool operator()(const GUID& a, const GUID& b) const { return std::memcmp(&a, &b, sizeof a) < 0; }
};

// An empty target marks a record that the map has just created and that has no name yet.
struct Record {
    std::u16string target;
    STATSTG source{};
};

// JPEG and PNG stay as they are, GIF becomes PNG, everything else JPEG.
std::u16string_view target_Extension(std::u16string_view sourceName) {
    const std::u16string_view extension = extension_Of(sourceName);
    if (same_NoCase(extension, u"png") || same_NoCase(extension, u"gif")) return u".png";
    return u".jpg";
}

template <class I>
ComPtr<I> given_Or(I* given, HRESULT (*make)(I**)) {
    ComPtr<I> object(given);
    if (object) return object;
    const HRESULT hr = make(object.GetAddressOf());
    if (FAILED(hr)) throw hr;
    return object;
}

// Fits the one-argument factory that given_Or expects. The map hands its converter open streams
// only, so the two need not share a storage factory.
HRESULT make_Converter(IImageConverter** out) {
    return CreateAdaptiveImageConverter(out, nullptr);
}

// Names are looked up in two storages: map_File reads pictures from source_, while copies are
// written to and opened from target_. Keys are asked for with the folder in front: for folder
// docs, a.gif is opened as a.gif but keyed as docs/a.gif.
class CImageFileMap final : public com::ComObject<IImageFileMap, IImageFileMapping> {
public:
    CImageFileMap(IUnknown* targetContext, const char16_t* folder, IUnknown* sourceContext,
                  IImageConverter* converter, IImageFileMapping* mapping, IStorageFactory* storage)
        : storage_(storage_Or_New(storage)),
          converter_(given_Or(converter, &make_Converter)),
          source_(storage_Of(sourceContext)),
          target_(storage_Of(targetContext)),
          mapping_(given_Or(mapping, &CreateImageFileMapping)),
          prefix_(std::u16string(text::view(folder)) + u"/") {
        // The source storage may be null, but the target may not: convert calls DestroyElement and
        // RenameElement on it directly.
        if (!target_) throw E_INVALIDARG;
    }

    HRESULT map_File(char16_t* buffer, int* length, const char16_t* name) override {
        if (!name) return E_INVALIDARG;
        return pixelon::guard_Logged([&] {
            ComPtr<IStream> source;
            // The source is opened and its time read before the key is asked for, so a picture
            // that cannot be opened leaves no record.
            HRESULT hr = storage_->open_StreamPath(source.GetAddressOf(), name, STGM_READ, source_.Get());
            STATSTG status{};
            if (SUCCEEDED(hr)) hr = source->Stat(&status, STATFLAG_NONAME);
            GUID key{};
            if (SUCCEEDED(hr)) hr = get_Key(&key, name);
            if (FAILED(hr)) return hr;
            Record& record = records_[key];
            if (record.target.empty()) {
                // A GUID in braces takes 38 characters and a terminator, so 40 are enough.
                char16_t text[40];
                StringFromGUID2(key, text, 40);
                record.target =
                    std::u16string(text::view(text)) + std::u16string(target_Extension(text::view(name)));
                record.source = status;
            }
            // Checked on every call, also for a known record, since the copy may have been removed
            // or the source changed since the last one.
            if (needs_Conversion(record.target, status)) {
                record.source = status;
                hr = convert(record.target, name, source.Get());
                if (FAILED(hr)) return hr;
            }
            return copy_Name(buffer, length, record.target);
        });
    }

    HRESULT open_Stream(IStream** out, const char16_t* name, DWORD mode) override {
        // Takes the names map_File hands out, not the picture names passed to it.
        return storage_->open_StreamPath(out, name, mode, target_.Get());
    }

    // map_File gets its keys here too, so a caller who asks for a key gets the one the copy is
    // named after.
    HRESULT get_Key(GUID* key, const char16_t* name) override {
        if (!name) return E_INVALIDARG;
        return pixelon::guard_Logged(
            [&] { return mapping_->get_Key(key, (prefix_ + std::u16string(text::view(name))).c_str()); });
    }

private:
    // Missing, or older than the source.
    bool needs_Conversion(const std::u16string& target, const STATSTG& source) {
        // A copy that cannot be opened for whatever reason counts as missing. One from 10:05 is
        // kept for a source from 10:00 and made again for one from 10:07. The stream is released
        // on return, before convert replaces the element it reads.
        ComPtr<IStream> copy;
        STATSTG status{};
        if (FAILED(
                storage_->open_StreamPath(copy.GetAddressOf(), target.c_str(), STGM_READ, target_.Get())) ||
            FAILED(copy->Stat(&status, STATFLAG_NONAME)))
            return true;
        return is_Earlier(status.mtime, source.mtime);
    }

    // Converts into a part file that replaces the target only when complete, so a failed conversion leaves
    // nothing that looks done.
    HRESULT convert(const std::u16string& target, const char16_t* name, IStream* source) {
        const std::u16string part = target + u".part";
        ComPtr<IStream> stream;
        HRESULT hr =
            storage_->create_StreamPath(stream.GetAddressOf(), part.c_str(), STGM_WRITE, target_.Get());
        if (FAILED(hr)) return hr;
        // The converter gets the final name, because it chooses the format by the extension and
        // .part would name none.
        hr = converter_->convert(target.c_str(), stream.Get(), name, source);
        // The part must be closed before it can be destroyed or renamed.
        stream.Reset();
        if (FAILED(hr)) {
            target_->DestroyElement(part.c_str());
            return hr;
        }
        // The old copy goes first because a rename does not replace an existing element; on a
        // first conversion there is none, so the result is ignored. If the rename then fails, the
        // next map_File finds no copy and converts again.
        target_->DestroyElement(target.c_str());
        return target_->RenameElement(part.c_str(), target.c_str());
    }

    ComPtr<IStorageFactory> storage_;
    ComPtr<IImageConverter> converter_;
    ComPtr<IStorage> source_, target_;
    ComPtr<IImageFileMapping> mapping_;
    std::u16string prefix_;
    // Records stay as long as the map does, so a key keeps the target name, extension included,
    // that its first request gave it.
    std::map<GUID, Record, GuidLess> records_;
};

}  // namespace

}  // namespace pixelon

HRESULT CreateImageFileMap(IImageFileMap** out, IUnknown* targetContext, const char16_t* folder,
                           IUnknown* sourceContext, IImageConverter* converter, IImageFileMapping* mapping,
                           IStorageFactory* storage) {
    return com::create_object<pixelon::CImageFileMap, com::FailureAs<E_INVALIDARG>>(
        out, targetContext, folder, sourceContext, converter, mapping, storage);
}
