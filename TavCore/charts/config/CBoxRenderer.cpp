#include "TavCore/charts/config/CBoxRenderer.h"

#include <algorithm>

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

constexpr UINT kTextPlace = 4143;
constexpr UINT kTextNamePrefix = 4129;
constexpr UINT kTextEmptyFamily = 4194;
constexpr UINT kTextAgeYears = 4254;
constexpr UINT kTextAgeOneYear = 4255;
// The name table of person categories (IGraphConfig text id 5).
constexpr int kCategoryNames = 5;

RES_STRINGTABLE({kTextNamePrefix, u"gen."}, {kTextEmptyFamily, u"Keine Angaben"},
                {kTextAgeYears, u"%d Jahre"}, {kTextAgeOneYear, u"1 Jahr"})

std::u16string name_Part(IPerson* person, LONG part) {
    com::ComPtr<IName> name;
    const char16_t* text = nullptr;
    if (FAILED(person->get_Name(&name)) || !name || FAILED(name->get_Part(part, &text)) || !text) return {};
    return text;
}

std::u16string text_Of(IFeature* feature) {
    const char16_t* text = nullptr;
    return feature && SUCCEEDED(feature->get_Text(&text)) && text ? text : u"";
}

// The three free texts: the person's place, occupation and third text.
std::u16string place_Text(IPerson* person) {
    const char16_t* text = nullptr;
    return SUCCEEDED(person->get_PlaceText(&text)) && text ? text : u"";
}

std::u16string occupation_Text(IPerson* person) {
    const char16_t* text = nullptr;
    return SUCCEEDED(person->get_OccupationText(&text)) && text ? text : u"";
}

std::u16string extra_Text(IPerson* person) {
    const core::CPerson* own = core::CPerson::from_Face(person);
    const char16_t* text = own ? own->get_ExtraText() : nullptr;
    return text ? text : u"";
}

// The label of the person's category; nothing for an index outside the labels.
std::u16string category_Text(IPerson* person) {
    LONG index = -1;
    if (FAILED(person->get_Religion(&index))) return {};
    const char16_t* label = name_Text(kCategoryNames, static_cast<int>(index));
    return label ? label : u"";
}

}  // namespace

std::vector<std::pair<std::u16string, int>> name_Tokens(const std::u16string& names) {
    std::vector<std::pair<std::u16string, int>> tokens;
    std::size_t at = 0;
    while (at < names.size()) {
        if (core::CNameWords::is_Separator(names[at])) {
            ++at;
            continue;
        }
        const int type = at > 0 ? core::CNameWords::marker_Of(names[at - 1]) : 0;
        std::size_t end = at;
        while (end < names.size() && !core::CNameWords::is_Separator(names[end]))
            ++end;
        tokens.emplace_back(names.substr(at, end - at), type);
        at = end;
    }
    return tokens;
}

void CBoxRenderer::setup_Fonts(CBoxText& persons, CBoxText& families, const std::u16string& face, int size) {
    // Symbol faces are drawn as tall as the text face: one lookup of each per set-up.
    const CFontRecord textFace = lookup_Font({face, size, 0, 0});
    const CFontRecord symbolFace = lookup_Font({features_.symbol_Font(), size, 0, 0});
    for (int n = 0; n < kFeatureKinds; ++n) {
        CBoxText& text = n >= kFirstPersonFeature && n <= kLastPersonFeature ? persons : families;
        const CTextStyle& style = features_.style(n);
        const int height =
            style.denominator
                ? static_cast<int>(static_cast<int64_t>(size) * style.numerator / style.denominator)
                : size;
        auto& fonts = fonts_[static_cast<std::size_t>(n)];
        fonts.text = text.add_Font(face.c_str(), height, style.bits, style.color);
        fonts.symbol = text.add_Font(features_.symbol_Font().c_str(),
                                     matched_Height(height, textFace, symbolFace), style.bits, style.color);
    }
    const CTextStyle& names = features_.style(2);
    const int height =
        names.denominator ? static_cast<int>(static_cast<int64_t>(size) * names.numerator / names.denominator)
                          : size;
    plainToken_ = persons.add_Font(face.c_str(), height, names.bits, names.color);
    underlinedToken_ = persons.add_Font(face.c_str(), height, names.bits | kStyleUnderline, names.color);
    italicToken_ = persons.add_Font(face.c_str(), height, names.bits | kStyleItalic, names.color);
}

void CBoxRenderer::run(CBoxText& text, int font, const std::u16string& value) {
    text.add_Run(measure_, font, value.c_str(), value.size());
}

bool CBoxRenderer::render_Person(CBoxText& text, ICanvas* measure, IPerson* person) {
    measure_ = measure;
    text.new_Block();
    const CFeatureList& list = features_.persons();
    if (list.selected.empty()) return false;
    bool startLine = true;
    for (int id : list.selected) {
        if (startLine) text.new_Line();
        render_Feature(id, text, person);
        startLine = !list.suppressLines || text.line_HasRun();
    }
    return true;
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
    if (!any) run(text, fonts_[0].text, core::load_String(kTextEmptyFamily));
    return true;
}

bool CBoxRenderer::event_Line(CBoxText& text, int style, IEventBase* event, bool dateOnly, bool forced) {
    std::u16string date;
    std::u16string place;
    const char16_t* tag = nullptr;
    std::u16string symbol;
    if (event) {
        com::ComPtr<IDate> value;
        const char16_t* dateText = nullptr;
        if (SUCCEEDED(event->get_Date(&value)) && value && value->is_Empty() != S_OK &&
            SUCCEEDED(value->get_Text(&dateText)) && dateText)
            date = dateText;
        com::ComPtr<IFeature> where;
        if (!dateOnly && SUCCEEDED(event->get_Place(&where, nullptr))) place = text_Of(where.Get());
        if (SUCCEEDED(event->get_Type(&tag)) && tag) symbol = features_.symbol(tag);
    }
    if (date.empty() && place.empty() && !forced) return false;
    const auto& fonts = fonts_[static_cast<std::size_t>(style)];
    run(text, fonts.symbol, symbol);
    std::u16string line = u" " + date;
    if (!place.empty()) line += u" " + text::format(core::load_String(kTextPlace), place.c_str());
    run(text, fonts.text, line);
    return true;
}

bool CBoxRenderer::person_Event(CBoxText& text, int style, IPerson* person, const char16_t* tag,
                                bool dateOnly, bool forced) {
    com::ComPtr<IEvent> event;
    if (FAILED(person->get_Event(tag, &event))) event = nullptr;
    return event_Line(text, style, event.Get(), dateOnly, forced);
}

void CBoxRenderer::given_Names(CBoxText& text, const std::u16string& names, bool callNameOnly) {
    auto tokens = name_Tokens(names);
    if (callNameOnly) {
        auto call = std::find_if(tokens.begin(), tokens.end(), [](const auto& t) { return t.second == 1; });
        if (call == tokens.end()) call = tokens.begin();
        if (call != tokens.end()) run(text, plainToken_, call->first);
        return;
    }
    int font = -1;
    std::u16string pending;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const auto& [token, type] = tokens[i];
        const int tokenFont = type == 1 ? underlinedToken_ : type == 2 ? italicToken_ : plainToken_;
        std::u16string piece = type == 2   ? u"(" + token + u")"
                               : type == 3 ? token + u"(?)"
                               : type == 4 ? std::u16string(core::load_String(kTextNamePrefix)) + u" " + token
                                           : token;
        if (i > 0) piece = u" " + piece;
        if (tokenFont != font && !pending.empty()) {
            run(text, font, pending);
            pending.clear();
        }
        font = tokenFont;
        pending += piece;
    }
    if (!pending.empty()) run(text, font, pending);
}

void CBoxRenderer::render_Feature(int id, CBoxText& text, IPerson* person) {
    const auto& fonts = fonts_[static_cast<std::size_t>(id)];
    const bool living = person->is_Living() == S_OK;
    const auto age_Text = [person]() -> std::u16string {
        LONG years = -1;
        if (person->get_Age(&years) != S_OK || years < 0) return {};
        return years == 1 ? core::load_String(kTextAgeOneYear)
                          : text::format(core::load_String(kTextAgeYears), static_cast<int>(years));
    };
    switch (id) {
        case 1: {
            LONG number = 0;
            person->get_Id(&number);
            run(text, fonts.text, text::format(u"%d", static_cast<int>(number)));
            break;
        }
        case 2:
            given_Names(text, name_Part(person, 0), false);
            break;
        case 3:
            run(text, fonts.text, name_Part(person, 1));
            break;
        case 4: {
            com::ComPtr<IName> name;
            const char16_t* full = nullptr;
            if (SUCCEEDED(person->get_Name(&name)) && name && SUCCEEDED(name->get_Text(&full)) && full)
                run(text, fonts.text, full);
            break;
        }
        case 5:
            run(text, fonts.text, name_Part(person, 5));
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
            person_Event(text, id, person, u"DEAT", false, !living);
            break;
        case 9:
            if (person_Event(text, id, person, u"BIRT", false)) run(text, fonts.text, u", ");
            person_Event(text, id, person, u"DEAT", false);
            break;
        case 13:
            run(text, fonts.text, age_Text());
            break;
        case 14:
            person_Event(text, id, person, u"CHR", false);
            break;
        case 15:
            person_Event(text, id, person, u"BURI", false);
            break;
        case 16:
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
            run(text, fonts.text, u", " + age_Text());
            break;
        case 19:
            given_Names(text, name_Part(person, 0), true);
            break;
        case 20:
            given_Names(text, name_Part(person, 0), false);
            run(text, fonts.text, u" " + name_Part(person, 2));
            break;
        case 21:
            person_Event(text, id, person, u"BIRT", true);
            break;
        case 22:
            person_Event(text, id, person, u"DEAT", true, !living);
            break;
        case 23:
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
    const int slot = (id - kFirstFamilyFeature) % 3;
    com::ComPtr<IUnknown> found;
    com::ComPtr<IEvent> event;
    if (SUCCEEDED(family->get_Event(kTags[slot], &found)) && found) found->QueryInterface(IID_IEvent, &event);
    event_Line(text, id, event.Get(), id > 30, false);
}

}  // namespace TavGraph
