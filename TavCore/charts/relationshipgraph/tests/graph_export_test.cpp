// The second chart written to files: each format judged by its outside tool, the DOT file read back by
// Graphviz, the export filters, and every routine's failure answered as a failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "TavCore/charts/relationshipgraph/CGraphTree2.h"
#include "TavCore/charts/relationshipgraph/Graph2Export.h"
#include "TavCore/charts/relationshipgraph/tests/Graph2Fixture.h"
#include "platform/com/picture.h"
#include "platform/testing/RunTool.h"
#include "platform/text/text.h"

namespace TavGraph {
namespace {

using com::ComPtr;

// Reads in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// string, which the size checks of the record judges below report as a missing header.
std::string bytes_Of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Empty when the command succeeds and its output holds `expect`, else what went wrong.
std::string tool(const std::string& command, const std::string& expect = "") {
    // Starts as a failure, so only a status of 0 written by the run counts as success.
    int status = -1;
    // Standard error is folded into the output, so the tool's own complaint ends up in the
    // returned message. With the default empty `expect`, find answers 0 for whatever the output
    // is, and the exit status alone decides.
    const std::string out = tavtest::run_Shell(command + " 2>&1", &status);
    if (status != 0 || out.find(expect) == std::string::npos) return command + ": " + out;
    return "";
}

// An output sink of a fixed path, for the export routines on their own.
class CPathSink final : public com::ComObject<IOutputSink> {
public:
    explicit CPathSink(std::u16string path) : path_(std::move(path)) {}
    // The pointer leads into path_, so it is good only as long as the sink lives.
    HRESULT get_Path(const char16_t** out) override {
        *out = path_.c_str();
        return S_OK;
    }
    // S_FALSE with a null pointer says there is no text without reporting an error: SUCCEEDED
    // holds for it, so a caller has to look at the pointer or the exact code.
    HRESULT get_Text(const char16_t** out) override {
        *out = nullptr;
        return S_FALSE;
    }
    HRESULT get_Stream(IStream**) override { return E_NOTIMPL; }

private:
    std::u16string path_;
};

// Format ids for the tests that call the filter's Save themselves. Exports through export_To name
// no format and give only a path.
constexpr GUID kEmf = com::make_guid("B96B3CAC-0728-11D3-9D7B-0000F81EF32E");
constexpr GUID kPdf = com::make_guid("86757E55-A85C-45C4-9AC8-8C6731133400");
constexpr GUID kPs = com::make_guid("5C472D10-3DBB-46E3-BFDB-DEFC8EC86036");
constexpr GUID kEps = com::make_guid("945D39C3-4B58-411E-8A9C-EC6F660E2DAB");
constexpr GUID kDot = com::make_guid("C3FFFC5E-9C94-40BD-8627-3D44021F7BA1");
constexpr GUID kPng = com::make_guid("B96B3CAF-0728-11D3-9D7B-0000F81EF32E");
constexpr GUID kWmf = com::make_guid("B96B3CAD-0728-11D3-9D7B-0000F81EF32E");

// A judge: empty when the file passes, else what was wrong; null when nothing may be written.
using Judge = std::function<std::string(const std::string& path)>;

struct ExportCase {
    const char* name;  // the file name, extension included
    const char* tool;  // the outside tool the judge needs, or null
    Judge judge;
};

// The records of an enhanced metafile: a header first, each record's size a multiple of 4 that stays
// inside the file, and the end-of-file record last.
std::string emf_Records(const std::string& path) {
    const std::string b = bytes_Of(path);
    const auto le32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        // Little-endian, so the highest byte is taken first and shifted up: the bytes 6C 00 00 00
        // give 0x6C. The cast to unsigned char keeps bytes from 0x80 up from being sign-extended
        // over the rest. The caller makes sure that four bytes are there.
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
        return v;
    };
    // The size is tested first, because the reads after it rely on the short circuit: offsets 0 to
    // 3 and 40 to 43 must exist.
    if (b.size() < 88 || le32(0) != 1 || b.compare(40, 4, " EMF") != 0) return "no EMR_HEADER";
    std::size_t at = 0, records = 0;
    std::uint32_t last = 0;
    // A record begins with four bytes of type and four of size. A tail of 1 to 7 bytes ends the
    // loop and is caught below, since `at` then differs from the file's size.
    while (at + 8 <= b.size()) {
        const std::uint32_t size = le32(at + 4);
        // The lower limit also keeps the loop moving: a record of size 0 would otherwise be read
        // again forever.
        if (size < 8 || size % 4 || at + size > b.size()) return "a broken record at " + std::to_string(at);
        last = le32(at);
        at += size, ++records;
    }
    if (at != b.size() || last != 14) return "no EMR_EOF at the end";
    // The count includes the header and the end record, so a file of just those two is refused as
    // having no drawing.
    return records > 10 ? "" : "no drawing";
}

// A Windows metafile file: its header's size is the file's, every record stays inside it, the end record
// comes last, and a bitmap record, mostly white like the chart's background, draws into a window of width ×
// height.
std::string wmf_Records(const std::string& path, int width, int height) {
    const std::string b = bytes_Of(path);
    const auto le = [&](std::size_t at, int bytes) {
        std::uint32_t v = 0;
        for (int i = bytes - 1; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
        return v;
    };
    // The header gives its own length in 16-bit words: 9 words are the 18 bytes at which the
    // records start.
    if (b.size() < 18 || le(0, 2) != 1 || le(2, 2) != 9 || le(4, 2) != 0x300) return "no metafile header";
    // Sizes in this format count 16-bit words, hence the doubling here and for each record: a
    // stored 500 means 1000 bytes.
    if (std::size_t(le(6, 4)) * 2 != b.size()) return "the header's size is not the file's";
    std::size_t at = 18;
    // Any value but 0 will do: 0 is the end record's function, and a file with a header and no
    // records must not pass as properly ended.
    std::uint32_t last = 0xFFFF;
    bool window = false;
    // Both count bytes of bitmap data, not whole pixels. The final test asks for more than one
    // byte in eight to be 0xFF: of 800 bytes, 101 are enough and 100 are not.
    std::size_t white = 0, pixels = 0;
    while (at + 6 <= b.size()) {
        const std::size_t size = std::size_t(le(at, 4)) * 2;
        // Six bytes are the smallest record, a four-byte size and a two-byte function. Refusing
        // less also stops a size of 0 from looping forever.
        if (size < 6 || at + size > b.size()) return "a broken record at " + std::to_string(at);
        last = le(at + 4, 2);
        // This record stores the height before the width. If there are several, the last one
        // decides.
        if (last == 0x020C)
            window = le(at + 6, 2) == std::uint32_t(height) && le(at + 8, 2) == std::uint32_t(width);
        // Six bytes of record head, 22 of parameters and 40 of bitmap header come before the bits.
        // A record with nothing after them is not counted, so it cannot satisfy the bitmap check
        // at the end.
        if (last == 0x0F43 && size > 6 + 22 + 40) {
            // The bits behind the parameters and the bitmap header.
            pixels += size - 6 - 22 - 40;
            white += std::size_t(std::count(b.begin() + std::ptrdiff_t(at + 6 + 22 + 40),
                                            b.begin() + std::ptrdiff_t(at + size), '\xFF'));
        }
        at += size;
    }
    if (at != b.size() || last != 0) return "no end record at the end";
    if (!window) return "no window of " + std::to_string(width) + " x " + std::to_string(height);
    if (!pixels) return "no bitmap record";
    // Rows never written would stay black.
    return white * 8 > pixels ? "" : "the bitmap is not the chart on white";
}

class GraphExport : public ::testing::Test {
protected:
    void SetUp() override {
        // Seven persons: 1 and 2 have the children 3 and 4, and 3 and 6 have 7. Person 5 belongs
        // to no family. The chart is made from person 7.
        ASSERT_TRUE(tree.read_Text(folder, fixture::gedcom_Of(7, {{1, 2, {3, 4}}, {3, 6, {7}}})));
        ASSERT_EQ(CGraphTree2::create(tree.face.Get(), &face), S_OK);
        // A borrowed pointer to the object that `face` keeps alive, for the calls that the
        // interface does not offer.
        chart = static_cast<CGraphTree2*>(face.Get());
        // Has to come before create_Tree, so that the tree is laid out by the fixture's row
        // layouter.
        chart->set_Layouters(fixture::row_Layouters());
        ASSERT_EQ(face->create_Tree(tree.person(7)->person_Face(), 0), S_OK);
    }
    HRESULT export_To(const std::string& path) {
        ComPtr<IExport> exporter;
        EXPECT_EQ(face.As(&exporter), S_OK);
        return exporter->Export(text::from_Utf8(path).c_str(), 0, nullptr);
    }
    void run_Cases(const std::vector<ExportCase>& cases) {
        for (const ExportCase& c : cases) {
            SCOPED_TRACE(c.name);
            // A case whose tool is absent is passed over and the remaining ones still run. Cases
            // that name no tool run everywhere.
            if (c.tool && !tavtest::judge_Present(c.tool)) continue;
            const std::string path = folder.path(c.name);
            const HRESULT hr = export_To(path);
            if (!c.judge) {
                EXPECT_TRUE(FAILED(hr));
                EXPECT_FALSE(std::filesystem::exists(path));
                continue;
            }
            // A fatal assertion leaves only this function: the cases after it are not tried, but
            // the calling test goes on.
            ASSERT_EQ(hr, S_OK);
            EXPECT_EQ(c.judge(path), "");
        }
    }

    // Members are destroyed in reverse order, so the chart is released before the tree it was
    // created from, and the tree before the folder and the registry.
    tavtest::TestRegistry registry;
    tavtest::TempFolder folder;
    fixture::LoadedTree tree;
    ComPtr<IGraphTree2> face;
    CGraphTree2* chart = nullptr;
};

TEST_F(GraphExport, VectorFormatsAndDotPassTheirTools) {
    // The nullpage device makes Ghostscript interpret the whole file without drawing it, so its
    // exit status is the verdict. The batch options keep it from waiting at a prompt.
    const Judge gs = [](const std::string& p) {
        return tool("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage '" + p + "'");
    };
    // pdfinfo is asked only once qpdf has found the structure sound. The spaces in the expected
    // text are those of pdfinfo's column layout and must match exactly.
    const Judge pdf = [](const std::string& p) {
        const std::string checked = tool("qpdf --check '" + p + "'");
        return checked.empty() ? tool("pdfinfo '" + p + "'", "Pages:           1") : checked;
    };
    const std::size_t nodes = chart->context()->graph().nodes().size();
    const std::size_t edges = chart->context()->graph().edges().size();
    // Captures by reference, which holds because run_Cases calls the judge while the two counts
    // are still in scope.
    const Judge dot = [&](const std::string& p) -> std::string {
        std::istringstream plain(tavtest::run_Shell("dot -Tplain '" + p + "'"));
        std::size_t n = 0, e = 0;
        for (std::string line; std::getline(plain, line);) {
            // rfind from position 0 tests for a prefix, and the comparison adds 1 or 0. The graph
            // and stop lines of the plain format therefore add nothing.
            n += line.rfind("node ", 0) == 0;
            e += line.rfind("edge ", 0) == 0;
        }
        return n == nodes && e == edges
                   ? ""
                   : "dot -Tplain: " + std::to_string(n) + " nodes, " + std::to_string(e) + " edges";
    };
    run_Cases({
        {"chart.emf", nullptr, emf_Records},
        {"CHART.EMF", nullptr, emf_Records},  // the filters' patterns ignore case
        {"chart.dot", "dot", dot},
        {"chart.eps", "gs", gs},
        {"chart.ps", "gs", gs},
        {"chart.pdf", "qpdf", pdf},
    });
}

TEST_F(GraphExport, OtherFormatsGoThroughTheImageLibrary) {
    // The chart's picture fitted into 800 × 800.
    ComPtr<IUnknown> shown;
    ASSERT_EQ(face->get_Picture(&shown), S_OK);
    ComPtr<IPicture> picture;
    ASSERT_EQ(shown.As(&picture), S_OK);
    LONG width = 0, height = 0;
    picture->get_Width(&width);
    picture->get_Height(&height);
    // Guards the divisions below: the height divides only when the picture is tall, and the width
    // only when it is at least as large as this positive height.
    ASSERT_GT(height, 0);
    const bool wide = width >= height;
    // The longer side becomes 800 and the other follows the proportions: 2000 × 1000 gives 800 ×
    // 400, and 1000 × 2000 gives 400 × 800. The long long factor keeps the product from
    // overflowing, and the division truncates, which is why the judge allows a difference of one
    // pixel.
    const int rasterWidth = wide ? 800 : static_cast<int>(800LL * width / height);
    const int rasterHeight = wide ? static_cast<int>(800LL * height / width) : 800;
    const auto raster = [=](const std::string& format) -> Judge {
        // Captures by value, so the judge keeps its own copy of the format name after the string
        // passed in is gone.
        return [=](const std::string& p) -> std::string {
            // The exit status is not looked at: if identify prints nothing usable, the name does
            // not match and the case fails.
            std::istringstream out(tavtest::run_Shell("identify -format '%m %w %h' '" + p + "'"));
            std::string m;
            int w = 0, h = 0;
            out >> m >> w >> h;
            if (m != format || std::abs(w - rasterWidth) > 1 || std::abs(h - rasterHeight) > 1)
                return "identify: " + m + " " + std::to_string(w) + " " + std::to_string(h);
            return "";
        };
    };
    const Judge zipped = [=, this](const std::string& p) -> std::string {
        int status = -1;
        const std::string tested = tavtest::run_Shell("unzip -t '" + p + "'", &status);
        if (status != 0 || tested.find("No errors detected") == std::string::npos)
            return "unzip -t: " + tested;
        const std::string listed = tavtest::run_Shell("unzip -Z1 '" + p + "'");
        // Names, order and number of entries are all fixed by this one comparison.
        if (listed != "picture.png\nindex.html\n") return "entries: " + listed;
        const std::string unpacked = folder.path("unpacked");
        // Overwrites without asking, so an earlier unpacking cannot make unzip wait for an answer.
        tavtest::run_Shell("unzip -o -q '" + p + "' -d '" + unpacked + "'");
        const std::string page = tavtest::run_Shell("cat '" + unpacked + "/index.html'");
        if (page.find("<img src=\"picture.png\" width=\"" + std::to_string(rasterWidth) + "\"") ==
            std::string::npos)
            return "page: " + page;
        return raster("PNG")(unpacked + "/picture.png");
    };
    run_Cases({
        {"chart.png", "identify", raster("PNG")},
        {"chart.jpg", "identify", raster("JPEG")},
        {"chart.gif", "identify", raster("GIF")},
        // The metafile filter records the rendered picture.
        {"chart.wmf", nullptr,
         [=](const std::string& p) { return wmf_Records(p, rasterWidth, rasterHeight); }},
        // The picture and the page that shows it, packed.
        {"chart.zip", "unzip", zipped},
        {"chart.txt", nullptr, nullptr},
    });
}

TEST_F(GraphExport, FailedRoutinesFailTheExport) {
    IPersistFilter* filter = chart->export_Filter();
    const struct {
        const char* name;
        const GUID& format;
    } formats[] = {{"chart.emf", kEmf}, {"chart.dot", kDot}, {"chart.ps", kPs},  {"chart.pdf", kPdf},
                   {"chart.eps", kEps}, {"chart.png", kPng}, {"chart.wmf", kWmf}};
    ComPtr<IGraphTree2> empty;
    ASSERT_EQ(CGraphTree2::create(tree.face.Get(), &empty), S_OK);
    // This chart never had create_Tree called, so its filter has no layout to write.
    IPersistFilter* unbuilt = static_cast<CGraphTree2*>(empty.Get())->export_Filter();
    for (const auto& f : formats) {
        SCOPED_TRACE(f.name);
        // A folder that does not exist.
        const std::string missing = folder.path("missing/") + f.name;
        auto sink = com::make_object<CPathSink>(text::from_Utf8(missing));
        EXPECT_TRUE(FAILED(filter->Save(sink.Get(), f.format, nullptr)));
        EXPECT_FALSE(std::filesystem::exists(missing));
        // A chart without a layout.
        const std::string path = folder.path(std::string("unbuilt-") + f.name);
        sink = com::make_object<CPathSink>(text::from_Utf8(path));
        EXPECT_TRUE(FAILED(unbuilt->Save(sink.Get(), f.format, nullptr)));
        // Looser than the check for the missing folder: a failed Save may leave an empty file
        // here, but none with content.
        EXPECT_FALSE(std::filesystem::exists(path) && std::filesystem::file_size(path) > 0);
        // The same sink on the laid-out chart is written.
        EXPECT_EQ(filter->Save(sink.Get(), f.format, nullptr), S_OK);
        EXPECT_GT(std::filesystem::file_size(path), 0u);
    }
    // The callback reports a missing first argument as an error even though the chart passed with
    // it is valid.
    EXPECT_EQ(GraphTree2Callback(nullptr, chart), E_POINTER);
}

TEST_F(GraphExport, TheFiltersListTheChartsFormatsFirst) {
    IPersistFilter* filter = chart->export_Filter();
    ComPtr<IFileFilters> filters;
    ASSERT_EQ(filter->get_ExportFilters(&filters), S_OK);
    ComPtr<IFilterInfoList> list;
    ASSERT_EQ(filters->get_Filters(&list), S_OK);
    int count = 0;
    ASSERT_EQ(list->get_Count(&count), S_OK);
    const char16_t* own[] = {u"*.emf", u"*.wmf", u"*.pdf", u"*.ps", u"*.eps", u"*.zip", u"*.dot"};
    // More than seven, so at least one further format has to follow the chart's own.
    ASSERT_GT(count, 7);
    for (int i = 0; i < 7; ++i) {
        ComPtr<IFilterInfo> item;
        // The list counts from 1, the array from 0.
        ASSERT_EQ(list->get_Item(i + 1, &item), S_OK);
        const char16_t* key = nullptr;
        ASSERT_EQ(item->get_Key(&key), S_OK);
        EXPECT_EQ(std::u16string(key), own[i]);
    }
    ComPtr<IFileFilters> none;
    ASSERT_EQ(filter->get_ImportFilters(&none), S_OK);
    ASSERT_EQ(none->get_Filters(&list), S_OK);
    EXPECT_EQ(list->get_Count(&count), S_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(filter->Load(nullptr, kEmf, nullptr), E_NOTIMPL);
}

TEST_F(GraphExport, TheExportPartBelongsToTheChart) {
    IPersistFilter* filter = chart->export_Filter();
    EXPECT_EQ(chart->export_Filter(), filter);
    EXPECT_NE(filter, chart->settings_Filter());
    // The part answers its own faces only, and the chart does not hand it out.
    ComPtr<IUnknown> unknown;
    // Going to IUnknown and back must end at the same pointer, which shows that the part has an
    // identity of its own.
    ASSERT_EQ(filter->QueryInterface(IID_PPV_ARGS(&unknown)), S_OK);
    ComPtr<IPersistFilter> again;
    ASSERT_EQ(unknown.As(&again), S_OK);
    EXPECT_EQ(again.Get(), filter);
    ComPtr<IExport> exporter;
    // The chart does answer IExport, as export_To relies on, so a part that passed queries on to
    // its chart would fail here. The next check is the reverse: the chart refuses the part's
    // interface.
    EXPECT_EQ(unknown.As(&exporter), E_NOINTERFACE);
    EXPECT_EQ(face.As(&again), E_NOINTERFACE);
    // Save writes the chart it belongs to.
    const std::string path = folder.path("through-the-part.dot");
    auto sink = com::make_object<CPathSink>(text::from_Utf8(path));
    ASSERT_EQ(filter->Save(sink.Get(), kDot, nullptr), S_OK);
    EXPECT_GT(std::filesystem::file_size(path), 0u);
}

}  // namespace
}  // namespace TavGraph
