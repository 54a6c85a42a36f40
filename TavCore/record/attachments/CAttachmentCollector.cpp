/*
 * Sorts each added object into sources or single attachments, and follows the properties of an
 * object that only offers information, down to the attachments below it. The path vector carries
 * the objects on the way through the mutual recursion of add_Object and add_PropertiesOf.
 * get_Attachments merges both stores into result_ on demand, and each successful find empties
 * result_ again.
 */
#include "TavCore/record/attachments/CAttachmentCollector.h"

#include <algorithm>

#include "TavCore/foundation/module/LinkedModule.h"
#include "TavCore/record/attachments/AttachmentLists.h"
#include "TavCore/record/attachments/ModelWalk.h"
#include "model/IAttachmentList.h"
#include "model/IEnumAttachments.h"
#include "platform/com/EnumCursor.h"
#include "platform/com/IObjectInfo.h"

namespace {

// Information trees can lead back to an object on the way (a person's family names the person): an object
// already on the way is passed over, and the depth is bounded.
constexpr size_t kMaxDepth = 64;

// The object an information row stands for, as its identity.
IUnknown* identity_Of(IObjectInfo* info, ComPtr<IUnknown>& held) {
    // Falls back to the information object itself when it stands for no other. The returned
    // pointer is borrowed from `held`, which must live as long as the pointer is used.
    if (FAILED(info->query_Object(IID_IUnknown, reinterpret_cast<void**>(held.ReleaseAndGetAddressOf()))) ||
        !held)
        info->QueryInterface(IID_PPV_ARGS(held.ReleaseAndGetAddressOf()));
    return held.Get();
}

}  // namespace

CAttachmentCollector::CAttachmentCollector() = default;

CAttachmentCollector::~CAttachmentCollector() = default;

HRESULT CAttachmentCollector::add(IUnknown* object) {
    // A fresh path for each call: the guard against loops covers one walk only, so adding an
    // object twice collects its attachments twice.
    std::vector<IUnknown*> path;
    return add_Object(object, path);
}

HRESULT CAttachmentCollector::add_Properties(IObjectInfo* info) {
    std::vector<IUnknown*> path;
    return add_PropertiesOf(info, path);
}

HRESULT CAttachmentCollector::add_Object(IUnknown* object, std::vector<IUnknown*>& path) {
    if (!object) return E_FAIL;
    ComPtr<IAttachments> source;
    // The order of the questions decides: an object that is a source is asked for its list later,
    // and its properties are not followed even if it has some.
    if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&source))) && source) {
        result_.clear();
        sources_.push_back(std::move(source));
        return S_OK;
    }
    ComPtr<IAttachment> attachment;
    if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&attachment))) && attachment) {
        result_.clear();
        attachments_.push_back(std::move(attachment));
        return S_OK;
    }
    ComPtr<IObjectInfo> info;
    if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&info))) && info)
        return add_PropertiesOf(info.Get(), path);
    return E_FAIL;
}

HRESULT CAttachmentCollector::add_PropertiesOf(IObjectInfo* info, std::vector<IUnknown*>& path) {
    if (!info) return E_FAIL;
    ComPtr<IUnknown> held;
    IUnknown* identity = identity_Of(info, held);
    // Passing over is no failure. For person, family, same person, the third step finds its
    // identity in the path and stops. Entries leave the path on the way back, so an object reached
    // by two separate branches is visited in both.
    if (path.size() >= kMaxDepth || std::find(path.begin(), path.end(), identity) != path.end()) return S_OK;
    ComPtr<IUnknown> properties;
    if (FAILED(info->get_Properties(&properties)) || !properties) return S_OK;
    // The path holds bare pointers; `held` in this frame keeps the object alive until pop_back.
    path.push_back(identity);
    attachments::for_Each<IUnknown>(properties.Get(),
                                    [&](IUnknown* property) { add_Object(property, path); });
    path.pop_back();
    return S_OK;
}

HRESULT CAttachmentCollector::get_Attachments(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // A filled result is reused, so changes inside a source show only after the next addition. An
    // empty one is gathered again at each call.
    if (result_.empty()) {
        for (const ComPtr<IAttachments>& source : sources_) {
            ComPtr<IAttachmentList> list = attachment_List(source.Get());
            for (com::CursorOf<IAttachmentList> cursor(list.Get()); !cursor.at_End(); cursor.advance())
                result_.emplace_back(cursor.get());
        }
        result_.insert(result_.end(), attachments_.begin(), attachments_.end());
    }
    return create_AttachmentList(result_, reinterpret_cast<IAttachmentList**>(out));
}

bool CAttachmentCollector::load_Settings(IProperties*) {
    return false;
}

bool CAttachmentCollector::save_Settings(IProperties*) {
    return false;
}

bool CAttachmentCollector::Configure(HWND owner, IUnknown*, LONG_PTR) {
    // The cast picks the face that matches the interface id, as the class has two. The object and
    // context arguments are ignored.
    return SUCCEEDED(
        linked::configure_Object(IID_IAttachments, static_cast<IAttachments*>(this), nullptr, 0, owner));
}

HRESULT create_AttachmentCollector(CAttachmentCollector** out) {
    return com::create_object<CAttachmentCollector, com::FailureAs<E_INVALIDARG>>(out);
}
