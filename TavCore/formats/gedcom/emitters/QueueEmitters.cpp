// The emitters that write nothing and only fill the writer's queue: from the tree to its persons, and from a
// family list to its families.
#include "TavCore/formats/gedcom/CGedcomWriter.h"
#include "TavCore/formats/gedcom/Prefetch.h"
#include "TavCore/formats/gedcom/WriteAhead.h"
#include "TavCore/formats/gedcom/emitters/CEmitterOf.h"
#include "TavCore/formats/gedcom/emitters/CoupleFamilies.h"
#include "TavCore/formats/gedcom/emitters/GedcomEmitters.h"
#include "TavCore/formats/gedcom/emitters/GedcomRecord.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IFamily.h"
#include "model/IFamilyManager.h"
#include "model/IFamilyTree.h"
#include "model/IItemCollection.h"
#include "model/IObjectCollection.h"
#include "model/IPerson.h"
#include "model/IPersonManager.h"

namespace gedcom {
namespace {

// Queues each item of the collection under the item interface, always by that interface's pointer, so an
// object reached twice is one entry of the writer's set.
template <class Item, class Collection>
HRESULT queue_Items(IGedcomWriter* writer, Collection* collection) {
    return for_Each(collection, [writer](IUnknown* object) {
        com::ComPtr<Item> item;
        if (FAILED(object->QueryInterface(IID_PPV_ARGS(&item)))) return S_OK;
        return writer->add_Object(com::iid_of<Item>, item.Get());
    });
}

class CTreeEmitter final : public CEmitterOf<IFamilyTree> {
    HRESULT emit(IFamilyTree* tree, IGedcomWriter* writer) override {
        com::ComPtr<IPersonManager> persons;
        if (FAILED(tree->QueryInterface(IID_PPV_ARGS(&persons))) || !persons) return E_FAIL;
        // The records of the file that no reader took go before the trailer, the header lines of the program
        // that wrote it into the header.
        core::CFamilyTree* own = as_Tree_(tree);
        CGedcomWriter* ownWriter = own_Writer(writer);
        if (own && ownWriter)
            ownWriter->set_KeptRecords(&own->data().keptRecords_, &own->data().keptHeader_, own);
        number_Families(tree, writer);
        return writer->add_Object(IID_IPersonManager, persons.Get());
    }

    core::KnownCast<core::CFamilyTree> as_Tree_;

    // The families of couples are numbered in the tree's order before the persons ask, the one the partners
    // list as well as the tree's further families of the same two: a child that two families list reads
    // back with the parents of the first, the further families of a couple read back behind the same
    // listed one, and of two families a woman is named the husband of, the later is the one she keeps; so
    // the file keeps that order.
    void number_Families(IFamilyTree* tree, IGedcomWriter* writer) {
        // The families of this library's tree are taken from its vector, in the order its collection has.
        if (const core::CFamilyTree* kept = as_Tree_(tree)) {
            bool failed = false;
            // A family of two placeholder partners is written only where a child asks for it, so it takes its
            // number then: numbered here, it would leave a gap that the file read back closes.
            auto number = [&](core::CFamily* family, const core::CFamily* listed) {
                LONG number = 0;
                const bool unwritten = family->husband() && family->husband()->is_Placeholder() &&
                                       family->wife() && family->wife()->is_Placeholder();
                if (!failed && listed && !unwritten)
                    failed = FAILED(writer->get_Number(static_cast<IFamily*>(family), &number));
            };
            // This library's writer gets the index of further families from the same walk.
            if (CGedcomWriter* own = own_Writer(writer)) {
                WriteAhead& ahead = own->ahead();
                ahead.couples().index(*kept, number, [&ahead](const core::CFamily* family) {
                    ahead.prefetch_Number(static_cast<const IFamily*>(family));
                });
                return;
            }
            CoupleFamilies::visit_Listed(*kept, number);
            return;
        }
        com::ComPtr<IFamilyManager> manager;
        com::ComPtr<IItemCollection> families;
        if (FAILED(tree->QueryInterface(IID_PPV_ARGS(&manager))) || !manager ||
            FAILED(manager->get_Families(&families)))
            return;
        for_Each(families.Get(), [writer](IUnknown* object) {
            com::ComPtr<IFamily> family;
            if (FAILED(object->QueryInterface(IID_PPV_ARGS(&family)))) return S_OK;
            IPerson* husband = nullptr;
            IPerson* wife = nullptr;
            IFamily* linked = nullptr;
            family->get_Partners(&husband, &wife);
            if (!husband || !wife || FAILED(husband->find_Family(wife, &linked)) || !linked) return S_OK;
            LONG number = 0;
            return writer->get_Number(family.Get(), &number);
        });
    }
};

class CPersonManagerEmitter final : public CEmitterOf<IPersonManager> {
    HRESULT emit(IPersonManager* manager, IGedcomWriter* writer) override {
        // The persons of this library's tree are taken from its vector, in the order its collection has.
        if (const core::CFamilyTree* tree = as_Tree_(manager)) {
            CGedcomWriter* ownWriter = own_Writer(writer);
            WriteAhead* own = ownWriter ? &ownWriter->ahead() : nullptr;
            if (own) own->expect(IID_IPerson, static_cast<std::size_t>(tree->persons().count()));
            // The writer's entries and the persons' faces are fetched some persons ahead: they lie far apart.
            constexpr std::ptrdiff_t kAhead = 16;
            HRESULT hr = S_OK;
            visit_Ahead(
                tree->persons().begin(), tree->persons().end(), kAhead,
                [own](core::CPerson* person) {
                    if (!own) return;
                    own->prefetch_Queued(IID_IPerson, person->person_Face());
                    prefetch_Bytes(person->person_Face(), sizeof(void*));
                },
                [&](core::CPerson* person) {
                    hr = writer->add_Object(IID_IPerson, person->person_Face());
                    return SUCCEEDED(hr);
                });
            if (FAILED(hr)) return hr;
            if (own) own->queued_AllPersonsOf(tree);
            return S_OK;
        }
        com::ComPtr<IObjectCollection> persons;
        if (FAILED(manager->get_Persons(&persons))) return S_OK;
        return queue_Items<IPerson>(writer, persons.Get());
    }

    core::KnownCast<const core::CFamilyTree> as_Tree_;
};

class CFamilyListEmitter final : public CEmitterOf<IFamilyManager> {
    HRESULT emit(IFamilyManager* list, IGedcomWriter* writer) override {
        com::ComPtr<IItemCollection> families;
        if (FAILED(list->get_Families(&families))) return S_OK;
        return queue_Items<IFamily>(writer, families.Get());
    }
};

}  // namespace

HRESULT create_TreeEmitter(IGedcomEmitter** out) {
    return com::create_object<CTreeEmitter, com::FailureAs<E_INVALIDARG>>(out);
}

HRESULT create_PersonManagerEmitter(IGedcomEmitter** out) {
    return com::create_object<CPersonManagerEmitter, com::FailureAs<E_INVALIDARG>>(out);
}

HRESULT create_FamilyListEmitter(IGedcomEmitter** out) {
    return com::create_object<CFamilyListEmitter, com::FailureAs<E_INVALIDARG>>(out);
}

}  // namespace gedcom
