/*
 * Opens a settings store on the file behind a resolved stream. Both overloads share one helper and
 * differ only in whether the old file is deleted first. The helper passes the stream's path to the
 * store factory, which can also be called directly.
 */
#include "TavCommon/settings/Properties.h"

#include "TavCommon/CommonLog.h"
#include "TavCommon/settings/CIniSettings.h"
#include "platform/win/file.h"

namespace {

constexpr const char* PROPERTIES_LOG_SOURCE = "Properties";

HRESULT open_Store(IProperties** out, IResolvedStream* stream, bool empty) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!stream) return common::log_Failure(PROPERTIES_LOG_SOURCE, E_INVALIDARG);
    const char16_t* path = nullptr;
    HRESULT hr = stream->get_Path(&path);
    if (FAILED(hr)) return common::log_Failure(PROPERTIES_LOG_SOURCE, hr);
    // Deletion must come before the store is made on the same path; its result is not checked, so
    // a file that does not exist yet is no failure.
    if (empty) DeleteFileW(path);
    *out = create_IniSettings(path);
    if (!*out) {
        common::log_Failure(PROPERTIES_LOG_SOURCE, STG_E_READFAULT);
        return E_FAIL;
    }
    return hr;
}

}  // namespace

HRESULT GetProperties(IProperties** out, IInputSource* source) {
    return open_Store(out, source, false);
}

HRESULT GetProperties(IProperties** out, IOutputSink* sink) {
    return open_Store(out, sink, true);
}

IProperties* create_IniSettings(const char16_t* path) {
    IProperties* store = nullptr;
    if (path) com::create_object<common::CIniSettings>(&store, path);  // null when it cannot be made
    return store;
}
