// The person and family records of a data file.
#include <vector>

#include "TavCore/record/values/ReligionTable.h"
#include "general/IGeneral.h"
#include "model/IImageManager.h"
#include "model/IName.h"
#include "platform/text/text.h"
#include "plugins/Tarvolin/RecordLines.h"
#include "plugins/Tarvolin/TagKinds.h"
#include "plugins/Tarvolin/TarvolinFilter.h"
#include "plugins/framework/PluginModule.h"

namespace tarvolin {

namespace {

// These numbers serve both as the part argument of IName and as indexes into the arrays of
// read_Name, whose loop relies on them running from 0 to 4 without a gap.
constexpr LONG kGivenPart = 0, kNickPart = 1, kSurnamePart = 2, kPrefixPart = 3, kSuffixPart = 4;

// Counts the line feed as blank, which trim does not.
bool is_Blank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Strips blanks, tabs and carriage returns at both ends and leaves those inside, so "  A B \r"
// gives "A B". In a text of nothing but blanks start meets end, and the result is empty.
std::u16string trim(std::u16string_view text) {
    std::size_t start = 0, end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t' || text[start] == u'\r'))
        ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t' || text[end - 1] == u'\r'))
        --end;
    return std::u16string(text.substr(start, end - start));
}

// Sets the part only when it is empty: S_FALSE when it was filled.
HRESULT set_NamePart(IName* name, LONG part, const char16_t* text) {
    const char16_t* current = nullptr;
    // A part that cannot be read counts as empty and is written.
    if (SUCCEEDED(name->get_Part(part, &current)) && current && *current) return S_FALSE;
    // Null means that there is no value, and nothing is written; an empty string is still handed
    // to set_Part.
    return text ? name->set_Part(part, text) : S_OK;
}

// The first character alone decides, in either case: "male" gives 1, "w" gives 2, and an empty or
// other text gives 0. new_Person is called with the same codes.
LONG sex_Code(std::u16string_view text) {
    if (text.empty()) return 0;
    switch (text[0]) {
        case u'M':
        case u'H':
        case u'm':
        case u'h':
            return 1;
        case u'W':
        case u'F':
        case u'D':
        case u'w':
        case u'f':
        case u'd':
            return 2;
        default:
            return 0;
    }
}

// The name part a tag directly below a person fills, and whether only when empty.
bool name_PartOf(TagKind kind, LONG& part, bool& onlyIfEmpty) {
    // A false result leaves part and onlyIfEmpty untouched. The kinds here must match the name
    // cases of read_Person, which does not look at the result.
    switch (kind) {
        case kGivenName:
            part = kGivenPart, onlyIfEmpty = false;
            return true;
        case kGivenNameType:
            part = kGivenPart, onlyIfEmpty = true;
            return true;
        case kSurname:
            part = kSurnamePart, onlyIfEmpty = false;
            return true;
        default:
            return false;
    }
}

}  // namespace

// Asks the tree with -1, the value also used for a record without a number. When put_Sex fails,
// its error is returned although the person is already in out, so the pointer tells whether there
// is a person.
HRESULT CTarvolinFilter::new_Person(LONG sex, IPerson** out) {
    *out = nullptr;
    HRESULT hr = tree_->get_Person(-1, out);
    // Success without a person is turned into E_FAIL, so a caller never gets S_OK with a null
    // pointer.
    if (FAILED(hr) || !*out) return FAILED(hr) ? hr : E_FAIL;
    return (*out)->put_Sex(sex);
}

// The path is cleared first, so it is empty after any failure. A text that names no existing file
// fails; if no full path comes back, the text itself is used.
HRESULT CTarvolinFilter::resolve_Path(const char16_t* text, std::u16string& path) {
    IGeneral& general = plugin::general();
    path.clear();
    if (!text || !*text || !general.file_Exists(text)) return E_FAIL;
    const char16_t* full = general.get_FullPathName(text);
    path = full ? full : text;
    return S_OK;
}

// The reader must stand on the line that owns the pictures, because only its direct children are
// walked. The result is S_OK even when no picture could be added.
HRESULT CTarvolinFilter::read_Pictures(CGedcomParser& reader, IPerson* owner) {
    for_Children(reader, [&](const CGedcomLine* line) {
        if (tag_Kind(line->tag_) != kPicture) {
            report_Ignored(owner, line);
            return;
        }
        std::u16string path;
        ComPtr<IImageManager> images;
        // A picture the list refuses is left out, as a missing file is.
        if (SUCCEEDED(resolve_Path(line->value_, path)) && SUCCEEDED(owner->get_Images(&images)) && images)
            (void)images->add_Image(path.c_str(), nullptr);
    });
    return S_OK;
}

HRESULT CTarvolinFilter::read_Person(CGedcomParser& reader) {
    // The number comes from the record's own reference: "@I12@" asks the tree for person 12, and a
    // record without a number asks for -1.
    const std::optional<LONG> number = reference_Number(reader.get_Line()->xref_);
    // Number 0 is passed over as a success, and none of the record's lines are read.
    if (number && *number == 0) return S_OK;
    ComPtr<IPerson> person;
    HRESULT hr = tree_->get_Person(number ? *number : -1, &person);
    if (FAILED(hr) || !person) return FAILED(hr) ? hr : E_FAIL;
    // Some cases walk deeper lines with the same reader and so move it on. The walk still finds
    // the next child, because for_Children goes on by level and not from the line it last held.
    for_Children(reader, [&](const CGedcomLine* line) {
        const TagKind kind = tag_Kind(line->tag_);
        LONG part = 0;
        bool onlyIfEmpty = false;
        // The tree's refusals are not reported: the field stays as it was and the next line is read.
        switch (kind) {
            case kSex:
                (void)person->put_Sex(sex_Code(text::view(line->value_)));
                break;
            case kReligion:
                (void)person->put_Religion(find_ReligionIndex(line->value_));
                break;
            case kName:
                read_Name(reader, person.Get());
                break;
            case kGivenName:
            case kGivenNameType:
            case kSurname:
                // The case labels are the kinds name_PartOf knows, so part and onlyIfEmpty are set
                // here.
                name_PartOf(kind, part, onlyIfEmpty);
                read_NamePart(reader, person.Get(), part, onlyIfEmpty);
                break;
            case kFact:
                read_PersonFact(reader, person.Get());
                break;
            // Place and note take get_Text, while names take the line's value alone, which leaves
            // out continuation lines.
            case kPlace:
                (void)person->put_Place(reader.get_Text());
                break;
            case kNote:
                (void)person->put_NoteText(reader.get_Text());
                break;
            case kPicture: {
                std::u16string path;
                ComPtr<IImageManager> images;
                if (SUCCEEDED(resolve_Path(line->value_, path)) && SUCCEEDED(person->get_Images(&images)) &&
                    images)
                    (void)images->add_Image(path.c_str(), nullptr);  // a refused picture is left out
                break;
            }
            // tag_Key cuts a tag at its first digit, so QX.SUCHE1 and QX.SUCHE2 arrive here as one
            // kind. The whole tag is compared again to tell them apart, and the others are passed
            // over without a message.
            case kSearchKey:
                // Only the first search key is kept, as the person's reference text.
                if (text::equals_NoCase(text::view(line->tag_), u"QX.SUCHE1"))
                    (void)person->put_RefNumber(trim(text::view(reader.get_Text())).c_str());
                break;
            // These kinds are known and left out without a message; an unknown tag goes to the
            // default case and is reported.
            case kReference:
            case kPatronym:
            case kDerived:
                break;
            default:
                report_Ignored(person.Get(), line);
                break;
        }
    });
    return S_OK;
}

// Splits the line's value into given name, nickname and surname, then lets child lines replace
// these or add prefix and suffix. If the split finds the surname "Berg" and a child SURN line says
// "Berger", "Berger" is used.
void CTarvolinFilter::read_Name(CGedcomParser& reader, IPerson* person) {
    // The split writes terminators into the value: it works on a copy.
    std::u16string value = value_Of(reader.get_Line());
    CGedcomLine copy;
    copy.value_ = value.data();
    const char16_t *given = nullptr, *nick = nullptr, *surname = nullptr;
    copy.split_Name(&given, &nick, &surname);
    // The parts are strings of their own, so a child line can replace one; a null from the split
    // becomes an empty text.
    std::u16string parts[5] = {given ? given : u"", nick ? nick : u"", surname ? surname : u"", u"", u""};
    // The three parts of the split count as present even when empty. Prefix and suffix count only
    // once a child line names them, and until then null is passed, on which set_NamePart writes
    // nothing.
    bool present[5] = {true, true, true, false, false};
    for_Children(reader, [&](const CGedcomLine* line) {
        int part = -1;
        switch (tag_Kind(line->tag_)) {
            case kGivenName:
                part = kGivenPart;
                break;
            case kNickname:
                part = kNickPart;
                break;
            case kSurname:
                part = kSurnamePart;
                break;
            case kSurnamePrefix:
                part = kPrefixPart;
                break;
            case kNameSuffix:
                part = kSuffixPart;
                break;
            default:
                return;
        }
        parts[part] = value_Of(line);
        present[part] = true;
    });
    ComPtr<IName> name;
    if (FAILED(person->get_Name(&name)) || !name) return;
    // set_NamePart keeps what is filled, so a part set by an earlier line of the person wins over
    // this one.
    for (LONG part = 0; part < 5; ++part)
        set_NamePart(name.Get(), part, present[part] ? parts[part].c_str() : nullptr);
}

HRESULT CTarvolinFilter::read_NamePart(CGedcomParser& reader, IPerson* person, LONG part, bool onlyIfEmpty) {
    // The value is copied before the walk, because the walk moves the reader off this line.
    std::u16string text = value_Of(reader.get_Line());
    bool dropped = false;
    for_Children(reader, [&](const CGedcomLine* line) {
        // A name type other than "#0" drops the whole name line, and the person's name stays as it
        // was.
        if (!dropped && tag_Kind(line->tag_) == kNameType &&
            !text::equals_NoCase(text::view(line->value_), u"#0"))
            dropped = true;
    });
    if (dropped) return S_FALSE;
    ComPtr<IName> name;
    HRESULT hr = person->get_Name(&name);
    if (FAILED(hr) || !name) return FAILED(hr) ? hr : E_FAIL;
    if (onlyIfEmpty) return set_NamePart(name.Get(), part, text.c_str());
    if (part == kSurnamePart) {
        // The text behind the first comma, up to a second one, is the prefix: "Berg, von, zu"
        // gives the surname "Berg" and the prefix "von", and "zu" is lost.
        if (const std::size_t comma = text.find(u','); comma != std::u16string::npos) {
            std::u16string prefix = text.substr(comma + 1);
            prefix = prefix.substr(0, prefix.find(u','));
            std::size_t start = 0;
            while (start < prefix.size() && is_Blank(prefix[start]))
                ++start;
            prefix.erase(0, start);
            // The surname may be cut only after the prefix has been copied out from behind the
            // comma.
            text.resize(comma);
            // A prefix that is already there stays, whereas the surname below replaces the old
            // one.
            if (!prefix.empty()) set_NamePart(name.Get(), kPrefixPart, prefix.c_str());
        }
    }
    return name->set_Part(part, text.c_str());
}

// Collects partners and children in whatever order the record names them. The family is made at
// the first fact line or at the end of the record, whichever comes first with both partners known.
HRESULT CTarvolinFilter::read_Family(CGedcomParser& reader) {
    ComPtr<IPerson> husband, wife;
    ComPtr<IFamily> family;
    // Children named before both partners wait for the family, so they join the named partners.
    std::vector<ComPtr<IPerson>> waiting;
    // Also used for children. The slot is emptied first, so a later line of the same kind replaces
    // the earlier person, and a failed lookup leaves the slot empty.
    auto partner_Of = [&](const CGedcomLine* line, ComPtr<IPerson>& slot) {
        const std::optional<LONG> number = reference_Number(line->value_);
        slot.Reset();
        tree_->get_Person(number ? *number : -1, &slot);
    };
    // Can be called repeatedly: it does nothing while a partner is missing or once the family
    // exists.
    auto make_Family = [&] {
        if (family || !husband || !wife) return;
        // The family is checked instead: without one the children attach to nothing.
        (void)husband->add_Partner(wife.Get(), &family);
        if (!family) return;
        // A child the family refuses stays a person of the tree without these parents.
        for (const ComPtr<IPerson>& child : waiting)
            (void)family->add_Child(child.Get());
        waiting.clear();
    };
    for_Children(reader, [&](const CGedcomLine* line) {
        switch (tag_Kind(line->tag_)) {
            case kHusband:
                partner_Of(line, husband);
                break;
            case kWife:
                partner_Of(line, wife);
                break;
            case kChild: {
                ComPtr<IPerson> child;
                partner_Of(line, child);
                if (!child) break;
                if (family)
                    (void)family->add_Child(child.Get());  // a refused child stays without these parents
                else
                    waiting.push_back(child);
                break;
            }
            case kFact:
                // A fact belongs to the family, so the family is made now if both partners are
                // known; children named later are then added directly.
                make_Family();
                read_FamilyFact(reader, family.Get());
                break;
            default:
                // The family may not exist yet, so the message names the filter as its object.
                report_Ignored(static_cast<IPluginFilter*>(this), line);
                break;
        }
    });
    // Children without both partners named still get parents: the missing ones are made.
    if (!family && !waiting.empty()) {
        // With a husband and one child but no wife, a person of sex 2 is made as the wife. A
        // record that names one partner and no child makes no family.
        if (!wife) new_Person(2, &wife);
        if (!husband) new_Person(1, &husband);
    }
    // Needed for records without a fact line; if the family was made earlier, this changes
    // nothing.
    make_Family();
    return S_OK;
}

}  // namespace tarvolin
