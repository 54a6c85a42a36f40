// The language identifier of the user-interface language and the service object's faces.
#include <gtest/gtest.h>

#include <vector>

#include "Quivet/language/LanguageId.h"
#include "Quivet/services/CServiceObject.h"
#include "model/IBabel.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

namespace {

// A language object that reports a fixed index and counts its references.
class CFakeLanguage final : public com::ComObject<IBabel> {
public:
    // The index is handed back unchanged by get_Language, so a test can also pass values outside
    // the known range, such as -1.
    explicit CFakeLanguage(int index) : index_(index) {}
    LPCWSTR get_Text(UINT) override { return u""; }
    LPCWSTR format_Text(UINT, const DWORD_PTR*) override { return u""; }
    HRESULT translate_Window(HWND) override { return S_OK; }
    HRESULT translate_Menu(HMENU) override { return S_OK; }
    bool set_Language(int) override { return false; }
    int get_Language() override { return index_; }
    bool translate_Dialog(HWND) override { return true; }
    bool translate_Popup(HMENU) override { return true; }

private:
    int index_;
};

TEST(LanguageId, IndexMapsToTheWindowsIdentifier) {
    struct Case {
        std::uint32_t index;
        std::uint16_t id;
    };
    // Indexes 0 to 4 each have an identifier of their own. 5 is the first index past them, and it
    // shares the fallback 0x0400 with 99 and with -1, which becomes 0xFFFFFFFF as an unsigned
    // index.
    const Case cases[] = {{0, 0x0407}, {1, 0x0409}, {2, 0x040C},  {3, 0x0406},
                          {4, 0x041D}, {5, 0x0400}, {99, 0x0400}, {static_cast<std::uint32_t>(-1), 0x0400}};
    for (const Case& c : cases)
        EXPECT_EQ(quivet::to_LanguageId(c.index), c.id) << c.index;
}

TEST(LanguageId, ObjectAndProgramLanguage) {
    ComPtr<CFakeLanguage> french = com::make_object<CFakeLanguage>(2);
    EXPECT_EQ(quivet::get_ObjectLanguageId(french.Get()), 0x040C);
    ComPtr<CFakeLanguage> negative = com::make_object<CFakeLanguage>(-1);
    // The object reports its index as a signed int; a negative one must end at the same fallback
    // as a null object.
    EXPECT_EQ(quivet::get_ObjectLanguageId(negative.Get()), 0x0400);
    EXPECT_EQ(quivet::get_ObjectLanguageId(nullptr), 0x0400);
    // Without the program's context there is no language object.
    EXPECT_EQ(quivet::get_LanguageId(), 0x0400);
}

// A frame that answers one interface and records the messages it is given.
class CFakeFrame final : public quivet::FrameServices {
public:
    HRESULT query_Inner(REFIID iid, void** out) override {
        *out = nullptr;
        // The out pointer is already null here, so a refused interface leaves the caller nothing
        // to release.
        if (iid != IID_IBabel) return E_NOINTERFACE;
        return language->QueryInterface(iid, out);
    }
    // S_FALSE differs from the S_OK that a message gets without a frame, so the result alone tells
    // a forwarded message from a dropped one.
    HRESULT announce_Message(LONG kind, const char16_t* text, LONG_PTR first, LONG_PTR second) override {
        messages.push_back({kind, text, first, second});
        return S_FALSE;
    }
    struct Message {
        LONG kind;
        // A copy of the text, so the record doesn't depend on how long the sender keeps its
        // buffer.
        std::u16string text;
        LONG_PTR first, second;
    };
    std::vector<Message> messages;
    ComPtr<CFakeLanguage> language = com::make_object<CFakeLanguage>(4);
};

int g_made = 0;
// Each call makes a new object; Detach passes its one reference to the caller, who must release
// it.
HRESULT make_Language(IBabel** out) {
    ++g_made;
    *out = com::make_object<CFakeLanguage>(1).Detach();
    return S_OK;
}

TEST(ServiceObject, AnswersItsTwoFacesAndIsNeverFreed) {
    quivet::CServiceObject& services = quivet::get_Services();
    EXPECT_EQ(&services, &quivet::get_Services());
    IUnknown* unknown = static_cast<IHostServices*>(&services);
    struct Case {
        IID iid;
        void* face;
    };
    // Each cast comes before the conversion to void*, because the two interfaces can lie at
    // different addresses within the object. IUnknown has to be the IHostServices pointer.
    const Case cases[] = {{IID_IUnknown, static_cast<IHostServices*>(&services)},
                          {IID_IHostServices, static_cast<IHostServices*>(&services)},
                          {IID_IMessageNotify, static_cast<IMessageNotify*>(&services)},
                          {IID_IMessageEvents, nullptr},
                          {IID_IBabel, nullptr}};
    for (const Case& c : cases) {
        // Starts non-null, so a refused query passes only if it clears the pointer.
        void* out = reinterpret_cast<void*>(1);
        EXPECT_EQ(unknown->QueryInterface(c.iid, &out), c.face ? S_OK : E_NOINTERFACE);
        EXPECT_EQ(out, c.face);
    }
    // The counts are constants: the three successful queries above leave AddRef at 2, and five
    // releases after one AddRef still return 1, never 0.
    EXPECT_EQ(unknown->AddRef(), 2u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(unknown->Release(), 1u);
    EXPECT_EQ(unknown->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
}

TEST(ServiceObject, LanguageIsNewEachTimeOtherServicesNeedTheFrame) {
    quivet::CServiceObject services;
    services.set_LanguageFactory(&make_Language);
    g_made = 0;
    ComPtr<IBabel> first, second;
    EXPECT_EQ(services.get_Service(IID_IBabel, reinterpret_cast<void**>(first.GetAddressOf())), S_OK);
    EXPECT_EQ(services.get_Service(IID_IBabel, reinterpret_cast<void**>(second.GetAddressOf())), S_OK);
    EXPECT_EQ(g_made, 2);
    // Both objects are still held here, so the second can't have reused the first one's address.
    EXPECT_NE(first.Get(), second.Get());

    // Before the frame: every other service fails, messages are dropped.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(services.get_Service(IID_IHostServices, &out), E_FAIL);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(services.OnMessage(16, u"dropped", 0, 0), S_OK);

    CFakeFrame frame;
    services.set_Frame(&frame);
    services.set_LanguageFactory(nullptr);
    // E_NOINTERFACE is the fake frame's own answer; E_FAIL would mean that the frame was not
    // asked.
    EXPECT_EQ(services.get_Service(IID_IHostServices, &out), E_NOINTERFACE);
    EXPECT_EQ(services.OnMessage(64, u"Hallo", 7, 8), S_FALSE);
    // One message, so the one sent before the frame was set was not kept for later delivery.
    ASSERT_EQ(frame.messages.size(), 1u);
    EXPECT_EQ(frame.messages[0].kind, 64);
    EXPECT_EQ(frame.messages[0].text, u"Hallo");
    EXPECT_EQ(frame.messages[0].first, 7);
    EXPECT_EQ(frame.messages[0].second, 8);
    services.set_Frame(nullptr);
    EXPECT_EQ(services.get_Service(IID_IHostServices, &out), E_FAIL);
}

}  // namespace
