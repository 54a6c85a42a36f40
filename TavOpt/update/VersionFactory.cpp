/*
 * Finds installed versions by running a handler from a fixed table of product GUIDs. A handler
 * either asks a tool object for its IRemoteVersion or builds a CVersion from the registry, a file
 * or the program's own version text. Two outcomes must be kept apart: false means no version
 * object could be made, while true with a CNullVersion means the product is known but not
 * installed. find_Handler runs one row for a GUID, get_LocalVersions runs the rows that are not
 * test products; nothing is cached, so each call looks again.
 */
#include "TavOpt/update/VersionFactory.h"

#include <iterator>
#include <optional>
#include <vector>

#include "Pixelon/services/tools/GhostscriptStreams.h"
#include "Pixelon/services/tools/GraphvizStreams.h"
#include "Pixelon/services/tools/ToolLocators.h"
#include "TavCore/foundation/settings/ProductSettings.h"
#include "TavOpt/pages/OptModule.h"
#include "TavOpt/update/UpdateLists.h"
#include "TavOpt/update/UpdateLog.h"
#include "TavOpt/update/UpdateState.h"
#include "general/IGeneral.h"
#include "platform/com/guid.h"
#include "platform/resources/version.h"
#include "platform/text/scan.h"
#include "platform/text/text.h"
#include "streams/java.h"

namespace opt::update {

namespace {

// Text numbers for load_String: the companion's display name, and the registry subkey it is looked
// up under.
constexpr UINT kCompanionName = 4102, kCompanionKey = 57669;

using Handler = bool (*)(ComPtr<IRemoteVersion>& installed);

bool program_Version(ComPtr<IRemoteVersion>& installed) {
    installed = com::make_object<CVersion>(running_ProgramVersion(), get_ProductName());
    return true;
}

// The tool object's IRemoteVersion; a failing creation is logged under the handler's name.
bool tool_Version(ComPtr<IRemoteVersion>& installed, const char* name, HRESULT made, IUnknown* tool) {
    ComPtr<IUnknown> held;
    // Attach takes over the caller's reference without adding one, so the creation reference is
    // released on every return path, and callers must not release the tool themselves.
    held.Attach(tool);
    if (FAILED(made) || !held) {
        CLogMethod method(update_Logger(), name, __FILE__, __LINE__);
        // A creation that reports success but gives no object is logged as E_FAIL, since its own
        // code would not read as a failure.
        method.log_Failure(FAILED(made) ? made : E_FAIL);
        return false;
    }
    return SUCCEEDED(held->QueryInterface(IID_PPV_ARGS(&installed)));
}

// The stream is made only to be asked for its version; tool_Version takes ownership of it, also
// when creation failed.
bool ghostscript_Version(ComPtr<IRemoteVersion>& installed) {
    IResettableStream* stream = nullptr;
    const HRESULT made = CreatePdfStream(&stream, nullptr, 0);
    return tool_Version(installed, "CVersionFactory::GetLocalGhostScriptVersion", made, stream);
}

bool ghostview_Version(ComPtr<IRemoteVersion>& installed) {
    IUnknown* tool = nullptr;
    const HRESULT made = CreateGhostView(IID_IUnknown, reinterpret_cast<void**>(&tool));
    return tool_Version(installed, "CVersionFactory::GetLocalGhostViewVersion", made, tool);
}

bool graphviz_Version(ComPtr<IRemoteVersion>& installed) {
    IUnknown* tool = nullptr;
    const HRESULT made = CreateGraphVizStream(IID_IUnknown, reinterpret_cast<void**>(&tool), nullptr, 0);
    return tool_Version(installed, "CVersionFactory::GetLocalGraphVizVersion", made, tool);
}

// Taking the creator as a template argument gives every locator its own plain function that fits
// the Handler type. The creator is asked for IRemoteVersion directly, so no QueryInterface
// follows, and a failure is not logged here.
template <HRESULT (*Create)(REFIID, void**)>
bool locator_Version(ComPtr<IRemoteVersion>& installed) {
    return SUCCEEDED(
        Create(IRemoteVersion::tav_iid, reinterpret_cast<void**>(installed.ReleaseAndGetAddressOf())));
}

// The version is asked of the Java proxy, which needs a process stream to wrap, so both are
// created first. Failure at either step gives false rather than a CNullVersion.
bool java_Version(ComPtr<IRemoteVersion>& installed) {
    ComPtr<IResettableStream> process, proxy;
    if (FAILED(CreateResettableProcessStream(&process, nullptr, nullptr, nullptr, 0)) ||
        FAILED(CreateJavaStreamProxyW(&proxy, u"", process.Get())))
        return false;
    return SUCCEEDED(proxy->QueryInterface(IID_PPV_ARGS(&installed)));
}

// The help compiler's file version: major and minor from the high half, the build the low half as one
// number; not installed when anything is missing.
bool help_WorkshopVersion(ComPtr<IRemoteVersion>& installed) {
    // Set first, so that every early return of true below reports "not installed" instead of a
    // handler failure.
    installed = com::make_object<CNullVersion>();
    CUpdateKey key(u"Software\\Microsoft\\HTML Help Workshop", false);
    const auto folder = key.read(u"InstallDir");
    IGeneral& g = general();
    if (!folder || !g.is_Folder(folder->c_str())) return true;
    const std::u16string compiler = *folder + u"\\hhc.exe";
    if (!g.file_Exists(compiler.c_str())) return true;
    const DWORD size = GetFileVersionInfoSizeW(compiler.c_str(), nullptr);
    // The version query returns a pointer into this block, so the numbers have to be copied out
    // while the block is alive.
    std::vector<BYTE> block(size);
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (size == 0 || !GetFileVersionInfoW(compiler.c_str(), 0, size, block.data()) ||
        !VerQueryValueW(block.data(), u"\\", reinterpret_cast<void**>(&fixed), &length) || !fixed)
        return true;
    // A high half of 0x0004004A gives major 4 and minor 74; a low half of 0x00010002 gives the
    // single build number 65538.
    const VersionNumbers numbers{static_cast<int>(fixed->dwFileVersionMS >> 16),
                                 static_cast<int>(fixed->dwFileVersionMS & 0xFFFF),
                                 static_cast<int>(fixed->dwFileVersionLS), false};
    installed = com::make_object<CVersion>(numbers, u"HTML Help Workshop");
    return true;
}

// The companion component counts as installed when its key and the program's own name the same folder.
bool companion_Version(ComPtr<IRemoteVersion>& installed) {
    // Stays the answer unless both keys open, the folders agree and the version text can be
    // parsed.
    installed = com::make_object<CNullVersion>();
    const std::u16string subkey = load_String(kCompanionKey);
    if (subkey.empty()) return true;
    HKEY component = nullptr, program = nullptr;
    const std::u16string componentPath = CUpdateConstants::shared_Key() + u"\\" + subkey;
    const std::u16string programPath = CUpdateConstants::versioned_Key();
    // These keys are below HKEY_LOCAL_MACHINE, so CUpdateKey, which opens only HKEY_CURRENT_USER,
    // cannot be used. If the first open fails the second is not tried, which is why each handle
    // starts as null and is closed on its own.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, componentPath.c_str(), 0, KEY_READ, &component) == ERROR_SUCCESS &&
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, programPath.c_str(), 0, KEY_READ, &program) == ERROR_SUCCESS) {
        const auto read = [](HKEY key, const char16_t* name) {
            // Room for 1023 characters and the terminating null; a longer value makes RegGetValueW
            // fail and counts as missing.
            char16_t text[1024] = {};
            DWORD bytes = sizeof text;
            return RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, text, &bytes) == ERROR_SUCCESS
                       ? std::optional<std::u16string>(text)
                       : std::nullopt;
        };
        const auto a = read(component, u"Path"), b = read(program, u"Path");
        // Only letter case is ignored. The paths are compared as text, so a trailing backslash on
        // one side makes them differ.
        if (a && b && text::equals_NoCase(*a, *b)) {
            if (const auto numbers = parse_DottedVersion(read(component, u"Version").value_or(u"")))
                installed = com::make_object<CVersion>(*numbers, load_String(kCompanionName));
        }
    }
    if (component) RegCloseKey(component);
    if (program) RegCloseKey(program);
    return true;
}

struct Row {
    GUID product;
    Handler handler;
};

// The row order is the order of the list from get_LocalVersions. The program's normal and test
// GUIDs share one handler, since both describe the same running program. A new product needs a row
// here and a handler that sets a CNullVersion when the product is absent.
const Row kProducts[] = {
    {kProgramProduct, program_Version},
    {kProgramTestProduct, program_Version},
    {com::make_guid("557642C4-18B0-4B86-A47B-7AD7BAA77AAC"), ghostscript_Version},
    {com::make_guid("3DCED09C-A083-424D-842A-6F82C5EBC928"), ghostview_Version},
    {com::make_guid("C68D1DF6-6841-48BD-8B62-ED79D98C8A6A"), graphviz_Version},
    {com::make_guid("422BF0D3-BB66-48BF-80E8-2D72B2C3C46D"), companion_Version},
    {com::make_guid("14819C7E-0901-432E-B699-D15834778FFE"), help_WorkshopVersion},
    {com::make_guid("DD08C400-65B0-4CE9-8FC6-46A23F5D05EA"), locator_Version<CreateDocbookXml>},
    {com::make_guid("D12185ED-2507-4B4A-951A-6C6C0F9E63E2"), locator_Version<CreateDocbookXslt>},
    {com::make_guid("97672D00-6673-4EE7-90E5-288BE525054A"), locator_Version<CreateApacheFOP>},
    {com::make_guid("F8F22D40-1A71-46E7-8963-411BFA9209B8"), java_Version},
};

bool is_TestProduct(const GUID& product) {
    return product == kProgramTestProduct || product == kUnhandledTestProduct;
}

}  // namespace

// A version text of "v10.2(9123)" gives major 10, minor 2 and build 9123. Scanning stops at the
// first mismatch, and the fields after it keep their initial values.
VersionNumbers running_ProgramVersion() {
    VersionNumbers numbers;
    text::scan(get_VersionText().c_str(), u"v%d.%d(%d)", &numbers.major, &numbers.minor, &numbers.build);
    return numbers;
}

// The setting is read once per factory, so a change takes effect with the next factory that is
// made.
CVersionFactory::CVersionFactory() {
    get_BoolSetting(u"CheckForTestUpdates", &includeTestVersions_);
    if (update_Logger()->isInfoEnabled())
        TAV_LOG_INFO(update_Logger(), "VersionFactory: includeTestVersion = " << includeTestVersions_);
}

// The result is cleared first, so a caller that reuses its pointer never sees the version of an
// earlier product. The final test also turns a handler that reports success without an object into
// false.
bool CVersionFactory::find_Handler(ComPtr<IRemoteVersion>& installed, const GUID& product) const {
    installed.Reset();
    if (!includeTestVersions_ && is_TestProduct(product)) return false;
    for (const Row& row : kProducts)
        if (row.product == product) return row.handler(installed) && installed;
    return false;
}

// Test products are skipped here whatever the setting says, unlike in find_Handler; otherwise the
// running program would be listed twice.
HRESULT CVersionFactory::get_LocalVersions(IRemoteVersionList** out) const {
    if (!out) return E_POINTER;
    std::vector<ComPtr<IRemoteVersion>> versions;
    for (const Row& row : kProducts) {
        ComPtr<IRemoteVersion> installed;
        if (!is_TestProduct(row.product) && row.handler(installed) && installed)
            versions.push_back(std::move(installed));
    }
    *out = make_List<CRemoteVersionList>(std::move(versions)).Detach();
    return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace opt::update
