// The operation objects of CreateFilters: each makes a new image from its source. The rotations move whole
// pixels here; the mirrors and the equalisation are the pixel kit's.
#include "Pixelon/base/PixelonGuard.h"
#include "Pixelon/model/ImageObject.h"
#include "Pixelon/services/operations/ImageProcessor.h"
#include "Pixelon/services/operations/PixelKit.h"
#include "platform/com/ComObject.h"

namespace pixelon {

namespace {

// Source row i, column j goes to the returned destination row and column.
struct Position {
    int row;
    int column;
};

// place must give every source pixel a target position of its own, or some target pixels would
// stay unwritten. width and height are the source's; the target's rows must already have the size
// of the turned picture.
template <class Place>
void move_Pixels(Rows target, const Rows source, int width, int height, Place place) {
    for (int i = 0; i < height; ++i)
        for (int j = 0; j < width; ++j) {
            const Position to = place(i, j);
            set_Pixel(target[to.row], to.column, pixel_At(source[i], j));
        }
}

void run_Operation(int type, Rows target, const Rows source, int w, int h) {
    switch (type) {
        // For a source 3 wide and 2 high, row 0, column 0 goes to row 0, column 1, and row 1,
        // column 2 goes to row 2, column 0 of a target 2 wide and 3 high.
        case OPERATION_ROTATE_CLOCKWISE:
            return move_Pixels(target, source, w, h, [h](int i, int j) { return Position{j, h - 1 - i}; });
        // With the same 3 by 2 source, row 0, column 0 goes to row 2, column 0, and row 1, column
        // 2 goes to row 0, column 1.
        case OPERATION_ROTATE_COUNTERCLOCKWISE:
            return move_Pixels(target, source, w, h, [w](int i, int j) { return Position{w - 1 - j, i}; });
        case OPERATION_ROTATE_HALF:
            return move_Pixels(target, source, w, h, [w, h](int i, int j) {
                return Position{h - 1 - i, w - 1 - j};
            });
        case OPERATION_MIRROR_TOP_BOTTOM:
            return mirror_Pixels(target, source, w, h, MirrorAxis::Horizontal);
        case OPERATION_MIRROR_LEFT_RIGHT:
            return mirror_Pixels(target, source, w, h, MirrorAxis::Vertical);
        // CreateFilters admits types 0 to 5 and the cases above take 0 to 4, so only the
        // equalisation arrives here.
        default:
            return equalize_Pixels(target, source, w, h);
    }
}

// Must name exactly the types whose move exchanges rows and columns: apply sizes the target by it,
// and a mismatch would write outside the target's rows.
bool turns_Sideways(int type) {
    return type == OPERATION_ROTATE_CLOCKWISE || type == OPERATION_ROTATE_COUNTERCLOCKWISE;
}

class CImageOperation final : public com::ComObject<IImageProcessor> {
public:
    explicit CImageOperation(int type) : type_(type) {}

    // The caller's pointer stays null until the operation has run; a failure on the way releases
    // the half-made image through its ComPtr.
    HRESULT apply(IImage** out, IImage* source) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!source) return E_INVALIDARG;
        return pixelon::guard_Logged([&] {
            int width = 0, height = 0;
            void* bits = nullptr;
            HRESULT hr = source->get_Size(&width, &height);
            if (SUCCEEDED(hr)) hr = source->get_Bits(&bits);
            if (FAILED(hr)) return hr;
            if (!bits || width < 1 || height < 1) return E_FAIL;

            ComPtr<IImage> result;
            hr = create_ImageObject(result.GetAddressOf(), nullptr, true);
            if (FAILED(hr)) return hr;
            // The pixels are allocated through this second interface of the same object, before
            // get_Bits is asked for the rows to write.
            ComPtr<IImageBits> resultBits;
            hr = result->QueryInterface(IID_PPV_ARGS(resultBits.GetAddressOf()));
            if (SUCCEEDED(hr))
                hr = turns_Sideways(type_) ? resultBits->create_Bits(height, width, 0)
                                           : resultBits->create_Bits(width, height, 0);
            void* targetBits = nullptr;
            if (SUCCEEDED(hr)) hr = result->get_Bits(&targetBits);
            if (FAILED(hr)) return hr;
            if (!targetBits) return E_FAIL;

            // get_Bits hands out an untyped pointer that is used here as a table of row pointers.
            // The size passed is the source's, also for the quarter turns.
            run_Operation(type_, static_cast<Rows>(targetBits), static_cast<Rows>(bits), width, height);
            *out = result.Detach();
            return S_OK;
        });
    }

private:
    int type_;
};

}  // namespace

}  // namespace pixelon

HRESULT CreateFilters(IImageProcessor** out, int type) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // The range test relies on the operation types being consecutive. A type added at the end
    // needs this bound raised and a case in run_Operation, or it would be equalised.
    if (type < OPERATION_ROTATE_CLOCKWISE || type > OPERATION_EQUALIZE) return E_FAIL;
    return com::create_object<pixelon::CImageOperation, com::FailureAs<E_FAIL>>(out, type);
}
