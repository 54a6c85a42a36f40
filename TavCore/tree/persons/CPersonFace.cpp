#include "TavCore/tree/persons/CPersonFace.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/module/CoreTexts.h"
#include "TavCore/record/attachments/AttachmentLists.h"
#include "TavCore/record/attachments/Gathering.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/families/PersonInfo.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "TavCore/tree/persons/CPersonExtra.h"
#include "TavCore/tree/persons/PersonIcon.h"
#include "model/IItemCollection.h"
#include "model/IObjectCollection.h"
#include "model/IObjectSequence.h"
#include "platform/gdi/cairo_dc.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metrics.h"
#include "platform/gdi/scopes.h"
#include "platform/win/module.h"

namespace core {

namespace {

constexpr UINT kPersonIcon = 113;

// The largest area of a width × height picture's aspect inside the icon, centred.
RECT fit_Picture(int width, int height, int iconWidth, int iconHeight) {
    int w = iconWidth, h = iconHeight;
    if (std::int64_t(width) * iconHeight >= std::int64_t(height) * iconWidth)
        h = std::max(1, int((std::int64_t(height) * iconWidth + width / 2) / width));
    else
        w = std::max(1, int((std::int64_t(width) * iconHeight + height / 2) / height));
    const int left = (iconWidth - w) / 2, top = (iconHeight - h) / 2;
    return RECT{left, top, left + w, top + h};
}

// A new icon of the system's icon size showing the picture, transparent around it; null when the picture
// has no size or does not draw.
HICON icon_OfPicture(IDisplayImage* picture) {
    int width = 0, height = 0;
    if (FAILED(picture->get_Size(&width, &height)) || width < 1 || height < 1) return nullptr;
    const int iconWidth = GetSystemMetrics(SM_CXICON), iconHeight = GetSystemMetrics(SM_CYICON);
    CGdiObject<HBITMAP> colour(gdi::CreateImageBitmap(iconWidth, iconHeight));
    BITMAP layout{};
    if (!colour || GetObjectW(colour.get(), sizeof layout, &layout) != int(sizeof layout)) return nullptr;
    void* bits = layout.bmBits;  // top-down 32-bit rows
    CMemoryDC dc(CreateCompatibleDC(nullptr));
    if (!bits || !dc) return nullptr;
    const RECT area = fit_Picture(width, height, iconWidth, iconHeight);
    HGDIOBJ old = SelectObject(dc.get(), colour.get());
    const bool drawn = SUCCEEDED(picture->draw(dc.get(), &area));
    SelectObject(dc.get(), old);
    if (!drawn) return nullptr;
    // Opaque over the picture, clear around it; the mask (word-aligned rows, set bits clear) says the same.
    auto* pixels = static_cast<std::uint32_t*>(bits);
    const int maskStride = ((iconWidth + 15) / 16) * 2;
    std::vector<BYTE> mask(std::size_t(maskStride) * iconHeight, 0);
    for (int y = 0; y < iconHeight; ++y)
        for (int x = 0; x < iconWidth; ++x) {
            std::uint32_t& pixel = pixels[std::size_t(y) * iconWidth + x];
            if (x >= area.left && x < area.right && y >= area.top && y < area.bottom) {
                pixel |= 0xFF000000u;
            } else {
                pixel = 0;
                mask[std::size_t(y) * maskStride + x / 8] |= BYTE(0x80 >> (x % 8));
            }
        }
    CGdiObject<HBITMAP> clear(CreateBitmap(iconWidth, iconHeight, 1, 1, mask.data()));
    if (!clear) return nullptr;
    ICONINFO parts{TRUE, 0, 0, clear.get(), colour.get()};
    return CreateIconIndirect(&parts);
}

}  // namespace

ComPtr<IUnknown> held_Tree(CPerson* person) {
    CFamilyTree* tree = person ? person->tree() : nullptr;
    return tree ? ComPtr<IUnknown>(static_cast<IFamilyTree*>(tree)) : nullptr;
}

bool CPersonConfigurable::load_Settings(IProperties*) {
    return false;
}

bool CPersonConfigurable::save_Settings(IProperties*) {
    return false;
}

bool CPersonConfigurable::Configure(HWND parent, IUnknown* object, LONG_PTR context) {
    return CCoreModule::get().configure_Object(IID_IPerson, owner()->person_Face(), object, context,
                                               parent) == S_OK;
}

HRESULT CPersonObjectInfo::query_Object(REFIID iid, void** out) {
    return owner()->QueryInterface(iid, out);
}

HRESULT CPersonObjectInfo::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = load_String(kTextPersonStem);
    if (text) *text = owner()->display_Text().c_str();
    return S_OK;
}

HRESULT CPersonObjectInfo::get_Properties(IUnknown** out) {
    return make_InfoCollection(IID_IObjectSequence, *this, reinterpret_cast<void**>(out));
}

HRESULT CPersonObjectInfo::describe_Properties(CInfoRowSink& rows) {
    return describe_PersonProperties(owner(), rows);
}

HRESULT CPersonIconSource::get_Icon(HICON* icon) {
    if (!icon) return E_POINTER;
    *icon = nullptr;
    ComPtr<IDisplayImage> picture;
    if (SUCCEEDED(get_PersonIcon(owner()->person_Face(), &picture))) *icon = icon_OfPicture(picture.Get());
    // Without a picture that draws: the shared person icon, which DestroyIcon leaves alone.
    if (!*icon) *icon = LoadIconW(win::this_Module(), MAKEINTRESOURCEW(kPersonIcon));
    return *icon ? S_OK : E_FAIL;
}

HRESULT CPersonIconSource::get_IconId(LONG* id) {
    return get_PersonIconId(owner()->person_Face(), id);
}

HRESULT CPersonFamilies::get_Families(IItemCollection** out) {
    return owner()->get_Families(out);
}

HRESULT CPersonCitations::get_Sources(ISourceable** out) {
    return owner()->get_Sources(out);
}

namespace {

// Whether an event of the person has pictures or a note, the parts of an event that hold files; any further
// event counts.
bool events_HoldFiles(const CPerson& person) {
    const PersonDetails& details = person.details();
    const CEventValue* fixed[] = {&details.birth, &details.christening, &details.death, &details.burial};
    for (const CEventValue* event : fixed)
        if (event->has_Images() || event->has_NoteText()) return true;
    const CPersonExtra* extra = person.find_Extra();
    const CEventList* further = extra ? extra->events() : nullptr;
    return further && further->has_Data();
}

}  // namespace

HRESULT CPersonAttachments::get_Attachments(IUnknown** out) {
    CPerson* person = owner();
    const CPersonExtra* extra = person->find_Extra();
    attachments::RecordParts parts;
    parts.images = person->has_Picture();
    parts.events = events_HoldFiles(*person);
    parts.note = person->has_Note() == S_OK;
    parts.sources = extra && extra->has_SourceList();
    // Most persons of a large tree hold no file: their list is empty without a walk.
    const bool families = std::any_of(person->families().begin(), person->families().end(),
                                      [](CFamily* family) { return family->may_HoldFiles(); });
    if (!families && !parts.images && !parts.events && !parts.note && !parts.sources)
        return out ? create_AttachmentList({}, reinterpret_cast<IAttachmentList**>(out)) : E_POINTER;
    return attachments::gather_Person(person->person_Face(), out, parts);
}

}  // namespace core

HRESULT new_PersonCollection(IObjectCollection** out, const std::vector<core::CPerson*>& persons) {
    if (!out) return E_INVALIDARG;
    std::vector<ComPtr<IUnknown>> items;
    items.reserve(persons.size());
    for (core::CPerson* person : persons)
        items.emplace_back(core::person_Face(person));
    auto holder = com::make_object<core::CVectorHolder<ComPtr<IUnknown>>>(std::move(items));
    return core::make_Collection(out, holder.Get(), core::HeldItems<IPerson>{holder.Get()});
}
