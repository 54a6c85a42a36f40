// Comparing events attribute by attribute and copying events, notes and picture lists into others.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/record/events/CBirthValue.h"
#include "TavCore/record/events/CDeathValue.h"
#include "TavCore/record/events/EventComparisons.h"
#include "TavCore/tests/tree_fixtures.h"
#include "model/ICopyTo.h"
#include "model/IDisplayImageList.h"
#include "model/IEnumDisplayImages.h"
#include "model/IEvent.h"
#include "model/IFeatureCatalog.h"
#include "model/IImageManager.h"
#include "model/INote.h"
#include "platform/gdi/IDisplayImage.h"

namespace {

// A picture that only has a path.
class CPathImage final : public com::ComObject<IDisplayImage> {
public:
    // The pointer is stored without copying the text, so the characters must outlive the picture.
    // The tests pass string literals, which last for the whole program.
    explicit CPathImage(const char16_t* path) : path_(path) {}
    HRESULT is_Empty() override { return S_FALSE; }
    HRESULT get_Path(BSTR* path) override {
        *path = const_cast<BSTR>(path_);
        return S_OK;
    }
    HRESULT get_FileName(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_Size(int*, int*) override { return E_NOTIMPL; }
    HRESULT get_Rows(void**) override { return E_NOTIMPL; }
    HRESULT draw(HDC, const RECT*) override { return E_NOTIMPL; }
    HRESULT get_Dimensions(int*, int*) override { return E_NOTIMPL; }
    HRESULT get_Data(void**) override { return E_NOTIMPL; }
    HRESULT draw_Scaled(HDC, const RECT*) override { return E_NOTIMPL; }
    HRESULT release_Image() override { return S_OK; }

private:
    const char16_t* path_;
};

// A picture list that hands out its pictures and records what is done to it.
class CImageRecorder final : public com::ComObject<IImageManager> {
public:
    explicit CImageRecorder(std::vector<const char16_t*> paths) {
        for (const char16_t* path : paths)
            images_.emplace_back(com::make_object<CPathImage>(path));
    }
    // Yes is S_OK and no is S_FALSE here and in has_Images. Both are success codes, so a caller
    // has to compare with S_OK; SUCCEEDED would take either answer as yes.
    HRESULT is_Empty() override { return images_.empty() ? S_OK : S_FALSE; }
    HRESULT has_Images() override { return images_.empty() ? S_FALSE : S_OK; }
    HRESULT rotate_Down(ULONG) override { return E_NOTIMPL; }
    HRESULT rotate_Up(ULONG) override { return E_NOTIMPL; }
    HRESULT add_Image(const char16_t*, IAttachment**) override { return E_NOTIMPL; }
    // Only writes a log entry; images_ stays as constructed. A picture that is null or has no
    // IDisplayImage face is logged with an empty path. A non-null attachment pointer adds " with
    // out", so an expected entry such as "add a.jpg" also states that the copy passed no
    // attachment pointer.
    HRESULT add_Link(IUnknown* picture, IAttachment** attachment) override {
        ComPtr<IDisplayImage> image;
        BSTR path = nullptr;
        if (picture && SUCCEEDED(picture->QueryInterface(IID_PPV_ARGS(&image)))) image->get_Path(&path);
        calls_.push_back(u"add " + std::u16string(path ? path : u"") + (attachment ? u" with out" : u""));
        return S_OK;
    }
    HRESULT get_Images(IDisplayImageList** out) override {
        auto holder = com::make_object<core::CVectorHolder<ComPtr<IUnknown>>>(images_);
        return core::make_Collection(out, holder.Get(), core::HeldItems<IDisplayImage>{holder.Get()});
    }
    HRESULT remove_At(LONG) override { return E_NOTIMPL; }
    HRESULT remove_Image(IUnknown*) override { return E_NOTIMPL; }
    // Logs without dropping the pictures, so the tests judge a copy by the order of calls_ and not
    // by what the target holds afterwards.
    HRESULT clear() override {
        calls_.push_back(u"clear");
        return S_OK;
    }

    std::vector<ComPtr<IUnknown>> images_;
    std::vector<std::u16string> calls_;
};

class EventComparisons : public ::testing::Test {
protected:
    void SetUp() override {
        tree_ = coretest::new_Tree();
        ASSERT_TRUE(tree_);
        owner_ = coretest::tree_Of(tree_.Get())->new_Person(1, 1)->person_Face();
    }
    // Makes a new event object over the same value at each call. What one object writes is stored
    // in the value, so a later object reads it; the value has to outlive the objects made for it.
    ComPtr<IEvent> event_Of(CEventValue& value) {
        ComPtr<IEvent> event;
        EXPECT_EQ(value.new_EventObject(owner_, &event), S_OK);
        return event;
    }
    // The two temporary events live until the end of the full expression, so the raw pointers stay
    // valid during the call. The result starts at 99 so that a comparison that writes nothing
    // cannot pass for equality.
    LONG compare(CEventValue& a, CEventValue& b) {
        LONG result = 99;
        EXPECT_EQ(compare_Events(event_Of(a).Get(), event_Of(b).Get(), &result), S_OK);
        return result;
    }

    ComPtr<IFamilyTree> tree_;
    IUnknown* owner_ = nullptr;
};

TEST_F(EventComparisons, FirstDifferingAttributeDecides) {
    struct Side {
        CJulianDate date;
        const char16_t* place;
        const char16_t* note;
    };
    struct Case {
        Side a, b;
        int sign;
    };
    const CJulianDate day(20, 11, 1970), about(20, 11, 1970, CJulianDate::ABOUT), later(21, 11, 1970);
    // The fifth row fixes the precedence: Bonn sorts after Aachen, yet the earlier day decides and
    // gives -1. With equal date and place the note decides, as b against a gives 1. A missing
    // place gives 0 on the left but -1 on the right, so swapping the sides does not simply flip
    // the sign.
    const Case cases[] = {
        {{day, u"Aachen", u""}, {day, u"Bonn", u""}, -1}, {{day, u"Bonn", u""}, {day, u"Aachen", u""}, 1},
        {{day, u"", u""}, {day, u"Bonn", u""}, 0},  // no place counts as equal
        {{day, u"Bonn", u""}, {day, u"", u""}, -1},       {{day, u"Bonn", u""}, {later, u"Aachen", u""}, -1},
        {{about, u"Bonn", u""}, {day, u"Bonn", u""}, 1},  {{day, u"Bonn", u"b"}, {day, u"Bonn", u"a"}, 1},
        {{day, u"Bonn", u"a"}, {day, u"Bonn", u"a"}, 0},
    };
    for (const Case& c : cases) {
        CBirthValue a, b;
        // Pairs of pointers let one loop body fill both births in place. The date is written
        // straight into the value, while place and note go through the event object.
        for (auto [value, side] : {std::pair{&a, &c.a}, std::pair{&b, &c.b}}) {
            auto event = event_Of(*value);
            value->date() = side->date;
            ASSERT_EQ(event->set_Place(side->place), S_OK);
            event->put_NoteText(side->note);
        }
        const LONG result = compare(a, b);
        // Reduces the result to its sign, because the size of the number is not part of the
        // contract: 99 gives 1 - 0 = 1, -5 gives 0 - 1 = -1. The pointer difference prints the
        // row's index, which works because c refers to the array element itself.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << static_cast<int>(&c - cases);
    }

    // With no date, place or note on either side, the cause is left to decide, and Fieber sorts
    // after Alter.
    CDeathValue fever, age;
    event_Of(fever)->set_Cause(u"Fieber");
    event_Of(age)->set_Cause(u"Alter");
    EXPECT_GT(compare(fever, age), 0);
    LONG result = 0;
    EXPECT_EQ(compare_Events(event_Of(fever).Get(), tree_.Get(), &result), E_INVALIDARG);
}

TEST_F(EventComparisons, CopyEventTakesEveryAttribute) {
    CDeathValue source, target;
    auto from = event_Of(source);
    auto into = event_Of(target);
    // Set after the event object was made; the copy still carries it, since the object works on
    // the value and keeps no snapshot.
    source.date() = CJulianDate(3, 4, 1901, CJulianDate::BEFORE);
    from->set_Place(u"Wien");
    from->set_Cause(u"Fieber");
    from->put_NoteText(u"Grab 12");
    into->set_Place(u"Linz");

    ComPtr<ICopyTo> copy;
    ASSERT_EQ(from->QueryInterface(IID_PPV_ARGS(&copy)), S_OK);
    ASSERT_EQ(copy->copy_To(into.Get()), S_OK);
    EXPECT_EQ(std::u16string(target.get_PlaceText()), u"Wien");
    EXPECT_EQ(std::u16string(target.get_CauseText()), u"Fieber");
    // The packed number leaves the qualifier out, so BEFORE needs its own check on the next line.
    EXPECT_EQ(target.date().packed(), source.date().packed());
    EXPECT_EQ(target.date().get_Qualifier(), CJulianDate::BEFORE);
    EXPECT_EQ(std::u16string(target.note().get_Text()), u"Grab 12");
    LONG result = 1;
    ASSERT_EQ(compare_Events(from.Get(), into.Get(), &result), S_OK);
    EXPECT_EQ(result, 0);

    // A birth has no cause to give; an object that is no event takes nothing.
    CBirthValue birth;
    // The birth's empty place overwrites Wien, while the cause stays Fieber because a birth has
    // none to hand over. Copying is therefore not a merge: empty attributes are written too.
    EXPECT_EQ(event_Of(birth)->copy_To(into.Get()), S_OK);
    EXPECT_EQ(std::u16string(target.get_CauseText()), u"Fieber");
    EXPECT_EQ(std::u16string(target.get_PlaceText()), u"");
    EXPECT_EQ(from->copy_To(tree_.Get()), E_INVALIDARG);
}

TEST_F(EventComparisons, CopyImageListEmptiesTheTargetFirst) {
    auto source =
        com::make_object<CImageRecorder>(std::vector<const char16_t*>{u"a.jpg", u"b.jpg", u"c.jpg"});
    // The target starts with a picture so that clearing matters. The log must show clear before
    // the first add; the other order would lose the new pictures in a real list.
    auto target = com::make_object<CImageRecorder>(std::vector<const char16_t*>{u"old.jpg"});
    ASSERT_EQ(copy_ImageList(source.Get(), target.Get()), S_OK);
    EXPECT_EQ(target->calls_,
              (std::vector<std::u16string>{u"clear", u"add a.jpg", u"add b.jpg", u"add c.jpg"}));
    EXPECT_TRUE(source->calls_.empty());
    EXPECT_EQ(copy_ImageList(source.Get(), tree_.Get()), E_INVALIDARG);
}

}  // namespace
