/*
 * Keeps prototypes in one set per category and serves the same five operations on each: add, find,
 * choose, list and iterate. The public methods are thin wrappers that pass their category to a
 * shared private method, and kTraits holds what differs between categories. The constructor fills
 * the sets from the registered classes, so registration must be finished before a manager is
 * built. Both find and choose end in hand_Out, which decides between the element itself and a
 * copy. Settings are walked separately, for backgrounds and designers.
 */
#include "TavNode/manager/CDesignerManager.h"

#include "TavNode/manager/CDesignerIterator.h"
#include "TavNode/manager/CObjectListView.h"
#include "TavNode/manager/DesignClasses.h"
#include "TavNode/manager/DesignDialogs.h"
#include "TavNode/module/NodeModule.h"
#include "general/IGeneral.h"
#include "model/ICloneable.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"

namespace node {

namespace {

// What each category hands out and how it answers.
struct CategoryTraits {
    // The interface hand_Out asks for; it must match the out type of the category's public
    // methods, which pass their pointer on as void**.
    const IID* face;
    // The chooser's caption.
    UINT captionId;
    // Backgrounds and layouts clear the out pointer when the class is missing.
    bool clearsOnMiss;
    // Designers answer S_OK to a cancelled chooser.
    HRESULT cancelled;
};

// Indexed by Category, so the rows must keep the order of that enum.
constexpr CategoryTraits kTraits[] = {
    {&IID_IDesigner, 4558, false, S_OK},
    {&IID_IBackground, 4502, true, E_FAIL},
    {&IID_IDrawable, 4557, false, E_FAIL},
    {&IID_ILayout, 4560, true, E_FAIL},
};

// A handle that is no longer a window becomes null, so the dialog is run without a parent.
HWND window_Or_Null(HWND parent) {
    return parent && ui::IsWindow(parent) ? parent : nullptr;
}

}  // namespace

CDesignerManager::CDesignerManager() {
    // Indexed by Category as well: entry n names the registrations that go into set n.
    constexpr DesignCategory kOrder[] = {DesignCategory::designer, DesignCategory::background,
                                         DesignCategory::object, DesignCategory::layout};
    for (int category = 0; category < kCategories; ++category) {
        for (const DesignClass& design : registered_DesignClasses()) {
            if (design.category != kOrder[category]) continue;
            com::ComPtr<IUnknown> prototype;
            // A class whose prototype can't be made is left out, and the others are still added.
            if (SUCCEEDED(design.make_Prototype(&prototype)) && prototype)
                add(static_cast<Category>(category), prototype.Get());
        }
    }
}

HRESULT CDesignerManager::add(Category category, IUnknown* prototype) {
    // find looks prototypes up by class id, so one without a class is refused.
    if (!prototype || !class_Of(prototype)) return E_INVALIDARG;
    // The earlier prototype of a class stays.
    sets_[category].add(prototype);
    // Adding a second prototype of a class also answers S_OK.
    return S_OK;
}

HRESULT CDesignerManager::hand_Out(Category category, IUnknown* element, void** out) {
    const IID& face = *kTraits[category].face;
    // A clone lets the caller change its object without touching the prototype. An element that
    // doesn't answer ICloneable falls through and is handed out itself, like a designer.
    if (category != kDesigners) {
        com::ComPtr<ICloneable> cloneable;
        if (SUCCEEDED(element->QueryInterface(IID_ICloneable, &cloneable)))
            return cloneable->clone_Object(face, out);
    }
    return element->QueryInterface(face, out);
}

HRESULT CDesignerManager::find(Category category, void** out, const GUID* clsid) {
    if (!out) return E_INVALIDARG;
    // For designers and objects a miss leaves *out as it was, so callers must go by the result.
    if (kTraits[category].clearsOnMiss) *out = nullptr;
    // A null class id counts as a miss.
    IUnknown* element = clsid ? sets_[category].find(*clsid) : nullptr;
    if (!element) return E_FAIL;
    return hand_Out(category, element, out);
}

HRESULT CDesignerManager::choose(Category category, void** out, IUnknown* context, HWND parent) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    com::ComPtr<IIterator> entries;
    const HRESULT hr = iterator(category, &entries);
    if (FAILED(hr)) return hr;
    com::ComPtr<IClassInfo> chosen;
    const auto run = design_Dialogs().choose_Object;
    // Without a registered dialog the result is -1, which is then handled like a cancelled
    // chooser.
    const int result =
        run ? run(entries.Get(), kTraits[category].captionId, context, window_Or_Null(parent), &chosen) : -1;
    // A cancelled designer chooser gives S_OK with *out null, so callers must test the pointer
    // too.
    if (result != IDOK || !chosen) return kTraits[category].cancelled;
    return hand_Out(category, chosen.Get(), out);
}

HRESULT CDesignerManager::list(Category category, IObjectList** out) {
    if (!out) return E_INVALIDARG;
    const PrototypeSet& set = sets_[category];
    // The callbacks refer to a set inside this manager. The view is given the manager as owner and
    // holds a reference to it, which keeps the set alive as long as the view.
    const HRESULT hr = create_ObjectListView(
        out, static_cast<IDesignerManager*>(this), [&set] { return set.count(); },
        [&set](LONG index) { return set.items()[static_cast<std::size_t>(index)].Get(); });
    return FAILED(hr) ? hr : S_OK;
}

HRESULT CDesignerManager::iterator(Category category, IIterator** out) {
    // The cursor has its own vector of references, so prototypes added later don't show up in it.
    return com::create_object<CDesignerIterator, com::FailureAs<E_INVALIDARG>>(out, sets_[category].items());
}

// ---- designers

HRESULT CDesignerManager::add_Designer(IUnknown* prototype) {
    return add(kDesigners, prototype);
}

HRESULT CDesignerManager::find_Designer(IDesigner** out, const GUID* clsid) {
    return find(kDesigners, reinterpret_cast<void**>(out), clsid);
}

HRESULT CDesignerManager::choose_Designer(IDesigner** out, IUnknown* context, HWND parent) {
    return choose(kDesigners, reinterpret_cast<void**>(out), context, parent);
}

HRESULT CDesignerManager::get_Designers(IObjectList** list) {
    // this-> is needed because the parameter list hides the method of the same name.
    return this->list(kDesigners, list);
}

HRESULT CDesignerManager::new_DesignerIterator(IIterator** out) {
    return iterator(kDesigners, out);
}

// ---- backgrounds

HRESULT CDesignerManager::add_Background(IUnknown* prototype) {
    return add(kBackgrounds, prototype);
}

HRESULT CDesignerManager::find_Background(IBackground** out, const GUID* clsid) {
    return find(kBackgrounds, reinterpret_cast<void**>(out), clsid);
}

HRESULT CDesignerManager::choose_Background(IBackground** out, IUnknown* context, HWND parent) {
    return choose(kBackgrounds, reinterpret_cast<void**>(out), context, parent);
}

HRESULT CDesignerManager::get_Backgrounds(IObjectList** list) {
    return this->list(kBackgrounds, list);
}

HRESULT CDesignerManager::new_BackgroundIterator(IIterator** out) {
    return iterator(kBackgrounds, out);
}

// ---- objects

HRESULT CDesignerManager::add_Object(IUnknown* prototype) {
    return add(kObjects, prototype);
}

HRESULT CDesignerManager::find_Object(IDrawable** out, const GUID* clsid) {
    return find(kObjects, reinterpret_cast<void**>(out), clsid);
}

HRESULT CDesignerManager::choose_Object(IDrawable** out, IUnknown* context, HWND parent) {
    return choose(kObjects, reinterpret_cast<void**>(out), context, parent);
}

HRESULT CDesignerManager::get_Objects(IObjectList** list) {
    return this->list(kObjects, list);
}

HRESULT CDesignerManager::new_ObjectIterator(IIterator** out) {
    return iterator(kObjects, out);
}

// ---- layouts

HRESULT CDesignerManager::add_Layout(IUnknown* prototype) {
    return add(kLayouts, prototype);
}

HRESULT CDesignerManager::find_Layout(ILayout** out, const GUID* clsid) {
    return find(kLayouts, reinterpret_cast<void**>(out), clsid);
}

HRESULT CDesignerManager::choose_Layout(ILayout** out, IUnknown* context, HWND parent) {
    return choose(kLayouts, reinterpret_cast<void**>(out), context, parent);
}

HRESULT CDesignerManager::get_Layouts(IObjectList** list) {
    return this->list(kLayouts, list);
}

HRESULT CDesignerManager::new_LayoutIterator(IIterator** out) {
    return iterator(kLayouts, out);
}

// ---- editing and settings

bool CDesignerManager::edit_Design(IUnknown* design, IUnknown* tree, IUnknown* context, HWND parent) {
    com::ComPtr<IDrawable> drawable;
    // A design that isn't an IDrawable can't be edited; false also covers a missing dialog and any
    // answer but OK.
    if (!design || FAILED(design->QueryInterface(IID_IDrawable, &drawable))) return false;
    const auto run = design_Dialogs().configure_Design;
    return run && run(drawable.Get(), tree, context, window_Or_Null(parent)) == IDOK;
}

// Loading and saving share this walk, so both use the same section paths, such as
// CDesignerManager, then Backgrounds. Objects and layouts are not walked.
template <class Step>
bool CDesignerManager::walk_Settings(IProperties* store, Step step) {
    if (!store) return false;
    const auto walk = [&](Category category) {
        for (const auto& prototype : sets_[category].items()) {
            com::ComPtr<IConfigurable> configurable;
            // Prototypes without IConfigurable are skipped, and the result of a step is not passed
            // on.
            if (SUCCEEDED(prototype->QueryInterface(IID_IConfigurable, &configurable)))
                step(*configurable, store);
        }
    };
    store->push_Section(u"CDesignerManager");
    store->push_Section(u"Backgrounds");
    walk(kBackgrounds);
    // Each push needs its pop, or the designers would land inside the Backgrounds section.
    store->pop_Section();
    store->push_Section(u"Designers");
    walk(kDesigners);
    store->pop_Section();
    // Closes the outer section; its result is the answer of the whole walk.
    return store->pop_Section();
}

bool CDesignerManager::load_Settings(IProperties* store) {
    return walk_Settings(store, [](IConfigurable& prototype, IProperties* s) { prototype.load_Settings(s); });
}

bool CDesignerManager::save_Settings(IProperties* store) {
    return walk_Settings(store, [](IConfigurable& prototype, IProperties* s) { prototype.save_Settings(s); });
}

bool CDesignerManager::Configure(HWND, IUnknown*, LONG_PTR) {
    return false;
}

const char16_t* CDesignerManager::get_ClassName() {
    return general().format_String(u"%s %s", load_String(4096), load_String(4559));
}

}  // namespace node
