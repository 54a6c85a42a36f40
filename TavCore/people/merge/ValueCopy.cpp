// Copying the values of persons, families and events into objects of another tree: some values fill only what
// the target lacks, others are set from the source. An empty source value never clears the target's.
#include <new>

#include "TavCore/people/merge/TreeMerge.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/families/CFamilyExtra.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "TavCore/tree/persons/CPersonExtra.h"

namespace core {

namespace {

// Null and the empty string count as blank; a text of one space does not.
bool is_Blank(const char16_t* text) {
    return !text || !*text;
}

using PartSetter = HRESULT (CNameParts::*)(const char16_t*, IFeatureCatalog*);
using PartGetter = const char16_t* (CNameParts::*)() const;

// Pairs a getter with its setter, so that one loop can carry several name parts. Both must belong
// to the same part, or the loop would write one part's text into another.
struct NamePart {
    PartGetter get;
    PartSetter set;
};
// The name parts the source sets.
constexpr NamePart kSetParts[] = {
    {&CNameParts::get_GivenName, &CNameParts::set_GivenName},
    {&CNameParts::get_Nickname, &CNameParts::set_Nickname},
    {&CNameParts::get_Surname, &CNameParts::set_Surname},
    {&CNameParts::get_Title, &CNameParts::set_Title},
};
// The parts the source only fills in: a copy keeps its prefix and suffix, a person keeps its own.
constexpr NamePart kFilledParts[] = {
    {&CNameParts::get_SurnamePrefix, &CNameParts::set_SurnamePrefix},
    {&CNameParts::get_NameSuffix, &CNameParts::set_NameSuffix},
};

using FreeTextGetter = const char16_t* (CPerson::*)() const;
using FreeTextSetter = HRESULT (CPerson::*)(const char16_t*, IFeatureCatalog*);
// Like NamePart, but its members are called on the person itself rather than on its name.
struct FreeText {
    FreeTextGetter get;
    FreeTextSetter set;
};
// fill_PersonValues runs through the whole table, so a further row is enough to carry another
// text.
constexpr FreeText kFreeTexts[] = {
    {&CPerson::get_PlaceText, &CPerson::set_PlaceFeature},
    {&CPerson::get_OccupationText, &CPerson::set_OccupationFeature},
    {&CPerson::get_ExtraText, &CPerson::set_ExtraFeature},
};

// A target without images gains the source's primary image.
void fill_Images(CImageList& target, const CImageList& source) {
    // Only the primary path is carried; the source's other images stay behind, and a target with
    // any image is left as it is.
    const char16_t* path = source.get_PrimaryPath();
    if (target.is_Empty() && !is_Blank(path)) target.set_PrimaryPath(path);
}

}  // namespace

void fill_Text(const char16_t* source, std::u16string& target) {
    // The null test is needed because a string cannot be assigned from a null pointer.
    if (target.empty()) target = source ? source : u"";
}

void fill_NoteRecord(CNoteRecord* target, CNoteRecord* source) {
    if (!target || !source) return;
    // Path and text are judged separately, so a target with its own text but no path keeps the
    // text and takes the source's path.
    if (is_Blank(target->get_Path())) target->put_Path(source->get_Path());
    if (is_Blank(target->get_Text())) target->put_Text(source->get_Text());
}

void fill_EventValue(CEventValue* target, CEventValue* source, CFamilyTree* tree) {
    if (!target || !source || !tree) return;
    const CJulianDate& from = source->date();
    const CJulianDate& to = target->date();
    const bool sourceComplete = from.get_Day() && from.get_Month() && from.get_Year();
    const bool targetPartial = !to.get_Day() || !to.get_Month() || !to.get_Year();
    // A target without a date takes the source's even when that is partial. A partial one gives
    // way only to a complete one: a bare 1850 is replaced by 12 May 1850, but not by May 1850. A
    // complete target date stays, whatever the source says.
    if (!target->has_Date() || (targetPartial && sourceComplete)) target->date() = from;
    fill_NoteRecord(&target->note(), &source->note());
    fill_Images(target->images(), source->images());
    const char16_t* place = source->get_PlaceText();
    // Unlike the date, a place the target already has is replaced. The text goes through the
    // catalog of the tree passed in, so that must be the target's tree.
    if (!is_Blank(place)) target->set_Place(place, tree->feature_Catalog());
}

bool fill_PersonValues(CPerson* target, CPerson* source, CFamilyTree* tree) {
    if (!target || !source || !tree) return false;
    IFeatureCatalog* catalog = tree->feature_Catalog();
    // The source wins here: surname Berg becomes Bergh when the source has Bergh, and stays Berg
    // when the source has none.
    for (const NamePart& part : kSetParts) {
        const char16_t* text = (source->name().*part.get)();
        if (!is_Blank(text)) (target->name().*part.set)(text, catalog);
    }
    // Here the target wins: a prefix it already has stays, and a blank source text is not written
    // either.
    for (const NamePart& part : kFilledParts) {
        const char16_t* text = (source->name().*part.get)();
        if (is_Blank((target->name().*part.get)()) && !is_Blank(text))
            (target->name().*part.set)(text, catalog);
    }
    PersonDetails& to = target->details();
    PersonDetails& from = source->details();
    fill_EventValue(&to.birth, &from.birth, tree);
    fill_EventValue(&to.christening, &from.christening, tree);
    fill_EventValue(&to.death, &from.death, tree);
    fill_EventValue(&to.burial, &from.burial, tree);
    // Zero counts as not set for religion and sex, so a value the target already has is kept even
    // when the source differs.
    if (target->religion() == 0) target->set_Religion(source->religion());
    if (target->sex() == 0) target->set_Sex(source->sex());
    fill_NoteRecord(&to.note, &from.note);

    const char16_t* sourceNumber = nullptr;
    const char16_t* targetNumber = nullptr;
    source->get_RefNumber(&sourceNumber);
    target->get_RefNumber(&targetNumber);
    std::u16string number = targetNumber ? targetNumber : u"";
    fill_Text(sourceNumber, number);
    if (number != targetNumber) target->put_RefNumber(number.c_str());

    // The source's list exists when it has a picture, so reading it makes nothing in the source.
    if (!target->has_Picture() && source->has_Picture())
        if (CPersonExtra* extra = target->extra())
            fill_Images(extra->get_Pictures(), source->extra()->get_Pictures());

    for (const FreeText& freeText : kFreeTexts) {
        const char16_t* text = (source->*freeText.get)();
        if (!is_Blank(text)) (target->*freeText.set)(text, catalog);
    }
    // This must stay after the last setter, so that nothing cached before the fill outlives it.
    target->reset_Cache();
    return true;
}

// Partners and children are not carried: they are persons of the source's tree, and merge_Tree
// joins the mapped persons itself.
bool fill_FamilyValues(CFamily* target, CFamily* source, CFamilyTree* tree) {
    if (!target || !source || !tree) return false;
    fill_EventValue(&target->marriage(), &source->marriage(), tree);
    fill_EventValue(&target->engagement(), &source->engagement(), tree);
    fill_EventValue(&target->divorce(), &source->divorce(), tree);
    fill_NoteRecord(&target->note(), &source->note());
    std::u16string number = target->reference();
    // The target's own number wins: F1 stays F1 against F3, while an empty one becomes F3. The
    // result is then written back in both cases.
    fill_Text(source->reference().c_str(), number);
    target->set_Reference(number.c_str());
    return true;
}

namespace {

// The lines a file kept with the events go along with a copy, which holds none of its own yet.
void copy_EventLines(CEventValue& target, const CEventValue& source) {
    // append adds to what is there, so a second call for the same event would double its lines.
    // That is why this belongs to making a copy and not to fill_EventValue, which also accepts
    // targets that already have values.
    if (const CKeptLines* kept = source.find_KeptLines()) target.kept_Lines().append(*kept);
}

void copy_KeptLines(CPerson& copy, const CPerson& source) {
    const PersonDetails& from = source.details();
    PersonDetails& to = copy.details();
    copy_EventLines(to.birth, from.birth);
    copy_EventLines(to.christening, from.christening);
    copy_EventLines(to.death, from.death);
    copy_EventLines(to.burial, from.burial);
    const CPersonExtra* extra = source.find_Extra();
    // The copy's extra is asked for only when there are lines to put in it. If it cannot be had,
    // these lines are dropped and the copy is still used.
    if (extra && !extra->kept_Lines().empty())
        if (CPersonExtra* own = copy.extra()) own->kept_Lines().append(extra->kept_Lines());
}

void copy_KeptLines(CFamily& copy, CFamily& source) {
    copy_EventLines(copy.marriage(), source.marriage());
    copy_EventLines(copy.engagement(), source.engagement());
    copy_EventLines(copy.divorce(), source.divorce());
    const CFamilyExtra* extra = source.find_Extras();
    if (extra && !extra->kept_Lines().empty())
        if (CFamilyExtra* own = copy.extras()) own->kept_Lines().append(extra->kept_Lines());
}

}  // namespace

// The copy belongs to the caller until it is in the person map. It starts with the source's
// number, which add_Copy then sets to the final one; the kept lines still name persons by the
// source's numbers until renumber_KeptLines has run.
CPerson* new_PersonCopy(CPerson* source, CFamilyTree* target) {
    if (!source || !target) return nullptr;
    auto* copy = new (std::nothrow) CPerson(target, source->id());
    if (copy) {
        fill_PersonValues(copy, source, target);
        copy_KeptLines(*copy, *source);
    }
    return copy;
}

CFamily* new_FamilyCopy(CFamily* source, CFamilyTree* target) {
    if (!source || !target) return nullptr;
    // The partners start as null because the source's belong to another tree; add_FamilyCopy sets
    // the mapped ones afterwards. As the new family has no values yet, the fill-only rules let the
    // source's through.
    auto* copy = new (std::nothrow) CFamily(target, nullptr, nullptr);
    if (copy) {
        fill_FamilyValues(copy, source, target);
        copy_KeptLines(*copy, *source);
    }
    return copy;
}

}  // namespace core
