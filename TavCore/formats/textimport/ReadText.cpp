// The driver of the plain-text import and its install in the tree's formats.
#include "TavCore/formats/textimport/ReadText.h"

#include <memory>

#include "TavCommon/connections/CProgressRange.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/module/CoreTexts.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/TreeFormats.h"
#include "platform/com/IProgressSrc.h"

namespace core {

namespace {

constexpr UINT kTextLinkingFamilies = 4115;

constexpr UINT kTextSorting = 4394;
constexpr const char16_t* kTextProblemSource = u"ReadText";

void show_Message(IProgressSrc* progress, const char16_t* text) {
    if (progress) progress->set_Message(text);
}

// An interface that answers anything but S_OK, a failure code included, counts as cancelled; a
// null one never does.
bool is_Cancelled(IProgressSrc* progress) {
    return progress && progress->is_Canceled() != S_OK;
}

// A given name beginning with "dummy", in any case, marks the carrier of its parents' marriage.
bool is_Dummy(const CPerson& person) {
    const char16_t* given = person.name().get_GivenName();
    static constexpr char16_t kDummy[] = u"dummy";
    // A null name gives a zero at once, and a shorter one mismatches at its terminator, so nothing
    // behind the end is read: "Dum" fails at index 3, while "DUMMY 2" passes.
    for (int i = 0; i < 5; ++i) {
        char16_t c = given ? given[i] : 0;
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
        if (c != kDummy[i]) return false;
    }
    return true;
}

// The parents' marriage the person carries in its burial goes to their family, or nowhere without one.
void take_Marriage(CPerson& person, CFamily* family) {
    if (family) family->marriage().merge_From(person.details().burial);
    // Cleared with or without a family, since read_TextPerson parked the marriage here and it
    // would otherwise stay behind as the person's burial.
    person.details().burial = CBurialValue();
}

}  // namespace

bool remove_DuplicatePersons(CPtrVector<CPerson>& persons, CTextImport* import) {
    // Only neighbours are compared, so equal numbers must already stand side by side. Going down
    // handles longer runs too: with 3, 7, 7, 7 the step at i = 3 removes index 2, the step at i =
    // 2 removes index 1, and the last 7 remains beside the 3.
    for (int i = persons.count() - 1; i > 0; --i) {
        CPerson* later = persons[i];
        if (persons[i - 1]->id() != later->id()) continue;
        CCoreModule::get().get_Messages().add_Formatted(kTextProblemSource, u"Person ist doppelt: %s",
                                                        later->display_Text().c_str());
        CPerson* earlier = persons.remove_At(i - 1);
        // The parent numbers are keyed by address, so the entry has to go before the person is
        // deleted; a new person at the same address would otherwise inherit it.
        if (import) import->forget(earlier);
        if (persons.owns()) delete earlier;
    }
    return true;
}

bool link_TextPersons(CFamilyTree& tree, CTextImport& import, IProgressSrc* progress) {
    CPtrVector<CPerson>& persons = tree.data().persons_;
    show_Message(progress, load_String(kTextSorting));
    // Brings equal numbers together for remove_DuplicatePersons, which has to run before the loop
    // looks parents up by number.
    persons.sort();
    remove_DuplicatePersons(persons, &import);
    show_Message(progress, load_String(kTextLinkingFamilies));
    CProgressRange range(progress, ULONG(persons.count()), 0);
    // Runs from the end because a dummy may be removed at i; that shifts only entries already
    // handled.
    for (int i = persons.count() - 1; i >= 0; --i) {
        if (is_Cancelled(progress)) return false;
        CPerson* person = persons[i];
        const TextParents numbers = import.get_Parents(person);
        // A parent number of zero stands for none; read_TextPerson accepts only positive numbers
        // as a person's own.
        CPerson* father = tree.find_PersonById(numbers.father);
        CPerson* mother = tree.find_PersonById(numbers.mother);
        // A family needs two persons other than the child.
        const bool linkable = father && mother && father != mother && father != person && mother != person;
        CFamily* family = linkable ? tree.new_Family(mother, father) : nullptr;
        // Must come before the dummy is deleted, because the marriage is stored in that person.
        take_Marriage(*person, family);
        // A dummy that is a partner itself stays, as a child.
        if (family && is_Dummy(*person) && person->families().empty()) {
            import.forget(person);
            delete persons.remove_At(i);
        } else if (family && family->insert_Child(person) == person) {
            // Set only when insert_Child hands back this very person.
            person->set_Parents(family->husband(), family->wife());
        }
        range.Step();
    }
    // Also catches a cancel during the last step, or with an empty list.
    return !is_Cancelled(progress);
}

bool read_TextFile(CFamilyTree& tree, const char16_t* path, IProgressSrc* progress) {
    if (progress) {
        progress->set_Action(load_String(kTextReading));
        progress->set_Message(format_String(kTextZipMessage, path ? path : u""));
    }
    CTextImport import;
    if (!import.open(path, true)) return false;
    // Tells the two ends of the loop apart: a cancel, or the end of the records.
    bool cancelled = false;
    {
        // The block ends this range before link_TextPersons opens its own on the same progress.
        CProgressRange range(progress, ULONG(import.get_Length()), 0);
        // Cleared only after the file has opened, so a path without text leaves the tree's content
        // as it was.
        if (!tree.clear()) return false;
        CPerson* person = nullptr;
        while (!(cancelled = is_Cancelled(progress)) && read_TextPerson(import, &tree, &person)) {
            // Holds the person until the list has taken it; a failed add deletes it on return.
            std::unique_ptr<CPerson> owned(person);
            if (!tree.data().persons_.array_Add(person)) return false;
            owned.release();
            range = ULONG(import.get_Position());
        }
    }
    const std::u16string_view name(import.get_SourceName());
    // Cuts the last extension only: "smith.old.txt" gives "smith.old". Without a dot, rfind
    // returns npos and the whole name stays.
    tree.data().title_ = name.substr(0, name.rfind(u'.'));
    if (!link_TextPersons(tree, import, progress) || cancelled) {
        tree.clear();
        return false;
    }
    return true;
}

namespace {

// The tree's open reads .txt and .dat files through this reader.
[[maybe_unused]] const bool kTextReaderInstalled = (tree_Formats().read_Text = &read_TextFile, true);

}  // namespace

}  // namespace core
