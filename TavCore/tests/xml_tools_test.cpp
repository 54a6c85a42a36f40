// The XML and XSLT tools: the test page and a chart page through the library's style sheets (judged by
// xmllint and xsltproc), the sizing of pictures and charts (judged by identify), and the tree's object.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Pixelon/model/CRgbImg.h"
#include "Pixelon/pixels/IImage.h"
#include "TavCore/tests/search_fixtures.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/xml/CXmlTools.h"
#include "model/IEnumObjects.h"
#include "model/IFamilyTree.h"
#include "model/IGraphObject.h"
#include "model/IGraphObjectList.h"
#include "model/IGraphTree.h"
#include "model/IPerson.h"
#include "model/IXmlTools.h"
#include "platform/com/ComObject.h"
#include "platform/com/persist.h"
#include "platform/testing/MemoryStream.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/format.h"
#include "platform/xml/dom.h"

namespace {

namespace fs = std::filesystem;

using tavtest::has_Tool;
using tavtest::run_Shell;

// Replaces a file of the same name. The stream is a temporary that is flushed and closed at the
// end of its statement, so an outside tool can open the returned path at once.
std::string save(const tavtest::TempFolder& folder, const char* name, const std::string& bytes) {
    const std::string path = (fs::path(folder.path()) / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Answers with format and size in one string, such as "JPEG 400x200", so a test compares both at
// once. The tool's error output is joined in, so a broken picture shows its message in the failed
// comparison. The file has no extension, which leaves identify to tell the format from the bytes.
std::string size_Of(const tavtest::TempFolder& folder, const std::string& bytes) {
    return run_Shell("identify -format '%m %wx%h' '" + save(folder, "picture", bytes) + "' 2>&1");
}

// Collects what the tools send: the content type and one body stream that lasts as long as the
// response. A test that compares the body takes a new response for each write.
class CResponse final : public com::ComObject<IXmlResponse> {
public:
    std::u16string contentType;
    ComPtr<tavtest::CMemoryStream> body = com::make_object<tavtest::CMemoryStream>();
    HRESULT put_ContentType(const char16_t* type) override {
        contentType = type;
        return S_OK;
    }
    // The caller gets a reference of its own to release. The member keeps another, so the body can
    // still be read after the tools are done with the stream.
    HRESULT get_Stream(IStream** out) override {
        *out = body.Get();
        (*out)->AddRef();
        return S_OK;
    }
};

// Request and URL builder in one object. The URL repeats the four numbers it was asked for, so the
// finished page shows what the tools passed for the picture and for each box.
class CUrls final : public com::ComObject<IXmlUrlBuilder, IXmlRequest> {
public:
    HRESULT write_Url(IStream* text, LONG personId, LONG kind, LONG width, LONG height) override {
        // The parts are joined by bare ampersands, so the page has to carry them as &amp;, and the
        // chart page test looks for them in that form.
        const std::u16string url =
            text::format(u"pic?id=%ld&kind=%ld&w=%ld&h=%ld", static_cast<long>(personId),
                         static_cast<long>(kind), static_cast<long>(width), static_cast<long>(height));
        // Write counts bytes and a UTF-16 unit has two: "pic?id=1&kind=2&w=640&h=0" has 25 units
        // and is written as 50 bytes, without a terminating zero.
        return text->Write(url.data(), static_cast<ULONG>(url.size() * 2), nullptr);
    }
    HRESULT get_UrlBuilder(IXmlUrlBuilder** out) override {
        *out = this;
        // The reference handed out is one on this same object, so the caller's release of the
        // builder must not end the request.
        AddRef();
        return S_OK;
    }
};

// A picture of the requested size, saved as JPEG.
ComPtr<IImage> new_Picture(int width, int height) {
    pixelon::CRgbImg* image = NewRgbImg();
    image->create(width, height);
    // One flat colour is enough, because the tests judge format, size and the number of pixel
    // reads, not the content.
    image->fill(0x336699);
    ComPtr<IImage> out;
    image->get_Image(&out, true);
    return out;
}

// Forwards to a picture and counts how often its pixels were read.
class CCountingImage final : public com::ComObject<IImage, IPersistStream> {
public:
    // The picture must offer IPersistStream as well, since the stream methods below forward to
    // persist_ without a check. The body asks inner_ and not inner, which has already been moved
    // from.
    explicit CCountingImage(ComPtr<IImage> inner) : inner_(std::move(inner)) { inner_.As(&persist_); }
    int bitsRead = 0;
    HRESULT get_Size(int* w, int* h) override { return inner_->get_Size(w, h); }
    // The count goes up before the call is forwarded, so a read that fails counts too. Zero after
    // a write means that the picture went out without anyone asking this object for its pixels.
    HRESULT get_Bits(void** rows) override {
        ++bitsRead;
        return inner_->get_Bits(rows);
    }
    HRESULT load_File(const char16_t* path) override { return inner_->load_File(path); }
    HRESULT save_File(const char16_t* path) override { return inner_->save_File(path); }
    HRESULT GetClassID(CLSID* id) override { return persist_->GetClassID(id); }
    HRESULT IsDirty() override { return persist_->IsDirty(); }
    HRESULT Load(IStream* stream) override { return persist_->Load(stream); }
    // Not counted: pixels that the inner picture touches while saving itself do not pass through
    // this object.
    HRESULT Save(IStream* stream, BOOL clear) override { return persist_->Save(stream, clear); }
    HRESULT GetSizeMax(ULARGE_INTEGER* size) override { return persist_->GetSizeMax(size); }

private:
    ComPtr<IImage> inner_;
    ComPtr<IPersistStream> persist_;
};

// A chart box showing a person at a rectangle.
class CNode final : public com::ComObject<IGraphObject> {
public:
    CNode(ComPtr<IPerson> person, RECT rect) : person_(std::move(person)), rect_(rect) {}
    // The box answers for its person: whatever interface is asked for is looked up on the person,
    // so code that holds only a node still reaches the person's data.
    HRESULT get_Object(REFIID iid, void** out) override { return person_->QueryInterface(iid, out); }
    HRESULT get_Rect(RECT* rect) override {
        *rect = rect_;
        return S_OK;
    }
    HRESULT get_Tree(IUnknown**) override { return E_NOTIMPL; }
    HRESULT get_Anchors(POINT*, POINT*) override { return E_NOTIMPL; }
    // S_FALSE says no but is still a success code, so a caller that tests with FAILED goes on,
    // unlike with the E_NOTIMPL answers around it.
    HRESULT has_Children() override { return S_FALSE; }
    HRESULT get_Shown(bool*) override { return E_NOTIMPL; }
    HRESULT put_Shown(bool) override { return E_NOTIMPL; }
    HRESULT get_BoxAnchors(POINT*, POINT*) override { return E_NOTIMPL; }
    HRESULT get_FanAnchors(POINT*, POINT*) override { return E_NOTIMPL; }

private:
    ComPtr<IPerson> person_;
    RECT rect_;
};

// The chart's node list: the list object, its typed list and the enumerator in one.
class CNodes final : public com::ComObject<IGraphObjectSet, IGraphObjectList, IEnumGraphObjects> {
public:
    // The list works on its own copy of the pointers, so a node added to the chart later does not
    // appear in a list already handed out.
    explicit CNodes(std::vector<ComPtr<IGraphObject>> nodes) : nodes_(std::move(nodes)) {}
    HRESULT get_GraphObjects(IUnknown*, IGraphObjectList** out) override {
        *out = this;
        AddRef();
        return S_OK;
    }
    HRESULT get_Count(LONG* count) override {
        *count = static_cast<LONG>(nodes_.size());
        return S_OK;
    }
    HRESULT get_Item(LONG, IGraphObject**) override { return E_NOTIMPL; }
    // The list is its own enumerator and has a single position. Asking for the enumerator rewinds
    // it, so a second request would also restart a walk that is still going on.
    HRESULT get_Enum(IEnumGraphObjects** out) override {
        next_ = 0;
        *out = this;
        AddRef();
        return S_OK;
    }
    // Follows the COM rule for enumerators: S_OK only if as many items came as were asked for.
    // With three nodes, Next(2) gives two and S_OK, the following Next(2) gives one and S_FALSE,
    // and the one after that gives none and S_FALSE. The caller must release each item it
    // receives.
    HRESULT Next(ULONG count, IGraphObject** items, ULONG* fetched) override {
        ULONG n = 0;
        // n counts within this call and next_ across calls, so the following call goes on where
        // this one stopped.
        for (; n < count && next_ < nodes_.size(); ++n, ++next_) {
            items[n] = nodes_[next_].Get();
            items[n]->AddRef();
        }
        // The caller may pass null here, which fits a loop that takes one item at a time and goes
        // by the return code.
        if (fetched) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG) override { return E_NOTIMPL; }
    HRESULT Reset() override {
        next_ = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumGraphObjects**) override { return E_NOTIMPL; }

private:
    std::vector<ComPtr<IGraphObject>> nodes_;
    std::size_t next_ = 0;
};

// A chart of 1000 × 500 units whose nodes are the persons given; what the tools do not use fails.
class CChart final : public com::ComObject<IGraphTree> {
public:
    // Filled by the fixture. get_Objects copies it at the time of the call, so nodes must be in
    // place before a page is written.
    std::vector<ComPtr<IGraphObject>> nodes;
    // Stays at -1 until create_Chart is called, so a kind of 0 can be told from a chart that was
    // not built.
    LONG builtKind = -1;
    SIZE rendered{};
    // The sizes expected of the rendered chart come from this shape of two to one: a width of 400
    // alone gives a height of 200, a height of 250 alone gives a width of 500.
    HRESULT get_Size(LONG* w, LONG* h) override {
        *w = 1000;
        *h = 500;
        return S_OK;
    }
    // The kind is noted even if the call fails. A start person is required, but nothing is read
    // from it, as the nodes are fixed beforehand.
    HRESULT create_Chart(IUnknown* start, int kind) override {
        builtKind = kind;
        return start ? S_OK : E_FAIL;
    }
    // Makes a new list for each call and passes its only reference to the caller. CNodes has three
    // interfaces and with them three ways to IUnknown, so the cast has to name one or the
    // conversion would be ambiguous.
    HRESULT get_Objects(IUnknown** out) override {
        *out = static_cast<IGraphObjectSet*>(com::make_object<CNodes>(nodes).Detach());
        return S_OK;
    }
    // The picture takes exactly the size asked for and does no scaling of its own, so the size of
    // the finished JPEG shows what the tools worked out.
    HRESULT create_Image(IUnknown** out, LONG width, LONG height) override {
        rendered = {width, height};
        *out = new_Picture(width, height).Detach();
        return S_OK;
    }
    HRESULT get_ScaledSize(LONG*, LONG*) override { return E_NOTIMPL; }
    HRESULT has_Background() override { return S_FALSE; }
    HRESULT draw_Fitted(ICanvas*, const CanvasRect*, const CanvasRect*) override { return E_NOTIMPL; }
    HRESULT draw(ICanvas*, const CanvasRect*) override { return E_NOTIMPL; }
    HRESULT set_Scale(int, int) override { return E_NOTIMPL; }
    HRESULT get_Scale(int*, int*) override { return E_NOTIMPL; }
    HRESULT get_Generations(int*) override { return E_NOTIMPL; }
    HRESULT move_Current(int, IUnknown**) override { return E_NOTIMPL; }
    HRESULT hit_Test(POINT, const CanvasRect*, int, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT get_ObjectRect(IUnknown*, CanvasRect*) override { return E_NOTIMPL; }
    HRESULT select_From(IUnknown*) override { return E_NOTIMPL; }
    HRESULT get_TilePrint(ITilePrint**) override { return E_NOTIMPL; }
    HRESULT get_Metafile(HANDLE*, int) override { return E_NOTIMPL; }
    HRESULT get_Config(IGraphConfig**) override { return E_NOTIMPL; }
    HRESULT get_ObjectsOf(LONG, IUnknown**) override { return E_NOTIMPL; }
    HRESULT create_EmfPicture(IUnknown**) override { return E_NOTIMPL; }
    HRESULT query_Object(IUnknown*, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT get_Nodes(std::vector<TavGraph::CGraphNode*>*) override { return E_NOTIMPL; }
    HRESULT create_Drawable(IUnknown**, LONG_PTR) override { return E_NOTIMPL; }
    HRESULT get_Layout(IUnknown**) override { return E_NOTIMPL; }
    HRESULT get_Graph(IUnknown**) override { return E_NOTIMPL; }
    HRESULT get_Tree(IUnknown**) override { return E_NOTIMPL; }
    HRESULT set_Designer(IUnknown*) override { return E_NOTIMPL; }
    HRESULT get_PaneValue(LONG_PTR*) override { return E_NOTIMPL; }
    HRESULT query_Config(REFIID, void**) override { return E_NOTIMPL; }
    HRESULT get_GraphObject(IGraphObject**, TavGraph::CGraphNode*) override { return E_NOTIMPL; }
    HRESULT query_NodeObject(TavGraph::CGraphNode*, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT get_PersonList(IUnknown**) override { return E_NOTIMPL; }
    HRESULT get_PersonManager(IUnknown*, IPersonManager**) override { return E_NOTIMPL; }
    HRESULT configure_TilePrint(bool) override { return E_NOTIMPL; }
    HRESULT get_Configurable(IConfigurable**) override { return E_NOTIMPL; }
    HRESULT is_Handled(LONG_PTR) override { return S_OK; }
    HRESULT refresh(LONG_PTR) override { return E_NOTIMPL; }
};

// The persons of a real tree, with a chart as its chart component.
class CChartTree final : public com::ComObject<IFamilyTree> {
public:
    // The chart is shared with the test and not copied, so a kind noted while the tools work can
    // be read from the test's own pointer afterwards.
    CChartTree(IFamilyTree* tree, CChart* chart) : tree_(tree), chart_(chart) {}
    HRESULT get_Person(LONG id, IPerson** out) override { return tree_->get_Person(id, out); }
    HRESULT reset_Connections() override { return S_OK; }
    HRESULT find_Person(LONG id, IPerson** out) override { return tree_->find_Person(id, out); }
    HRESULT get_PersonSet(LONG, IUnknown*, IUnknown**) override { return E_NOTIMPL; }
    HRESULT new_PersonList(LONG, IPerson*, LONG, IPersonManager**) override { return E_NOTIMPL; }
    // Kind 3 is the only one answered, with the same chart each time. Another kind ends in
    // E_NOTIMPL, so tools that began to need a further component would fail here visibly.
    HRESULT get_Component(LONG kind, IUnknown** out) override {
        if (kind != 3) return E_NOTIMPL;
        *out = static_cast<IGraphTree*>(chart_.Get());
        (*out)->AddRef();
        return S_OK;
    }

private:
    ComPtr<IFamilyTree> tree_;
    ComPtr<CChart> chart_;
};

// Combines real persons, read from GEDCOM text, with a chart whose boxes are fixed. Names on a
// page thus come from the tree and positions from the nodes, and both can be stated exactly in the
// tests.
class XmlToolsTest : public ::testing::Test {
protected:
    // The records have to be read first, because a node holds a person that is looked up by
    // number.
    void SetUp() override {
        searchtest::read_Records(
            *tree_,
            "0 @I1@ INDI\n1 NAME Anna /Adams/\n0 @I2@ INDI\n1 NAME Bert /<Bauer> & S\xC3\xB6hne/\n"
            "0 @I3@ INDI\n1 NAME Carl /Clark/\n");
        // Left, top, right and bottom of each box. The chart page is expected to give these
        // numbers unchanged and in this order as coords.
        const RECT rects[] = {{10, 20, 110, 60}, {200, 20, 300, 60}, {100, 120, 210, 160}};
        // Node order differs from person order: the page follows the chart's node list.
        const LONG ids[] = {2, 1, 3};
        // Pairs the two arrays by position: person 2 gets the box at 10, 20, person 1 the one at
        // 200, 20 and person 3 the one at 100, 120.
        for (int i = 0; i < 3; ++i) {
            ComPtr<IPerson> person;
            // A fatal failure in SetUp keeps the test body from running, so no test works with a
            // half-filled chart.
            ASSERT_EQ(tree_.face->find_Person(ids[i], &person), S_OK);
            chart_->nodes.push_back(com::make_object<CNode>(person, rects[i]));
        }
        // The wrapper tree is not kept by the fixture. After this statement it lives only through
        // the reference the tools hold.
        tools_ = com::make_object<core::CXmlTools>(
            com::make_object<CChartTree>(tree_.face.Get(), chart_.Get()).Get());
    }

    // Members are built in this order and destroyed in reverse, so the registry is there before
    // the tree is made and the tools go before the chart and the tree they work on.
    tavtest::TestRegistry registry_;
    tavtest::TempFolder folder_;
    searchtest::Tree tree_;
    ComPtr<CChart> chart_ = com::make_object<CChart>();
    ComPtr<core::CXmlTools> tools_;
};

TEST_F(XmlToolsTest, TestPageIsAFixedHtmlPage) {
    auto response = com::make_object<CResponse>();
    ASSERT_EQ(tools_->write_TestPage(response.Get()), S_OK);
    EXPECT_EQ(response->contentType, u"text/html");
    const std::string page = response->body->text();
    EXPECT_NE(page.find("<p>Velmor</p>"), std::string::npos) << page;
    // The text checks above count with or without the tool. With --noout xmllint prints nothing
    // but its messages, so an empty answer means it had no complaint.
    if (tavtest::judge_Present("xmllint")) {
        EXPECT_EQ(run_Shell("xmllint --html --noout '" + save(folder_, "test.html", page) + "' 2>&1"), "");
    }
}

TEST_F(XmlToolsTest, ChartPageHasAnAreaPerNodeInNodeOrder) {
    auto response = com::make_object<CResponse>();
    auto request = com::make_object<CUrls>();
    // The numbers are person 1, width 640, height 0 and kind 2. The kind comes last here but
    // stands before the sizes in write_Url, so a mix-up would show in the links below.
    ASSERT_EQ(tools_->write_ChartPage(response.Get(), request.Get(), 1, 640, 0, 2), S_OK);
    EXPECT_EQ(chart_->builtKind, 2);
    const std::string page = response->body->text();
    EXPECT_NE(page.find("src=\"pic?id=1&amp;kind=2&amp;w=640&amp;h=0\""), std::string::npos) << page;
    EXPECT_NE(page.find("<map name=\"GraphTree\">"), std::string::npos) << page;
    // Each box links to its own person but keeps the kind and size of the page it is on. The
    // numbers run 2, 1, 3, as the nodes do.
    const char* areas[] = {"coords=\"10, 20, 110, 60\" href=\"pic?id=2&amp;kind=2&amp;w=640&amp;h=0\"",
                           "coords=\"200, 20, 300, 60\" href=\"pic?id=1&amp;kind=2&amp;w=640&amp;h=0\"",
                           "coords=\"100, 120, 210, 160\" href=\"pic?id=3&amp;kind=2&amp;w=640&amp;h=0\""};
    std::size_t at = 0;
    for (const char* area : areas) {
        const std::size_t found = page.find(area, at);
        ASSERT_NE(found, std::string::npos) << area << " after " << at << " in\n" << page;
        // The next search starts from this hit, so an area that is present but stands too early is
        // not found and the test fails.
        at = found;
    }
    // Four nested searches, the innermost first, each starting one character past the last hit:
    // after exactly three areas the fourth finds nothing. With only two, the third gives npos,
    // npos + 1 wraps to 0 and the fourth finds the first area again, so that fails too.
    EXPECT_EQ(page.find("<area", page.find("<area", page.find("<area", page.find("<area") + 1) + 1) + 1),
              std::string::npos);
    // The name with markup characters reaches the page escaped.
    EXPECT_NE(page.find("&lt;Bauer&gt; &amp; S\xC3\xB6hne"), std::string::npos) << page;
    if (tavtest::judge_Present("xmllint")) {
        EXPECT_EQ(run_Shell("xmllint --html --noout '" + save(folder_, "chart.html", page) + "' 2>&1"), "");
    }
}

TEST_F(XmlToolsTest, StyleSheetsAreAcceptedByXsltproc) {
    TAV_NEED_TOOLS("xsltproc");
    // One input serves all three sheets. It has the chart's picture at the root and one node with
    // a title, a position and a link, which is all that the expected texts below draw on.
    const std::string input =
        save(folder_, "chart.xml",
             "<image href='c.jpg' id='GraphTree'><nodes id='GraphTree'><node><title>A</title>"
             "<position left='1' top='2' right='3' bottom='4'/><image href='a.jpg'/></node>"
             "</nodes></image>");
    struct Case {
        int id;
        const char* expected;
    };
    // The chart sheet has to join the four sides with commas and take the link of the node, a.jpg,
    // not that of the chart, c.jpg. The identity sheet's position ends in > and not in />, so an
    // empty element must come out with an open tag, as HTML output writes it.
    for (const Case& c :
         {Case{core::kXsltTestPage, "<p>Velmor</p>"},
          Case{core::kXsltChartPage, "coords=\"1, 2, 3, 4\" href=\"a.jpg\""},
          Case{core::kXsltIdentity, "<position left=\"1\" top=\"2\" right=\"3\" bottom=\"4\">"}}) {
        SCOPED_TRACE(c.id);
        ComPtr<IStream> sheet;
        ASSERT_EQ(core::CXmlTools::open_Xslt(&sheet, c.id), S_OK);
        std::string bytes;
        char buffer[4096];
        ULONG read = 0;
        // A short read is not the end; only an error or a count of zero is. The count also says
        // how much of the buffer is valid, as the rest may hold bytes of the previous read.
        while (SUCCEEDED(sheet->Read(buffer, sizeof buffer, &read)) && read)
            bytes.append(buffer, read);
        // Each pass overwrites the sheet of the one before, which is fine because xsltproc has
        // finished by then.
        const std::string path = save(folder_, "sheet.xsl", bytes);
        const std::string out = run_Shell("xsltproc '" + path + "' '" + input + "' 2>&1");
        EXPECT_NE(out.find(c.expected), std::string::npos) << out;
    }
}

TEST_F(XmlToolsTest, ChartIsRenderedAtTheSizeTheRulesGive) {
    TAV_NEED_TOOLS("identify");
    struct Case {
        LONG width, height;
        const char* rendered;
    };
    // One side given sets the other by the chart's shape: 400 wide gives 400 * 500 / 1000 = 200
    // high. With no side the chart comes out at 800 by 400, and so it does with both: 300 by 300
    // is not followed, as it would distort the chart.
    for (const Case& c : {Case{400, 0, "JPEG 400x200"}, Case{0, 0, "JPEG 800x400"},
                          Case{300, 300, "JPEG 800x400"}, Case{0, 250, "JPEG 500x250"}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        auto response = com::make_object<CResponse>();
        ASSERT_EQ(tools_->write_PersonChart(response.Get(), 1, 0, c.width, c.height), S_OK);
        EXPECT_EQ(response->contentType, u"image/jpeg");
        EXPECT_EQ(size_Of(folder_, response->body->text()), c.rendered);
    }
}

TEST_F(XmlToolsTest, PictureSizingResamplesOnlyForANewSize) {
    TAV_NEED_TOOLS("identify");
    struct Case {
        LONG width, height;
        const char* written;
        int bitsRead;
    };
    // The picture is 100 by 40. A single side that differs resamples it: width 50 gives 50 * 40 /
    // 100 = 20, height 80 gives 80 * 100 / 40 = 200. No side, both sides, or a height of 40 that
    // it already has leave it as it is, with no pixel read.
    for (const Case& c :
         {Case{100, 40, "JPEG 100x40", 0}, Case{0, 0, "JPEG 100x40", 0}, Case{30, 30, "JPEG 100x40", 0},
          Case{0, 40, "JPEG 100x40", 0}, Case{50, 0, "JPEG 50x20", 1}, Case{0, 80, "JPEG 200x80", 1}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        // A new counter for each case, so the number compared below belongs to one write alone.
        auto image = com::make_object<CCountingImage>(new_Picture(100, 40));
        auto stream = com::make_object<tavtest::CMemoryStream>();
        ASSERT_EQ(tools_->write_Image(stream.Get(), image.Get(), c.width, c.height), S_OK);
        EXPECT_EQ(image->bitsRead, c.bitsRead);
        EXPECT_EQ(size_Of(folder_, stream->text()), c.written);
    }
}

TEST(XmlToolsPicturesTest, PersonPictureByNumberAtTheRequestedSize) {
    TAV_NEED_TOOLS("convert", "identify");
    tavtest::TestRegistry registry;
    tavtest::TempFolder folder;
    const fs::path root(folder.path());
    ASSERT_EQ(
        tavtest::run_System(("convert -size 100x50 xc:red '" + (root / "a.png").string() + "'").c_str()), 0);
    ASSERT_EQ(
        tavtest::run_System(("convert -size 40x80 xc:blue '" + (root / "b.png").string() + "'").c_str()), 0);
    searchtest::Tree tree;
    // The order of the OBJE records sets the picture numbers: a.png is 0 and b.png is 1.
    searchtest::read_Records(*tree, "0 @I1@ INDI\n1 NAME Anna /Adams/\n1 OBJE\n2 FILE " +
                                        (root / "a.png").string() + "\n1 OBJE\n2 FILE " +
                                        (root / "b.png").string() + "\n");
    auto tools = com::make_object<core::CXmlTools>(tree.face.Get());
    struct Case {
        LONG index, width, height;
        const char* written;
    };
    // The files are PNG but leave as JPEG, even when no size is asked for. The last case takes the
    // upright picture: height 40 gives a width of 40 * 40 / 80 = 20.
    for (const Case& c :
         {Case{0, 0, 0, "JPEG 100x50"}, Case{0, 50, 0, "JPEG 50x25"}, Case{1, 0, 40, "JPEG 20x40"}}) {
        SCOPED_TRACE(c.index);
        auto response = com::make_object<CResponse>();
        ASSERT_EQ(tools->write_PersonImage(response.Get(), 1, c.width, c.height, c.index), S_OK);
        EXPECT_EQ(response->contentType, u"image/jpeg");
        EXPECT_EQ(size_Of(folder, response->body->text()), c.written);
    }
    auto response = com::make_object<CResponse>();
    // Numbers start at 0, so with two pictures 2 is the first one that does not exist.
    EXPECT_EQ(tools->write_PersonImage(response.Get(), 1, 0, 0, 2), E_FAIL) << "past the last picture";
    EXPECT_EQ(tools->write_PersonImage(response.Get(), 7, 0, 0, 0), E_FAIL) << "unknown person";
}

// The other ways to a picture: an event of the person by its tag, the person's picture list, and an event
// of the family with a partner; each step's failure ends the way with its code.
TEST(XmlToolsPicturesTest, EventAndFamilyPicturesByTheirWays) {
    TAV_NEED_TOOLS("convert", "identify");
    tavtest::TestRegistry registry;
    tavtest::TempFolder folder;
    const fs::path root(folder.path());
    // The three sizes differ, so the size of the result tells which file was reached: 100x50 for
    // the person, 40x80 for the birth, 30x60 for the marriage.
    for (const char* made : {"100x50 xc:red 'a.png'", "40x80 xc:blue 'b.png'", "30x60 xc:green 'c.png'"}) {
        const std::string command = "cd '" + root.string() + "' && convert -size " + made;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    const std::string a = (root / "a.png").string(), b = (root / "b.png").string(),
                      c = (root / "c.png").string();
    searchtest::Tree tree;
    // Both partners name the family and the family names both, so it can be found from either
    // side. The third person belongs to no family and serves the failing case below.
    searchtest::read_Records(
        *tree, "0 @I1@ INDI\n1 NAME Anna /Adams/\n1 SEX F\n1 OBJE\n2 FILE " + a +
                   "\n1 BIRT\n2 DATE 1900\n2 OBJE\n3 FILE " + b +
                   "\n1 FAMS @F1@\n0 @I2@ INDI\n1 NAME Bert /Brown/\n1 SEX M\n1 FAMS @F1@\n"
                   "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 MARR\n2 DATE 1920\n2 OBJE\n3 FILE " +
                   c + "\n0 @I3@ INDI\n1 NAME Carl /Cole/\n");
    auto tools = com::make_object<core::CXmlTools>(tree.face.Get());
    // Runs one way on a new response and turns the outcome into text, so a failing call shows up
    // as "failed" against the expected size.
    const auto written = [&](const std::function<HRESULT(IXmlResponse*)>& write) -> std::string {
        auto response = com::make_object<CResponse>();
        const HRESULT hr = write(response.Get());
        if (FAILED(hr)) return "failed";
        return size_Of(folder, response->body->text());
    };
    EXPECT_EQ(written([&](IXmlResponse* r) { return tools->write_PersonImage2(r, 1, u"BIRT", 0, 0, 0); }),
              "JPEG 40x80");
    EXPECT_EQ(written([&](IXmlResponse* r) { return tools->write_PersonImage2(r, 1, u"BIRT", 20, 0, 0); }),
              "JPEG 20x40");
    // Number 0 of the person's own list is a.png; the picture of the birth does not take its
    // place.
    EXPECT_EQ(written([&](IXmlResponse* r) { return tools->write_PersonImage3(r, 1, 0, 0, 0); }),
              "JPEG 100x50");
    EXPECT_EQ(
        written([&](IXmlResponse* r) { return tools->write_PartnerEventImage(r, 1, 2, u"MARR", 0, 0, 0); }),
        "JPEG 30x60");
    // The partners are given the other way round and still lead to the same picture; height 30
    // makes its width 30 * 30 / 60 = 15.
    EXPECT_EQ(
        written([&](IXmlResponse* r) { return tools->write_PartnerEventImage(r, 2, 1, u"MARR", 0, 30, 0); }),
        "JPEG 15x30");
    auto response = com::make_object<CResponse>();
    // An event the person does not have, a picture past the last, a partner the person has no family with,
    // an unknown person.
    EXPECT_TRUE(FAILED(tools->write_PersonImage2(response.Get(), 1, u"DEAT", 0, 0, 0)));
    EXPECT_TRUE(FAILED(tools->write_PersonImage2(response.Get(), 1, u"BIRT", 0, 0, 1)));
    EXPECT_TRUE(FAILED(tools->write_PersonImage2(response.Get(), 1, nullptr, 0, 0, 0)));
    EXPECT_TRUE(FAILED(tools->write_PartnerEventImage(response.Get(), 1, 3, u"MARR", 0, 0, 0)));
    EXPECT_EQ(tools->write_PersonImage3(response.Get(), 7, 0, 0, 0), E_FAIL);
    // A missing object is told apart by its own code, E_POINTER, while an unknown person number
    // gives E_FAIL.
    EXPECT_EQ(tools->write_EventPicture(response.Get(), nullptr, 0, 0, 0), E_POINTER);
    EXPECT_EQ(tools->write_FamilyEventPicture(response.Get(), nullptr, u"MARR", 0, 0, 0), E_POINTER);
}

TEST(XmlToolsDocumentTest, ADocumentThatDoesNotParseFails) {
    struct Case {
        const char* text;
        HRESULT result;
    };
    // A closing tag that does not match and a text with nothing in it both fail: an XML document
    // needs one complete root element.
    for (const Case& c : {Case{"<a><b/></a>", S_OK}, Case{"<a><b></a>", E_FAIL}, Case{"", E_FAIL}}) {
        SCOPED_TRACE(c.text);
        auto stream = com::make_object<tavtest::CMemoryStream>(std::string_view(c.text));
        ComPtr<IXMLDOMDocument> document;
        EXPECT_EQ(core::CXmlTools::load_Document(&document, stream.Get()), c.result);
        // The pointer is set on success only, so after a failure the caller has no half-read
        // document to release.
        EXPECT_EQ(document != nullptr, c.result == S_OK);
    }
}

TEST_F(XmlToolsTest, FailuresEndTheOperationWithTheirCode) {
    auto response = com::make_object<CResponse>();
    auto request = com::make_object<CUrls>();
    EXPECT_EQ(tools_->write_ChartPage(response.Get(), request.Get(), 99, 0, 0, 0), E_FAIL)
        << "unknown person";
    // The object passed as the picture is a request and offers no picture interface, which must
    // come back as E_NOINTERFACE. The cast picks one of its two interfaces, since either would
    // convert to IUnknown.
    EXPECT_EQ(tools_->write_Picture(response->body.Get(), static_cast<IXmlRequest*>(request.Get()), 0, 0),
              E_NOINTERFACE);
}

TEST_F(XmlToolsTest, TheTreesOwnChartMakesAPageAndAJpeg) {
    ComPtr<IUnknown> object;
    // These tools are made by the tree itself, so the chart behind them is the real one and the
    // fixture's fixed chart plays no part.
    ASSERT_EQ(tree_->create_Object(IID_IXmlTools, &object), S_OK);
    ComPtr<IXmlTools> tools;
    ASSERT_EQ(object.As(&tools), S_OK);
    ComPtr<IGraphTree> chart;
    ASSERT_EQ(tools->create_Chart(&chart, 1, 0), S_OK);
    LONG w = 0, h = 0;
    ASSERT_EQ(chart->get_Size(&w, &h), S_OK);
    EXPECT_GT(w, 0);
    auto page = com::make_object<CResponse>();
    auto request = com::make_object<CUrls>();
    ASSERT_EQ(tools->write_ChartPage(page.Get(), request.Get(), 1, 300, 0, 0), S_OK);
    // The real layout decides where the boxes lie, so the test asks only for an area and not for
    // its numbers.
    EXPECT_NE(page->body->text().find("<area"), std::string::npos) << page->body->text();
    auto response = com::make_object<CResponse>();
    ASSERT_EQ(tools->write_PersonChart(response.Get(), 1, 0, 300, 0), S_OK);
    const std::string jpeg = response->body->text();
    ASSERT_GT(jpeg.size(), 2u);
    // A JPEG stream begins with the bytes FF D8. The length was checked first, so the two bytes
    // exist.
    EXPECT_EQ(jpeg.substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(tools->write_TestPage(response.Get()), S_OK);
}

}  // namespace
