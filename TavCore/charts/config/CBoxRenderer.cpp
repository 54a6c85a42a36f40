/*
 * Builds the text runs for person and family boxes, in an order set by the selected feature lists.
 * setup_Fonts has to run first, because it fills the font indexes that each later run uses. After
 * that, render_Person and render_Family open a block and walk their list, starting lines as needed
 * and sending each feature id to its own renderer. Person and family events meet in event_Line,
 * and given names are split into tokens by given_Names. Composed texts go through the shared
 * buffers line_ and pending_, so a text must be handed to run before the same buffer is filled
 * again.
 */
#include "TavCore/charts/config/CBoxRenderer.h"

#include <charconv>
#include <iterator>

#include "TavCore/charts/config/ConfigTexts.h"
#include "TavCore/charts/draw/CBoxText.h"
#include "TavCore/charts/draw/FontLookup.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/search/index/CNameWords.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IDate.h"
#include "model/IEvent.h"
#include "model/IFamily.h"
#include "model/IFeature.h"
#include "model/IName.h"
#include "model/IPerson.h"
#include "platform/com/ComPtr.h"
#include "platform/resources/resources.h"
#include "platform/text/format.h"

namespace TavGraph {

namespace {

// Text ids resolved through core::load_String. The place and age-in-years texts carry an insert
// that is filled here; the other three are used exactly as loaded.
constexpr UINT kTextPlace = 4143;
constexpr UINT kTextNamePrefix = 4129;
constexpr UINT kTextEmptyFamily = 4194;
constexpr UINT kTextAgeYears = 4254;
constexpr UINT kTextAgeOneYear = 4255;
// The name table of person categories (IGraphConfig text id 5).
constexpr int kCategoryNames = 5;

// The texts below point into the person's own records (or are empty), which outlive the measuring.
std::u16string_view name_Part(IName* name, LONG part) {
    // A null name is accepted, so callers can pass the result of name_Of straight in; a failed or
    // missing part also becomes an empty view.
    const char16_t* text = nullptr;
    if (!name || FAILED(name->get_Part(part, &text)) || !text) return {};
    return text;
}

// The three free texts: the person's place, occupation and third text.
std::u16string_view place_Text(IPerson* person) {
    const char16_t* text = nullptr;
    // The empty literal stands in for a null pointer because a string_view must not be constructed
    // from null.
    return SUCCEEDED(person->get_PlaceText(&text)) && text ? text : u"";
}

std::u16string_view occupation_Text(IPerson* person) {
    const char16_t* text = nullptr;
    return SUCCEEDED(person->get_OccupationText(&text)) && text ? text : u"";
}

std::u16string_view extra_Text(IPerson* person) {
    // This text is read from the CPerson object behind the interface, not through IPerson itself,
    // so a face that yields no CPerson gives an empty text.
    const core::CPerson* own = core::CPerson::from_Face(person);
    const char16_t* text = own ? own->get_ExtraText() : nullptr;
    return text ? text : u"";
}

// The label of the person's category; nothing for an index outside the labels.
std::u16string_view category_Text(IPerson* person) {
    // A failed call ends here, so the label table is consulted only with an index the person
    // supplied.
    LONG index = -1;
    if (FAILED(person->get_Religion(&index))) return {};
    const char16_t* label = name_Text(kCategoryNames, static_cast<int>(index));
    return label ? label : u"";
}

// Appends the number as "%d" writes it.
void append_Number(std::u16string& out, int number) {
    // Sixteen characters hold the longest 32-bit value, -2147483648 with its 11 characters, so
    // to_chars cannot run out of room and its error code is not checked. No terminator is written;
    // the loop stops at the returned end.
    char digits[16];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
    for (const char* at = digits; at != end; ++at)
        out += static_cast<char16_t>(*at);
}

// The length of the insert at the start of the text: a message table's "%1" or "%1!d!", or the own table's
// "%s" or "%d"; 0 when the text starts with none.
std::size_t insert_Length(std::u16string_view text) {
    if (text.size() < 2 || text[0] != u'%') return 0;
    if (text[1] == u's' || text[1] == u'd') return 2;
    if (text[1] != u'1') return 0;
    if (text.size() > 2 && text[2] == u'!') {
        // The search starts after the opening mark. For "%1!d!" the closing mark is at index 4, so
        // the length is 5; without a closing mark only the two characters of "%1" count as the
        // insert.
        const std::size_t close = text.find(u'!', 3);
        return close == std::u16string_view::npos ? 2 : close + 1;
    }
    return 2;
}

// Appends the text with its one insert filled by the value (as the append function writes it); the texts
// come translated, in either table's form, and short results need no allocation of their own.
template <typename Value, typename Append>
void append_WithInsert(std::u16string& out, std::u16string_view text, const Value& value, Append append) {
    // Finds the first insert, writes the text before it, the value and the text after it, then
    // stops, so a later insert would stay as literal text. For example "%1!d! years" with 42
    // appends "42 years". What is already in the output is kept, which lets callers compose after
    // a prefix.
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (const std::size_t length = insert_Length(text.substr(at))) {
            out.append(text.substr(0, at));
            append(out, value);
            out.append(text.substr(at + length));
            return;
        }
    }
    // A text without an insert is appended unchanged and the value is left out.
    out.append(text);
}

void append_Place(std::u16string& out, std::u16string_view format, const char16_t* place) {
    append_WithInsert(out, format, place,
                      [](std::u16string& line, const char16_t* text) { line += text ? text : u""; });
}

void append_Years(std::u16string& out, std::u16string_view format, int years) {
    append_WithInsert(out, format, years, append_Number);
}

}  // namespace

// Only a reference to the features is kept, so they must outlive the renderer. Selections are read
// from them at each rendering, while fonts change only when setup_Fonts is called again.
CBoxRenderer::CBoxRenderer(const CGraphFeature& features) : features_(features) {}

CBoxRenderer::~CBoxRenderer() = default;

// Registers a text font and a symbol font for each feature style, then the three given-name fonts.
// The stored indexes belong to the box text that issued them, so rendering must use the same
// persons and families texts that were passed here.
void CBoxRenderer::setup_Fonts(CBoxText& persons, CBoxText& families, const std::u16string& face, int size) {
    // Symbol faces are drawn as tall as the text face: one lookup of each per set-up.
    const CFontRecord textFace = lookup_Font({face, size, 0, 0});
    const CFontRecord symbolFace = lookup_Font({features_.symbol_Font(), size, 0, 0});
    for (int n = 0; n < kFeatureKinds; ++n) {
        CBoxText& text = n >= kFirstPersonFeature && n <= kLastPersonFeature ? persons : families;
        const CTextStyle& style = features_.style(n);
        // A style scales the base size by its fraction: size 11 with 3/4 gives 33/4, cut to 8. A
        // zero denominator means the base size itself, which also avoids the division. The product
        // is formed in 64 bits so that it cannot overflow before dividing.
        const int height =
            style.denominator
                ? static_cast<int>(static_cast<int64_t>(size) * style.numerator / style.denominator)
                : size;
        auto& fonts = fonts_[static_cast<std::size_t>(n)];
        fonts.text = text.add_Font(face.c_str(), height, style.bits, style.color);
        fonts.symbol = text.add_Font(features_.symbol_Font().c_str(),
                                     matched_Height(height, textFace, symbolFace), style.bits, style.color);
    }
    // Given names are feature 2, so their token fonts share its height, bits and colour and differ
    // only in the added underline or italic bit. They are registered in the persons text alone,
    // which is why given_Names works only for person boxes.
    const CTextStyle& names = features_.style(2);
    const int height =
        names.denominator ? static_cast<int>(static_cast<int64_t>(size) * names.numerator / names.denominator)
                          : size;
    plainToken_ = persons.add_Font(face.c_str(), height, names.bits, names.color);
    underlinedToken_ = persons.add_Font(face.c_str(), height, names.bits | kStyleUnderline, names.color);
    italicToken_ = persons.add_Font(face.c_str(), height, names.bits | kStyleItalic, names.color);
}

// All runs are added here, measured on the surface that the current render call stored in
// measure_.
void CBoxRenderer::run(CBoxText& text, int font, std::u16string_view value) {
    text.add_Run(measure_, font, value.data(), value.size());
}

bool CBoxRenderer::render_Person(CBoxText& text, ICanvas* measure, IPerson* person) {
    measure_ = measure;
    // The block is opened before the selection is checked, so a false result still leaves a new,
    // empty block in the text.
    text.new_Block();
    const CFeatureList& list = features_.persons();
    if (list.selected.empty()) return false;
    bool startLine = true;
    for (int id : list.selected) {
        if (startLine) text.new_Line();
        render_Feature(id, text, person);
        // With suppressLines set, a feature that left no run keeps its line open and the next
        // feature continues on it, so missing data makes no blank line. Without it, each feature
        // gets its own line even when it is empty.
        startLine = !list.suppressLines || text.line_HasRun();
    }
    // The name object is the box's only: it is not kept past it.
    name_ = nullptr;
    nameRead_ = false;
    return true;
}

IName* CBoxRenderer::name_Of(IPerson* person) {
    // The flag is separate from the pointer so that a failed request is remembered too and not
    // repeated for each name feature of the box. render_Person resets both; otherwise the next
    // person would be shown with this one's name.
    if (!nameRead_) {
        nameRead_ = true;
        if (FAILED(person->get_Name(&name_))) name_ = nullptr;
    }
    return name_.Get();
}

bool CBoxRenderer::render_Family(CBoxText& text, ICanvas* measure, IFamily* family) {
    measure_ = measure;
    text.new_Block();
    const CFeatureList& list = features_.families();
    if (list.selected.empty()) return false;
    bool startLine = true;
    bool any = false;
    for (int id : list.selected) {
        if (startLine) text.new_Line();
        render_FamilyFeature(id, text, family);
        any = any || text.line_HasRun();
        startLine = !list.suppressLines || text.line_HasRun();
    }
    // When none of the selected features produced a run, the placeholder goes on the line opened
    // last. It uses the font of style 0, which setup_Fonts registers in the family text.
    if (!any) run(text, fonts_[0].text, core::load_String(kTextEmptyFamily));
    return true;
}

// Composes the symbol, date and place of one event. The result tells callers whether something was
// drawn, which they use to choose a fallback event or a separator.
bool CBoxRenderer::event_Line(CBoxText& text, int style, IEventBase* event, bool dateOnly, bool forced) {
    // The date, place and tag texts belong to these objects: they are used while the objects are held.
    com::ComPtr<IDate> value;
    com::ComPtr<IFeature> where;
    const char16_t* date = nullptr;
    const char16_t* place = nullptr;
    const char16_t* tag = nullptr;
    if (event) {
        // A date object that reports itself empty is treated like a missing date, so its text is
        // not requested.
        if (SUCCEEDED(event->get_Date(&value)) && value && value->is_Empty() != S_OK &&
            FAILED(value->get_Text(&date)))
            date = nullptr;
        if (!dateOnly && SUCCEEDED(event->get_Place(&where, nullptr)) && where &&
            FAILED(where->get_Text(&place)))
            place = nullptr;
        if (FAILED(event->get_Type(&tag))) tag = nullptr;
    }
    const bool hasDate = date && *date;
    const bool hasPlace = place && *place;
    // Forcing keeps an event that has neither date nor place: its symbol is still drawn, followed
    // by a single space. With no event object there is no tag either, and a forced call draws just
    // that space.
    if (!hasDate && !hasPlace && !forced) return false;
    const auto& fonts = fonts_[static_cast<std::size_t>(style)];
    if (tag) run(text, fonts.symbol, features_.symbol(tag));
    // The leading space separates the text from the symbol, which is a run of its own in another
    // font. With the date "1900" and a place format of "in %1", the place "Bern" gives " 1900 in
    // Bern".
    line_.assign(u" ");
    if (hasDate) line_ += date;
    if (hasPlace) {
        line_ += u' ';
        append_Place(line_, core::load_String(kTextPlace), place);
    }
    run(text, fonts.text, line_);
    return true;
}

bool CBoxRenderer::person_Event(CBoxText& text, int style, IPerson* person, const char16_t* tag,
                                bool dateOnly, bool forced) {
    com::ComPtr<IEvent> event;
    // A failed lookup is passed on as a null event, so event_Line alone decides whether anything
    // is drawn.
    if (FAILED(person->get_Event(tag, &event))) event = nullptr;
    return event_Line(text, style, event.Get(), dateOnly, forced);
}

void CBoxRenderer::given_Names(CBoxText& text, std::u16string_view names, bool callNameOnly) {
    // The name parts are terminated texts of the person's record.
    core::CNameWords words;
    words.start(names.data());
    // Scanning stops at the first word with marker 1, the call name. If no word is marked, the
    // first word is used instead. Either way it is drawn plain, since the underline only sets the
    // call name apart from other names.
    if (callNameOnly) {
        std::u16string_view first;
        std::u16string_view call;
        for (; words.has_More() && call.empty();) {
            words.next();
            if (first.empty()) first = words.word();
            if (words.marker() == 1) call = words.word();
        }
        run(text, plainToken_, call.empty() ? first : call);
        return;
    }
    // Tokens of one font share a run.
    int font = -1;
    pending_.clear();
    for (bool firstToken = true; words.has_More(); firstToken = false) {
        words.next();
        const std::u16string_view token = words.word();
        const int type = words.marker();
        const int tokenFont = type == 1 ? underlinedToken_ : type == 2 ? italicToken_ : plainToken_;
        // A font change flushes the collected text before the new token is added. Plain "Anna",
        // marked "Maria" and plain "Eva" become the runs "Anna", " Maria" and " Eva": the joining
        // space opens the later run.
        if (tokenFont != font && !pending_.empty()) {
            run(text, font, pending_);
            pending_.clear();
        }
        font = tokenFont;
        if (!firstToken) pending_ += u' ';
        if (type == 2) {
            pending_ += u'(';
            pending_ += token;
            pending_ += u')';
        } else if (type == 3) {
            pending_ += token;
            pending_ += u"(?)";
        } else if (type == 4) {
            pending_ += core::load_String(kTextNamePrefix);
            pending_ += u' ';
            pending_ += token;
        } else {
            pending_ += token;
        }
    }
    // The loop flushes only when the font changes, so the last run is still pending here.
    if (!pending_.empty()) run(text, font, pending_);
}

void CBoxRenderer::render_Feature(int id, CBoxText& text, IPerson* person) {
    const auto& fonts = fonts_[static_cast<std::size_t>(id)];
    // The person's age after `prefix`, into the line buffer; nothing for an unknown age.
    const auto age_Line = [this, person](std::u16string_view prefix) -> std::u16string_view {
        // The returned view points into line_, so it must be drawn before anything else is
        // composed there.
        line_.assign(prefix);
        LONG years = -1;
        // Only S_OK counts as a known age; other success codes and negative values leave just the
        // prefix. An age of 1 has its own text, while 0 goes through the format for years.
        if (person->get_Age(&years) != S_OK || years < 0) return line_;
        if (years == 1)
            line_ += core::load_String(kTextAgeOneYear);
        else
            append_Years(line_, core::load_String(kTextAgeYears), static_cast<int>(years));
        return line_;
    };
    switch (id) {
        case 1: {
            LONG number = 0;
            person->get_Id(&number);
            line_.clear();
            append_Number(line_, static_cast<int>(number));
            run(text, fonts.text, line_);
            break;
        }
        case 2:
            given_Names(text, name_Part(name_Of(person), 0), false);
            break;
        case 3:
            run(text, fonts.text, name_Part(name_Of(person), 1));
            break;
        case 4: {
            IName* name = name_Of(person);
            const char16_t* full = nullptr;
            if (name && SUCCEEDED(name->get_Text(&full)) && full) run(text, fonts.text, full);
            break;
        }
        case 5:
            run(text, fonts.text, name_Part(name_Of(person), 5));
            break;
        case 6:
            run(text, fonts.text, occupation_Text(person));
            break;
        case 10:
            run(text, fonts.text, place_Text(person));
            break;
        case 11:
            run(text, fonts.text, extra_Text(person));
            break;
        case 12:
            run(text, fonts.text, category_Text(person));
            break;
        case 7:
            person_Event(text, id, person, u"BIRT", false);
            break;
        case 8:
            // A person not reported as living gets the death symbol even without a recorded date
            // or place. A failed is_Living call also counts as not living here.
            person_Event(text, id, person, u"DEAT", false, person->is_Living() != S_OK);
            break;
        case 9:
            // The comma depends on the birth having been drawn, so a death on its own does not
            // start with a separator.
            if (person_Event(text, id, person, u"BIRT", false)) run(text, fonts.text, u", ");
            person_Event(text, id, person, u"DEAT", false);
            break;
        case 13:
            run(text, fonts.text, age_Line({}));
            break;
        case 14:
            person_Event(text, id, person, u"CHR", false);
            break;
        case 15:
            person_Event(text, id, person, u"BURI", false);
            break;
        case 16:
            // The christening stands in only when the birth has neither date nor place. Features
            // 17, 26 and 27 use the same fallback pattern, the last two with dates only.
            if (!person_Event(text, id, person, u"BIRT", false))
                person_Event(text, id, person, u"CHR", false);
            break;
        case 17:
            if (!person_Event(text, id, person, u"DEAT", false))
                person_Event(text, id, person, u"BURI", false);
            break;
        case 18:
            person_Event(text, id, person, u"BIRT", false);
            run(text, fonts.text, u", ");
            person_Event(text, id, person, u"DEAT", false);
            run(text, fonts.text, age_Line(u", "));
            break;
        case 19:
            given_Names(text, name_Part(name_Of(person), 0), true);
            break;
        case 20:
            given_Names(text, name_Part(name_Of(person), 0), false);
            // given_Names composes in pending_, so line_ is free here for the separating space and
            // the second name part.
            line_.assign(u" ");
            line_ += name_Part(name_Of(person), 2);
            run(text, fonts.text, line_);
            break;
        case 21:
            person_Event(text, id, person, u"BIRT", true);
            break;
        case 22:
            person_Event(text, id, person, u"DEAT", true, person->is_Living() != S_OK);
            break;
        case 23:
            // Shows a single date: the death is tried only if the birth has none.
            if (!person_Event(text, id, person, u"BIRT", true)) person_Event(text, id, person, u"DEAT", true);
            break;
        case 24:
            person_Event(text, id, person, u"CHR", true);
            break;
        case 25:
            person_Event(text, id, person, u"BURI", true);
            break;
        case 26:
            if (!person_Event(text, id, person, u"BIRT", true)) person_Event(text, id, person, u"CHR", true);
            break;
        case 27:
            if (!person_Event(text, id, person, u"DEAT", true)) person_Event(text, id, person, u"BURI", true);
            break;
        default:
            break;
    }
}

void CBoxRenderer::render_FamilyFeature(int id, CBoxText& text, IFamily* family) {
    static constexpr const char16_t* kTags[] = {u"ENGA", u"MARR", u"DIV"};
    if (id < kFirstFamilyFeature || id > kLastFamilyFeature) return;
    // The family features repeat the three tags in order, so the remainder picks the event: an
    // offset of 4 from the first id gives slot 1, "MARR".
    const int slot = (id - kFirstFamilyFeature) % 3;
    com::ComPtr<IUnknown> found;
    com::ComPtr<IEvent> event;
    // The family returns a plain IUnknown, so the event interface has to be queried. If that
    // fails, event stays null and the unforced event_Line draws nothing.
    if (SUCCEEDED(family->get_Event(kTags[slot], &found)) && found) found->QueryInterface(IID_IEvent, &event);
    // Ids above 30 are the variants that show the date without the place.
    event_Line(text, id, event.Get(), id > 30, false);
}

}  // namespace TavGraph
