/*
 * Loads a family file, builds a chart from it and writes that chart as a picture file. The calls
 * build on each other: open_FamilyFile gives the tree, choose_Root puts the root person's id into
 * the preferences, build_Chart needs both, and write_Chart takes the finished chart. Writing goes
 * through a temporary file beside the target, which one of three writers fills and which is then
 * moved into place. Errors travel as HRESULTs; a step runs only if the one before it succeeded,
 * and the output pointers for tree and chart are cleared first.
 */
#include "Sippin/ChartRender.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "Pixelon/pixels/IImage.h"
#include "Sippin/SippinLog.h"
#include "appcontext/IAppContext.h"
#include "model/IDocumentFile.h"
#include "model/IExport.h"
#include "model/IFamilyTree.h"
#include "model/IGraphConfig.h"
#include "model/IGraphTree.h"
#include "model/IObjectCollection.h"
#include "model/IObjectFactory.h"
#include "model/IPerson.h"
#include "model/IPersonManager.h"
#include "platform/gdi/emf.h"
#include "platform/gdi/gdi.h"
#include "platform/text/text.h"
#include "platform/win/file.h"
#include "platform/win/path.h"

namespace sippin {

using com::ComPtr;

namespace {

// The person set whose first member roots the chart.
constexpr LONG kRootPersonSet = 9;
// The enhanced metafile format of get_Metafile.
constexpr int kEnhancedMetafile = 14;

// A file beside the target that becomes the target when the writing succeeded, and is removed otherwise.
class CPendingFile {
public:
    CPendingFile(const std::u16string& target, OutputFormat format)
        : target_(target), temporary_(pending_Path(target, format)) {}
    // Runs on every way out of write_Chart, so a failed writer need not clean up after itself. If
    // nothing was written, there is simply no file to delete.
    ~CPendingFile() {
        if (!kept_) DeleteFileW(temporary_.c_str());
    }
    CPendingFile(const CPendingFile&) = delete;
    CPendingFile& operator=(const CPendingFile&) = delete;

    const std::u16string& path() const { return temporary_; }
    HRESULT commit() {
        // The temporary name is the target's with a suffix, so both lie in the same folder and the
        // move needs no copy to another volume. Without the flag an existing target would make it
        // fail.
        if (!MoveFileExW(temporary_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING)) return E_FAIL;
        // Set only after the move: if that fails, the destructor still removes the temporary file.
        kept_ = true;
        return S_OK;
    }

private:
    std::u16string target_, temporary_;
    bool kept_ = false;
};

HRESULT write_Bytes(const std::u16string& path, const std::vector<BYTE>& bytes) {
    FILE* file = _wfopen(path.c_str(), u"wb");
    if (!file) return E_FAIL;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first in the condition so that the file is closed even after a short write.
    // Its result counts too, because buffered bytes may reach the disk only then.
    written = std::fclose(file) == 0 && written;
    return written ? S_OK : E_FAIL;
}

HRESULT write_Metafile(IGraphTree* chart, const std::u16string& path) {
    RECT bounds{};
    HENHMETAFILE metafile = get_ChartMetafile(chart, bounds);
    if (!metafile) return E_FAIL;
    // Called without a buffer, the function returns the size needed; the second call fetches the
    // bytes and must deliver exactly that many. A size of 0 means failure.
    std::vector<BYTE> bytes(GetEnhMetaFileBits(metafile, 0, nullptr));
    const bool fetched = !bytes.empty() && GetEnhMetaFileBits(metafile, static_cast<UINT>(bytes.size()),
                                                              bytes.data()) == bytes.size();
    // The handle belongs to this function and is released before the result is looked at, so both
    // outcomes free it.
    DeleteEnhMetaFile(metafile);
    return fetched ? write_Bytes(path, bytes) : E_FAIL;
}

// The shorter side of a picture is at least this share of the longer.
constexpr int kShortSideShare = 8;

// The chart's picture with its longer side at `size` pixels.
HRESULT write_Picture(IGraphTree* chart, const std::u16string& path, int size) {
    LONG width = 0, height = 0;
    if (FAILED(chart->get_Size(&width, &height)) || width <= 0 || height <= 0) return E_FAIL;
    // A chart of 4000 by 40 at size 800 has the scale 0.2 and would become 800 by 8; the least
    // side of 800 / 8 = 100 makes it 800 by 100.
    const double scale = static_cast<double>(size) / std::max(width, height);
    // The shorter side keeps an eighth of the longer: a chart a hundred times as wide as high would be a
    // line of a pixel or two, and is drawn stretched across instead.
    const LONG least = std::max(1, size / kShortSideShare);
    const LONG pixelsWide = std::max<LONG>(least, static_cast<LONG>(width * scale + 0.5));
    const LONG pixelsHigh = std::max<LONG>(least, static_cast<LONG>(height * scale + 0.5));
    ComPtr<IUnknown> made;
    ComPtr<IImage> image;
    HRESULT hr = chart->create_Image(&made, pixelsWide, pixelsHigh);
    // The chart hands the picture out as IUnknown; only its IImage interface can save it.
    if (SUCCEEDED(hr)) hr = made.As(&image);
    return SUCCEEDED(hr) ? image->save_File(path.c_str()) : hr;
}

// The drawing at the chart's own size in its coordinates, then shown at `size` pixels on its longer side.
HRESULT write_Drawing(IGraphTree* chart, const std::u16string& path, int size) {
    ComPtr<IExport> exporter;
    HRESULT hr = ComPtr<IGraphTree>(chart).As(&exporter);
    // The exporter knows only a path, so the drawing is written to the temporary file, read back,
    // resized in memory and written over the same file.
    if (SUCCEEDED(hr)) hr = exporter->Export(path.c_str(), 0, nullptr);
    if (FAILED(hr)) return hr;
    const std::string native = text::to_Utf8(path);
    std::ifstream in(native, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    std::string drawing = content.str();
    in.close();
    if (!fit_SvgSize(drawing, size)) return E_FAIL;
    std::ofstream out(native, std::ios::binary | std::ios::trunc);
    out << drawing;
    // Closed before the state is tested, so that an error in flushing the last bytes is seen.
    out.close();
    return out ? S_OK : E_FAIL;
}

// The value of the attribute within the tag [start, end), as its position and length; npos when missing.
std::pair<std::size_t, std::size_t> attribute_In(const std::string& text, std::size_t start, std::size_t end,
                                                 const std::string& name) {
    // The blank in front keeps "width" from matching inside "stroke-width". Only values in double
    // quotes directly after the equals sign are found.
    const std::string key = " " + name + "=\"";
    const std::size_t at = text.find(key, start);
    if (at == std::string::npos || at >= end) return {std::string::npos, 0};
    const std::size_t value = at + key.size();
    const std::size_t close = text.find('"', value);
    if (close == std::string::npos || close >= end) return {std::string::npos, 0};
    // The position counts from the start of the whole text, not of the tag, so it can be passed to
    // replace as it is.
    return {value, close - value};
}

}  // namespace

std::u16string pending_Path(const std::u16string& target, OutputFormat format) {
    // The writers choose the format by the extension.
    static constexpr const char16_t* kExtensions[] = {u".emf", u".svg", u".png"};
    // "chart.png" gives "chart.png.part.png". The array is indexed by the enum's value, so its
    // order has to follow OutputFormat.
    return target + u".part" + kExtensions[static_cast<int>(format)];
}

// Each refusal comes before the first replacement, so the text is unchanged when the result is
// false.
bool fit_SvgSize(std::string& svg, int size) {
    const std::size_t tag = svg.find("<svg");
    const std::size_t end = tag == std::string::npos ? tag : svg.find('>', tag);
    if (end == std::string::npos || size < 1) return false;
    const auto [widthAt, widthLength] = attribute_In(svg, tag, end, "width");
    const auto [heightAt, heightLength] = attribute_In(svg, tag, end, "height");
    if (widthAt == std::string::npos || heightAt == std::string::npos) return false;
    // atof reads the leading number and ignores what follows, so "800px" counts as 800. Text
    // without a number gives 0 and is refused below.
    const double width = std::atof(svg.substr(widthAt, widthLength).c_str());
    const double height = std::atof(svg.substr(heightAt, heightLength).c_str());
    // Written as negated comparisons so that a NaN is refused as well.
    if (!(width > 0) || !(height > 0)) return false;
    // A drawing of 800 by 400 at size 1000 gets the scale 1.25 and becomes 1000 by 500. A side
    // that would round to 0 is kept at 1.
    const double scale = size / std::max(width, height);
    const auto fitted = [scale](double length) {
        return std::to_string(std::max(1L, std::lround(length * scale)));
    };
    // The later attribute first, so the earlier one's position holds.
    const bool widthFirst = widthAt < heightAt;
    const std::string newWidth = fitted(width), newHeight = fitted(height);
    if (widthFirst) {
        svg.replace(heightAt, heightLength, newHeight);
        svg.replace(widthAt, widthLength, newWidth);
    } else {
        svg.replace(widthAt, widthLength, newWidth);
        svg.replace(heightAt, heightLength, newHeight);
    }
    // The drawing's own coordinates stay: without a view box they would be cut instead of scaled.
    if (attribute_In(svg, tag, svg.find('>', tag), "viewBox").first == std::string::npos) {
        std::ostringstream box;
        box << " viewBox=\"0 0 " << width << " " << height << "\"";
        // The old size becomes the view box, "0 0 800 400" in the example above, and goes in right
        // behind the four characters of "<svg".
        svg.insert(tag + 4, box.str());
    }
    return true;
}

HRESULT open_FamilyFile(IAppContext& context, const std::u16string& path, ComPtr<IFamilyTree>& tree) {
    CLogMethod method(get_SippinLogger(), "ImportGr", "AldusExp", __LINE__);
    tree = nullptr;
    HRESULT hr = context.create_FamilyTree(&tree);
    // A success code without an object is treated as a failure too, so that the caller never gets
    // S_OK with a null tree.
    if (FAILED(hr) || !tree) {
        get_SippinLogger()->error("The tree could not be created: " + CLogLastError(hr).get_Text());
        return FAILED(hr) ? hr : E_FAIL;
    }
    ComPtr<IDocumentFile> document;
    if (SUCCEEDED(hr = tree.As(&document))) hr = document->FileOpen(path.c_str(), nullptr);
    // The new tree is dropped when the file cannot be opened, so a half-loaded one does not reach
    // the caller.
    if (FAILED(hr)) tree = nullptr;
    return hr;
}

HRESULT choose_Root(IFamilyTree* tree, FilterPrefs& prefs) {
    if (!tree) return E_POINTER;
    // Set before the first step that can fail; the root person's id is stored only at the end of
    // the chain.
    prefs.chartKind = 1;
    ComPtr<IUnknown> set;
    ComPtr<IPersonManager> persons;
    ComPtr<IObjectCollection> members;
    ComPtr<IUnknown> first;
    ComPtr<IPerson> person;
    LONG count = 0;
    HRESULT hr = tree->get_PersonSet(kRootPersonSet, nullptr, &set);
    if (SUCCEEDED(hr)) hr = set ? set.As(&persons) : E_FAIL;
    if (SUCCEEDED(hr)) hr = persons->get_Persons(&members);
    if (SUCCEEDED(hr)) hr = members ? members->get_Count(&count) : E_FAIL;
    // An empty family file has no root person.
    if (SUCCEEDED(hr) && count < 1) hr = E_INVALIDARG;
    // The collection counts from 1, so this is the first member. The check above makes sure that
    // it exists.
    if (SUCCEEDED(hr)) hr = members->get_Item(1, &first);
    if (SUCCEEDED(hr)) hr = first ? first.As(&person) : E_FAIL;
    if (SUCCEEDED(hr)) hr = person->get_Id(&prefs.rootPersonId);
    return hr;
}

HRESULT build_Chart(IFamilyTree* tree, const FilterPrefs& prefs, ComPtr<IGraphTree>& chart) {
    chart = nullptr;
    if (!tree) return E_POINTER;
    ComPtr<IPerson> root;
    ComPtr<IObjectFactory> factory;
    ComPtr<IUnknown> made;
    HRESULT hr = tree->find_Person(prefs.rootPersonId, &root);
    if (SUCCEEDED(hr)) hr = ComPtr<IFamilyTree>(tree).As(&factory);
    if (SUCCEEDED(hr)) hr = factory->create_Object(IID_IGraphTree, &made);
    if (SUCCEEDED(hr)) hr = made ? made.As(&chart) : E_FAIL;
    if (FAILED(hr)) return hr;
    // The configuration is optional: one that cannot be read leaves the chart's default.
    ComPtr<IGraphConfig> config;
    ComPtr<IDocumentFile> configFile;
    // Each condition needs the one before it, and none of them touches hr: without a path or a
    // configuration object the chart is built all the same.
    if (!prefs.configPath.empty() && SUCCEEDED(chart->get_Config(&config)) && config &&
        SUCCEEDED(config.As(&configFile))) {
        if (const HRESULT loaded = configFile->FileOpen(prefs.configPath.c_str(), nullptr); FAILED(loaded))
            get_SippinLogger()->warn("The chart configuration could not be read: " +
                                     text::to_Utf8(prefs.configPath));
    }
    // Comes last, when the configuration is already in the chart.
    hr = chart->create_Chart(root.Get(), prefs.chartKind);
    if (FAILED(hr)) chart = nullptr;
    return hr;
}

// The caller owns the returned handle and has to free it with DeleteEnhMetaFile. The bounds are
// set only on success.
HENHMETAFILE get_ChartMetafile(IGraphTree* chart, RECT& bounds) {
    HANDLE handle = nullptr;
    if (!chart || FAILED(chart->get_Metafile(&handle, kEnhancedMetafile)) || !handle) return nullptr;
    auto metafile = static_cast<HENHMETAFILE>(handle);
    ENHMETAHEADER header{};
    if (GetEnhMetaFileHeader(metafile, sizeof header, &header) == 0) {
        DeleteEnhMetaFile(metafile);
        return nullptr;
    }
    bounds = {header.rclBounds.left, header.rclBounds.top, header.rclBounds.right, header.rclBounds.bottom};
    return metafile;
}

HRESULT write_Chart(IGraphTree* chart, OutputFormat format, const std::u16string& path, int size) {
    if (!chart || path.empty()) return E_INVALIDARG;
    // Created before the writer runs, so that its destructor covers every result below.
    CPendingFile pending(path, format);
    HRESULT hr = E_FAIL;
    switch (format) {
        case OutputFormat::emf:
            hr = write_Metafile(chart, pending.path());
            break;
        case OutputFormat::svg:
            hr = write_Drawing(chart, pending.path(), size);
            break;
        case OutputFormat::png:
            hr = write_Picture(chart, pending.path(), size);
            break;
    }
    // A writer may report success without leaving a file; this turns that into an error before the
    // move is tried.
    if (SUCCEEDED(hr) && GetFileAttributesW(pending.path().c_str()) == INVALID_FILE_ATTRIBUTES) hr = E_FAIL;
    return SUCCEEDED(hr) ? pending.commit() : hr;
}

}  // namespace sippin
