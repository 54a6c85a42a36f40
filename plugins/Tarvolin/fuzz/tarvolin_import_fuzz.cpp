// libFuzzer target: any bytes as a data file of the older product, imported into a new family tree. The
// import may fail, but never crash or hang, and a failed import adds no families.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "TavCore/fuzz/fuzz_tree.h"
#include "general/IStatus.h"
#include "platform/text/text.h"
#include "plugins/Tarvolin/TarvolinFilter.h"

// The target links no status window: the import's progress shows nowhere.
extern "C" IStatus* NewStatus() {
    return nullptr;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    // The reader opens files by their path.
    static const std::string path = "/tmp/tarvolin-fuzz-" + std::to_string(::getpid()) + ".gdf";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) fuzztree::fail("no file for the input");
    if (size && std::fwrite(data, 1, size, file) != size) fuzztree::fail("the input was not written");
    std::fclose(file);
    ComPtr<IFamilyTree> tree = fuzztree::new_Tree();
    ComPtr<tarvolin::CTarvolinFilter> filter = com::make_object<tarvolin::CTarvolinFilter>();
    filter->put_Path(text::widen(path).c_str());
    ComPtr<ITreeFilter> apply;
    if (FAILED(filter->QueryInterface(IID_PPV_ARGS(&apply)))) fuzztree::fail("no tree filter");
    const HRESULT hr = apply->apply(tree.Get(), 0, nullptr);
    core::CFamilyTree& target = *core::CFamilyTree::from_Unknown(tree.Get());
    if (FAILED(hr) && !target.families().empty()) fuzztree::fail("a failed import left families in the tree");
    if (hr != S_OK && SUCCEEDED(hr)) fuzztree::fail("the import answered a success other than S_OK");
    return 0;
}
