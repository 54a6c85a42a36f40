/*
 * Runs the window-independent half of an edit dialog: it holds an object and a second one beside
 * it, passes validation, applying, mode, focus and settings on to the pages registered as
 * sub-dialogs, and folds their modified and valid reports into one state for its own listeners.
 * OnInit or OnInit_Ids starts a life by making the connection list, registering the pages and
 * ending in init_Dialog, which passes the held objects through set_Objects. OnDestroy ends it: the
 * pages are forgotten, dispose drops the connections in both directions, and OnSizeDone stores the
 * window's place. Between dispose and the next init_Dialog, the methods that test disposed_ answer
 * E_UNEXPECTED. Whatever needs a real window goes through virtual calls such as get_Window and
 * get_DlgItem.
 */
#include "TavDlgX/edit/CEditDlgBase.h"

#include <cxxabi.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>
#include <utility>

#include "TavCommon/connections/AdviseList.h"
#include "TavCommon/settings/CRegistrySettings.h"
#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/edit/MessageStyles.h"
#include "TavDlgX/services/TextHelpers.h"
#include "TavDlgX/services/UiLogger.h"
#include "model/IDataChecker.h"
#include "model/IDropDescription.h"
#include "model/IEditManagerClient.h"
#include "model/IFamilyTree.h"
#include "model/IObjectFactory.h"
#include "model/IPerson.h"
#include "model/IPluginManager.h"
#include "model/ISelection.h"
#include "model/IValidationResults.h"
#include "platform/com/enum.h"
#include "platform/text/digest.h"
#include "platform/text/format.h"
#include "streams/stringable.h"

namespace {

constexpr int kCancelId = 2;
constexpr int kCommonAccelerators = 9043;

// The key of a reporter in the state maps: its IDialogId face, null when it has none. Not counted: the key
// only names the reporter.
IUnknown* id_Of(IUnknown* reporter) {
    // A null reporter, and one without an IDialogId face, both give the null key, so all such
    // reporters share one entry in the state maps.
    if (!reporter) return nullptr;
    ComPtr<IDialogId> id;
    if (FAILED(reporter->QueryInterface(IID_PPV_ARGS(&id)))) return nullptr;
    return id.Get();
}

// A section name that pops itself: a failed pop is the caller's answer.
class CSectionScope {
public:
    // The store is not counted here, so it must outlive the scope. Scopes nest like the sections
    // they push: an inner one has to end before the outer one pops, or the wrong section is
    // closed.
    CSectionScope(IProperties* store, const char16_t* name)
        : store_(store), pushed_(store->push_Section(name)) {}
    ~CSectionScope() {
        if (pushed_) store_->pop_Section();
    }
    // Clears pushed_ before popping, so the destructor does not pop a second time. A push that
    // failed answers false here, which lets a caller learn of it through the same result.
    bool pop() {
        if (!pushed_) return false;
        pushed_ = false;
        return store_->pop_Section();
    }
    CSectionScope(const CSectionScope&) = delete;
    CSectionScope& operator=(const CSectionScope&) = delete;

private:
    IProperties* store_;
    bool pushed_;
};

// The id is written in hexadecimal: control 26 has the section "ctrl1a". A negative id goes
// through unsigned, so -1 gives "ctrlffffffff", 12 characters that still fit the buffer with their
// terminator. Changing the form would orphan the settings already stored.
std::u16string control_Section(int id) {
    char text[16];
    std::snprintf(text, sizeof text, "ctrl%x", static_cast<unsigned>(id));
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

}  // namespace

// A null format announces an empty text. The text lives in this call only, so the pointer handed
// to begin_Busy is gone once the method returns.
HRESULT CEditDlgBase::fire_BeginBusyFormat(const char16_t* format, ...) {
    constexpr std::size_t kRingEntry = 8192;
    std::u16string text;
    if (format) {
        va_list args;
        va_start(args, format);
        text = text::vformat(format, args);
        va_end(args);
        // One place of the entry is left for the terminator: a text of 9000 characters is cut to
        // 8191, and one of 8191 passes whole.
        if (text.size() >= kRingEntry) text.resize(kRingEntry - 1);
    }
    return busyNotify_.begin_Busy(text.c_str());
}

const tavlog::LoggerPtr& dlgx_EditLogger() {
    return get_UiLogger();
}

HRESULT log_EditFailure(const char* method, HRESULT hr) {
    return tavlog::log_Failure(dlgx_EditLogger(), CLogContext(method, "EditDlg", 0), hr);
}

void log_EditFailed(const char* method) {
    tavlog::log_Failed(dlgx_EditLogger(), CLogContext(method, "EditDlg", 0));
}

// Asks the object first and the other only when the object has no such face. The result is the
// face for iid, merely typed as IUnknown, so a caller casts it back to that interface; it carries
// a reference the caller must release. Null means neither has it.
IUnknown* query_ObjectOrOther(REFIID iid, IUnknown* object, IUnknown* other) {
    void* face = nullptr;
    if (object && SUCCEEDED(object->QueryInterface(iid, &face)) && face) return static_cast<IUnknown*>(face);
    if (other && SUCCEEDED(other->QueryInterface(iid, &face)) && face) return static_cast<IUnknown*>(face);
    return nullptr;
}

namespace {

// The sub-dialogs of a dialog as a list; it holds the dialog and reads its vector at each call.
class CSubDialogList final : public com::LeanObject<IObjectList> {
public:
    // The dialog is kept twice: as a plain pointer for reading its vector, and as a counted
    // identity, without which that pointer could dangle while a client still holds the list.
    CSubDialogList(CEditDlgBase* dialog, IUnknown* identity) : dialog_(dialog), identity_(identity) {}
    HRESULT get_Count(LONG* count) override {
        if (!count) return E_POINTER;
        *count = static_cast<LONG>(dialog_->sub_Dialogs().size());
        return S_OK;
    }
    HRESULT get_Item(LONG index, IUnknown** item) override {
        if (!item) return E_POINTER;
        *item = nullptr;
        const auto& subs = dialog_->sub_Dialogs();
        // Positions count from 1: with three sub-dialogs 1 to 3 are valid, while 0 and 4 fail. As
        // the vector is read live, a position that was valid can fail after the dialog has
        // forgotten its pages.
        if (index < 1 || index > static_cast<LONG>(subs.size())) return E_FAIL;
        *item = subs[static_cast<std::size_t>(index - 1)];
        if (*item) (*item)->AddRef();
        return S_OK;
    }
    HRESULT get_Enum(IUnknown** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        IEnumUnknown* walk = nullptr;
        const HRESULT hr = com::create_Enumerator<IEnumUnknown>(dialog_->sub_Dialogs(), &walk);
        *out = walk;
        return hr;
    }

private:
    CEditDlgBase* dialog_;
    ComPtr<IUnknown> identity_;  // keeps the dialog's count up while the list lives
};

// The demangled name of a class, for a log line.
std::string class_Name(const char* mangled) {
    if (!mangled) return "an edit dialog";
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : mangled;
    // The demangler allocates its result with malloc, so it goes back through free once the name
    // is copied; free accepts the null of a failed demangling.
    std::free(plain);
    return name;
}

}  // namespace

// The dialog is the outer object of the aggregated container, so references taken on the
// container's faces count on the dialog. Keeping the one from this query would make the dialog
// hold itself and never be freed.
CEditDlgBase::CEditDlgBase() : guard_(com::make_object<com::CObjectGuard>(static_cast<IEditDialog*>(this))) {
    if (FAILED(com::create_AggregatedConnectionContainer(container_.GetAddressOf(),
                                                         static_cast<IEditDialog*>(this))))
        return;
    IConnectionPointContainer* face = nullptr;
    if (SUCCEEDED(
            container_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&face))) &&
        face) {
        // The face's reference is the dialog's own count: the inner unknown keeps the container.
        face->Release();
        containerFace_ = face;
    }
}

// closing_ is set before OnDestroy so that the OnSizeDone inside it returns at once: by now the
// derived part is destroyed, and a virtual call no longer reaches its window. The holders are
// checked last, after the dialog has let go of its own connections and persons, so that what is
// still counted comes from elsewhere.
CEditDlgBase::~CEditDlgBase() {
    freeing_ = true;
    closing_ = true;
    OnDestroy();
    persons_.reset();
    check_Holders();
}

void CEditDlgBase::renew_Container() {
    if (containerFace_) com::drop_AllConnections(containerFace_);
}

// The temporary pointer adds a reference and Detach hands it to the caller, who must release it.
HRESULT CEditDlgBase::get_Guard(IObjectGuard** out) {
    if (!out) return E_POINTER;
    *out = ComPtr<IObjectGuard>(guard_.Get()).Detach();
    return S_OK;
}

// The flag goes up before anything is released, so a call that comes back in from a listener being
// dropped returns at once. The guard is told first, then the connections this dialog made to
// others go, then those others made to its container.
void CEditDlgBase::dispose() {
    if (disposed_) return;
    disposed_ = true;
    guard_->dispose();
    drop_Connections();
    renew_Container();
}

// Expects a count of zero. Otherwise it names the class and, depending on the build, aborts under
// the address sanitizer or logs the count and lets the destruction go on.
void CEditDlgBase::check_Holders() {
    const ULONG held = get_RefCount();
    if (held == 0) return;
    const std::string name = class_Name(className_);
#if defined(__SANITIZE_ADDRESS__)
    // A holder would call into freed memory: stop here, where the dialog is freed.
    std::fprintf(stderr, "%s freed while %lu references are held\n", name.c_str(),
                 static_cast<unsigned long>(held));
    std::abort();
#else
    tavlog::log_Failure(dlgx_EditLogger(), CLogContext("CEditDlgBase::~CEditDlgBase", "EditDlg", 0),
                        E_UNEXPECTED, name + " freed while " + std::to_string(held) + " references are held");
#endif
}

HRESULT CEditDlgBase::get_SubDialogs(IObjectList** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (disposed_) return E_UNEXPECTED;
    return com::create_object<CSubDialogList>(out, this, static_cast<IEditDialog*>(this));
}

// Finds the notifier of the tree, not the dialog's own forwarding face. A lookup that succeeds
// without a tree is turned into E_FAIL, so the query below never runs on null.
HRESULT CEditDlgBase::get_ChangeNotify(IChangeNotify** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IUnknown> tree;
    HRESULT hr = get_Tree(&tree);
    if (FAILED(hr) || !tree) return FAILED(hr) ? hr : E_FAIL;
    return tree->QueryInterface(IID_PPV_ARGS(out));
}

// Asks for the tree's notifier at each event instead of keeping it, so an event follows whatever
// tree the dialog has at that moment. The parameters of the event and the arguments are deduced as
// separate packs because their types need not be identical.
template <class... Params, class... Args>
HRESULT CEditDlgBase::CChangeForward::forward(HRESULT (IChangeEvents::*event)(Params...), Args... args) {
    ComPtr<IChangeNotify> tree;
    const HRESULT hr = owner_->get_ChangeNotify(&tree);
    if (FAILED(hr)) return hr;
    return (static_cast<IChangeEvents*>(tree.Get())->*event)(args...);
}

HRESULT CEditDlgBase::CChangeForward::OnItemChanged(IUnknown* item, LONG_PTR value) {
    return forward(&IChangeNotify::OnItemChanged, item, value);
}

HRESULT CEditDlgBase::CChangeForward::OnItemAdded(IUnknown* item) {
    return forward(&IChangeNotify::OnItemAdded, item);
}

HRESULT CEditDlgBase::CChangeForward::OnItemRenamed(IUnknown* item, LONG_PTR value) {
    return forward(&IChangeNotify::OnItemRenamed, item, value);
}

HRESULT CEditDlgBase::CChangeForward::OnItemRemoved(IUnknown* item) {
    return forward(&IChangeNotify::OnItemRemoved, item);
}

// The answer is that of the listeners; what drop_Objects returns is not passed on. With
// offerHandling_ off, or without data, only the listeners are called.
HRESULT CEditDlgBase::on_ObjectOffer(IDataObject* data) {
    if (disposed_) return E_UNEXPECTED;
    if (offerHandling_ && data) {
        // The listeners hear of the offer whatever the edit manager made of it.
        ComPtr<IDropDescription> description;
        if (SUCCEEDED(read_Offer(data, &description)) && description) drop_Objects(description.Get());
    }
    return objectNotify_.OnPersonDropped(data);
}

HRESULT CEditDlgBase::read_Offer(IDataObject* data, IDropDescription** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IObjectLookup> dropped;
    if (!data || FAILED(data->QueryInterface(IID_PPV_ARGS(&dropped))) || !dropped) return E_NOINTERFACE;
    return dropped->get(com::iid_of<IDropDescription>, reinterpret_cast<void**>(out));
}

// Keeps IEditManager out of the faces found by this walk, although the dialog is one. Pages get it
// handed over directly in OnInitSubItem.
void* CEditDlgBase::walk_Faces(REFIID iid) {
    return iid == com::iid_of<IEditManager> ? nullptr : LeanObject::walk_Faces(iid);
}

namespace {

// The dialog whose own answer for an event face is being asked (see query_Face).
thread_local const void* probedDialog = nullptr;

}  // namespace

// Answers the event and notification faces that live in member objects. For the first group the
// class's own implementation wins: the dialog queries itself again, and the inner pass,
// recognising itself by probedDialog, answers null so that the search moves on to the class's ids.
// The state, message and busy faces below are given without such a probe.
void* CEditDlgBase::query_Face(REFIID iid) {
    // The events the base hears and passes on or ignores.
    void* fallback = nullptr;
    if (iid == com::iid_of<IPersonEvents>)
        fallback = static_cast<IPersonEvents*>(&ignoredEvents_);
    else if (iid == com::iid_of<IPersonListEvents>)
        fallback = static_cast<IPersonListEvents*>(&ignoredEvents_);
    else if (iid == com::iid_of<IChangeEvents>)
        fallback = static_cast<IChangeEvents*>(&ignoredEvents_);
    else if (iid == com::iid_of<IChangeNotify>)
        fallback = static_cast<IChangeNotify*>(&changeForward_);
    else if (iid == com::iid_of<IImageEvents> || iid == com::iid_of<IImageNotify>)
        fallback = static_cast<IImageNotify*>(&imageRelay_);
    else if (iid == com::iid_of<IDialogEvents>)
        fallback = static_cast<IDialogEvents*>(&objectEvents_);
    else if (iid == com::iid_of<IObjectNotify>)
        fallback = static_cast<IObjectNotify*>(&objectNotify_);
    if (fallback) {
        // Dialog classes answer their own ids after the base's: the class's own face of an event comes
        // first, the base's only when the class has none.
        if (probedDialog == this) return nullptr;
        // The previous marker is kept and put back, because the probe of one dialog can run inside
        // the probe of another; resetting it to null would let the outer dialog recurse without
        // end.
        const void* outer = std::exchange(probedDialog, this);
        ComPtr<IUnknown> own;
        const HRESULT hr = QueryInterface(iid, reinterpret_cast<void**>(own.GetAddressOf()));
        probedDialog = outer;
        if (FAILED(hr) || !own) return fallback;
        // A face found by the probe counts only if its identity is this dialog's. One that belongs
        // to another object has its own count, and the plain pointer returned here would not keep
        // it alive.
        ComPtr<IUnknown> identity;
        own->QueryInterface(IID_PPV_ARGS(&identity));
        // A member face shares the dialog's count: the caller's reference is the dialog's.
        return identity.Get() == get_Unknown() ? own.Get() : fallback;
    }
    if (iid == com::iid_of<IStateEvents>) return static_cast<IStateEvents*>(&stateNotify_);
    if (iid == com::iid_of<IMessageEvents> || iid == com::iid_of<IMessageNotify>)
        return static_cast<IMessageNotify*>(&messageNotify_);
    if (iid == com::iid_of<IBusyEvents>) return static_cast<IBusyEvents*>(&busyEvents_);
    if (iid == com::iid_of<IBusyNotify>) return static_cast<IBusyNotify*>(&busyNotify_);
    return nullptr;
}

// Walks a copy of the list, so a page whose call adds or clears sub-dialogs does not invalidate
// the loop. Null entries and pages without the face are skipped silently; a call that returns
// false ends the walk. The face holds a reference for the length of its call.
template <class Face, class Call>
void CEditDlgBase::for_Each_Sub(Call call) {
    for (IUnknown* child : std::vector<IUnknown*>(subDialogs_)) {
        ComPtr<Face> face;
        if (child && SUCCEEDED(child->QueryInterface(IID_PPV_ARGS(&face))) && face)
            if (!call(face.Get())) return;
    }
}

// This has to be the pointer id_Of obtains for the dialog: init_Dialog enters it in the state
// maps, and mark_Modified and mark_Valid report through id_Of. Two different pointers would give
// the dialog two entries.
IUnknown* CEditDlgBase::own_Id() {
    return static_cast<IDialogId*>(this);
}

// Refuses the dialog itself as either object, since it would then hold a reference to itself. The
// flags are set directly, without an event to the listeners. S_FALSE means the objects are kept
// but the dialog is not initialised yet; init_Dialog passes them through here again.
HRESULT CEditDlgBase::set_Objects(IUnknown* object, IUnknown* other) {
    if (disposed_) return E_UNEXPECTED;
    IUnknown* self = static_cast<IEditDialog*>(this);
    if (tavdlgx::same_Object(object, self) || tavdlgx::same_Object(other, self)) return E_FAIL;
    object_ = object;
    other_ = other;
    modified_ = false;
    valid_ = object != nullptr;
    // Only the values are reset. The entries stay, so every registered page still counts in the
    // aggregate: not modified and valid until it reports otherwise.
    for (auto& [key, flag] : modifiedEntries_)
        flag = false;
    for (auto& [key, flag] : validEntries_)
        flag = true;
    if (!object && !other) clear_SubObjects();
    return initialised_ ? S_OK : S_FALSE;
}

// Runs apply_Self first, and a failure there is the answer. The caller must set *out to null
// beforehand: a non-null value reads as already found, and neither object is asked. With a null
// out only the applying takes place.
HRESULT CEditDlgBase::get_Object(REFIID iid, void** out) {
    if (disposed_) return E_UNEXPECTED;
    HRESULT hr = apply_Self();
    if (FAILED(hr)) return log_EditFailure("CEditDlgBase::get_Object", hr);
    if (!out) return hr;
    if (object_ && !*out) hr = object_->QueryInterface(iid, out);
    if (other_ && !*out) hr = other_->QueryInterface(iid, out);
    return hr;
}

// Stops at the first page that does not answer exactly S_OK, so S_FALSE counts as a refusal too. A
// dialog without pages is valid.
HRESULT CEditDlgBase::validate() {
    if (disposed_) return E_UNEXPECTED;
    HRESULT result = S_OK;
    for_Each_Sub<IEditDialog>([&](IEditDialog* sub) {
        if (sub->validate() == S_OK) return true;
        result = E_FAIL;
        return false;
    });
    return result;
}

HRESULT CEditDlgBase::apply() {
    if (disposed_) return E_UNEXPECTED;
    HRESULT result = S_OK;
    for_Each_Sub<IEditDialog>([&](IEditDialog* sub) {
        if (sub->apply() == S_OK) return true;
        result = E_FAIL;
        return false;
    });
    return result;
}

HRESULT CEditDlgBase::reset() {
    if (disposed_) return E_UNEXPECTED;
    for_Each_Sub<IEditDialog>([](IEditDialog* sub) {
        // Pages without a reset of their own refuse it and keep what they show.
        (void)sub->reset();
        return true;
    });
    return S_OK;
}

// Only a failure code ends the walk here, unlike apply, where S_FALSE also does. Otherwise the
// answer is the one of the last page asked, or S_OK when no page has the face.
HRESULT CEditDlgBase::apply_All(IUnknown* report) {
    if (disposed_) return E_UNEXPECTED;
    HRESULT result = S_OK;
    for_Each_Sub<IApply>([&](IApply* sub) {
        result = sub->apply_All(report);
        return SUCCEEDED(result);
    });
    return result;
}

HRESULT CEditDlgBase::apply_for_Validation(IUnknown* report) {
    if (disposed_) return E_UNEXPECTED;
    HRESULT result = S_OK;
    for_Each_Sub<IApply>([&](IApply* sub) {
        result = sub->apply_for_Validation(report);
        return SUCCEEDED(result);
    });
    return result;
}

HRESULT CEditDlgBase::Validate(IUnknown* report, LONG* flags) {
    if (disposed_) return E_UNEXPECTED;
    HRESULT result = S_OK;
    for_Each_Sub<IValidate>([&](IValidate* sub) {
        result = sub->Validate(report, flags);
        return SUCCEEDED(result);
    });
    return result;
}

bool CEditDlgBase::load_Settings(IProperties* store) {
    if (!store) return false;
    // Everything lies below the class key: the dialog's own values in "state", each page's in its
    // control section. save_Settings builds the same path, and the two must change together or
    // stored values are no longer found.
    CSectionScope dialog(store, get_ClassKey().c_str());
    for_Each_Sub<IDialogId>([&](IDialogId* sub) {
        ComPtr<IConfigurable> settings;
        int id = 0;
        // A page without settings or without an id is passed over before its section is opened,
        // and the walk goes on.
        if (FAILED(sub->QueryInterface(IID_PPV_ARGS(&settings))) || FAILED(sub->get_ID(&id))) return true;
        CSectionScope control(store, control_Section(id).c_str());
        settings->load_Settings(store);
        return true;
    });
    {
        CSectionScope state(store, u"state");
        (void)load_State(store);  // a state it cannot read leaves the defaults
    }
    return dialog.pop();
}

bool CEditDlgBase::save_Settings(IProperties* store) {
    if (!store) return false;
    CSectionScope dialog(store, get_ClassKey().c_str());
    bool last = false;
    {
        CSectionScope state(store, u"state");
        (void)save_State(store);  // a state it cannot write is not kept
        last = state.pop();
    }
    for_Each_Sub<IDialogId>([&](IDialogId* sub) {
        ComPtr<IConfigurable> settings;
        int id = 0;
        if (FAILED(sub->QueryInterface(IID_PPV_ARGS(&settings))) || FAILED(sub->get_ID(&id))) return true;
        CSectionScope control(store, control_Section(id).c_str());
        settings->save_Settings(store);
        last = control.pop();
        return true;
    });
    return dialog.pop() && last;
}

// The mode is stored before the pages and OnModeChanged are called, so code that asks get_Mode
// from there already sees the new value.
HRESULT CEditDlgBase::set_Mode(int mode) {
    mode_ = mode;
    // A sub-dialog that refuses the mode keeps its own; the others still get it.
    for_Each_Sub<IDialogMode>([&](IDialogMode* sub) {
        (void)sub->set_Mode(mode);
        return true;
    });
    return OnModeChanged(mode);
}

HRESULT CEditDlgBase::get_Mode(int* out) {
    if (!out) return E_INVALIDARG;
    *out = mode_;
    return S_OK;
}

HRESULT CEditDlgBase::change_Mode(int mask, int bits) {
    // Clears the bits of mask, then sets those of bits: mode 6 with mask 3 and bits 1 keeps 4 and
    // becomes 5. The value in bits is not masked, so a bit outside mask is set as well.
    mode_ = bits | (mode_ & ~mask);
    // As set_Mode: a sub-dialog that refuses the change keeps its mode.
    for_Each_Sub<IDialogMode>([&](IDialogMode* sub) {
        (void)sub->change_Mode(mask, bits);
        return true;
    });
    return OnModeChanged(mode_);
}

// The dialog's id is the control id of its window, so this works only once the window exists. The
// second call runs only if the first succeeded, and hr holds the failure of whichever broke off.
HRESULT CEditDlgBase::get_ID(int* out) {
    if (!out) return E_INVALIDARG;
    *out = 0;
    HWND window = nullptr;
    HRESULT hr = get_Window(&window);
    if (FAILED(hr) || FAILED(hr = get_WindowId(window, out)))
        return log_EditFailure("CEditDlgBase::get_ID", hr);
    return hr;
}

// The first page that answers S_OK has taken the focus and ends the walk. If none does, the result
// is S_FALSE and *out is null, whatever a refusing page wrote there.
HRESULT CEditDlgBase::set_Focus(HWND* out) {
    HRESULT result = S_FALSE;
    for_Each_Sub<IDialogId>([&](IDialogId* sub) {
        if (sub->set_Focus(out) != S_OK) return true;
        result = S_OK;
        return false;
    });
    if (result != S_OK && out) *out = nullptr;
    return result;
}

HRESULT CEditDlgBase::get_Focus(HWND* out) {
    HRESULT result = S_FALSE;
    for_Each_Sub<IDialogId>([&](IDialogId* sub) {
        if (sub->get_Focus(out) != S_OK) return true;
        result = S_OK;
        return false;
    });
    // No page claims the focus, so the window that has it is reported, still with S_FALSE: a
    // caller must not take that answer to mean an empty *out.
    if (result != S_OK && out) *out = get_FocusWindow();
    return result;
}

// Serves both flags. With any true (modified) one true entry makes the aggregate true; with any
// false (valid) one false entry makes it false. The listeners hear only a change of the aggregate,
// not each report.
HRESULT CEditDlgBase::set_State(std::map<IUnknown*, bool>& entries, bool& aggregate, bool any, BOOL flag,
                                IUnknown* reporter, LONG_PTR arg,
                                HRESULT (IChildState::*event)(BOOL, IUnknown*, LONG_PTR)) {
    const bool value = flag != FALSE;
    IUnknown* key = id_Of(reporter);
    auto found = entries.find(key);
    if (found != entries.end() && found->second == value) return S_OK;
    entries[key] = value;
    // Starts from the value that holds if no entry decides. Two pages are valid and valid_ is
    // true: when the first reports false, the loop finds it, now is false and the event goes out.
    // When the second then reports false too, now is still false and nothing is sent.
    bool now = !any;
    for (const auto& [entry, state] : entries)
        if (state == any) {
            now = any;
            break;
        }
    if (now == aggregate) return S_OK;
    aggregate = now;
    // The event names this dialog as the reporter, not the page, so a listening parent dialog
    // keeps one entry for it and folds it in with its own pages.
    return (stateNotify_.*event)(now, static_cast<IEditDialog*>(this), arg);
}

HRESULT CEditDlgBase::set_Modified(BOOL flag, IUnknown* reporter, LONG_PTR arg) {
    if (disposed_) return E_UNEXPECTED;
    return set_State(modifiedEntries_, modified_, true, flag, reporter, arg, &IChildState::set_Modified);
}

HRESULT CEditDlgBase::set_Valid(BOOL flag, IUnknown* reporter, LONG_PTR arg) {
    if (disposed_) return E_UNEXPECTED;
    return set_State(validEntries_, valid_, false, flag, reporter, arg, &IChildState::set_Valid);
}

HRESULT CEditDlgBase::mark_Modified(bool flag) {
    IUnknown* self = static_cast<IEditDialog*>(this);
    return set_Modified(flag, self, reinterpret_cast<LONG_PTR>(self));
}

HRESULT CEditDlgBase::mark_Valid(bool flag) {
    IUnknown* self = static_cast<IEditDialog*>(this);
    return set_Valid(flag, self, reinterpret_cast<LONG_PTR>(self));
}

// Built once and then kept. The hash is padded to eight digits, so a hash of 0x1f gives
// "cls:0x0000001f". The key names the section of the stored settings and window place, so it must
// stay the same from run to run.
const std::u16string& CEditDlgBase::get_ClassKey() {
    if (classKey_.empty()) {
        char text[24];
        std::snprintf(text, sizeof text, "cls:0x%08x",
                      static_cast<unsigned>(text::hash_Name(get_ClassKeyText())));
        classKey_.assign(text, text + std::char_traits<char>::length(text));
    }
    return classKey_;
}

// The list of pages ends at the first null: of {A, null, B} only A is registered. The connection
// list must exist before OnInitSubItem, which advises through it, and the maps are emptied so that
// pages of an earlier life no longer count. init_Dialog comes last because its set_Objects resets
// the flags of every entry.
HRESULT CEditDlgBase::OnInit(std::initializer_list<IUnknown*> subDialogs) {
    connections_ = nullptr;
    HRESULT hr = common::CreateAdviseList(&connections_);
    if (FAILED(hr)) return log_EditFailure("CEditDlgBase::OnInit", hr);
    modifiedEntries_.clear();
    validEntries_.clear();
    for (IUnknown* child : subDialogs) {
        if (!child) break;
        OnInitSubItem(child);
    }
    return init_Dialog();
}

HRESULT CEditDlgBase::OnInit_Ids(std::initializer_list<int> ids) {
    // The controls are resolved and held before any state is touched. The list ends at id 0 or at
    // the first control without an object; ids after that are not looked at.
    std::vector<ComPtr<IUnknown>> children;
    for (int id : ids) {
        if (id == 0) break;
        HWND control = nullptr;
        ComPtr<IUnknown> child;
        if (FAILED(get_DlgItem(&control, id)) || !control ||
            FAILED(query_Control(control, com::iid_of<IUnknown>,
                                 reinterpret_cast<void**>(child.GetAddressOf()))) ||
            !child)
            break;  // a control without an object ends the list
        children.push_back(std::move(child));
    }
    connections_ = nullptr;
    HRESULT hr = common::CreateAdviseList(&connections_);
    if (FAILED(hr)) return log_EditFailure("CEditDlgBase::OnInit", hr);
    modifiedEntries_.clear();
    validEntries_.clear();
    for (auto& child : children)
        OnInitSubItem(child.Get());
    return init_Dialog();
}

// Can also be called after OnInit for a page made later. Without a connection list the page is
// still registered, but its busy, state and message events do not reach the dialog.
HRESULT CEditDlgBase::OnInitSubItem(IUnknown* child) {
    if (!child) return E_INVALIDARG;
    // The list holds plain pointers without a reference, so a page has to stay alive until
    // OnDestroy clears the list.
    subDialogs_.push_back(child);
    IUnknown* self = static_cast<IEditDialog*>(this);
    if (connections_) {
        connections_->advise(child, self, com::iid_of<IBusyEvents>);
        connections_->advise(child, self, com::iid_of<IChildState>);
        connections_->advise(child, self, com::iid_of<IMessageEvents>);
    }
    // A page's editing commands use the dialog's edit manager, which lives as long as the dialog; a page that
    // refuses it keeps its editing commands to itself.
    ComPtr<IEditManagerClient> client;
    if (SUCCEEDED(child->QueryInterface(IID_PPV_ARGS(&client))) && client)
        (void)client->set_EditManager(static_cast<IEditManager*>(this));
    IUnknown* key = id_Of(child);
    // A page without an id stays in the list and gets the dialog's calls, but has no entry of its
    // own in the state maps; the failure is logged and returned.
    if (!key) return log_EditFailure("CEditDlgBase::OnInitSubItem", E_NOINTERFACE);
    modifiedEntries_[key] = false;
    validEntries_[key] = true;
    return S_OK;
}

// Order matters: disposed_ must be cleared before set_Objects, which otherwise refuses with
// E_UNEXPECTED, and initialised_ must be set before it for the answer to be S_OK. The dialog's own
// entries are in the maps by then, so they are reset with those of the pages.
HRESULT CEditDlgBase::init_Dialog() {
    // A window made again after a dispose starts a new life with a new guard.
    if (disposed_) {
        disposed_ = false;
        guard_ = com::make_object<com::CObjectGuard>(static_cast<IEditDialog*>(this));
    }
    // The edit manager's boxes go through the dialog's own message face.
    set_MessageOwner(&messageNotify_);
    initialised_ = true;
    add_Accel(kCommonAccelerators);
    modifiedEntries_[own_Id()] = false;
    validEntries_[own_Id()] = true;
    return set_Objects(object_.Get(), other_.Get());
}

HRESULT CEditDlgBase::create_Report(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return create_Object(com::iid_of<IValidationResults>, out);
}

HRESULT CEditDlgBase::get_Object(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = ComPtr<IUnknown>(object_).Detach();
    return *out ? S_OK : E_FAIL;
}

// The object's own checker comes first, then the other's, and only then component 2 of the tree. A
// missing tree or component gives E_FAIL.
HRESULT CEditDlgBase::get_Checker(IDataChecker** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The face asked for, with its reference.
    if (IUnknown* own = query_ObjectOrOther(IID_IDataChecker, object_.Get(), other_.Get())) {
        *out = static_cast<IDataChecker*>(own);
        return S_OK;
    }
    ComPtr<IUnknown> treeObject;
    ComPtr<IFamilyTree> tree;
    ComPtr<IUnknown> component;
    if (FAILED(get_Tree(&treeObject)) || !treeObject ||
        FAILED(treeObject->QueryInterface(IID_PPV_ARGS(&tree))) ||
        FAILED(tree->get_Component(2, &component)) || !component)
        return E_FAIL;
    return component->QueryInterface(IID_PPV_ARGS(out));
}

// The dialog asks itself for ISelection, so a class that offers that face decides which person is
// meant. A selection that succeeds without a person is reported as E_FAIL, so S_OK guarantees a
// non-null *out.
HRESULT CEditDlgBase::get_Person(IPerson** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<ISelection> selection;
    if (FAILED(QueryInterface(IID_PPV_ARGS(&selection))) || !selection) return E_FAIL;
    const HRESULT hr = selection->get_Selected(IID_PPV_ARGS(out));
    return SUCCEEDED(hr) && *out ? S_OK : E_FAIL;
}

// Only Yes goes on; No and Cancel both answer false. The object's text goes into the message, or
// null when it has none.
bool CEditDlgBase::confirm_Warnings(IUnknown* object) {
    const char16_t* text = nullptr;
    ComPtr<IStringable> named;
    if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&named)))) named->get_String(&text);
    HWND window = nullptr;
    (void)get_Window(&window);  // null before the window exists
    return show_Message(window, dlgx::kBoxYesNoCancelQuestion, 4585, text) == IDYES;
}

HRESULT CEditDlgBase::show_Report(IUnknown* report) {
    ComPtr<IConfigurable> shown;
    if (!report || FAILED(report->QueryInterface(IID_PPV_ARGS(&shown)))) return E_NOINTERFACE;
    HWND window = nullptr;
    (void)get_Window(&window);  // null before the window exists
    return shown->Configure(window, other_.Get(), 0) ? S_OK : S_FALSE;
}

namespace {

// The report of a validation or apply run. An object with no tree and no factory around it (a chart's
// configuration on its own) gets none: the run goes on without one rather than never applying.
HRESULT run_Report(CEditDlgBase& dialog, ComPtr<IUnknown>& report) {
    const HRESULT hr = dialog.create_Report(&report);
    return hr == E_NOINTERFACE ? S_OK : hr;
}

}  // namespace

// Gives three answers: S_OK to go on, S_FALSE when the user should be asked, a failure to stop.
// The report can be null after run_Report; show_Report then refuses, which is ignored here.
HRESULT CEditDlgBase::validate_Object(IUnknown* object) {
    if (!object) return E_INVALIDARG;
    ComPtr<IUnknown> report;
    HRESULT hr = run_Report(*this, report);
    if (FAILED(hr)) return hr;
    ComPtr<IValidate> validator;
    if (FAILED(hr = object->QueryInterface(IID_PPV_ARGS(&validator)))) return hr;
    LONG flags = 0;
    const HRESULT result = validator->Validate(report.Get(), &flags);
    if (result != S_OK) (void)show_Report(report.Get());  // what it found stands, shown or not
    // A validator that fails has found what stops the apply, whatever it wrote into the flags.
    if (FAILED(result)) return result;
    // The warning bit gives S_FALSE whatever other bits are set; flags without it but not zero
    // give E_FAIL. With flags 0 the answer is S_OK, even if the validator returned S_FALSE and its
    // report was shown.
    if (flags & kValidationWarnings) return S_FALSE;
    return flags ? E_FAIL : S_OK;
}

// Validates first and asks the user only on S_FALSE; anything but Yes ends with E_FAIL before
// apply_All is reached. The applying gets a fresh report, so it does not mix with what the
// validation found.
HRESULT CEditDlgBase::apply_Object(IUnknown* object) {
    HRESULT hr = validate_Object(object);
    if (FAILED(hr)) return hr;
    if (hr != S_OK && !confirm_Warnings(object)) return E_FAIL;
    ComPtr<IUnknown> report;
    if (FAILED(hr = run_Report(*this, report))) return hr;
    ComPtr<IApply> target;
    if (FAILED(hr = object->QueryInterface(IID_PPV_ARGS(&target)))) return hr;
    return target->apply_All(report.Get());
}

// Here a report is required: unlike validate_Object, a missing factory is a failure and nothing is
// validated. The result of the pages decides; the flags they write are not read.
HRESULT CEditDlgBase::validate_All() {
    ComPtr<IUnknown> report;
    HRESULT hr = create_Report(&report);
    if (FAILED(hr)) return log_EditFailure("CEditDlgBase::validate_All", hr);
    LONG flags = 0;
    hr = Validate(report.Get(), &flags);
    if (hr != S_OK) (void)show_Report(report.Get());  // what it found stands, shown or not
    return hr;
}

// Findings appear in one of two ways: as a balloon at the given control, or in the report's own
// window. The balloon needs a control id other than 0, a report that can give its text and an
// existing window; if one of these is missing, the report is shown instead. Either way the result
// of the validation is returned unchanged.
HRESULT CEditDlgBase::Validate(int controlId) {
    ComPtr<IUnknown> report;
    HRESULT hr = create_Report(&report);
    if (FAILED(hr)) return log_EditFailure("CEditDlgBase::Validate", hr);
    LONG flags = 0;
    const HRESULT result = Validate(report.Get(), &flags);
    if (result == S_OK) return S_OK;
    ComPtr<IStringable> findings;
    const char16_t* text = nullptr;
    HWND window = nullptr;
    if (controlId != 0 && SUCCEEDED(report->QueryInterface(IID_PPV_ARGS(&findings))) &&
        SUCCEEDED(findings->get_String(&text)) && SUCCEEDED(get_Window(&window)) && window) {
        // While Cancel has the focus the user is leaving: no balloon, no report.
        int focusId = 0;
        HWND focus = get_FocusWindow();
        if (focus && SUCCEEDED(get_WindowId(focus, &focusId)) && focusId == kCancelId) return result;
        HWND control = nullptr;
        (void)get_DlgItem(&control, controlId);  // null: the balloon has no anchor
        show_Message(control, dlgx::kBalloonStop, 4198, text);
        if (control) (void)focus_Control(control, true);
        return result;
    }
    (void)show_Report(report.Get());  // what it found stands, shown or not
    return result;
}

// Tells the user the outcome in both cases: textId in an information balloon on success, text 4586
// with the dialog's string on failure. validate_All has by then already offered its report, so a
// failed check can show both. The focus moves to the control only on failure.
HRESULT CEditDlgBase::check_Input(int controlId, int textId) {
    HWND control = nullptr;
    (void)get_DlgItem(&control, controlId);  // null when the control is missing
    const HRESULT result = validate_All();
    if (result == S_OK) {
        show_Message(control, dlgx::kBalloonInformation, static_cast<UINT>(textId), nullptr);
        return S_OK;
    }
    if (control) (void)focus_Control(control, true);
    const char16_t* text = nullptr;
    if (SUCCEEDED(get_String(&text))) show_Message(control, dlgx::kBalloonExclamation, 4586, text);
    return result;
}

// Drops the dialog's two references and nothing else: the flags stay and the pages keep their
// objects. set_Objects with two nulls is the call that also resets those.
HRESULT CEditDlgBase::release_Objects() {
    object_ = nullptr;
    other_ = nullptr;
    return S_OK;
}

// A page that uses this class's set_Objects clears its own pages in turn, so the clearing runs
// down through nested dialogs.
HRESULT CEditDlgBase::clear_SubObjects() {
    for_Each_Sub<IEditDialog>([](IEditDialog* sub) {
        // A page that keeps its objects lets them go with its window.
        (void)sub->set_Objects(nullptr, nullptr);
        return true;
    });
    return S_OK;
}

// Starts the store at the section "default"; callers push the class key below it. The caller owns
// the reference placed in *out.
HRESULT CEditDlgBase::open_Settings(IProperties** out) {
    if (!out) return E_POINTER;
    ComPtr<IProperties> store = create_RegistrySettings();
    if (!store) return E_FAIL;
    store->set_Section(u"default");
    *out = store.Detach();
    return S_OK;
}

HRESULT CEditDlgBase::OnSizeInit() {
    // Opens the next closing: OnSizeDone stores the place only while this flag is false.
    closing_ = false;
    HWND window = nullptr;
    HRESULT hr = get_Window(&window);
    if (FAILED(hr)) return log_EditFailure("CEditDlgBase::OnSizeInit", hr);
    ComPtr<IProperties> store;
    if (FAILED(hr = open_Settings(&store))) return log_EditFailure("CEditDlgBase::OnSizeInit", hr);
    // Declared after the store, so it is destroyed first and its pop still has a store to work on.
    CSectionScope section(store.Get(), get_ClassKey().c_str());
    RECT rect{};
    // S_FALSE says that there was no usable place and the window stays where it is. A rectangle
    // with left and right both 100 has no width and is refused like one off the displays.
    if (!store->read_Struct(u"Position", &rect, sizeof rect)) return S_FALSE;
    // A place on a display that is gone (or a broken value) would put the window out of reach.
    if (rect.right <= rect.left || rect.bottom <= rect.top || !is_OnDisplay(rect)) return S_FALSE;
    hr = move_Window(rect);
    return FAILED(hr) ? hr : S_OK;
}

// Stores the place once for each OnSizeInit; later calls return S_OK without touching the store.
// It needs the window to exist still, as the rectangle is read from it. S_FALSE means that the
// section could not be pushed or popped.
HRESULT CEditDlgBase::OnSizeDone() {
    if (closing_) return S_OK;
    closing_ = true;
    HWND window = nullptr;
    HRESULT hr = get_Window(&window);
    if (FAILED(hr)) return log_EditFailure("CEditDlgBase::OnSizeDone", hr);
    RECT rect{};
    if (FAILED(hr = get_WindowRect(&rect))) return log_EditFailure("CEditDlgBase::OnSizeDone", hr);
    ComPtr<IProperties> store;
    if (FAILED(hr = open_Settings(&store))) return hr;
    CSectionScope section(store.Get(), get_ClassKey().c_str());
    store->write_Struct(u"Position", &rect, sizeof rect);
    return section.pop() ? S_OK : S_FALSE;
}

// The pages are forgotten before dispose drops the connections, so a call coming back in meanwhile
// finds none to walk. When the destructor runs this after an earlier call, dispose stops at
// disposed_ and OnSizeDone at closing_.
void CEditDlgBase::OnDestroy() {
    if (dropRegistered_) register_DragDrop(false);
    tree_ = nullptr;
    subDialogs_.clear();
    dispose();
    OnSizeDone();
}

// The member is emptied before the connections are cleared, so a call that comes back in during
// the clearing finds no list and does nothing.
void CEditDlgBase::drop_Connections() {
    // Cleared, not only released: the connections go now whoever else holds the list.
    const ComPtr<common::IAdviseList> connections = std::move(connections_);
    if (connections) connections->clear();
}

// A control that answers success with a null face is turned into E_NOINTERFACE, so callers may use
// *out after a success without testing it.
HRESULT CEditDlgBase::get_Ctrl(REFIID iid, void** out, int controlId) {
    if (!out) return E_POINTER;
    *out = nullptr;
    HWND control = nullptr;
    HRESULT hr = get_DlgItem(&control, controlId);
    if (FAILED(hr)) return log_EditFailure("CEditDlgBase::get_Ctrl", hr);
    hr = query_Control(control, iid, out);
    return SUCCEEDED(hr) && !*out ? E_NOINTERFACE : hr;
}

// The control is the source of the events and listener receives them; add_ConnectionToCtrl is the
// reverse, with the control as the receiver. The connection belongs to the list passed in and
// lasts as that list decides, which need not be the dialog's own.
HRESULT CEditDlgBase::add_ConnectionFromCtrl(common::IAdviseList* connections, int controlId,
                                             IUnknown* listener, REFIID iid) {
    if (!connections || !listener) return E_INVALIDARG;
    ComPtr<IUnknown> source;
    const HRESULT hr =
        get_Ctrl(com::iid_of<IUnknown>, reinterpret_cast<void**>(source.GetAddressOf()), controlId);
    if (FAILED(hr)) return log_EditFailure("CEditDlgBase::add_ConnectionFromCtrl", hr);
    return connections->advise(source.Get(), listener, iid);
}

HRESULT CEditDlgBase::add_ConnectionToCtrl(common::IAdviseList* connections, IUnknown* source, int controlId,
                                           REFIID iid) {
    if (!connections || !source) return E_INVALIDARG;
    ComPtr<IUnknown> listener;
    const HRESULT hr =
        get_Ctrl(com::iid_of<IUnknown>, reinterpret_cast<void**>(listener.GetAddressOf()), controlId);
    if (FAILED(hr)) return log_EditFailure("CEditDlgBase::add_ConnectionToCtrl", hr);
    return connections->advise(source, listener.Get(), iid);
}

HRESULT CEditDlgBase::listen_ToCtrl(common::IAdviseList* connections, int controlId, REFIID iid) {
    return add_ConnectionFromCtrl(connections, controlId, static_cast<IEditDialog*>(this), iid);
}

HRESULT CEditDlgBase::listen_To(common::IAdviseList* connections, IUnknown* source, REFIID iid) {
    if (!connections || !source) return E_INVALIDARG;
    return connections->advise(source, static_cast<IEditDialog*>(this), iid);
}

// Hands objects to the edit dialog hosted in a control. The page's own answer comes back
// unchanged, so S_FALSE can mean that it has kept the objects but is not initialised yet.
HRESULT CEditDlgBase::set_Object(HWND control, IUnknown* object, IUnknown* other) {
    ComPtr<IEditDialog> hosted;
    HRESULT hr =
        query_Control(control, com::iid_of<IEditDialog>, reinterpret_cast<void**>(hosted.GetAddressOf()));
    if (SUCCEEDED(hr) && !hosted) hr = E_NOINTERFACE;
    if (FAILED(hr)) return log_EditFailure("CEditDlgBase::set_Object", hr);
    return hosted->set_Objects(object, other);
}

HRESULT CEditDlgBase::internal_set_Object(int controlId, IUnknown* object, IUnknown* other) {
    HWND control = nullptr;
    const HRESULT hr = get_DlgItem(&control, controlId);
    if (FAILED(hr)) return log_EditFailure("CEditDlgBase::internal_set_Object", hr);
    return set_Object(control, object, other);
}

// Stricter than get_Window: a success without a window becomes E_POINTER, so S_OK here guarantees
// a non-null handle.
HRESULT CEditDlgBase::get_ParentWnd(HWND* out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    HWND window = nullptr;
    const HRESULT hr = get_Window(&window);
    if (FAILED(hr)) return hr;
    if (!window) return E_POINTER;
    *out = window;
    return S_OK;
}
