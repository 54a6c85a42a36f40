// Resource locators: the default one uses the entry name as the resource name; the mapped one looks the
// normalised path up in a caller's table of numeric ids.
#include "streams/ResourceLocators.h"

#include <map>
#include <string>

#include "platform/com/ComObject.h"
#include "platform/resources/resources.h"
#include "streams/BasicStorageIn.h"
#include "streams/Guard.h"
#include "streams/StreamLog.h"

namespace streams {

namespace {

constexpr int kRcData = 10;

// Type 0 selects raw data (10); other numbers are used as they are. MAKEINTRESOURCEW packs the
// number into a pointer value, which must not be read as a string.
LPCWSTR type_Name(int type) {
    return MAKEINTRESOURCEW(type == 0 ? kRcData : type);
}

class CDefaultResourceLocator final : public com::ComObject<IResourceLocator> {
public:
    explicit CDefaultResourceLocator(int type) : type_(type) {}

    HRESULT find_Resource(HRSRC* out, const char16_t* name, HINSTANCE module) override {
        if (!out || !name) return E_POINTER;
        *out = FindResourceW(module, name, type_Name(type_));
        if (*out) return S_OK;
        CLogMethod method(get_Logger());
        log_Error(method.get_Context().get_Text() + " Could not load the resource: " + tavlog::to_Utf8(name) +
                  ", reason: " + CLogLastError().get_Text());
        return E_FAIL;
    }

private:
    int type_;
};

// Normalises the table's paths once, at construction, so that each lookup is a single map search.
// The rows are copied, so the caller may free the table after creation.
class CMappedResourceLocator final : public com::ComObject<IResourceLocator> {
public:
    CMappedResourceLocator(const ResourcePath* table, int type) : type_(type) {
        // The table ends at the first row with a null path. A null table leaves the map empty, and
        // every lookup then fails.
        for (; table && table->path; ++table)
            ids_[join_Name(u"", table->path, u'/')] = table->id;  // a later row wins
    }

    // The name must match a normalised path exactly (letter case included).
    HRESULT find_Resource(HRSRC* out, const char16_t* name, HINSTANCE module) override {
        if (!out || !name) return E_POINTER;
        *out = nullptr;
        // The map search builds a string from the name, which is why null is turned away first.
        auto found = ids_.find(name);
        if (found == ids_.end()) {
            log_Error("Could not resolve the path: " + tavlog::to_Utf8(name));
            return E_FAIL;
        }
        *out = FindResourceW(module, MAKEINTRESOURCEW(found->second), type_Name(type_));
        // Two failures are told apart in the log: a path that is not in the table, above, and an
        // id that the module does not have, below.
        if (*out) return S_OK;
        CLogMethod method(get_Logger());
        log_Error(method.get_Context().get_Text() + " Could not load the resource ID: " +
                  std::to_string(found->second) + ", reason: " + CLogLastError().get_Text());
        return E_FAIL;
    }

private:
    int type_;
    std::map<std::u16string, int> ids_;
};

}  // namespace

ComPtr<IResourceLocator> make_DefaultResourceLocator(int type) {
    // The type is only stored here; 0 is translated at each lookup.
    return com::make_object<CDefaultResourceLocator>(type);
}

}  // namespace streams

using namespace streams;

extern "C" HRESULT CreateResourceLocator(IResourceLocator** out, const ResourcePath* table, int type) {
    return make_Export<CMappedResourceLocator>(out, table, type);
}
