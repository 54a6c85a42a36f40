// The GUI layer's runtime under Xvfb: the UI thread and its dispatcher, the standard dialogs, the status
// view.
#include <gtest/gtest.h>

#include <wx/choicdlg.h>
#include <wx/clipbrd.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/popupwin.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/DataSource.h"
#include "platform/com/clipboard.h"
#include "platform/com/dragdrop.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "platform/ui/App.h"
#include "platform/ui/Balloon.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/StandardDialogs.h"
#include "platform/ui/StatusFrame.h"
#include "platform/ui/UiDispatcher.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dragdrop/ClipboardAdapter.h"
#include "platform/ui/dragdrop/DragSource.h"
#include "platform/ui/services.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"
#include "platform/win/dropfiles.h"
#include "platform/win/globalmem.h"
#include "platform/win/registered_names.h"

namespace {

using ui::testing::ExpectModal;
using ui::testing::pump;
using ui::testing::pump_Until;

// The main thread of the tests must be the one the GUI services treat as theirs. The worker's flag
// starts as true, so the test fails if the thread never writes it; the join puts that write before
// the read.
TEST(UiThread, TheTestThreadRunsTheToolkit) {
    ui::IGuiServices* gui = TavGetGuiServices();
    ASSERT_TRUE(gui->start());
    EXPECT_TRUE(gui->is_UiThread());
    bool workerIsUi = true;
    std::thread([&] { workerIsUi = gui->is_UiThread(); }).join();
    EXPECT_FALSE(workerIsUi);
}

// Four tasks go in from a worker, the third as a send. The vector needs no lock: the tasks run one
// after the other on the UI thread, and the test reads it only after the worker has ended and the
// queue was pumped.
TEST(UiDispatcher, WorkerTasksRunInOrderOnTheUiThread) {
    auto& dispatcher = ui::UiDispatcher::instance();
    std::vector<int> order;
    std::atomic<bool> done{false};
    std::optional<int> answer;
    bool allOnUi = true;
    std::thread worker([&] {
        dispatcher.post([&] {
            order.push_back(1);
            allOnUi &= ui::is_UiThread();
        });
        dispatcher.post([&] {
            order.push_back(2);
            allOnUi &= ui::is_UiThread();
        });
        // A send runs after what was posted before it and hands back its result.
        answer = dispatcher.send([&] {
            order.push_back(3);
            allOnUi &= ui::is_UiThread();
            return 42;
        });
        // Nothing waits for this last task, so it may still be queued when the flag is set. The
        // pump after the join makes sure it has run before the order is compared.
        dispatcher.post([&] { order.push_back(4); });
        done = true;
    });
    // The UI thread must keep pumping here: the worker's send returns only once its task has run
    // on this thread, so joining straight away would leave both waiting for each other.
    ASSERT_TRUE(pump_Until([&] { return done.load(); }));
    worker.join();
    pump();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(answer, 42);
    EXPECT_TRUE(allOnUi);
}

// No pump stands between the calls. The send itself has to run the waiting task before its own,
// otherwise the order would be 2 alone or 2, 1.
TEST(UiDispatcher, SendOnTheUiThreadRunsPostedTasksFirst) {
    auto& dispatcher = ui::UiDispatcher::instance();
    std::vector<int> order;
    dispatcher.post([&] { order.push_back(1); });
    dispatcher.send([&] { order.push_back(2); });
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(UiDispatcher, AStoppedSenderGivesUpWithoutRunningItsTask) {
    auto& dispatcher = ui::UiDispatcher::instance();
    std::stop_source stop;
    bool ran = false;
    std::optional<bool> result;
    std::thread worker([&] {
        // The stop is requested before the send, so the token is already set when the send looks
        // at it.
        stop.request_stop();
        result = dispatcher.send([&] { return ran = true; }, stop.get_token());
    });
    // The UI thread sits in the join and handles no tasks meanwhile. The send has to return by
    // itself because of the stop; if it waited for its task, the test would hang here.
    worker.join();
    // Gives a task left in the queue the chance to run, so the check on ran also proves that the
    // abandoned task was withdrawn.
    pump();
    EXPECT_FALSE(result.has_value());
    EXPECT_FALSE(ran);
}

TEST(Clipboard, TakesADeviceOrderBitmapLineByLine) {
    ui::IGuiServices* gui = TavGetGuiServices();
    ASSERT_TRUE(gui->start());
    // 3 × 2, bottom row first, blue-green-red: the bottom row red, green, blue; the top row black, white,
    // grey.
    const BYTE bottom[] = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255};
    // Each pixel takes four bytes, blue, green, red and a fourth that is 255 here, so a row of
    // three pixels is 12 bytes long.
    const BYTE top[] = {0, 0, 0, 255, 255, 255, 255, 255, 128, 128, 128, 255};
    std::vector<int> asked;
    ASSERT_TRUE(gui->copy_Bitmap(3, 2, [&](int y) -> const BYTE* {
        asked.push_back(y);
        return y == 0 ? bottom : top;
    }));
    // Each row is fetched once, in ascending order, so a source may produce its lines one after
    // another.
    EXPECT_EQ(asked, (std::vector<int>{0, 1}));

    wxClipboardLocker locker;
    // The locker offers only the negated test, hence the double negative: the assertion holds when
    // the clipboard could be opened.
    ASSERT_FALSE(!locker);
    ASSERT_TRUE(wxTheClipboard->IsSupported(wxDF_BITMAP));
    wxBitmapDataObject data;
    ASSERT_TRUE(wxTheClipboard->GetData(data));
    wxImage image = data.GetBitmap().ConvertToImage();
    ASSERT_EQ(image.GetWidth(), 3);
    ASSERT_EQ(image.GetHeight(), 2);
    struct Pixel {
        int x, y;
        unsigned char r, g, b;
    };
    // Image rows count from the top, so the line delivered as 0 must appear at y = 1. That row
    // reads red, green, blue, and the row at y = 0 black, white, grey.
    for (Pixel p : {Pixel{0, 1, 255, 0, 0}, Pixel{1, 1, 0, 255, 0}, Pixel{2, 1, 0, 0, 255},
                    Pixel{0, 0, 0, 0, 0}, Pixel{1, 0, 255, 255, 255}, Pixel{2, 0, 128, 128, 128}}) {
        // Names the failing pixel in the output as x * 10 + y: 21 stands for x = 2, y = 1.
        SCOPED_TRACE(p.x * 10 + p.y);
        EXPECT_EQ(image.GetRed(p.x, p.y), p.r);
        EXPECT_EQ(image.GetGreen(p.x, p.y), p.g);
        EXPECT_EQ(image.GetBlue(p.x, p.y), p.b);
    }
    // A picture without width is refused.
    EXPECT_FALSE(gui->copy_Bitmap(0, 2, [&](int) -> const BYTE* { return top; }));
}

// Offers text, a file list and a private format in global memory, as data objects of the libraries do.
class COfferedData final : public com::DataSource<> {
public:
    // Takes over the contents to offer. An empty file list or a private format of 0 is accepted
    // too; the drag tests use both when only the text matters.
    COfferedData(std::u16string text, std::vector<std::u16string> files, CLIPFORMAT privateFormat,
                 std::string privateBytes)
        : text_(std::move(text)),
          files_(std::move(files)),
          private_(privateFormat),
          bytes_(std::move(privateBytes)) {}
    // Offers nothing at all.
    COfferedData() : private_(0) { offers_ = false; }
    // Answers by format alone and ignores the medium asked for. S_FALSE is a success code, so
    // callers must compare with S_OK instead of testing with FAILED.
    HRESULT QueryGetData(FORMATETC* format) override {
        if (!offers_) return S_FALSE;
        const CLIPFORMAT f = format->cfFormat;
        return f == CF_UNICODETEXT || f == CF_HDROP || f == private_ ? S_OK : S_FALSE;
    }
    // Each call copies the contents into new global memory. With pUnkForRelease null, the memory
    // belongs to the receiver, who has to free it, as read_Global does.
    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override {
        medium->tymed = TYMED_HGLOBAL;
        medium->pUnkForRelease = nullptr;
        if (format->cfFormat == CF_UNICODETEXT)
            medium->hGlobal = win::global_Copy(text_.c_str(), (text_.size() + 1) * 2);
        else if (format->cfFormat == CF_HDROP)
            medium->hGlobal = new_DropFiles(files_);
        else if (format->cfFormat == private_)
            medium->hGlobal = win::global_Copy(bytes_.data(), bytes_.size());
        else
            return E_FAIL;
        return S_OK;
    }

private:
    std::u16string text_;
    std::vector<std::u16string> files_;
    CLIPFORMAT private_;
    std::string bytes_;
    // Set to false only by the constructor without arguments, which makes QueryGetData refuse
    // whatever it is asked.
    bool offers_ = true;
};

// The bytes of a format read back from a data object in global memory; nullopt when it is not there.
std::optional<std::string> read_Global(IDataObject* data, CLIPFORMAT format) {
    // Asks for the whole content, index -1, in global memory and no other medium.
    FORMATETC asked{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    // Only S_OK means the format is there; S_FALSE would pass a check with FAILED.
    if (data->QueryGetData(&asked) != S_OK) return std::nullopt;
    STGMEDIUM medium{};
    if (FAILED(data->GetData(&asked, &medium))) return std::nullopt;
    EXPECT_EQ(medium.tymed, TYMED_HGLOBAL);
    // Built from pointer and size, so zero bytes inside the data or at its end are kept and can be
    // compared.
    std::string bytes(static_cast<const char*>(GlobalLock(medium.hGlobal)), GlobalSize(medium.hGlobal));
    GlobalUnlock(medium.hGlobal);
    // This function is the receiver and frees the memory after copying it. GlobalFree returns null
    // on success.
    EXPECT_EQ(GlobalFree(medium.hGlobal), nullptr);
    return bytes;
}

// One object makes the round trip: it is put on the clipboard, read as other programs would read
// it, and read again through the data object that get_Clipboard returns. That object is fetched
// once and shows the clipboard's current state on each later query, which the last two steps
// depend on.
TEST(Clipboard, DataObjectFormatsGoToTheDesktopClipboardAndComeBack) {
    ASSERT_TRUE(TavGetGuiServices()->start());
    const auto privateFormat = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(u"Ostrelle-Test::Private"));
    // The length is given because the data holds zeros: 01, 00 and FF, the six letters and a
    // closing 00 make 10 bytes. Without it the string would end after the first byte.
    const std::string privateBytes("\x01\x00\xFFrecord\x00", 10);
    auto offered = com::make_object<COfferedData>(
        u"Gr\u00fc\u00dfe 1", std::vector<std::u16string>{u"/tmp/a b.ged", u"/tmp/\u00fc.jpg"}, privateFormat,
        privateBytes);
    ASSERT_EQ(ui::set_Clipboard(offered.Get()), S_OK);
    // The process's OLE clipboard holds the object itself.
    ComPtr<IUnknown> held;
    ASSERT_EQ(OleGetClipboard(&held), S_OK);
    // COM identity is compared through IUnknown. The cast goes by way of IDataObject to name one
    // definite base of the object.
    EXPECT_EQ(held.Get(), static_cast<IUnknown*>(static_cast<IDataObject*>(offered.Get())));

    // Other programs see text, the file list as URLs and the private bytes under the format's name.
    {
        wxClipboardLocker locker;
        ASSERT_FALSE(!locker);
        wxTextDataObject text;
        ASSERT_TRUE(wxTheClipboard->GetData(text));
        EXPECT_EQ(text.GetText().utf8_string(), "Grüße 1");
        wxCustomDataObject uris(wxDataFormat("text/uri-list"));
        ASSERT_TRUE(wxTheClipboard->GetData(uris));
        // Spaces and bytes outside ASCII are percent-encoded, the umlaut as its two UTF-8 bytes C3
        // BC, and each entry ends with a carriage return and a line feed, the last one too.
        EXPECT_EQ(std::string(static_cast<const char*>(uris.GetData()), uris.GetSize()),
                  "file:///tmp/a%20b.ged\r\nfile:///tmp/%C3%BC.jpg\r\n");
        EXPECT_TRUE(wxTheClipboard->IsSupported(wxDataFormat("x-special/gnome-copied-files")));
    }

    ComPtr<IDataObject> pasted;
    ASSERT_EQ(ui::get_Clipboard(&pasted), S_OK);
    // UTF-16 with the low byte first: 7 characters and the terminator make 16 bytes. The literal
    // is split before the 1 because a digit right after \\0 would be read as part of the octal
    // escape.
    EXPECT_EQ(read_Global(pasted.Get(), CF_UNICODETEXT), std::string("G\0r\0\xFC\0\xDF\0e\0 \0"
                                                                     "1\0\0\0",
                                                                     16));
    // The object does not offer CF_TEXT itself; it must be derived from the Unicode text, one byte
    // per character plus the terminator, 8 in all. The split keeps the letter e from being read as
    // another hex digit of \\xDF.
    EXPECT_EQ(read_Global(pasted.Get(), CF_TEXT), std::string("Gr\xFC\xDF"
                                                              "e 1\0",
                                                              8));
    EXPECT_EQ(read_Global(pasted.Get(), privateFormat), privateBytes);
    FORMATETC files{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    ASSERT_EQ(pasted->GetData(&files, &medium), S_OK);
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    EXPECT_EQ(DragQueryFileW(medium.hGlobal, 0xFFFFFFFF, nullptr, 0), 2u);
    EXPECT_EQ(win::drop_FileName(medium.hGlobal, 1), u"/tmp/\u00fc.jpg");
    // Frees the file list's memory, which came to this caller with GetData.
    DragFinish(medium.hGlobal);
    // A format nobody put there, and a medium other than global memory, are not offered.
    const auto absent = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(u"Ostrelle-Test::Absent"));
    EXPECT_EQ(read_Global(pasted.Get(), absent), std::nullopt);
    // The format is on the clipboard, but the request names a medium the text is not delivered in,
    // so it must be refused.
    FORMATETC gdi{CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI};
    EXPECT_NE(pasted->QueryGetData(&gdi), S_OK);

    // An object that offers nothing does not leave the older data standing for it.
    auto nothing = com::make_object<COfferedData>();
    // The call fails, yet it still takes the earlier contents away: the text that could be read a
    // moment ago is gone afterwards.
    EXPECT_EQ(ui::set_Clipboard(nothing.Get()), E_FAIL);
    EXPECT_EQ(read_Global(pasted.Get(), CF_UNICODETEXT), std::nullopt);

    // Emptying clears both.
    ASSERT_EQ(ui::set_Clipboard(nullptr), S_OK);
    // With nothing held, OleGetClipboard answers S_FALSE, which is no error code. The private
    // format and the text must be gone as well, so both the object and the desktop's clipboard
    // were emptied.
    EXPECT_EQ(OleGetClipboard(&held), S_FALSE);
    EXPECT_EQ(read_Global(pasted.Get(), privateFormat), std::nullopt);
    EXPECT_EQ(read_Global(pasted.Get(), CF_UNICODETEXT), std::nullopt);
}

// What the clipboard offers is asked of its owner once, and asked again when another owner takes it.
TEST(Clipboard, OfferedFormatsFollowTheOwner) {
    // The same data object is kept through three states of the clipboard: contents of this
    // program, text set by someone else, and nothing. Its answers must change with the owner,
    // whatever it remembered from earlier questions.
    ASSERT_TRUE(TavGetGuiServices()->start());
    const auto privateFormat = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(u"Ostrelle-Test::Owner"));
    auto offered = com::make_object<COfferedData>(u"mine", std::vector<std::u16string>{}, privateFormat,
                                                  std::string("owned"));
    ASSERT_EQ(ui::set_Clipboard(offered.Get()), S_OK);
    ComPtr<IDataObject> pasted;
    ASSERT_EQ(ui::get_Clipboard(&pasted), S_OK);
    FORMATETC asked{privateFormat, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    for (int again = 0; again < 3; ++again)
        EXPECT_EQ(pasted->QueryGetData(&asked), S_OK);
    // Text put on the clipboard past this layer, as an edit field's copy does.
    {
        wxClipboardLocker locker;
        ASSERT_FALSE(!locker);
        // The clipboard takes ownership of the object passed to SetData, so it is not deleted
        // here.
        ASSERT_TRUE(wxTheClipboard->SetData(new wxTextDataObject("other")));
    }
    // News of the change of owner arrives as an event, so the old answer may hold until events
    // have been pumped.
    EXPECT_TRUE(pump_Until([&] { return pasted->QueryGetData(&asked) != S_OK; }));
    FORMATETC text{CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    // The same object now reports the other owner's text, though the private format is gone: the
    // formats were asked for anew, not merely forgotten.
    EXPECT_EQ(pasted->QueryGetData(&text), S_OK);
    ASSERT_EQ(ui::set_Clipboard(nullptr), S_OK);
    EXPECT_NE(pasted->QueryGetData(&text), S_OK);
}

// The bytes a toolkit data object renders for the format; empty when it does not offer it.
std::string toolkit_Bytes(const wxDataObject& data, const wxDataFormat& format) {
    // An empty result can also mean that rendering failed, so callers compare with bytes they
    // expect instead of testing for emptiness.
    if (!data.IsSupported(format)) return {};
    // The size must be asked for first: GetDataHere writes into a buffer the caller provides and
    // is not told its length.
    std::string bytes(data.GetDataSize(format), '\0');
    if (!data.GetDataHere(format, bytes.data())) return {};
    return bytes;
}

// The adapter turns a COM data object into one the toolkit can drag. It is asked directly here,
// without a drag, for the text, the file list as URLs and the private bytes under their registered
// name.
TEST(DragSource, RendersTextFilesAndRegisteredFormatsForOtherPrograms) {
    const auto privateFormat = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(u"Ostrelle-Test::Dragged"));
    const std::string privateBytes("\x02\x00person", 8);
    auto offered = com::make_object<COfferedData>(
        u"Gr\u00fc\u00dfe", std::vector<std::u16string>{u"/tmp/a b.ged"}, privateFormat, privateBytes);
    ui::DataObjectAdapter rendered(offered.Get());
    EXPECT_FALSE(rendered.empty());
    wxTextDataObject text;
    ASSERT_TRUE(rendered.IsSupported(text.GetFormat()));
    std::string textBytes = toolkit_Bytes(rendered, text.GetFormat());
    // The rendered text may carry a terminator, so the comparison stops at the first zero; without
    // one, find returns npos and the whole string is compared.
    EXPECT_EQ(textBytes.substr(0, textBytes.find('\0')), "Grüße");
    EXPECT_EQ(toolkit_Bytes(rendered, wxDataFormat("text/uri-list")), "file:///tmp/a%20b.ged\r\n");
    EXPECT_EQ(toolkit_Bytes(rendered, wxDataFormat("Ostrelle-Test::Dragged")), privateBytes);

    auto nothing = com::make_object<COfferedData>();
    // An object that offers nothing gives an empty adapter, which is what tells a drag that there
    // is nothing to carry.
    EXPECT_TRUE(ui::DataObjectAdapter(nothing.Get()).empty());
}

TEST(DragSource, ToolkitFlagsAndResultsMapToEffects) {
    // Move alone makes moving the default, move beside other effects merely allows it, and without
    // move only copying is left. A link has no flag of its own: copy with link gives the same flag
    // as copy.
    struct Allowed {
        DWORD allowed;
        int flags;
    } allowed[] = {
        {DROPEFFECT_COPY, wxDrag_CopyOnly},
        {DROPEFFECT_COPY | DROPEFFECT_LINK, wxDrag_CopyOnly},
        {DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, wxDrag_AllowMove},
        {DROPEFFECT_MOVE, wxDrag_DefaultMove},
    };
    for (const Allowed& c : allowed)
        EXPECT_EQ(ui::drag_Flags(c.allowed), c.flags) << c.allowed;
    // Copy, move and link map one to one. A refused, a cancelled and a failed drag all end as no
    // effect, so the effect alone cannot tell them apart.
    struct Result {
        wxDragResult result;
        DWORD effect;
    } results[] = {
        {wxDragCopy, DROPEFFECT_COPY}, {wxDragMove, DROPEFFECT_MOVE},   {wxDragLink, DROPEFFECT_LINK},
        {wxDragNone, DROPEFFECT_NONE}, {wxDragCancel, DROPEFFECT_NONE}, {wxDragError, DROPEFFECT_NONE},
    };
    for (const Result& c : results)
        EXPECT_EQ(ui::drag_Effect(c.result), c.effect) << c.result;
}

// A drop target that notes what reaches it and answers with set effects.
class CAnsweringTarget final : public com::ComObject<IDropTarget> {
public:
    // The effect parameter works both ways: it arrives with what the source allows and leaves with
    // the answer, so it has to be noted before it is overwritten.
    HRESULT DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
        entered = data;
        offered = *effect;
        *effect = over;
        return S_OK;
    }
    HRESULT DragOver(DWORD, POINTL, DWORD* effect) override {
        *effect = over;
        return S_OK;
    }
    HRESULT DragLeave() override {
        ++left;
        return S_OK;
    }
    HRESULT Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
        // Only the pointer's value is kept, without a reference, because the tests just compare
        // it. The answer here is separate from the one given while hovering, so a target can
        // accept the hover and refuse the drop.
        dropped = data;
        *effect = answer;
        return S_OK;
    }
    DWORD over = DROPEFFECT_COPY, answer = DROPEFFECT_COPY, offered = 0;
    IDataObject* entered = nullptr;
    IDataObject* dropped = nullptr;
    int left = 0;
};

// A source that ends the drag on Escape and otherwise lets it go on. It does not ask for the drop
// itself; the drag runner decides that in these tests.
class CFeedbackSource final : public com::ComObject<IDropSource> {
public:
    HRESULT QueryContinueDrag(BOOL escape, DWORD) override { return escape ? DRAGDROP_S_CANCEL : S_OK; }
    HRESULT GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

// A drag out of one window of the program onto another's registered target: the target gets the dragged
// object itself and its answer, within the allowed effects, is the drag's.
TEST(DragSource, DropOnATargetOfThisProcessAnswersItsEffect) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "drag", wxPoint(40, 40), wxSize(300, 200));
    auto* panel = new wxPanel(frame);
    frame->Show();
    pump();
    auto target = com::make_object<CAnsweringTarget>();
    ASSERT_EQ(RegisterDragDrop(ui::hwnd_Of(panel), target.Get()), S_OK);
    // The toolkit's drop target shows up on the panel only after events have been handled, so the
    // test waits for it before dragging.
    ASSERT_TRUE(pump_Until([&] { return panel->GetDropTarget() != nullptr; }));
    const wxPoint centre = panel->ClientToScreen(wxPoint(150, 100));
    // What the toolkit's drag source hears: it knows copy and move only.
    wxDragResult told = wxDragError;
    // Replaces the toolkit's drag, which needs a real mouse, by one that drops at the panel's
    // centre, and keeps the result it reports. The runner refers to local variables, so the
    // previous one must be put back before they go.
    const ui::DragRunner previous = ui::set_DragRunner(
        [&, drop = ui::testing::drop_At(panel, centre)](wxDataObject& data, int flags, IDropSource* source) {
            return told = drop(data, flags, source);
        });

    auto offered = com::make_object<COfferedData>(u"Name", std::vector<std::u16string>{}, 0, "");
    auto source = com::make_object<CFeedbackSource>();
    // Each case gives the allowed effects, the target's answers while over and at the drop, and
    // then what DoDragDrop, its effect and the toolkit must report. In the case "link", the effect
    // is a link though the toolkit is told copy. In "not allowed", the drop happens, but a link
    // outside the allowed copy counts as none. In "refused while over", no drop takes place and
    // the drag is cancelled.
    struct Case {
        const char* what;
        DWORD allowed, over, answer;
        HRESULT result;
        DWORD effect;
        wxDragResult told;
    } cases[] = {
        {"copy", DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_COPY, DROPEFFECT_COPY, DRAGDROP_S_DROP,
         DROPEFFECT_COPY, wxDragCopy},
        {"move", DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_MOVE, DROPEFFECT_MOVE, DRAGDROP_S_DROP,
         DROPEFFECT_MOVE, wxDragMove},
        {"link", DROPEFFECT_COPY | DROPEFFECT_LINK, DROPEFFECT_LINK, DROPEFFECT_LINK, DRAGDROP_S_DROP,
         DROPEFFECT_LINK, wxDragCopy},
        {"refused at the drop", DROPEFFECT_COPY, DROPEFFECT_COPY, DROPEFFECT_NONE, DRAGDROP_S_DROP,
         DROPEFFECT_NONE, wxDragNone},
        {"not allowed", DROPEFFECT_COPY, DROPEFFECT_LINK, DROPEFFECT_LINK, DRAGDROP_S_DROP, DROPEFFECT_NONE,
         wxDragCopy},
        {"refused while over", DROPEFFECT_COPY, DROPEFFECT_NONE, DROPEFFECT_COPY, DRAGDROP_S_CANCEL,
         DROPEFFECT_NONE, wxDragNone},
    };
    for (const Case& c : cases) {
        target->over = c.over;
        target->answer = c.answer;
        // The target serves all cases, so its notes are cleared each time; otherwise the pointer
        // from an earlier drop would satisfy the checks of the next case.
        target->entered = target->dropped = nullptr;
        target->left = 0;
        // Starts with a value that none of the cases expects, so an effect left unwritten is
        // noticed.
        DWORD effect = 0xFF;
        EXPECT_EQ(DoDragDrop(offered.Get(), source.Get(), c.allowed, &effect), c.result) << c.what;
        // A leave reaches the target with a delay. Pumping before the count is read lets both a
        // missing and a superfluous one show.
        pump();
        // The toolkit's leave before the drop is no leave for the target.
        EXPECT_EQ(target->left, c.result == DRAGDROP_S_DROP ? 0 : 1) << c.what;
        EXPECT_EQ(effect, c.effect) << c.what;
        EXPECT_EQ(told, c.told) << c.what;
        EXPECT_EQ(target->entered, static_cast<IDataObject*>(offered.Get())) << c.what;
        EXPECT_EQ(target->offered, c.allowed) << c.what;
        // For a drop, the target gets the same object that entered, not a copy rendered by the
        // toolkit; after a cancelled drag it must have received none.
        EXPECT_EQ(target->dropped, c.result == DRAGDROP_S_DROP ? target->entered : nullptr) << c.what;
    }
    // A drag that passes over and goes on: the target hears that it left once things are quiet.
    ui::set_DragRunner([&](wxDataObject&, int, IDropSource*) {
        // Plays the enter and the leave on the toolkit's drop target directly. No drop follows
        // that could explain the leave, so it has to be passed on this time.
        auto* adapter = panel->GetDropTarget();
        adapter->OnEnter(150, 100, wxDragCopy);
        adapter->OnLeave();
        return wxDragNone;
    });
    target->left = 0;
    DWORD effect = 0xFF;
    EXPECT_EQ(DoDragDrop(offered.Get(), source.Get(), DROPEFFECT_COPY, &effect), DRAGDROP_S_CANCEL);
    EXPECT_TRUE(pump_Until([&] { return target->left == 1; }));
    ui::set_DragRunner(previous);
    // Done while the panel still exists, since its handle is what names the registration.
    EXPECT_EQ(RevokeDragDrop(ui::hwnd_Of(panel)), S_OK);
    frame->Destroy();
    pump();
}

// Another program's answer is what the toolkit reports; a drag from a worker, of nothing, or allowing
// nothing does not start.
TEST(DragSource, OtherProgramsAnswerThroughTheToolkit) {
    // A runner that only returns a chosen result stands in for a drop on another program. First
    // its answers must come through as effects; then three kinds of drag must end before the
    // runner is called at all, which the unchanged count of 2 shows.
    auto offered = com::make_object<COfferedData>(u"Name", std::vector<std::u16string>{}, 0, "");
    auto source = com::make_object<CFeedbackSource>();
    int runs = 0;
    wxDragResult answer = wxDragNone;
    const ui::DragRunner previous = ui::set_DragRunner([&](wxDataObject& data, int flags, IDropSource*) {
        ++runs;
        // The runner receives the adapter, not the COM object, so the text must already be visible
        // as a toolkit format.
        EXPECT_TRUE(data.IsSupported(wxDataFormat(wxDF_UNICODETEXT)));
        EXPECT_EQ(flags, wxDrag_AllowMove);
        return answer;
    });
    const DWORD all = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    DWORD effect = 0xFF;
    answer = wxDragMove;
    EXPECT_EQ(DoDragDrop(offered.Get(), source.Get(), all, &effect), DRAGDROP_S_DROP);
    EXPECT_EQ(effect, DROPEFFECT_MOVE);
    answer = wxDragCancel;
    // The effect still holds the move of the drag before, so finding none afterwards shows that a
    // cancelled drag clears it.
    EXPECT_EQ(DoDragDrop(offered.Get(), source.Get(), all, &effect), DRAGDROP_S_CANCEL);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    EXPECT_EQ(runs, 2);

    auto nothing = com::make_object<COfferedData>();
    EXPECT_EQ(DoDragDrop(nothing.Get(), source.Get(), all, &effect), DRAGDROP_S_CANCEL);
    EXPECT_EQ(DoDragDrop(offered.Get(), source.Get(), DROPEFFECT_NONE, &effect), DRAGDROP_S_CANCEL);
    // Starts as S_OK, a result this call must not give, so the check proves the worker's call
    // wrote its own.
    HRESULT fromWorker = S_OK;
    std::thread([&] { fromWorker = DoDragDrop(offered.Get(), source.Get(), all, &effect); }).join();
    EXPECT_EQ(fromWorker, DRAGDROP_S_CANCEL);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    EXPECT_EQ(runs, 2);
    // A null object is a caller's mistake and gets an error code, unlike an object that offers
    // nothing, whose drag merely counts as cancelled.
    EXPECT_EQ(DoDragDrop(nullptr, source.Get(), all, &effect), E_INVALIDARG);
    // From here on the runner that was in place before is used again, so the last part runs the
    // toolkit's own drag.
    ui::set_DragRunner(previous);

    // The toolkit's own drag starts only from a pressed mouse button: without one it ends at once.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "drag", wxPoint(40, 40), wxSize(200, 100));
    frame->Show();
    pump();
    EXPECT_EQ(DoDragDrop(offered.Get(), source.Get(), all, &effect), DRAGDROP_S_CANCEL);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    frame->Destroy();
    pump();
}

TEST(StandardDialogs, YesNoAnswersWhatTheUserChose) {
    ui::IGuiServices* gui = TavGetGuiServices();
    wxString shownText, shownCaption;
    // The script must exist before the question is asked: ask_YesNo returns only when the box has
    // ended, so no later line could answer it.
    ExpectModal<wxMessageDialog> yes([&](wxMessageDialog& box) {
        shownText = box.GetMessage();
        shownCaption = box.GetTitle();
        return wxID_YES;
    });
    EXPECT_TRUE(gui->ask_YesNo(u"Datei l\u00f6schen?", u"Frage"));
    EXPECT_EQ(shownText, wxString::FromUTF8("Datei löschen?"));
    EXPECT_EQ(shownCaption, "Frage");
    // Made while the first script is still alive; the second question must get this answer and not
    // the earlier one.
    ExpectModal<wxMessageDialog> no([](wxMessageDialog&) { return wxID_NO; });
    EXPECT_FALSE(gui->ask_YesNo(u"?", u"Frage"));
}

TEST(StandardDialogs, InformationBoxShowsTextAndCaptionWithAnInformationIcon) {
    ui::IGuiServices* gui = TavGetGuiServices();
    wxString shownText, shownCaption;
    long style = 0;
    ExpectModal<wxMessageDialog> script([&](wxMessageDialog& box) {
        shownText = box.GetMessage();
        shownCaption = box.GetTitle();
        style = box.GetMessageDialogStyle();
        return wxID_OK;
    });
    gui->show_Information(u"Geburt nach Taufe", u"Daten pr\u00fcfen", nullptr);
    // The text is copied out inside the script, so a box that never came would leave the strings
    // empty; the count also rules out a second box.
    EXPECT_EQ(script.get_Count(), 1);
    EXPECT_EQ(shownText, "Geburt nach Taufe");
    EXPECT_EQ(shownCaption, wxString::FromUTF8("Daten prüfen"));
    // The style holds several flags at once, so the icon's bit is tested instead of comparing the
    // whole value.
    EXPECT_TRUE(style & wxICON_INFORMATION);
}

TEST(StandardDialogs, WarningBoxFromAnotherThreadShowsOnTheUiThreadWithAWarningIcon) {
    ui::IGuiServices* gui = TavGetGuiServices();
    wxString shownText;
    long style = 0;
    bool onUiThread = false;
    ExpectModal<wxMessageDialog> script([&](wxMessageDialog& box) {
        shownText = box.GetMessage();
        style = box.GetMessageDialogStyle();
        onUiThread = gui->is_UiThread();
        return wxID_OK;
    });
    std::atomic<bool> done = false;
    std::thread worker([&] {
        // The call comes from the worker and returns after the box has been answered on the UI
        // thread, so the flag set behind it tells that the whole exchange is over.
        gui->show_Warning(u"Ghostscript error -100 occurred", u"GS error", nullptr);
        done = true;
    });
    // The UI thread has to handle events while it waits; otherwise the box would never open and
    // the worker would never finish.
    ASSERT_TRUE(pump_Until([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(script.get_Count(), 1);
    EXPECT_EQ(shownText, "Ghostscript error -100 occurred");
    EXPECT_TRUE(onUiThread);
    EXPECT_TRUE(style & wxICON_WARNING);
}

TEST(StandardDialogs, QuestionsAndDialogsBelongToTheirOwnersWindow) {
    ui::IGuiServices* gui = TavGetGuiServices();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "owner");
    auto* inner = new wxStaticText(frame, wxID_ANY, "inside");
    frame->Show();
    pump();
    std::vector<wxWindow*> parents;
    // Scripted for wxDialog, the common base, so one script answers message boxes, the folder
    // dialog and the file dialog alike. Cancelling each is enough, as only the parents are of
    // interest.
    ExpectModal<wxDialog> script([&](wxDialog& dialog) {
        parents.push_back(dialog.GetParent());
        return wxID_CANCEL;
    });
    // A child's handle gives its top-level window; a handle that names no window, the active window.
    gui->show_Information(u"Text", u"Titel", ui::hwnd_Of(inner));
    EXPECT_EQ(gui->ask_YesNoCancel(u"?", u"Frage", ui::hwnd_Of(frame)), ui::Answer::cancel);
    gui->ask_FolderName(u"Ordner", u"/tmp", ui::hwnd_Of(frame));
    ui::FileDialogRequest request;
    request.owner = ui::hwnd_Of(inner);
    gui->ask_FileName(request);
    // The value 1 is not null but belongs to no window, so the owner falls back to the default
    // one, the last entry in the list below.
    gui->show_Information(u"Text", u"Titel", reinterpret_cast<HWND>(1));
    EXPECT_EQ(parents, (std::vector<wxWindow*>{frame, frame, frame, frame, ui::default_Owner()}));
    frame->Destroy();
    pump();
}

// As on Windows, a name typed without an extension gets the extension of the type chosen in the dialog.
TEST(StandardDialogs, ASavedNameWithoutExtensionGetsTheChosenTypesExtension) {
    // The first pattern of the chosen type supplies the extension: TIFF has *.tif and *.tiff, so
    // "chart" becomes "chart.tif". The type *.* has none to give and leaves the name as it is. A
    // name that has an extension keeps it, even .png under PDF.
    ui::IGuiServices* gui = TavGetGuiServices();
    ui::FileDialogRequest request;
    request.open = false;
    request.filters = {{u"EMF", u"*.emf"}, {u"TIFF", u"*.tif;*.tiff"}, {u"PDF", u"*.pdf"}, {u"Alle", u"*.*"}};
    struct Case {
        int filter;
        const char* typed;
        const char* chosen;
    } cases[] = {
        {2, "chart", "chart.pdf"}, {1, "chart", "chart.tif"},     {0, "chart", "chart.emf"},
        {3, "chart", "chart"},     {2, "chart.png", "chart.png"},
    };
    // A folder of its own, which the chooser reads quickly.
    const tavtest::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ExpectModal<wxFileDialog> script([&](wxFileDialog& files) {
            // The chooser takes the type and the name in its own time, and may drop a name while it reads
            // the folder: choose_Path gives it again until the chooser reports it.
            files.SetFilterIndex(c.filter);
            // The chooser reports the new type only after handling events, so the name is not
            // entered before the type has arrived.
            pump_Until([&] { return files.GetFilterIndex() == c.filter; });
            ui::testing::choose_Path(&files, wxFileName(folder.path(), c.typed).GetFullPath());
            // Checked again because entering the path pumps events too; the answer must be given
            // with the wanted type in place, as the extension depends on it.
            pump_Until([&] { return files.GetFilterIndex() == c.filter; });
            return wxID_OK;
        });
        const auto chosen = gui->ask_FileName(request);
        ASSERT_TRUE(chosen.has_value());
        // The toolkit answers the folder it was in; the name is what counts.
        EXPECT_EQ(wxFileName(ui::to_Wx(*chosen)).GetFullName(), c.chosen);
    }
}

// A save offers its start name with the extension of the type it shows first: an export of kennedy.ged as
// HTML pages offers kennedy.html, never the family file itself under the other type.
TEST(StandardDialogs, ASaveOffersTheNameWithTheShownTypesExtension) {
    ui::IGuiServices* gui = TavGetGuiServices();
    // An extension that fits any pattern of the first type stays, whatever its case: .HTM fits
    // *.htm. Otherwise the first pattern's extension replaces it, so .ged becomes .html, or is
    // added when there is none, as with .zip. The pattern *.* fits every name.
    const struct {
        const char* patterns;
        const char* initial;
        const char* offered;
    } cases[] = {{"*.html;*.htm", "/tmp/kennedy.ged", "kennedy.html"},
                 {"*.html;*.htm", "/tmp/kennedy.HTM", "kennedy.HTM"},
                 {"*.ged", "/tmp/kennedy.ged", "kennedy.ged"},
                 {"*.*", "/tmp/kennedy.ged", "kennedy.ged"},
                 {"*.zip", "/tmp/kennedy", "kennedy.zip"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.initial);
        ui::FileDialogRequest request;
        request.open = false;
        request.filters = {{u"Type", text::from_Utf8(c.patterns)}, {u"All", u"*.*"}};
        request.initialFile = text::from_Utf8(c.initial);
        wxString offered;
        ExpectModal<wxFileDialog> script([&](wxFileDialog& files) {
            // Read while the dialog is open, before any input, so this is the offered name itself.
            // Cancelling then ends the dialog without a choice.
            offered = files.GetFilename();
            return wxID_CANCEL;
        });
        EXPECT_FALSE(gui->ask_FileName(request).has_value());
        EXPECT_EQ(offered, c.offered);
    }
}

// The request's start path is split: the folder sets where the dialog opens, and the rest is the
// suggested name.
TEST(StandardDialogs, FileDialogTakesFiltersAndStartFile) {
    ui::IGuiServices* gui = TavGetGuiServices();
    ui::FileDialogRequest request;
    request.open = false;
    request.filters = {{u"Family files (*.ged)", u"*.ged"}, {u"All (*.*)", u"*.*"}};
    request.initialFile = u"/tmp/family.ged";
    wxString wildcard, directory, file;
    long style = 0;
    ExpectModal<wxFileDialog> script([&](wxFileDialog& files) {
        wildcard = files.GetWildcard();
        directory = files.GetDirectory();
        file = files.GetFilename();
        style = files.GetWindowStyle();
        return wxID_CANCEL;
    });
    EXPECT_FALSE(gui->ask_FileName(request).has_value());
    EXPECT_EQ(script.get_Count(), 1);
    // The toolkit takes all filters in one string, description and pattern in turn, separated by
    // bars.
    EXPECT_EQ(wildcard, "Family files (*.ged)|*.ged|All (*.*)|*.*");
    EXPECT_EQ(directory, "/tmp");
    EXPECT_EQ(file, "family.ged");
    EXPECT_TRUE(style & wxFD_SAVE);
    // Since the toolkit asks before overwriting, a caller gets a name back only after the user has
    // agreed to that.
    EXPECT_TRUE(style & wxFD_OVERWRITE_PROMPT);
}

TEST(StandardDialogs, FolderDialogCancelledGivesNothing) {
    ui::IGuiServices* gui = TavGetGuiServices();
    wxString title;
    ExpectModal<wxDirDialog> script([&](wxDirDialog& folders) {
        // The request's text must arrive as the dialog's message.
        title = folders.GetMessage();
        return wxID_CANCEL;
    });
    EXPECT_FALSE(gui->ask_FolderName(u"Ordner", u"/tmp", nullptr).has_value());
    EXPECT_EQ(script.get_Count(), 1);
    EXPECT_EQ(title, "Ordner");
}

TEST(StandardDialogs, ChoiceDialogAnswersTheChosenIndex) {
    ui::IGuiServices* gui = TavGetGuiServices();
    const std::vector<std::u16string> items = {u"test:0", u"test:1", u"test:2"};
    // A start index beyond the list is moved to its last entry: 9 with three items shows entry 2.
    // A cancelled dialog gives no index at all, even though entry 2 was selected when it opened.
    struct Case {
        const char* name;
        std::size_t initial;
        int pick;  // -1: cancelled
        std::optional<std::size_t> answer;
        int shownAt;
    } cases[] = {
        {"second chosen", 0, 1, 1, 0},
        {"cancelled", 2, -1, std::nullopt, 2},
        {"start past the end", 9, 2, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No entry has this index, so a chooser that never opened fails the comparison.
        int shownAt = -1;
        wxString title;
        ExpectModal<wxSingleChoiceDialog> script([&](wxSingleChoiceDialog& chooser) {
            shownAt = chooser.GetSelection();
            title = chooser.GetTitle();
            if (c.pick < 0) return wxID_CANCEL;
            chooser.SetSelection(c.pick);
            return wxID_OK;
        });
        EXPECT_EQ(gui->ask_Choice(u"Datenquelle", u"Ger\u00e4t:", items, c.initial, nullptr), c.answer);
        EXPECT_EQ(shownAt, c.shownAt);
        EXPECT_EQ(title, "Datenquelle");
    }
    // An empty list asks nothing.
    EXPECT_FALSE(gui->ask_Choice(u"Datenquelle", u"", {}, 0, nullptr).has_value());
}

// Receives what the status view reports to its owner and counts the cancels. The view gets a
// pointer to it, so it is declared before the view in each test and outlives it.
struct Events : ui::IStatusEvents {
    void on_Cancel() override { ++cancels; }
    int cancels = 0;
};

// Controls are created through the view and addressed by the numbers it returns, while the checks
// look at the toolkit's own windows behind them. Positions and sizes are multiples of the line
// height, so the layout fits whatever font is installed.
TEST(StatusView, ControlsShowWhatTheyAreGiven) {
    Events events;
    auto view = std::make_unique<ui::CStatusView>(&events, nullptr);
    int H = view->get_LineHeight(ui::StatusFont::System);
    int A = view->get_LineHeight(ui::StatusFont::Ansi);
    EXPECT_GT(H, 5);
    EXPECT_GT(A, 5);
    view->set_Title(u"Drucken");
    view->set_ClientSize(15 * H, 8 * H, true);
    int label =
        view->create_Control(ui::StatusControl::LeftText, ui::StatusFont::Ansi, H, H, 13 * H, H, u"A & B");
    int bar =
        view->create_Control(ui::StatusControl::ProgressBar, ui::StatusFont::Ansi, H, 2 * H, 10 * H, H, {});
    int list =
        view->create_Control(ui::StatusControl::ListBox, ui::StatusFont::Ansi, H, 3 * H, 13 * H, 4 * H, {});
    pump();
    wxFrame* frame = view->get_Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(frame->GetTitle(), "Drucken");
    EXPECT_EQ(frame->GetClientSize(), wxSize(15 * H, 8 * H));

    wxStaticText* text = nullptr;
    wxGauge* gauge = nullptr;
    wxListBox* lines = nullptr;
    // The controls are not children of the frame itself but of its first child. The first one of
    // each kind is taken, which is unambiguous because one of each was created.
    for (wxWindow* child : frame->GetChildren().front()->GetChildren()) {
        if (!text) text = dynamic_cast<wxStaticText*>(child);
        if (!gauge) gauge = dynamic_cast<wxGauge*>(child);
        if (!lines) lines = dynamic_cast<wxListBox*>(child);
    }
    ASSERT_NE(text, nullptr);
    // A bare ampersand marks a shortcut letter in toolkit labels and would vanish from this text,
    // so the view has to pass it on in escaped form.
    EXPECT_EQ(text->GetLabelText(), "A & B");
    EXPECT_EQ(text->GetPosition(), wxPoint(H, H));
    view->set_Text(label, u"Seite 3");
    EXPECT_EQ(text->GetLabelText(), "Seite 3");

    // The gauge starts at 0, so the lower bound is subtracted: 10 to 20 becomes a range of 10, and
    // position 15 a value of 5.
    view->set_BarRange(bar, 10, 20);
    view->set_BarPosition(bar, 15);
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->GetRange(), 10);
    EXPECT_EQ(gauge->GetValue(), 5);

    ASSERT_NE(lines, nullptr);
    view->append_Line(list, u"eins");
    view->append_Line(list, u"zwei");
    view->delete_Line(list, 0);
    view->select_Line(list, 0);
    ASSERT_EQ(lines->GetCount(), 1u);
    EXPECT_EQ(lines->GetString(0), "zwei");

    view->move_Control(label, H, 6 * H);
    EXPECT_EQ(text->GetPosition(), wxPoint(H, 6 * H));
    // Removes only this control; the bar's number must stay valid, so numbers are not reassigned
    // when one goes.
    view->destroy_Control(label);
    pump();
    EXPECT_FALSE(view->has_Control(label));
    EXPECT_TRUE(view->has_Control(bar));
}

TEST(StatusView, CancelMenuReachesTheOwnerAndCloseIsRefused) {
    Events events;
    auto view = std::make_unique<ui::CStatusView>(&events, nullptr);
    view->set_ClientSize(200, 100, true);
    wxFrame* frame = view->get_Frame();
    wxCommandEvent cancel(wxEVT_MENU, ui::ID_STATUS_CANCEL);
    frame->GetEventHandler()->ProcessEvent(cancel);
    EXPECT_EQ(events.cancels, 1);
    // Close(false) may be vetoed, and the view does so: the user cannot close the window, which
    // goes only with the view that owns it.
    EXPECT_FALSE(frame->Close(false));
    pump();
    EXPECT_TRUE(frame->IsShown());
    // Becomes null when the frame is deleted, so the test can ask about the frame without touching
    // a dangling pointer. The pump after the reset lets a postponed deletion happen.
    wxWeakRef<wxFrame> gone(frame);
    view.reset();
    pump();
    EXPECT_FALSE(gone);
}

TEST(StatusView, OptionsDialogShowsThePriority) {
    Events events;
    auto view = std::make_unique<ui::CStatusView>(&events, nullptr);
    view->set_ClientSize(200, 100, true);
    wxString caption;
    int sliderValue = -1;
    ExpectModal<wxDialog> script([&](wxDialog& dialog) {
        caption = dialog.GetTitle();
        // The slider is looked up by its control number, 1000. If it is missing or of another
        // type, the value stays -1 and the comparison at the end fails.
        if (auto* slider = dynamic_cast<wxSlider*>(dialog.FindWindow(1000))) sliderValue = slider->GetValue();
        // Ends the dialog with code 1, so no button has to be pressed.
        return 1;
    });
    // Takes the same way as a click on the menu entry. The dialog is modal, so the script has
    // filled caption and value by the time ProcessEvent returns.
    wxCommandEvent options(wxEVT_MENU, ui::ID_STATUS_OPTIONS);
    view->get_Frame()->GetEventHandler()->ProcessEvent(options);
    EXPECT_EQ(caption, "Options");
    EXPECT_EQ(sliderValue, ui::get_PriorityLevel());
}

// The balloon's text must stand out from its face: with the toolkit's dark tool tip face the labels, drawn in
// the window text colour, could not be read.
TEST(Balloon, TextStandsOutFromTheFace) {
    // The contrast is measured on the screen itself: the balloon's area is copied into a bitmap,
    // the brightness of its pixels is counted, and the distance between the background and the
    // text is checked. Colours set but not drawn would not pass.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Balloon", wxPoint(50, 50), wxSize(400, 300));
    frame->Show();
    pump();
    ui::Balloon balloon;
    balloon.title = u"Stammbaum";
    balloon.text = u"Über diesen Knopf erreichen Sie alle Befehle dieser Ansicht.";
    balloon.icon = ui::Balloon::Icon::information;
    balloon.owner = ui::hwnd_Of(frame);
    balloon.anchor = {100, 40};
    ASSERT_TRUE(balloon.show());
    wxWindow* tip = nullptr;
    // The balloon returns no window, so it is found as the visible popup among the children of its
    // owner.
    ASSERT_TRUE(pump_Until([&] {
        for (wxWindow* child : frame->GetChildren())
            if (dynamic_cast<wxPopupWindow*>(child) && child->IsShownOnScreen()) tip = child;
        return tip != nullptr;
    }));
    pump();
    const wxRect area = tip->GetScreenRect();
    wxScreenDC screen;
    wxBitmap shot(area.width, area.height, 24);
    {
        // The inner block ends the memory DC, which releases the bitmap before it is converted to
        // an image.
        wxMemoryDC memory(shot);
        memory.Blit(0, 0, area.width, area.height, &screen, area.x, area.y);
    }
    const wxImage image = shot.ConvertToImage();
    // The weights add up to 1000, so the result runs from 0 for black to 255 for white, in
    // integers.
    auto luminance = [&](int x, int y) {
        return (299 * image.GetRed(x, y) + 587 * image.GetGreen(x, y) + 114 * image.GetBlue(x, y)) / 1000;
    };
    // The face is the most frequent shade; the text is what differs most from it. The right half holds
    // text only (the icon stands at the left), the lower two thirds lie inside the tip's shape (its pointer
    // and the window behind it are above).
    std::map<int, int> shades;
    // The border of 8 pixels at the right and the bottom is left out, so the frame and the edge of
    // the shape do not count as text.
    for (int y = image.GetHeight() / 3; y < image.GetHeight() - 8; ++y)
        for (int x = image.GetWidth() / 2; x < image.GetWidth() - 8; ++x)
            ++shades[luminance(x, y)];
    // Picks the entry with the highest count, not the brightest shade: the map's key is the shade
    // and its value the number of pixels.
    const int face = std::max_element(shades.begin(), shades.end(), [](const auto& a, const auto& b) {
                         return a.second < b.second;
                     })->first;
    // Shades with fewer than 20 pixels are ignored, so a few stray ones cannot pass for text. With
    // a face of 240 and text at 30, the contrast is 210 and well over the 100 asked for.
    int contrast = 0;
    for (const auto& [shade, count] : shades)
        if (count >= 20) contrast = std::max(contrast, std::abs(shade - face));
    EXPECT_GE(contrast, 100) << "face " << face;
    frame->Destroy();
    pump();
}

// A balloon leaves the keyboard with the control that had it (the user types on while it shows), a new one
// takes the place of the last, and each closes after its time.
TEST(Balloon, LeavesTheKeyboardWhereItWas) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Balloon", wxPoint(50, 50), wxSize(400, 300));
    auto* edit = new wxTextCtrl(frame, wxID_ANY);
    frame->Show();
    frame->Raise();
    edit->SetFocus();
    // The focus must really be in the edit field before the balloon comes, or the later checks
    // would prove nothing about the balloon.
    ASSERT_TRUE(pump_Until([&] { return wxWindow::FindFocus() == edit; }));
    // Collects the balloons visible now. The owner's children are searched anew on each call, so
    // no pointer to a closed balloon is kept.
    auto shown_Tips = [&] {
        std::vector<wxWindow*> tips;
        for (wxWindow* child : frame->GetChildren())
            if (dynamic_cast<wxPopupWindow*>(child) && child->IsShownOnScreen()) tips.push_back(child);
        return tips;
    };
    ui::Balloon balloon;
    balloon.title = u"Stammbaum";
    balloon.text = u"Über diesen Knopf erreichen Sie alle Befehle dieser Ansicht.";
    balloon.owner = ui::hwnd_Of(frame);
    balloon.anchor = {100, 40};
    ASSERT_TRUE(balloon.show());
    ASSERT_TRUE(pump_Until([&] { return shown_Tips().size() == 1; }));
    pump();
    EXPECT_EQ(wxWindow::FindFocus(), edit);
    // Only the second showing is given this short time. The object can be shown again, and the
    // count of one afterwards proves that the first balloon had to go.
    balloon.timeoutMs = 200;
    ASSERT_TRUE(balloon.show());
    pump();
    EXPECT_EQ(shown_Tips().size(), 1u);
    EXPECT_EQ(wxWindow::FindFocus(), edit);
    // Waits for the second balloon to close by itself; the first must not reappear in its place.
    EXPECT_TRUE(pump_Until([&] { return shown_Tips().empty(); }));
    frame->Destroy();
    pump();
}

}  // namespace
