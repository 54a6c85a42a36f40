// The dialog library's small services: the character translation of ZIP names, text helpers and the sample
// archive among its resources (through the resource archives it shares with the core).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "TavCore/record/attachments/CAttachmentCollector.h"
#include "TavDlgX/services/CharTable.h"
#include "TavDlgX/services/TextHelpers.h"
#include "TavDlgX/services/ZipResources.h"
#include "TavDlgX/sheets/CTavPropertySheet.h"
#include "TavDlgX/windows/GdiFunctions.h"
#include "TavDlgX/windows/MemDC.h"
#include "model/IAttachmentList.h"
#include "model/IResourceZip.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/gdi.h"
#include "platform/text/text.h"

namespace {

using namespace tavdlgx;

// The path is built from UTF-8 narrow text, so names outside ASCII come out right only where the
// platform reads narrow paths as UTF-8.
std::filesystem::path fs_Path(const char16_t* path) {
    return std::filesystem::path(text::to_Utf8(path));
}

}  // namespace

TEST(CharTable, DosNamesToAnsi) {
    struct Case {
        int dos, ansi;
    };
    // Mapped codes, codes no row holds (0x92, 0xBF) and plain ASCII.
    const Case cases[] = {{0x81, 0xFC}, {0x7F, 0xA0}, {0x8E, 0xC4}, {0xA9, 0x93}, {0xD9, 0xDF},
                          {0x41, 0x41}, {0x92, 0x92}, {0xBF, 0xBF}, {0x00, 0x00}, {0xFF, 0xFF}};
    // One buffer for each overload. Both are indexed by the source code and must agree:
    // narrow[0x81] and wide[0x81] are both expected to be 0xFC.
    std::uint8_t narrow[256];
    std::uint16_t wide[256];
    // The target column comes first and the source column second. With the two swapped further
    // down, the same buffer is filled the other way round and 0xFC leads back to 0x81.
    ASSERT_TRUE(build_CharTable(narrow, kCharColumnAnsi, kCharColumnDos));
    ASSERT_TRUE(build_CharTable(wide, kCharColumnDos));
    for (const Case& c : cases) {
        EXPECT_EQ(narrow[c.dos], c.ansi) << std::hex << c.dos;
        EXPECT_EQ(wide[c.dos], c.ansi) << std::hex << c.dos;
    }
    int changed = 0;
    // Counts the codes that do not map to themselves. The ten cases above are samples; this total
    // also notices a row added or lost that none of them touches.
    for (int i = 0; i < 256; ++i)
        changed += narrow[i] != i;
    EXPECT_EQ(changed, 77);
    // The other direction, and a column outside the table.
    ASSERT_TRUE(build_CharTable(narrow, kCharColumnDos, kCharColumnAnsi));
    EXPECT_EQ(narrow[0xFC], 0x81);
    EXPECT_FALSE(build_CharTable(narrow, 14, kCharColumnDos));
}

TEST(TextHelpers, FormattingStaysInsideTheBuffer) {
    char16_t buffer[8];
    // The result counts the characters without the terminator: "ab-12" gives 5.
    EXPECT_EQ(sprintf_Wide(buffer, 8, u"%s-%d", u"ab", 12), 5);
    EXPECT_EQ(std::u16string(buffer), u"ab-12");
    // Cut to the size, terminated.
    EXPECT_EQ(sprintf_Wide(buffer, 4, u"%s", u"abcdef"), -1);
    // A size of 4 leaves room for three characters and the terminator, so "abcdef" ends as "abc"
    // and the cut is reported as -1.
    EXPECT_EQ(std::u16string(buffer), u"abc");
    // With size 0 there is no room even for the terminator, and the result is the same -1 as for a
    // cut text.
    EXPECT_EQ(sprintf_Wide(buffer, 0, u"%s", u"x"), -1);
}

TEST(TextHelpers, SharedTextsAndLetters) {
    const char16_t* copy = duplicate_Text(u"Name");
    EXPECT_EQ(std::u16string(copy), u"Name");
    free_SharedText(copy);
    // Both the shared empty text and null must pass through the release without harm, because a
    // caller may hand back whatever it got from duplicate_Text.
    free_SharedText(shared_EmptyText());
    free_SharedText(nullptr);
    // Compares addresses, not contents: copying null yields the one shared empty text, which must
    // still be there after the release above.
    EXPECT_EQ(duplicate_Text(nullptr), shared_EmptyText());

    struct Case {
        char16_t c;
        bool letter;
    };
    // The umlaut, the sharp s and the Cyrillic letter would fail with a test for the ASCII ranges
    // alone.
    const Case cases[] = {{u'a', true},  {u'Z', true},  {u'ü', true},  {u'ß', true}, {u'Ж', true},
                          {u'1', false}, {u' ', false}, {u'-', false}, {u'?', false}};
    for (const Case& c : cases)
        EXPECT_EQ(is_Letter(c.c), c.letter) << int(c.c);
}

TEST(ZipResources, SampleFamilyFileIsFoundAndGoesWithTheArchive) {
    ComPtr<IResourceZipFactory> factory;
    ASSERT_EQ(open_ZipResources(&factory), S_OK);
    ComPtr<IResourceZip> archive;
    ASSERT_EQ(factory->open_Archive(MAKEINTRESOURCEW(kZipSampleFamily), nullptr, &archive), S_OK);
    const char16_t* path = nullptr;
    ASSERT_EQ(archive->find_File(u"*.ged", &path), S_OK);
    // Copied out at once: path is reused by the next searches, and the name is needed again after
    // the archive has gone.
    const std::filesystem::path file = fs_Path(path);
    EXPECT_EQ(file.filename(), "sample.ged");
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_GT(std::filesystem::file_size(file), 100u);
    EXPECT_EQ(archive->find_File(u"*.tif", &path), E_FAIL);
    // Unpacked into the temporary folder: the last release deletes it.
    archive = nullptr;
    EXPECT_FALSE(std::filesystem::exists(file));

    // A resource the library does not carry.
    ASSERT_EQ(factory->open_Archive(MAKEINTRESOURCEW(9999), nullptr, &archive), S_OK);
    // Opening the unknown id still answers S_OK, so its absence shows first in the search, where
    // even the widest pattern matches nothing.
    EXPECT_EQ(archive->find_File(u"*", &path), E_FAIL);
}

// A memory target, white, with the painting of a red square through the device context under test.
struct PaintTarget {
    PaintTarget() {
        SelectObject(dc, bitmap);
        const RECT all{0, 0, 20, 20};
        HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
        FillRect(dc, &all, white);
        DeleteObject(white);
    }
    ~PaintTarget() {
        // The context goes first, because GDI does not delete a bitmap that is still selected into
        // one.
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    static void paint_Red(HDC into) {
        // FillRect leaves out the right and bottom edges, so the square covers 5 to 14 in both
        // directions: pixel (10, 10) is inside it and (1, 1) outside.
        const RECT square{5, 5, 15, 15};
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(into, &square, red);
        DeleteObject(red);
    }
    // Must stay declared before the bitmap, which is created from it; members are initialised in
    // the order of their declaration.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 20, 20);
};

TEST(MemDC, CopiesOrBlendsOntoTheTargetWhenItEnds) {
    struct Case {
        int alpha;  // -1: the plain off-screen context
        COLORREF inside;
    };
    // At 128 of 255 red over white keeps red at 255, while green is left with the target's share,
    // 255 - 128 = 127.
    const Case cases[] = {{-1, RGB(255, 0, 0)}, {255, RGB(255, 0, 0)}, {128, RGB(255, 127, 127)}};
    for (const Case& c : cases) {
        // A fresh white target for each case, so that no earlier red shows through the blend.
        PaintTarget target;
        const RECT part{0, 0, 20, 20};
        {
            // The inner block ends the context's life before the pixels are read, since the
            // destructor is what brings the painting to the target.
            std::unique_ptr<CMemDC> dc =
                c.alpha < 0 ? std::make_unique<CMemDC>(target.dc, &part)
                            : std::make_unique<CAlphaMemDC>(target.dc, &part, static_cast<BYTE>(c.alpha));
            ASSERT_TRUE(dc->is_OffScreen());
            PaintTarget::paint_Red(*dc);
            // Nothing reaches the target before the end.
            EXPECT_EQ(GetPixel(target.dc, 10, 10), RGB(255, 255, 255));
        }
        const COLORREF inside = GetPixel(target.dc, 10, 10);
        EXPECT_EQ(GetRValue(inside), GetRValue(c.inside)) << c.alpha;
        // One step of tolerance, because the blend may round 127 up or down.
        EXPECT_NEAR(GetGValue(inside), GetGValue(c.inside), 1) << c.alpha;
        // This corner is within the copied part but outside the square, so unpainted places must
        // come out white as well.
        EXPECT_EQ(GetPixel(target.dc, 1, 1), RGB(255, 255, 255)) << c.alpha;
    }
}

TEST(GdiFunctions, TheWorldTransformsAreThere) {
    const GdiFunctions& gdi = load_GdiFunctions();
    // The same address on a second call: the functions are loaded into one shared table.
    EXPECT_EQ(&gdi, &load_GdiFunctions());
    ASSERT_TRUE(gdi.SetGraphicsMode && gdi.SetWorldTransform && gdi.GetWorldTransform && gdi.AngleArc &&
                gdi.PolyPolyline && gdi.ModifyWorldTransform && gdi.CombineTransform);
    PaintTarget target;
    // GDI accepts a world transform only in the advanced graphics mode, so this has to come before
    // SetWorldTransform.
    EXPECT_NE(gdi.SetGraphicsMode(target.dc, GM_ADVANCED), 0);
    const XFORM shift{1, 0, 0, 1, 5, 7};
    ASSERT_TRUE(gdi.SetWorldTransform(target.dc, &shift));
    XFORM back{};
    ASSERT_TRUE(gdi.GetWorldTransform(target.dc, &back));
    EXPECT_FLOAT_EQ(back.eDx, 5);
    EXPECT_FLOAT_EQ(back.eDy, 7);
}

// Any object: the sheet only holds it.
class CEdited final : public com::ComObject<IUnknown> {};

TEST(PropertySheet, HoldsItsObjectAndTurnsToTheTreeLook) {
    auto object = com::make_object<CEdited>();
    {
        CTavPropertySheet sheet(object.Get(), u"Optionen", nullptr);
        EXPECT_EQ(sheet.get_Object(), object.Get());
        // AddRef returns the new count: one for the local pointer, one for the sheet and one for
        // this call. The Release below takes the last one back.
        EXPECT_EQ(object->AddRef(), 3u);
        object->Release();
        EXPECT_EQ(sheet.get_Look(), ui::PropertySheet::Look::tabs);
        sheet.set_TreeLook();
        EXPECT_EQ(sheet.get_Look(), ui::PropertySheet::Look::tree);
        EXPECT_EQ(sheet.get_NavigationWidth(), 150);
    }
    // The sheet's reference went with it.
    EXPECT_EQ(object->AddRef(), 2u);
    object->Release();
}

namespace {

// The collector is the core's own source, linked into the library too (its settings dialog, the library's
// attachments dialog, is tested with the windows).
TEST(AttachmentCollector, IsTheSharedOneAndConfiguresThroughTheLibrary) {
    CAttachmentCollector* made = nullptr;
    ASSERT_EQ(create_AttachmentCollector(&made), S_OK);
    ComPtr<CAttachmentCollector> collector;
    // Attach takes over the reference that came with the creation; assigning the raw pointer would
    // add a second one and leak the object.
    collector.Attach(made);
    EXPECT_EQ(collector->add(nullptr), E_FAIL);
    ComPtr<IUnknown> list;
    ASSERT_EQ(collector->get_Attachments(&list), S_OK);
    ComPtr<IAttachmentList> attachments;
    ASSERT_EQ(list->QueryInterface(IID_PPV_ARGS(&attachments)), S_OK);
    // Starts at -1 so that the expected 0 must have been written by get_Count.
    LONG count = -1;
    EXPECT_EQ(attachments->get_Count(&count), S_OK);
    EXPECT_EQ(count, 0);
}

}  // namespace
