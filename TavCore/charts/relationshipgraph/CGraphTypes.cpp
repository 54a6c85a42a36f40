/*
 * Walks the family data from a start person, or through a whole person set, and fills the graph
 * builder with person nodes, family nodes and edges. create() checks the start object and picks
 * one of four walks by type. The ancestor and descendant walks record what they have reached in
 * persons_ and families_, the one-level walk uses families_ only, and the generation walk asks the
 * builder instead. create() does not empty the two sets, so whatever one call has reached counts
 * as done in the next.
 */
#include "TavCore/charts/relationshipgraph/CGraphTypes.h"

#include <algorithm>
#include <string>
#include <vector>

#include "TavCore/canvas/GraphicsLog.h"
#include "TavCore/charts/relationshipgraph/CGraphBuilder.h"
#include "TavCore/charts/relationshipgraph/GraphOrders.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IObjectCollection.h"
#include "model/IPersonManager.h"
#include "platform/com/guard.h"

namespace TavGraph {

namespace {

IPerson* face(core::CPerson* person) {
    return person ? person->person_Face() : nullptr;
}

IFamily* face(core::CFamily* family) {
    return static_cast<IFamily*>(family);
}

// The other partner; null when the family has none.
core::CPerson* partner_Of(const core::CFamily* family, const core::CPerson* person) {
    // The answer is checked against the person, so nobody is entered as their own partner with a
    // second edge to the family.
    core::CPerson* other = family->other_Partner(person);
    return other == person ? nullptr : other;
}

// The family in which the person is a child: the parents' common family, or for one known parent the family
// of that parent that holds the person.
core::CFamily* parent_Family(const core::CPerson* person) {
    core::CPerson* father = person->father();
    core::CPerson* mother = person->mother();
    // With both parents known, find_FamilyWith decides alone and its null is passed on; children
    // are searched only when one parent is missing.
    if (father && mother) return father->find_FamilyWith(mother);
    const core::CPerson* parent = father ? father : mother;
    if (!parent) return nullptr;
    for (core::CFamily* family : parent->families())
        for (core::CPerson* child : family->children())
            if (child == person) return family;
    return nullptr;
}

}  // namespace

void CGraphTypes::create(int type, IUnknown* start) {
    CLogMethod method(graphics_Logger(), "CGraphTypes::create", __FILE__, __LINE__);
    if (!start) {
        log_Error("No context object");
        throw E_POINTER;
    }
    if (type == 6) {
        com::ComPtr<IPersonManager> manager;
        if (FAILED(start->QueryInterface(IID_PPV_ARGS(&manager))) || !manager) {
            log_Error("Object does not implement the IPersonManager interface.");
            throw E_NOINTERFACE;
        }
        log_Debug("Adding a person manager.");
        com::ComPtr<IObjectCollection> persons;
        com::check(manager->get_Persons(&persons));
        LONG count = 0;
        com::check(persons->get_Count(&count));
        // Every person is a node; a family has two partners at most, so half as many families is a fair
        // guess.
        builder_.reserve(static_cast<std::size_t>(count), static_cast<std::size_t>(count) / 2);
        families_.reserve(static_cast<std::size_t>(count) / 2);
        // Items are counted from 1 to count. One that is no IPerson, or that from_Face cannot
        // resolve, is left out and the loop goes on.
        for (LONG i = 1; i <= count; ++i) {
            com::ComPtr<IUnknown> item;
            com::check(persons->get_Item(i, &item));
            com::ComPtr<IPerson> person;
            if (FAILED(item.As(&person))) continue;
            if (core::CPerson* member = core::CPerson::from_Face(person.Get())) add_Families(member, 0);
        }
        return;
    }
    // This local hides the face() helper for the rest of the function, which is why case 0 calls
    // person_Face() itself.
    com::ComPtr<IPerson> face;
    if (FAILED(start->QueryInterface(IID_PPV_ARGS(&face))) || !face) {
        log_Error("Object does not implement the IPerson interface.");
        throw E_NOINTERFACE;
    }
    LONG id = 0;
    face->get_Id(&id);
    log_Debug("Creating graph of type " + std::to_string(type) + " starting at person " + std::to_string(id));
    // Type 6 has returned above, so only 0 to 5 pass. A start that is no IPerson was refused
    // before this, so it gives E_NOINTERFACE even with an invalid type.
    if (type < 0 || type >= kGraphTypes) {
        log_Error("Invalid type: " + std::to_string(type));
        throw E_FAIL;
    }
    core::CPerson* person = core::CPerson::from_Face(face.Get());
    // Only the family tree's own persons can be walked.
    if (!person) {
        log_Error("Object does not implement the IPerson interface.");
        throw E_NOINTERFACE;
    }
    switch (type) {
        case 0:
            // The start goes into persons_ first, so a line that leads back to it reuses its node
            // instead of walking it again.
            if (persons_.insert(person).second)
                add_Ancestors(person, builder_.add_PersonNode(person->person_Face()));
            break;
        case 1:
            add_Descendants(person);
            // Partners drawn beside a descendant are not in persons_, so the logged number can be
            // lower than the number of person nodes.
            log_Debug("Generated descendant list, persons: " + std::to_string(persons_.size()) +
                      ", families: " + std::to_string(families_.size()));
            break;
        case 2:
            // The inner call runs first: it records the start and the descendants and returns the
            // start's node, from which the ancestor walk goes up.
            add_Ancestors(person, add_Descendants(person));
            break;
        case 3:
        case 4:
            add_Families(person, 0);
            break;
        default:
            add_Generations(person, 0);
            break;
    }
}

// Goes depth first from a person to the parent family and on to its partners. For a family F with
// husband H and wife W, H is taken with next 0 and his ancestors are finished, then the edge H to
// F is added; W follows with next 1, and with next 2 the frame is popped.
CGraph2Node* CGraphTypes::add_Ancestors(core::CPerson* start, CGraph2Node* startNode) {
    // A frame per family reached: its node, the partners still to walk and the partner node whose edge to
    // the family waits until the partner's own parents are done.
    struct Frame {
        CGraph2Node* family;
        core::CPerson* partners[2];
        int next;
        CGraph2Node* pending;
    };
    std::vector<Frame> stack;
    const auto open = [&](core::CPerson* person, CGraph2Node* node) {
        core::CFamily* family = parent_Family(person);
        if (!family) {
            // A person without a parent family ends this line only: it is logged, no frame is
            // pushed and the walk goes on.
            CLogMethod(graphics_Logger(), "CGraphTypes::add_ancestors", __FILE__, __LINE__)
                .log_Failure(E_FAIL);
            return;
        }
        CGraph2Node* familyNode = builder_.add_FamilyNode(face(family));
        if (!families_.insert(family).second) return;
        builder_.add_Edge(familyNode, node);
        stack.push_back(Frame{familyNode, {family->husband(), family->wife()}, 0, nullptr});
    };
    open(start, startNode);
    while (!stack.empty()) {
        Frame& top = stack.back();
        // The frame is on top again, so the partner's ancestors are done. This must come before
        // the test of next, or the second partner's edge would be lost with the pop.
        if (top.pending) {
            builder_.add_Edge(top.pending, top.family);
            top.pending = nullptr;
        }
        if (top.next >= 2) {
            stack.pop_back();
            continue;
        }
        core::CPerson* partner = top.partners[top.next++];
        if (!partner) continue;
        if (persons_.insert(partner).second) {
            CGraph2Node* node = builder_.add_PersonNode(face(partner));
            // Set before open(), which may push a frame and move the stack's storage; top must not
            // be used after that call.
            top.pending = node;
            open(partner, node);
        } else {
            top.pending = builder_.find_PersonNode(face(partner));
        }
    }
    return startNode;
}

// Each person frame takes its families in turn and, within a family, the children in turn. A child
// met for the first time gets its own frame, and the family's edge to it is added when that frame
// is popped; a child met before gets the edge at once.
CGraph2Node* CGraphTypes::add_Descendants(core::CPerson* start) {
    // A frame per person met for the first time; `under` is the family whose edge to the person waits until
    // the person's descendants are done.
    struct Frame {
        CGraph2Node* node;
        CGraph2Node* under;
        core::CPerson* person;
        std::size_t nextFamily;
        CGraph2Node* family;
        std::vector<core::CPerson*> children;
        std::size_t nextChild;
    };
    std::vector<Frame> stack;
    const auto open = [&](core::CPerson* person, CGraph2Node* under) {
        CGraph2Node* node = builder_.add_PersonNode(face(person));
        if (!persons_.insert(person).second) {
            if (under) builder_.add_Edge(under, node);
            return node;
        }
        stack.push_back(Frame{node, under, person, 0, nullptr, {}, 0});
        return node;
    };
    CGraph2Node* result = open(start, nullptr);
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.family && top.nextChild < top.children.size()) {
            core::CPerson* child = top.children[top.nextChild++];
            open(child, top.family);
            continue;
        }
        if (top.nextFamily < static_cast<std::size_t>(top.person->families().count())) {
            core::CFamily* family = top.person->families()[static_cast<int>(top.nextFamily++)];
            CGraph2Node* familyNode = builder_.add_FamilyNode(face(family));
            top.family = nullptr;
            // When both partners are descendants, the family comes up twice. The first visit has
            // added both partners' edges and taken the children, so the second adds nothing.
            if (!families_.insert(family).second) continue;
            builder_.add_Edge(top.node, familyNode);
            // The partner gets a node but no frame and no entry in persons_, so the partner's
            // other families are not followed from here.
            if (core::CPerson* partner = partner_Of(family, top.person))
                builder_.add_Edge(builder_.add_PersonNode(face(partner)), familyNode);
            top.family = familyNode;
            top.children.assign(family->children().begin(), family->children().end());
            top.nextChild = 0;
            continue;
        }
        // Copied out first, because pop_back destroys the frame that top refers to.
        CGraph2Node* node = top.node;
        CGraph2Node* under = top.under;
        stack.pop_back();
        if (under) builder_.add_Edge(under, node);
    }
    return result;
}

// Goes one level only: children get nodes, but their own families are not entered. For a person
// set, create() calls this for each member in turn.
CGraph2Node* CGraphTypes::add_Families(core::CPerson* person, int generation) {
    if (generation < 0) return builder_.add_StubNode(face(person));
    CGraph2Node* node = builder_.add_PersonNode(face(person));
    for (core::CFamily* family : sorted_Families(person)) {
        CGraph2Node* familyNode = builder_.add_FamilyNode(face(family));
        // The visit from the first partner has already drawn both partners and the children.
        if (!families_.insert(family).second) continue;
        builder_.add_Edge(node, familyNode);
        if (core::CPerson* partner = partner_Of(family, person))
            builder_.add_Edge(builder_.add_PersonNode(face(partner)), familyNode);
        for (core::CPerson* child : sorted_Children(family))
            builder_.add_Edge(familyNode, builder_.add_PersonNode(face(child)));
    }
    return node;
}

// Runs a recursive walk on an explicit stack. A frame notes in awaiting what it expects, enters a
// person or family and continues; the finished callee leaves its node in returned, and the
// caller's next round uses it. A person frame handles its families, each followed by the partner,
// and then father and mother; a family frame handles its children. Since entering can move the
// stack, awaiting is set beforehand and top is fetched anew each round.
CGraph2Node* CGraphTypes::add_Generations(core::CPerson* start, int startGeneration) {
    // What a frame waits for from the call it made.
    enum Awaiting { kNothing, kFamilyStep, kIgnored, kChild };
    struct Frame {
        bool isFamily;
        CGraph2Node* node;
        core::CPerson* person;
        int generation;
        std::vector<core::CFamily*> families;
        std::vector<core::CPerson*> children;
        std::size_t next;
        bool parents;
        core::CFamily* current;
        Awaiting awaiting;
    };
    std::vector<Frame> stack;
    // Each answers the node at once, or null when it opened a frame whose node comes back later.
    const auto enter_Person = [&](core::CPerson* person, CGraph2Node* child, int generation) -> CGraph2Node* {
        // The builder's nodes serve as the visited marks. A node is made before its frame is
        // pushed, so a walk that comes back to it stops here.
        if (CGraph2Node* node = builder_.find_PersonNode(face(person))) return node;
        if (generation < 0) {
            // The start has generation 0, so its father has -1 and becomes a stub with an edge
            // straight to the start. The father of a child's wife has 1 - 1 = 0 and is walked in
            // full.
            CGraph2Node* stub = builder_.add_StubNode(face(person));
            if (child) builder_.add_Edge(stub, child);
            return stub;
        }
        CGraph2Node* node = builder_.add_PersonNode(face(person));
        stack.push_back(
            Frame{false, node, person, generation, sorted_Families(person), {}, 0, false, nullptr, kNothing});
        return nullptr;
    };
    const auto enter_Family = [&](core::CFamily* family, int generation) -> CGraph2Node* {
        if (CGraph2Node* node = builder_.find_FamilyNode(face(family))) return node;
        CGraph2Node* node = builder_.add_FamilyNode(face(family));
        stack.push_back(
            Frame{true, node, nullptr, generation, {}, sorted_Children(family), 0, false, nullptr, kNothing});
        return nullptr;
    };
    CGraph2Node* returned = enter_Person(start, nullptr, startGeneration);
    while (!stack.empty()) {
        Frame& top = stack.back();
        const Awaiting awaiting = top.awaiting;
        top.awaiting = kNothing;
        if (awaiting == kChild) builder_.add_Edge(top.node, returned);
        if (awaiting == kFamilyStep) {
            // Here returned is the family's node. The partner draws the partner's own edge in the
            // same way from its own frame, so only this person's edge is added.
            builder_.add_Edge(top.node, returned);
            if (core::CPerson* partner = partner_Of(top.current, top.person)) {
                top.awaiting = kIgnored;
                CGraph2Node* familyNode = returned;
                if (CGraph2Node* node = enter_Person(partner, familyNode, top.generation)) {
                    returned = node;
                }
                continue;
            }
        }
        if (top.isFamily) {
            if (top.next < top.children.size()) {
                core::CPerson* child = top.children[top.next++];
                top.awaiting = kChild;
                if (CGraph2Node* node = enter_Person(child, nullptr, top.generation + 1)) returned = node;
                continue;
            }
        } else if (!top.parents) {
            if (top.next < top.families.size()) {
                top.current = top.families[top.next++];
                top.awaiting = kFamilyStep;
                if (CGraph2Node* node = enter_Family(top.current, top.generation)) returned = node;
                continue;
            }
            // The families are done; next now counts the parents, 0 for the father and 1 for the
            // mother.
            top.parents = true;
            top.next = 0;
        }
        if (!top.isFamily && top.next < 2) {
            core::CPerson* parent = top.next++ == 0 ? top.person->father() : top.person->mother();
            if (parent) {
                top.awaiting = kIgnored;
                CGraph2Node* node = top.node;
                if (CGraph2Node* found = enter_Person(parent, node, top.generation - 1)) returned = found;
            }
            continue;
        }
        returned = top.node;
        stack.pop_back();
    }
    return returned;
}

}  // namespace TavGraph
