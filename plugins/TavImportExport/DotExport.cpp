/*
 * Walks from each given person down through families and children and turns the walk into DOT
 * text. write_Dot feeds all start persons to one CDotWriter, whose sets of written persons and
 * families last for the whole graph, so lines that overlap add edges but no second node. Within
 * the writer, enter writes a person's node and pushes a frame, write_Person takes the children of
 * the top frame, and next_Family moves that frame on. The filter's apply builds the whole text in
 * memory before it opens the file.
 */
#include "plugins/TavImportExport/DotExport.h"

#include <unordered_set>
#include <vector>

#include "model/IFamily.h"
#include "model/IItemCollection.h"
#include "model/IName.h"
#include "model/IObjectCollection.h"
#include "model/IPerson.h"
#include "platform/text/text.h"
#include "plugins/TavImportExport/ImportExportModule.h"
#include "plugins/framework/Progress.h"

namespace {

constexpr GUID kDotClass = {0xAFD8A6DE, 0xC33F, 0x41BA, {0x90, 0x95, 0xE4, 0x03, 0x37, 0x91, 0x49, 0x03}};

}  // namespace

namespace importexport {

namespace {

// No person gives 0, which family_Name needs for a missing partner.
LONG id_Of(IPerson* person) {
    LONG id = 0;
    if (person) person->get_Id(&id);
    return id;
}

// A missing person or name passes on a null text, which escape_Label makes an empty string, so the
// record keeps its number of fields.
std::string name_Part(IPerson* person, LONG part) {
    ComPtr<IName> name;
    const char16_t* text = nullptr;
    if (person && SUCCEEDED(person->get_Name(&name)) && name) name->get_Part(part, &text);
    return escape_Label(text);
}

// The item of a 1-based collection as the interface.
template <class Face, class Collection>
ComPtr<Face> item_Of(Collection* collection, LONG index) {
    // A failed call, an empty item and an item without the interface all end as null, which the
    // callers skip.
    ComPtr<IUnknown> item;
    ComPtr<Face> face;
    if (SUCCEEDED(collection->get_Item(index, &item)) && item) item.As(&face);
    return face;
}

// take moves the text out, so it must be the last call, after the closing brace was appended.
class CDotWriter {
public:
    void write_Person(IPerson* start) {
        // The walk keeps its own stack: a line of any number of generations is written without recursion.
        std::vector<Frame> stack;
        if (!enter(start, stack)) return;
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.family && frame.child <= frame.children) {
                // The index moves on before the descent, so the walk resumes with the next child.
                // With children A and B, the edge to A and A's whole line are written before the
                // edge to B.
                ComPtr<IPerson> child = item_Of<IPerson>(frame.childList.Get(), frame.child++);
                if (!child) continue;
                // Written whatever enter answers: a child that already has its node still needs
                // the edge from this family.
                out_ += family_Name(frame.family.Get()) + " -> person_" + std::to_string(id_Of(child.Get())) +
                        ";\n";
                // This may grow the vector and move its frames, so the reference frame must not be
                // used afterwards; the loop fetches the top anew.
                enter(child.Get(), stack);
                continue;
            }
            if (!next_Family(frame)) stack.pop_back();
        }
    }

    std::string take() { return std::move(out_); }
    void append(std::string_view text) { out_ += text; }

private:
    // One person on the current line and the place where the walk resumes. nextFamily and child
    // are 1-based and name the item to take next, so a list is used up once its index passes the
    // count, at once if the count is 0.
    struct Frame {
        ComPtr<IPerson> person;
        ComPtr<IItemCollection> families;
        LONG familyCount = 0;
        LONG nextFamily = 1;
        ComPtr<IFamily> family;
        ComPtr<IObjectCollection> childList;
        LONG children = 0;
        LONG child = 1;
    };

    bool enter(IPerson* person, std::vector<Frame>& stack) {
        // The insertion is both test and mark. It comes before any child is visited, so a person
        // who turns up among their own descendants ends the descent instead of looping. The key is
        // the interface pointer, so a person must come with the same pointer each time.
        if (!person || !persons_.insert(person).second) return false;
        const LONG id = id_Of(person);
        // Person 7 with the parts "Anna" and "Berg" gets the label "{Person: 7|Anna|Berg}". Only
        // the bars written here divide fields, as name_Part escapes those in names.
        out_ += "person_" + std::to_string(id) + "\t[label=\"{Person: " + std::to_string(id) + "|" +
                name_Part(person, 0) + "|" + name_Part(person, 2) + "}\"];\n";
        Frame frame;
        frame.person = person;
        if (SUCCEEDED(person->get_Families(&frame.families)) && frame.families)
            frame.families->get_Count(&frame.familyCount);
        stack.push_back(std::move(frame));
        return true;
    }

    // Moves the frame to its person's next family, writing its edge and, the first time, its node; false
    // when no family is left.
    bool next_Family(Frame& frame) {
        frame.family.Reset();
        while (frame.nextFamily <= frame.familyCount) {
            ComPtr<IFamily> family = item_Of<IFamily>(frame.families.Get(), frame.nextFamily++);
            if (!family) continue;
            out_ += "person_" + std::to_string(id_Of(frame.person.Get())) + " -> " +
                    family_Name(family.Get()) + ";\n";
            // A family reached again through its other partner gets that partner's edge only; its
            // node and children belong to the frame that came first.
            if (!families_.insert(family.Get()).second) continue;
            ComPtr<IPerson> other;
            family->get_Partner(frame.person.Get(), &other);
            // A person answered as their own partner would stand in the label twice; the partner's
            // fields stay empty instead.
            if (other.Get() == frame.person.Get()) other.Reset();
            out_ += family_Name(family.Get()) + "\t[label=\"{Familie|" + name_Part(other.Get(), 0) + "|" +
                    name_Part(other.Get(), 2) + "|" + name_Part(frame.person.Get(), 0) + "|" +
                    name_Part(frame.person.Get(), 2) + "}\"];\n";
            frame.family = family;
            frame.childList.Reset();
            // The frame is reused from family to family. Should get_Children fail, the count stays
            // 0 and the walk goes on to the next family.
            frame.children = 0;
            frame.child = 1;
            if (SUCCEEDED(family->get_Children(&frame.childList)) && frame.childList)
                frame.childList->get_Count(&frame.children);
            return true;
        }
        return false;
    }

    // "family_<first partner>_<second partner>"; a family of one partner is "family_<partner>_0".
    static std::string family_Name(IFamily* family) {
        // The name comes from the family alone, so it is the same from whichever side it is
        // reached. A sole partner with id 12 gives "family_12_0" in either role.
        ComPtr<IPerson> husband, wife;
        family->get_Partners(&husband, &wife);
        if (!husband) husband.Swap(wife);
        return "family_" + std::to_string(id_Of(husband.Get())) + "_" + std::to_string(id_Of(wife.Get()));
    }

    std::string out_;
    std::unordered_set<IPerson*> persons_;
    std::unordered_set<IFamily*> families_;
};

}  // namespace

std::string escape_Label(const char16_t* text) {
    std::string escaped;
    // Going byte by byte is enough: the characters handled here are ASCII, and no byte of a longer
    // UTF-8 sequence has such a value.
    for (char c : text::to_Utf8(text ? text : u"")) {
        switch (c) {
            case '"':
            case '|':
            case '{':
            case '}':
            case '<':
            case '>':
            case '\\':
                escaped += '\\';
                escaped += c;
                break;
            case '\r':
            case '\n':
                escaped += ' ';
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

std::string write_Dot(IPersonManager* persons) {
    CDotWriter writer;
    writer.append(
        "digraph sequence {\nedge [fontname=\"Helvetica\",fontsize=9,len=4];\n"
        "node [fontname=\"Helvetica\",fontsize=10];\nnode [shape=record, style=filled];\n");
    ComPtr<IObjectCollection> list;
    LONG count = 0;
    // Without persons the count stays 0 and the result is still a complete, empty graph.
    if (persons && SUCCEEDED(persons->get_Persons(&list)) && list) list->get_Count(&count);
    for (LONG i = 1; i <= count; ++i)
        if (ComPtr<IPerson> person = item_Of<IPerson>(list.Get(), i)) writer.write_Person(person.Get());
    writer.append("}\n");
    return writer.take();
}

HRESULT CDotExportFilter::apply(IUnknown* objects, IUnknown* target, LONG_PTR value, HWND owner) {
    HRESULT hr = CFileExportFilter::apply(objects, target, value, owner);
    if (SUCCEEDED(hr)) {
        plugin::CProgress progress(target, importexport::kTextExporting);
        ComPtr<IPersonManager> persons;
        hr = objects->QueryInterface(IID_PPV_ARGS(&persons));
        // The file is opened only once the persons are at hand, so a failed query does not replace
        // an existing one.
        if (SUCCEEDED(hr)) hr = write_File(file_.c_str(), write_Dot(persons.Get()));
    }
    release_Target();
    return hr;
}

const GUID* CDotExportFilter::get_FilterClass() {
    return &kDotClass;
}

}  // namespace importexport
