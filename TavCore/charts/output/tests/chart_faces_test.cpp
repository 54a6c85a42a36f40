// The chart object's output faces: which ids it answers and as whom, its object factory, one tile object
// behind the tile and printing faces, and the tree's changes passed on to the chart's own listeners.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "Pixelon/pixels/IImage.h"
#include "TavCommon/settings/IUriManager.h"
#include "TavCore/charts/output/CChartPrinting.h"
#include "TavCore/charts/output/tests/ChartOutputFixture.h"
#include "TavCore/postscript/tests/ps_fixture.h"
#include "model/ICanvasFactory.h"
#include "model/IClipboardCommands.h"
#include "model/IExport.h"
#include "model/IGridLayout.h"
#include "model/IIconSource.h"
#include "model/IObjectFactory.h"
#include "model/IPersonListNotify.h"
#include "model/ITilePrint.h"
#include "model/ITreeClass.h"
#include "platform/com/ComObject.h"
#include "platform/com/connection.h"
#include "platform/com/extractimage.h"
#include "platform/com/persist.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/icon.h"
#include "platform/gdi/metrics.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "platform/win/file.h"
#include "streams/streams.h"

namespace TavGraph {
namespace {

using com::ComPtr;

// A listener that records what it is told. The count goes on growing, so a test compares it before
// and after an event. last holds no reference and is there for comparing addresses, not for
// calling.
class CHeard final : public com::ComObject<IPersonListEvents> {
public:
    HRESULT OnPersonListChanged(IUnknown* source) override {
        ++count;
        last = source;
        return S_OK;
    }
    int count = 0;
    IUnknown* last = nullptr;
};

class ChartFaces : public ::testing::Test {
protected:
    // Without the file the tests are skipped here, so their bodies can use chart_ without asking
    // again.
    void SetUp() override {
        if (!chart_.open("kennedy.ged", 105)) GTEST_SKIP() << "no kennedy.ged";
    }
    // The chart has several COM bases, so a direct cast to IUnknown would be ambiguous; the way
    // through IGraphTree picks one of them. The tests compare this address with what
    // QueryInterface gives for IUnknown. No reference is added.
    IUnknown* identity() { return static_cast<IGraphTree*>(chart_.chart.get()); }
    // The listener on the chart's own connection point for person-list changes.
    ComPtr<CHeard> listen() {
        // EXPECT stands here with null checks, because a fatal assertion cannot be used in a
        // function that returns a value. The cookie is dropped and Unadvise is not called, so the
        // listener stays connected after this returns.
        auto heard = com::make_object<CHeard>();
        ComPtr<IConnectionPointContainer> container;
        ComPtr<IConnectionPoint> point;
        DWORD cookie = 0;
        EXPECT_EQ(identity()->QueryInterface(IID_PPV_ARGS(&container)), S_OK);
        if (container) {
            EXPECT_EQ(container->FindConnectionPoint(IID_IPersonListEvents, &point), S_OK);
        }
        if (point) {
            EXPECT_EQ(point->Advise(static_cast<IPersonListEvents*>(heard.Get()), &cookie), S_OK);
        }
        return heard;
    }
    fixture::LoadedChart chart_;
};

TEST_F(ChartFaces, EachFaceAnswersWithTheChartsIdentity) {
    // COM demands that a query for IUnknown gives the same pointer from whichever face it is
    // asked. The loop goes out to a face and back again, which a face living on a separate object
    // would fail unless it handed the query on.
    const IID* faces[] = {
        &IID_IExport,       &IID_IClipboardCommands, &IID_ICanvasFactory,           &IID_IObjectFactory,
        &IID_IPrintable,    &IID_IPrintView,         &IID_IPersonListEvents,        &IID_IPersonListNotify,
        &IID_IFamilyEvents, &IID_IPersonEvents,      &IID_IConnectionPointContainer};
    for (const IID* iid : faces) {
        ComPtr<IUnknown> face, back;
        // This one is fatal, since the next line calls through the face.
        ASSERT_EQ(identity()->QueryInterface(*iid, reinterpret_cast<void**>(face.GetAddressOf())), S_OK);
        ASSERT_EQ(face->QueryInterface(IID_PPV_ARGS(&back)), S_OK);
        EXPECT_EQ(back.Get(), identity());
    }
    // The picture face holds the chart and draws it.
    ComPtr<IDisplayImage> picture;
    // IDisplayImage is asked for apart from the list above, so nothing here demands that it share
    // the chart's identity.
    ASSERT_EQ(identity()->QueryInterface(IID_PPV_ARGS(&picture)), S_OK);
    EXPECT_EQ(picture->is_Empty(), S_OK);
    ComPtr<IClipboardCommands> edit;
    ASSERT_EQ(identity()->QueryInterface(IID_PPV_ARGS(&edit)), S_OK);
    EXPECT_EQ(edit->paste(), E_NOTIMPL);
    EXPECT_EQ(edit->can_Paste(), E_NOTIMPL);
}

// The chart's icon is its picture made small: of the system's icon size, opaque over the chart's aspect
// (person 1's ancestors: 644 × 522) and clear around it, with some of the chart's ink in it. A chart without
// a layout has no picture and so no icon.
TEST_F(ChartFaces, TheIconShowsTheChartsPicture) {
    fixture::LoadedChart ancestors;
    // The fixture's own chart starts at person 105; this test needs the ancestors of person 1,
    // whose picture is wider than high, for the row count below.
    ASSERT_TRUE(ancestors.open("kennedy.ged", 1, fixture::kTreeStyle, kAncestorChart));
    SIZE size{};
    ASSERT_EQ(ancestors.chart->get_Size(&size), S_OK);
    ComPtr<IIconSource> source;
    ASSERT_EQ(ancestors.chart->QueryInterface(IID_PPV_ARGS(&source)), S_OK);
    HICON icon = nullptr;
    ASSERT_EQ(source->get_Icon(&icon), S_OK);
    ASSERT_NE(icon, nullptr);
    ICONINFO parts{};
    // GetIconInfo makes new bitmaps for the colours and the mask, which belong to the caller. They
    // are deleted at the end apart from the icon itself.
    ASSERT_TRUE(GetIconInfo(icon, &parts));
    BITMAP layout{};
    // GetObjectW returns the number of bytes it filled, so the full size shows that the layout,
    // with the pointer to the bits, was read.
    ASSERT_EQ(GetObjectW(parts.hbmColor, sizeof layout, &layout), int(sizeof layout));
    const int side = GetSystemMetrics(SM_CXICON);
    EXPECT_EQ(layout.bmWidth, side);
    EXPECT_EQ(layout.bmHeight, GetSystemMetrics(SM_CYICON));
    int opaque = 0, inked = 0;
    // A pixel is 32 bits with its alpha in the top byte. Rows of that depth need no padding, so
    // one running index covers the whole bitmap.
    const auto* pixels = static_cast<const std::uint32_t*>(layout.bmBits);
    for (int i = 0; i < layout.bmWidth * layout.bmHeight; ++i) {
        // Clear pixels lie outside the picture. Of the opaque ones, those that are not pure white
        // count as ink.
        if ((pixels[i] >> 24) == 0) continue;
        ++opaque;
        if ((pixels[i] & 0xFFFFFFu) != 0xFFFFFFu) ++inked;
    }
    // The picture takes the icon's full width, and half the divisor is added to round its height
    // to the nearest row. With 644 × 522 and a side of 32: (522 * 32 + 322) / 644 = 26 rows, so
    // 832 opaque pixels.
    const int rows = int((std::int64_t(size.cy) * side + size.cx / 2) / size.cx);
    EXPECT_EQ(opaque, side * rows);
    EXPECT_GT(inked, 0);
    DeleteObject(parts.hbmColor);
    DeleteObject(parts.hbmMask);
    DestroyIcon(icon);

    // A chart without a tree or a layout. The handle starts as a value that is not null, so the
    // check shows that a failed call clears it.
    CGraphTree alone(nullptr);
    icon = reinterpret_cast<HICON>(1);
    EXPECT_EQ(static_cast<IIconSource&>(alone).get_Icon(&icon), E_FAIL);
    EXPECT_EQ(icon, nullptr);
    EXPECT_EQ(source->get_Icon(nullptr), E_POINTER);
    // The icon's id is the chart's own: the same each time, another chart's another.
    LONG id = 0, again = 0, other = 0;
    ASSERT_EQ(source->get_IconId(&id), S_OK);
    ASSERT_EQ(source->get_IconId(&again), S_OK);
    ASSERT_EQ(static_cast<IIconSource&>(alone).get_IconId(&other), S_OK);
    EXPECT_EQ(id, again);
    EXPECT_NE(id, other);
    // The id is the object's address cut to 32 bits, so it holds for the object's lifetime and
    // means nothing in a later run.
    EXPECT_EQ(id, static_cast<LONG>(reinterpret_cast<std::uintptr_t>(ancestors.chart.get())));
    EXPECT_EQ(source->get_IconId(nullptr), E_POINTER);
}

// The chart's factory makes the two picture objects and refuses other ids, even IExport, which the
// chart itself answers. The tile object's factory, tested further down, does hand out the chart's
// IExport.
TEST_F(ChartFaces, TheObjectFactoryMakesPicturesAndThumbnailsOnly) {
    ComPtr<IObjectFactory> factory;
    ASSERT_EQ(identity()->QueryInterface(IID_PPV_ARGS(&factory)), S_OK);
    ComPtr<IUnknown> made;
    ASSERT_EQ(factory->create_Object(IID_IDisplayImage, &made), S_OK);
    ComPtr<IDisplayImage> picture;
    EXPECT_EQ(made->QueryInterface(IID_PPV_ARGS(&picture)), S_OK);
    ASSERT_EQ(factory->create_Object(IID_IExtractImage, &made), S_OK);
    ComPtr<IExtractImage> thumbnail;
    EXPECT_EQ(made->QueryInterface(IID_PPV_ARGS(&thumbnail)), S_OK);
    EXPECT_EQ(factory->create_Object(IID_IExport, &made), E_INVALIDARG);
    EXPECT_EQ(made.Get(), nullptr);
}

// The chart's URI faces pass on to the tree's URI manager: the same link text for a path.
TEST_F(ChartFaces, TheUriFacesAnswerAsTheTreesManager) {
    ComPtr<IUriManager> tree;
    ASSERT_EQ(chart_.loaded.face->QueryInterface(IID_PPV_ARGS(&tree)), S_OK);
    ComPtr<IUriResolver> resolver;
    ComPtr<IUriManager> manager;
    ASSERT_EQ(chart_.chart->QueryInterface(IID_PPV_ARGS(&resolver)), S_OK);
    ASSERT_EQ(chart_.chart->QueryInterface(IID_PPV_ARGS(&manager)), S_OK);
    // The encoder comes in through a raw pointer with an explicit id. QueryInterface has already
    // added the reference, so Attach takes it over; an assignment would add a second one that
    // nobody releases.
    IUriEncoder* encoder = nullptr;
    ASSERT_EQ(chart_.chart->QueryInterface(com::iid_of<IUriEncoder>, reinterpret_cast<void**>(&encoder)),
              S_OK);
    ComPtr<IUriEncoder> held;
    held.Attach(encoder);
    // The same answer and link text for each path and base.
    const std::u16string data = text::from_Utf8(std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged");
    struct Case {
        const char16_t* path;
        const char16_t* base;
    } cases[] = {{data.c_str(), nullptr}, {data.c_str(), u"/"}, {u"relative/file.png", nullptr}};
    for (const Case& c : cases) {
        // Both buffers start as zeros, so a call that writes nothing leaves an empty string and
        // the two can still be compared.
        char16_t ours[260] = {}, theirs[260] = {};
        int length = 260;
        const HRESULT mine = held->encode_Link(ours, &length, c.path, c.base);
        const HRESULT trees =
            static_cast<IUriEncoder*>(tree.Get())->encode_Link(theirs, &length, c.path, c.base);
        // What counts is that both answers agree, whether the call succeeded or not. The cases
        // cover a full path with and without a base, and a relative path without one.
        EXPECT_EQ(mine, trees);
        EXPECT_EQ(std::u16string(ours), std::u16string(theirs));
    }
    // A file is opened through the chart as through the tree.
    for (const Case& c : cases) {
        ComPtr<IInputSource> ours, theirs;
        EXPECT_EQ(resolver->resolve_Source(&ours, c.path, c.base),
                  tree->resolve_Source(&theirs, c.path, c.base));
        // The two sources may be different objects, so the test asks just whether both are there
        // or both are missing.
        EXPECT_EQ(ours == nullptr, theirs == nullptr);
    }
    // Without a tree there is no URI manager to pass on to.
    CGraphTree alone(nullptr);
    ComPtr<IUriResolver> none;
    EXPECT_EQ(alone.QueryInterface(IID_PPV_ARGS(&none)), E_NOINTERFACE);
}

// Asking twice must give the same object, and printing() must hold that one too. Otherwise
// settings made through one face would not be seen through the other. After configure_TilePrint
// the object has to report at least one page.
TEST_F(ChartFaces, OneTileObjectServesTheTileAndPrintingFaces) {
    ComPtr<ITilePrint> first, second;
    ASSERT_EQ(chart_.chart->get_TilePrint(&first), S_OK);
    ASSERT_EQ(chart_.chart->get_TilePrint(&second), S_OK);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(static_cast<ITilePrint*>(&chart_.chart->printing().tile()), first.Get());
    EXPECT_EQ(chart_.chart->configure_TilePrint(true), S_OK);
    LONG pages = 0;
    EXPECT_EQ(first->get_PageCount(&pages), S_OK);
    EXPECT_GE(pages, 1);
}

TEST_F(ChartFaces, TheTreesChangesReachTheChartsListeners) {
    // Opening the chart laid it out, and from then on it listens to its tree. Without that, the
    // announcement below would not reach the listener.
    ASSERT_TRUE(chart_.chart->is_Listening());
    ComPtr<CHeard> heard = listen();
    // This is the address of the chart's IPersonManager face. It can differ from identity(), which
    // goes through IGraphTree, so the listener's source must be compared with this one.
    IUnknown* chartPersons = static_cast<IPersonManager*>(chart_.chart.get());

    // The tree announces a new person set: the chart tells its listeners with its own person manager.
    ComPtr<ITreeClass> treeClass;
    ASSERT_EQ(chart_.loaded.face->QueryInterface(IID_PPV_ARGS(&treeClass)), S_OK);
    // The way is from the tree to the chart and from there to the listener, which must see one
    // call with the chart as source, not the tree.
    treeClass->notify_PersonSet();
    EXPECT_EQ(heard->count, 1);
    EXPECT_EQ(heard->last, chartPersons);

    // Another tree's announcement is not the chart's business.
    fixture::LoadedChart other;
    ASSERT_TRUE(other.open("kennedy.ged", 105));
    ComPtr<IPersonManager> foreign;
    ASSERT_EQ(other.loaded.face->QueryInterface(IID_PPV_ARGS(&foreign)), S_OK);
    // The chart is called directly with the other tree's person manager. It answers S_OK but
    // passes nothing on, so the count stays at 1.
    EXPECT_EQ(chart_.chart->OnPersonListChanged(foreign.Get()), S_OK);
    EXPECT_EQ(heard->count, 1);

    // Family changes and person changes with an argument end in refresh; the others only answer.
    struct Event {
        const char* what;
        std::function<HRESULT(CGraphTree&)> send;
        int told;
    } events[] = {
        {"family changed", [](CGraphTree& c) { return c.OnFamilyChanged(nullptr); }, 1},
        {"children changed", [](CGraphTree& c) { return c.OnChildrenChanged(nullptr, nullptr); }, 1},
        {"person changed", [](CGraphTree& c) { return c.OnPersonChanged(7); }, 1},
        {"person changed without argument", [](CGraphTree& c) { return c.OnPersonChanged(0); }, 0},
        {"persons changed", [chartPersons](CGraphTree& c) { return c.OnPersonsChanged(chartPersons); }, 1},
        {"new person", [](CGraphTree& c) { return c.OnNewPerson(nullptr); }, 0},
        {"partner replaced", [](CGraphTree& c) { return c.OnPartnerReplaced(1, 2); }, 0},
        {"refresh", [](CGraphTree& c) { return c.refresh(0); }, 1},
    };
    for (const Event& e : events) {
        // The count is taken afresh for each event, so one wrong event does not spoil the checks
        // of those after it.
        const int before = heard->count;
        EXPECT_EQ(e.send(*chart_.chart), S_OK) << e.what;
        EXPECT_EQ(heard->count - before, e.told) << e.what;
    }
}

TEST(ChartListening, AChartListensFromItsFirstLayoutAndLetsGoWhenItGoes) {
    fixture::LoadedChart chart;
    if (!chart.open("kennedy.ged", 105)) GTEST_SKIP() << "no kennedy.ged";
    // A second chart on the same tree. Its constructor does not connect it; create_Chart does. It
    // is declared after the fixture's chart and so destroyed first, while the tree is still there.
    CGraphTree fresh(chart.loaded.face.Get());
    EXPECT_FALSE(fresh.is_Listening());
    // The composer is taken from the chart that the fixture set up, and has to be in place before
    // the layout.
    fresh.config().composer = chart.chart->config().composer;
    ASSERT_EQ(fresh.create_Chart(chart.loaded.person(105), 0), S_OK);
    EXPECT_TRUE(fresh.is_Listening());
    // The first chart goes while the tree lives on. Had it stayed connected, the announcement
    // below would call into a destroyed object.
    chart.chart.reset();
    // The tree's announcement after a chart went reaches only the living one.
    ComPtr<ITreeClass> treeClass;
    ASSERT_EQ(chart.loaded.face->QueryInterface(IID_PPV_ARGS(&treeClass)), S_OK);
    EXPECT_EQ(treeClass->notify_PersonSet(), S_OK);
}

// The factory of the tile object looks further than the chart's: it gives faces that the chart
// answers, such as IExport, and makes a grid proxy for IGridLayout.
TEST_F(ChartFaces, TheTileObjectMakesWhatTheChartOrItAnswersAndAGridProxy) {
    ComPtr<ITilePrint> tile;
    ASSERT_EQ(chart_.chart->get_TilePrint(&tile), S_OK);
    ComPtr<IObjectFactory> factory;
    ASSERT_EQ(tile->QueryInterface(IID_PPV_ARGS(&factory)), S_OK);
    ComPtr<IUnknown> made;
    ASSERT_EQ(factory->create_Object(IID_IExport, &made), S_OK);  // the chart's
    // Asking the made object for IUnknown shows whose it is: the chart's identity comes back, so
    // no new object was made.
    ComPtr<IUnknown> chart;
    made->QueryInterface(IID_PPV_ARGS(&chart));
    EXPECT_EQ(chart.Get(), identity());
    ASSERT_EQ(factory->create_Object(IID_IConfigurable, &made), S_OK);
    ASSERT_EQ(factory->create_Object(IID_IGridLayout, &made), S_OK);  // a grid proxy of the chart
    ComPtr<IGridLayout> grid;
    EXPECT_EQ(made->QueryInterface(IID_PPV_ARGS(&grid)), S_OK);
    // Neither the chart nor the tile object answers a thumbnail face.
    EXPECT_EQ(factory->create_Object(IID_IExtractImage, &made), E_NOINTERFACE);
    EXPECT_EQ(made.Get(), nullptr);
}

TEST_F(ChartFaces, TheChartImageTurnsItsRowsAndWritesItselfAsJpeg) {
    ComPtr<IUnknown> made;
    // A width of 240 is asked for with a height of 0; the real size is read from the image below,
    // and the checks use that.
    ASSERT_EQ(chart_.chart->create_Image(&made, 240, 0), S_OK);
    ComPtr<IImage> image;
    ComPtr<IImageBits> bits;
    ASSERT_EQ(made->QueryInterface(IID_PPV_ARGS(&image)), S_OK);
    ASSERT_EQ(made->QueryInterface(IID_PPV_ARGS(&bits)), S_OK);
    int w = 0, h = 0;
    ASSERT_EQ(image->get_Size(&w, &h), S_OK);
    const std::size_t stride = static_cast<std::size_t>(w) * 4;
    // Fetches the table of row pointers in the order asked for and copies the pixels at once, so
    // the comparisons do not depend on what a later call does to the image's rows.
    auto copy_Rows = [&](bool device) {
        void* table = nullptr;
        EXPECT_EQ(bits->get_Rows(&table, device), S_OK);
        std::vector<BYTE> pixels;
        for (int y = 0; y < h; ++y) {
            const BYTE* row = static_cast<BYTE* const*>(table)[y];
            pixels.insert(pixels.end(), row, row + stride);
        }
        return pixels;
    };
    const std::vector<BYTE> device = copy_Rows(true);
    const std::vector<BYTE> topDown = copy_Rows(false);
    // Top-down RGBA is the device's bottom-up BGRA turned over, red and blue exchanged.
    bool turned = true;
    // With three rows, top-down row 0 is compared with device row 2. The loops stop at the first
    // difference. Alpha is not compared.
    for (int y = 0; y < h && turned; ++y)
        for (int x = 0; x < w && turned; ++x) {
            const BYTE* d = &device[(h - 1 - y) * stride + x * 4];
            const BYTE* t = &topDown[y * stride + x * 4];
            turned = t[0] == d[2] && t[1] == d[1] && t[2] == d[0];
        }
    EXPECT_TRUE(turned);
    // Asking for the device's order again must give the same bytes as at first, so turning the
    // rows and exchanging the colours loses nothing.
    EXPECT_EQ(copy_Rows(true), device);
    GUID format{};
    ASSERT_EQ(bits->get_Format(&format), S_OK);
    EXPECT_EQ(format, ImageFormatJPEG);

    // The tool is asked for this late so that the checks of the pixels above do not depend on it.
    TAV_NEED_TOOLS("identify");
    tavtest::TempFolder folder;
    const std::string path = folder.path("chart.jpg");
    {
        // The block releases the stream before identify reads the file, so that the file is closed
        // by then. S_FALSE from IsDirty means that there are no unsaved changes.
        ComPtr<IStream> stream;
        ASSERT_EQ(CreateStreamOnFileW(&stream, text::from_Utf8(path).c_str(), GENERIC_WRITE), S_OK);
        ComPtr<IPersistStream> persist;
        ASSERT_EQ(made->QueryInterface(IID_PPV_ARGS(&persist)), S_OK);
        EXPECT_EQ(persist->IsDirty(), S_FALSE);
        ASSERT_EQ(persist->Save(stream.Get(), TRUE), S_OK);
    }
    // The format, the width and the height are read back from the file by another program, so the
    // saved picture must be a real JPEG of the image's size.
    EXPECT_EQ(pstest::run("identify -format '%m %w %h' '" + path + "'"),
              "JPEG " + std::to_string(w) + " " + std::to_string(h));
    ComPtr<IPersistStreamInit> init;
    ASSERT_EQ(made->QueryInterface(IID_PPV_ARGS(&init)), S_OK);
    EXPECT_EQ(init->InitNew(), S_OK);
    ComPtr<IDisplayImage> display;
    ASSERT_EQ(made->QueryInterface(IID_PPV_ARGS(&display)), S_OK);
    EXPECT_EQ(display->is_Empty(), S_OK);
}

}  // namespace
}  // namespace TavGraph
