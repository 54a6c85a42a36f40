/*
 * Runs the source side of a person drag: it makes a drag image from the object's card, moves it
 * with the pointer and decides when the drag ends. OnBeginDrag comes first and sets the file-wide
 * active pointer; GiveFeedback, show_DragImage and end_DragImage then act only while a source is
 * active.
 */
#include "TavDlgX/dragdrop/COleDropSourcePerson.h"

#include <wx/utils.h>
#include <wx/window.h>

#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/services/ObjectTipImage.h"
#include "platform/com/classes.h"
#include "platform/ui/dragdrop/DragImage.h"

namespace {

constexpr DWORD kLeftButton = 0x0001;  // MK_LBUTTON
constexpr BYTE kOpaque = 255;
constexpr const char* kBeginDrag = "COleDropSourcePerson::OnBeginDrag";

// The shell's drag-image service.
constexpr CLSID CLSID_DragDropHelper = com::make_guid("4657278A-411B-11D2-839A-00C04FD918D0");

// Cleared at the first failure of the shell's service: no later drag tries it.
bool shellImages = true;

// Holds no reference: the destructor must clear it, or the free functions below would work on a
// dead source.
COleDropSourcePerson* active = nullptr;

}  // namespace

COleDropSourcePerson::COleDropSourcePerson(CObjectDataSource* data) : data_(data) {}

COleDropSourcePerson::~COleDropSourcePerson() {
    if (active == this) end_DragImage();
    images_.reset();
}

bool COleDropSourcePerson::OnBeginDrag() {
    // From here on the answer is true even if no image could be made, since the drag works without
    // one.
    if (!data_) return false;
    if (!begin_ShellImage()) begin_ListImage();
    return true;
}

bool COleDropSourcePerson::begin_ShellImage() {
    if (!shellImages) return false;
    ComPtr<IUnknown> service;
    const HRESULT hr = CoCreateInstance(CLSID_DragDropHelper, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&service));
    // No class of this platform speaks the service's faces: the first try is the last.
    shellImages = false;
    (void)log_EditFailure(kBeginDrag, FAILED(hr) ? hr : E_NOINTERFACE);
    return false;
}

void COleDropSourcePerson::begin_ListImage() {
    ComPtr<IDisplayImage> card;
    const ComPtr<IUnknown> object = data_->main_Object();
    HRESULT hr = create_DisplayImage(&card, object.Get(), kOpaque);
    int width = 0, height = 0;
    if (SUCCEEDED(hr) && card) hr = card->get_Size(&width, &height);
    // Success without a card counts as failure too and is logged as E_FAIL; returning here leaves
    // the active source as it was.
    if (FAILED(hr) || !card) {
        (void)log_EditFailure(kBeginDrag, FAILED(hr) ? hr : E_FAIL);
        return;
    }
    if (active && active != this) end_DragImage();
    images_ = std::make_unique<CTavImageList>(CTavImageList::create_Sized(width, height));
    // The picture must land at index 0, because the drag below is begun with image 0 of the list.
    if (width <= 0 || height <= 0 || images_->add_Picture(card.Get(), 0) != 0) {
        log_EditFailed(kBeginDrag);
        images_.reset();
    } else if (ui::begin_DragImage(*images_->images(), 0, wxPoint(0, 0))) {
        ui::move_DragImage(wxGetMousePosition());
        ui::show_DragImage(true);
    } else {
        log_EditFailed(kBeginDrag);
    }
    // The picture was there: this is the active drag, with or without its image.
    active = this;
}

HRESULT COleDropSourcePerson::QueryContinueDrag(BOOL escape, DWORD keys) {
    if (escape) return DRAGDROP_S_CANCEL;
    // With the left button and another key down, keys 0x0009 gives 1 and the drag goes on; 0x0008
    // gives 0 and it drops.
    return keys & kLeftButton ? S_OK : DRAGDROP_S_DROP;
}

HRESULT COleDropSourcePerson::GiveFeedback(DWORD) {
    if (images_ && active == this) ui::move_DragImage(wxGetMousePosition());
    return DRAGDROP_S_USEDEFAULTCURSORS;
}

void show_DragImage(bool show) {
    if (active) ui::show_DragImage(show);
}

void end_DragImage() {
    if (!active) return;
    // Only the platform's drag ends here; the source keeps its image list until it is destroyed.
    ui::end_DragImage();
    active = nullptr;
}

COleDropSourcePerson* active_DragSource() {
    return active;
}
