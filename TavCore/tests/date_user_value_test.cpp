// The date value object over a date held elsewhere, and the user object with its name and address.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "TavCommon/settings/Properties.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/record/dates/CJulianDate.h"
#include "TavCore/record/dates/DateTexts.h"
#include "TavCore/record/sources/CTavUser.h"
#include "TavCore/record/values/CDateValue.h"
#include "model/IAddress.h"
#include "model/IAddressSet.h"
#include "model/IConfigurable.h"
#include "model/ICopyTo.h"
#include "model/IEditDialog.h"
#include "model/IObjectDropTarget.h"
#include "model/IObjectSequence.h"
#include "model/ISelection.h"
#include "model/IText.h"
#include "model/IValidationResults.h"
#include "platform/testing/TempFolder.h"

namespace {

using Q = CJulianDate;
using Rows = std::vector<std::pair<std::u16string, std::u16string>>;

// The object writes straight into the caller's value, which the tests then read back directly. The
// value therefore has to live at least as long as the date object is used.
ComPtr<IDate> date_Over(CJulianDate* value) {
    ComPtr<IDate> date;
    EXPECT_EQ(create_DateValue(value, &date), S_OK);
    return date;
}

// A missing interface counts as a failed expectation here, so tests can use the result without
// checking it. The object itself must not be null.
template <class Face>
ComPtr<Face> face_Of(IUnknown* object) {
    ComPtr<Face> face;
    EXPECT_EQ(object->QueryInterface(IID_PPV_ARGS(&face)), S_OK);
    return face;
}

// A null text reads as "(null)", so a test can tell it apart from a text that is empty.
std::u16string text_Of(IStringable* object) {
    const char16_t* text = nullptr;
    EXPECT_EQ(object->get_String(&text), S_OK);
    return text ? text : u"(null)";
}

// Label and value of every row of an object's information.
Rows rows_Of(IObjectInfo* info) {
    ComPtr<IUnknown> collection;
    EXPECT_EQ(info->get_Properties(&collection), S_OK);
    auto sequence = face_Of<IObjectSequence>(collection.Get());
    LONG count = 0;
    sequence->get_Count(&count);
    Rows rows;
    // Items count from 1. In a row's caption the first text is the label and the second the value;
    // a missing one is shown as "(null)".
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IObjectInfo> row;
        const char16_t* label = nullptr;
        const char16_t* value = nullptr;
        EXPECT_EQ(sequence->get_Item(i, &row), S_OK);
        row->get_Caption(&label, &value);
        rows.emplace_back(label ? label : u"(null)", value ? value : u"(null)");
    }
    return rows;
}

// Keeps what the checks report.
class CReportSink final : public com::ComObject<IValidationResults> {
public:
    // Object and related are kept as bare pointers without a reference. They serve for comparing
    // identity while the checked object is still alive.
    struct Message {
        LONG code;
        std::u16string text;
        IUnknown* object;
        IUnknown* related;
    };
    HRESULT add_Message(LONG code, const char16_t* text, IUnknown* object, IUnknown* related) override {
        messages_.push_back({code, text ? text : u"(null)", object, related});
        return S_OK;
    }
    // The sink only takes reports in; tests read messages_ directly, so no message list is
    // offered.
    HRESULT get_Messages(IValidationMessageList**) override { return E_NOTIMPL; }
    std::vector<Message> messages_;
};

// Dropped data that hands out a text through ISelection, as the dialogs' reader of dropped data does.
class CDroppedText final : public com::ComObject<ISelection, IStringable> {
public:
    // Keeps the pointer and not a copy, so the text must outlive the object; a string literal
    // does.
    explicit CDroppedText(const char16_t* text) : text_(text) {}
    // The selected thing is the object itself, seen through whatever interface the reader asks
    // for.
    HRESULT get_Selected(REFIID iid, void** out) override { return QueryInterface(iid, out); }
    HRESULT get_String(const char16_t** text) override {
        *text = text_;
        return S_OK;
    }

private:
    const char16_t* text_;
};

}  // namespace

TEST(DateValue, TextFormsFollowTheSetParts) {
    // Parts that are 0 drop out together with their dot: day 0 leaves 11.1970, day and month 0
    // leave 1900. The qualifier goes in front as <, > or ?, and an empty date gives an empty text.
    const struct {
        CJulianDate date;
        const char16_t* text;
    } cases[] = {
        {{20, 11, 1970}, u"20.11.1970"},
        {{20, 11, 1970, Q::BEFORE}, u"< 20.11.1970"},
        {{0, 11, 1970}, u"11.1970"},
        {{0, 11, 1970, Q::AFTER}, u"> 11.1970"},
        {{0, 0, 1900}, u"1900"},
        {{0, 0, 1900, Q::ABOUT}, u"? 1900"},
        {{}, u""},
    };
    for (const auto& c : cases) {
        CJulianDate value = c.date;
        auto date = date_Over(&value);
        const char16_t* text = nullptr;
        ASSERT_EQ(date->get_Text(&text), S_OK);
        // The same text has to come out of three interfaces: IDate, IStringable and the second
        // part of the caption.
        EXPECT_EQ(std::u16string(text), c.text);
        EXPECT_EQ(text_Of(face_Of<IStringable>(date.Get()).Get()), c.text);
        const char16_t* kind = nullptr;
        ASSERT_EQ(face_Of<IObjectInfo>(date.Get())->get_Caption(&kind, &text), S_OK);
        EXPECT_EQ(std::u16string(kind), core::load_String(4163));
        EXPECT_EQ(std::u16string(text), c.text);
        // is_Empty answers with result codes: S_OK for an empty date, E_FAIL for a set one. The
        // first character of the expected text is 0 exactly for the empty case.
        EXPECT_EQ(date->is_Empty(), *c.text ? E_FAIL : S_OK);
    }
}

TEST(DateValue, TextIsReadIntoTheHeldValue) {
    CJulianDate value;
    auto date = date_Over(&value);
    auto text = face_Of<IText>(date.Get());
    ASSERT_EQ(text->put_Text(u"< 3.4.1850"), S_OK);
    // The text sets all parts at once: day 3, month 4 and year 1850 pack to 3 + 1024 + 121241600 =
    // 121242627, and the leading < goes into the qualifier.
    EXPECT_EQ(value.packed(), 3u + 256u * 4 + 65536u * 1850);
    EXPECT_EQ(value.get_Qualifier(), Q::BEFORE);
    EXPECT_EQ(date->put_Text(u"Xyz"), E_FAIL);
}

// Of a non-negative number the lowest two bits are kept: 5 becomes 1, BEFORE, and 0x10002 becomes
// 2, AFTER. Negative numbers are refused and leave the qualifier as it was.
TEST(DateValue, QualifierStaysWithinItsFourWords) {
    const struct {
        LONG put;
        HRESULT result;
        LONG stored;
    } cases[] = {
        {3, S_OK, Q::ABOUT},          {5, S_OK, Q::BEFORE},         {0x10002, S_OK, Q::AFTER},
        {-5, E_INVALIDARG, Q::ABOUT}, {-1, E_INVALIDARG, Q::ABOUT},
    };
    for (const auto& c : cases) {
        CJulianDate value(20, 11, 1970, Q::ABOUT);
        auto date = date_Over(&value);
        EXPECT_EQ(date->put_Qualifier(c.put), c.result) << c.put;
        // Starts at a value no qualifier has, so a getter that writes nothing would be noticed.
        SHORT qualifier = -9;
        EXPECT_EQ(date->get_Qualifier(&qualifier), S_OK);
        EXPECT_EQ(qualifier, c.stored) << c.put;
        // The qualifier lies outside the packed number, so changing it must leave day, month and
        // year untouched.
        EXPECT_EQ(value.packed(), 20u + 256u * 11 + 65536u * 1970) << c.put;
    }
}

// Writes one form and reads the other, in both directions, and checks that the qualifier is not
// part of either.
TEST(DateValue, PackedAndPartsAreTheSameBytes) {
    CJulianDate value(0, 0, 0, Q::AFTER);
    auto date = date_Over(&value);
    ASSERT_EQ(date->put_Packed(20 + 256 * 11 + 65536 * 1970), S_OK);
    SHORT day = 0, month = 0;
    LONG year = 0;
    ASSERT_EQ(date->get_Parts(&day, &month, &year), S_OK);
    EXPECT_EQ(std::tuple(day, month, year), std::tuple(SHORT{20}, SHORT{11}, LONG{1970}));
    EXPECT_EQ(value.get_Qualifier(), Q::AFTER);
    // A year as large as 30000 still fits: 30000 * 65536 = 1966080000 stays below the largest
    // LONG.
    ASSERT_EQ(date->put_Parts(1, 2, 30000), S_OK);
    LONG packed = 0;
    ASSERT_EQ(date->get_Packed(&packed), S_OK);
    EXPECT_EQ(packed, 1 + 256 * 2 + 65536 * 30000);

    // The edit dialog's reset clears all eight bytes.
    ASSERT_EQ(face_Of<IEditDialog>(date.Get())->reset(), S_OK);
    EXPECT_EQ(value.packed(), 0u);
    EXPECT_EQ(value.get_Qualifier(), Q::EXACT);
}

TEST(DateValue, ImpossibleDatesAreReported) {
    // 29.2.1500 is accepted although 1500 is divisible by 100 and not by 400: that year falls
    // under the Julian calendar, where every fourth year is a leap year. 29.2.1900 is refused by
    // the Gregorian rule. Dates without a day have nothing to test.
    const struct {
        CJulianDate date;
        bool valid;
    } cases[] = {
        {{31, 4, 2000}, false}, {{29, 2, 1900}, false}, {{29, 2, 2000}, true},
        {{29, 2, 1500}, true},  {{0, 0, 1900}, true},   {{0, 2, 1900}, true},
    };
    for (const auto& c : cases) {
        CJulianDate value = c.date;
        auto date = date_Over(&value);
        auto sink = com::make_object<CReportSink>();
        // A foreign bit is set beforehand to show that Validate adds its 1 and keeps the rest:
        // 0x100 becomes 0x101.
        LONG flags = 0x100;
        const char16_t* text = nullptr;
        date->get_Text(&text);
        // Copied before Validate runs, so the expected message does not depend on how long the
        // returned pointer stays good.
        const std::u16string shown = text;
        EXPECT_EQ(face_Of<IValidate>(date.Get())->Validate(sink.Get(), &flags), c.valid ? S_OK : S_FALSE)
            << c.date.packed();
        EXPECT_EQ(flags, c.valid ? 0x100 : 0x101) << c.date.packed();
        if (c.valid) {
            EXPECT_TRUE(sink->messages_.empty());
            continue;
        }
        ASSERT_EQ(sink->messages_.size(), 1u);
        const auto& message = sink->messages_[0];
        EXPECT_EQ(message.code, 1);
        EXPECT_EQ(message.text, core::format_String(4200, shown.c_str()));
        // COM promises the same IUnknown pointer for an object on each query, which makes
        // comparing bare pointers a valid test of identity.
        ComPtr<IUnknown> self;
        date->QueryInterface(IID_PPV_ARGS(&self));
        EXPECT_EQ(message.object, self.Get());
        EXPECT_EQ(message.related, self.Get());
    }
}

TEST(DateValue, PropertiesListTheSetPartsInOrder) {
    const std::u16string qualifier = core::load_String(4327), year = core::load_String(4251),
                         month = core::load_String(4247), day = core::load_String(4249);
    // Rows run from the qualifier through year and month to the day, and unset parts have none; an
    // exact date has no qualifier row either. Month names are numbered from kTextMonthLong for
    // January, so December is kTextMonthLong + 11.
    const struct {
        CJulianDate date;
        Rows rows;
    } cases[] = {
        {{}, {}},
        {{0, 0, 1900}, {{year, u"1900"}}},
        {{0, 12, 1900, Q::AFTER},
         {{qualifier, core::load_String(core::kTextAfter)},
          {year, u"1900"},
          {month, core::load_String(core::kTextMonthLong + 11)}}},
        {{7, 1, 1801, Q::ABOUT},
         {{qualifier, core::load_String(core::kTextAbout)},
          {year, u"1801"},
          {month, core::load_String(core::kTextMonthLong)},
          {day, u"7"}}},
    };
    for (const auto& c : cases) {
        CJulianDate value = c.date;
        auto date = date_Over(&value);
        EXPECT_EQ(rows_Of(face_Of<IObjectInfo>(date.Get()).Get()), c.rows) << c.date.packed();
    }
}

TEST(DateValue, CopiesThroughItsTearOff) {
    CJulianDate from(20, 11, 1970, Q::ABOUT), to(1, 1, 2000), other(5, 5, 1955);
    ComPtr<ICopyTo> copy;
    {
        auto date = date_Over(&from);
        // The block ends the last direct pointer to the date object, so the copy below works only
        // if the tear-off holds the object itself.
        copy = face_Of<ICopyTo>(date.Get());
    }
    // The tear-off keeps the date object alive.
    auto target = date_Over(&to);
    ASSERT_EQ(copy->copy_To(target.Get()), S_OK);
    EXPECT_EQ(to.packed(), from.packed());
    EXPECT_EQ(to.get_Qualifier(), Q::ABOUT);

    ComPtr<IUser> user;
    ASSERT_EQ(create_User(nullptr, &user), S_OK);
    // The target must be a date: a user object is refused just like null.
    EXPECT_EQ(copy->copy_To(user.Get()), E_INVALIDARG);
    EXPECT_EQ(copy->copy_To(nullptr), E_INVALIDARG);
    EXPECT_EQ(other.packed(), 5u + 256u * 5 + 65536u * 1955);
}

TEST(DateValue, DroppedTextIsAssigned) {
    CJulianDate value;
    auto date = date_Over(&value);
    auto assign = face_Of<ITextAssign>(date.Get());
    auto dropped = com::make_object<CDroppedText>(u"12.1888");
    BOOL done = 0;
    // The cast picks one of the object's two interfaces; both derive from IUnknown, so a direct
    // conversion to IUnknown would be ambiguous.
    ASSERT_EQ(assign->drop_Data(static_cast<ISelection*>(dropped.Get()), &done), S_OK);
    EXPECT_EQ(done, 1);
    // "12.1888" has no day, so the lowest byte stays 0 and only month and year are packed.
    EXPECT_EQ(value.packed(), 256u * 12 + 65536u * 1888);
    EXPECT_EQ(assign->can_Drop(static_cast<ISelection*>(dropped.Get())), S_OK);

    // Data without a reader face leaves the value and the flag.
    done = 0;
    // The date object itself serves as dropped data here, as it does not offer ISelection.
    EXPECT_EQ(assign->drop_Data(date.Get(), &done), E_NOINTERFACE);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(value.packed(), 256u * 12 + 65536u * 1888);
}

class TavUser : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(create_User(nullptr, &user_), S_OK); }
    std::u16string name() {
        const char16_t* name = nullptr;
        EXPECT_EQ(user_->get_Name(&name), S_OK);
        return name ? name : u"(null)";
    }
    std::u16string shown() { return text_Of(face_Of<IStringable>(user_.Get()).Get()); }
    // Takes the user as an argument so that the copy test can look at the second user too. The
    // address set is asked for index 0, unlike the sequences above, which count from 1.
    ComPtr<IAddress> address_Of(IUser* user) {
        ComPtr<IAddressSet> set;
        ComPtr<IAddress> address;
        EXPECT_EQ(user->get_Address(&set), S_OK);
        EXPECT_EQ(set->get_Address(0, &address), S_OK);
        return address;
    }

    ComPtr<IUser> user_;
};

TEST_F(TavUser, ShowsItsNameAndAddress) {
    EXPECT_EQ(shown(), u"");
    ASSERT_EQ(user_->put_Name(u"Archiv Musterstadt"), S_OK);
    // The separator follows the name even while the address is empty; with both empty the text is
    // empty too, without a comma.
    EXPECT_EQ(shown(), u"Archiv Musterstadt, ");

    address_Of(user_.Get())->put_Street(u"Am Markt 1");
    ComPtr<IAddressSet> set;
    user_->get_Address(&set);
    const std::u16string line = text_Of(face_Of<IStringable>(set.Get()).Get());
    // An empty line would make the next comparison the same as the one before the street was set,
    // so the test stops here in that case.
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(shown(), u"Archiv Musterstadt, " + line);
    const char16_t* text = nullptr;
    ASSERT_EQ(face_Of<IText>(user_.Get())->get_Text(&text), S_OK);
    EXPECT_EQ(std::u16string(text), u"Archiv Musterstadt, " + line);

    const char16_t* kind = nullptr;
    ASSERT_EQ(face_Of<IObjectInfo>(user_.Get())->get_Caption(&kind, &text), S_OK);
    EXPECT_EQ(std::u16string(kind), core::load_String(4112));
    EXPECT_EQ(std::u16string(text), u"Archiv Musterstadt, " + line);
    // The information has two rows, the name first and the whole address line second.
    const Rows rows = rows_Of(face_Of<IObjectInfo>(user_.Get()).Get());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0],
              (std::pair<std::u16string, std::u16string>{core::load_String(4149), u"Archiv Musterstadt"}));
    EXPECT_EQ(rows[1].second, line);
}

TEST_F(TavUser, NullNameReadsEmpty) {
    // put_Name and put_Text set the same field, so both run through the same steps. "Titel" goes
    // in first so that null has something to clear.
    for (auto put : {&IUser::put_Name, &IUser::put_Text}) {
        ASSERT_EQ((user_.Get()->*put)(u"Titel"), S_OK);
        EXPECT_EQ(name(), u"Titel");
        ASSERT_EQ((user_.Get()->*put)(nullptr), S_OK);
        EXPECT_EQ(name(), u"");
    }
    auto text = face_Of<IText>(user_.Get());
    ASSERT_EQ(text->put_Text(u"Titel"), S_OK);
    ASSERT_EQ(text->put_Text(nullptr), S_OK);
    EXPECT_EQ(name(), u"");
}

TEST_F(TavUser, SettingsKeepTheNameWithoutTheirSection) {
    tavtest::TempFolder folder;
    // The file holds a Name, but under another section. Loading must not pick it up.
    const std::u16string path = folder.write("user.ini", "[Andere]\r\nName=Fremd\r\n");
    ComPtr<IProperties> store;
    // The function returns a reference that belongs to the caller, so it is attached and not
    // counted again.
    store.Attach(create_IniSettings(path.c_str()));
    ASSERT_TRUE(store);
    user_->put_Name(u"Archiv Musterstadt");
    // A missing section is no error: the load answers S_OK and leaves the name as it was.
    EXPECT_EQ(user_->load_Settings(store.Get()), S_OK);
    EXPECT_EQ(name(), u"Archiv Musterstadt");

    ASSERT_EQ(user_->save_Settings(store.Get()), S_OK);
    ComPtr<IUser> other;
    ASSERT_EQ(create_User(nullptr, &other), S_OK);
    // This load_Settings comes from IConfigurable and answers with a truth value, whereas the
    // user's own returns a result code, where S_OK would read as false.
    ASSERT_TRUE(face_Of<IConfigurable>(other.Get())->load_Settings(store.Get()));
    const char16_t* loaded = nullptr;
    other->get_Name(&loaded);
    EXPECT_EQ(std::u16string(loaded), u"Archiv Musterstadt");
}

TEST_F(TavUser, CopiesOnlyIntoAUser) {
    user_->put_Name(u"Archiv Musterstadt");
    address_Of(user_.Get())->put_Street(u"Am Markt 1");
    auto copy = face_Of<ICopyTo>(user_.Get());

    CJulianDate value(1, 2, 1903);
    auto date = date_Over(&value);
    EXPECT_EQ(copy->copy_To(date.Get()), E_INVALIDARG);
    // The refused copy must not have written into the date before noticing the wrong type.
    EXPECT_EQ(value.packed(), 1u + 256u * 2 + 65536u * 1903);
    EXPECT_EQ(copy->copy_To(nullptr), E_INVALIDARG);

    ComPtr<IUser> other;
    ASSERT_EQ(create_User(nullptr, &other), S_OK);
    ASSERT_EQ(copy->copy_To(other.Get()), S_OK);
    const char16_t* name = nullptr;
    const char16_t* street = nullptr;
    other->get_Name(&name);
    // Read from the second user's own address set, which shows that the copy reaches into the
    // address and does not stop at the name.
    address_Of(other.Get())->get_Street(&street);
    EXPECT_EQ(std::u16string(name), u"Archiv Musterstadt");
    EXPECT_EQ(std::u16string(street), u"Am Markt 1");
}
