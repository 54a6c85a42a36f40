#include "TavCore/charts/relationshipgraph/CGraph2Node.h"

#include "TavCore/charts/config/CBoxRenderer.h"
#include "TavCore/charts/config/CGraphCfg.h"
#include "TavCore/charts/draw/CBoxText.h"
#include "TavCore/charts/draw/CDrawScene.h"
#include "TavCore/charts/draw/ChartTables.h"
#include "TavCore/charts/draw/canvas_rects.h"
#include "TavCore/charts/nodes/CChartNode.h"
#include "model/IFamily.h"
#include "model/IPerson.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/gdi/coords.h"

namespace TavGraph {

namespace {

constexpr COLORREF kMarkColor = 0x0000FF;

int clamped(LONG value, int count) {
    return value >= 0 && value < count ? static_cast<int>(value) : 0;
}

}  // namespace

CGraph2Node::CGraph2Node(Kind kind, IUnknown* object) : kind_(kind), object_(object) {
    if (!object) return;
    if (kind == Kind::family)
        object->QueryInterface(IID_PPV_ARGS(&family_));
    else
        object->QueryInterface(IID_PPV_ARGS(&person_));
    // Persons and families belong to their tree: the node keeps the object itself.
    if (person_) person_->Release();
    if (family_) family_->Release();
}

CGraph2Node::~CGraph2Node() = default;

void CGraph2Node::place(const CNodeMeasure& measure) {
    const CGraphCfg& config = *measure.config;
    CBoxText& text = *measure.text;
    flags_ = 0;
    textBlock_ = -1;
    image_ = nullptr;
    if (measure.renderer) {
        if (person_)
            measure.renderer->render_Person(text, measure.canvas, person_);
        else if (family_)
            measure.renderer->render_Family(text, measure.canvas, family_);
        textBlock_ = text.block_Count() - 1;
        if (textBlock_ >= 0) text.arrange_Block(textBlock_);
    }
    frameShape_ = 0;
    pen_ = brush_ = -1;
    if (person_) {
        LONG sex = 0, category = 0;
        person_->get_Sex(&sex);
        person_->get_Religion(&category);
        sex_ = clamped(sex, kSexes);
        pen_ = config.frames.borderPens[static_cast<std::size_t>(sex_)];
        brush_ =
            config.frames.backgroundBrushes[static_cast<std::size_t>(clamped(category, kPersonCategories))];
        frameShape_ = config.frames.borderStyles[static_cast<std::size_t>(sex_)];
        if (frameShape_ != 0) flags_ |= kFramed;
        if (kind_ == Kind::stub) flags_ &= ~kFramed;
    }
    flags_ |= kPlaced;
    CBoxRecord record;
    if (textBlock_ >= 0) {
        const CanvasRect& block = text.block(textBlock_).rect;
        record.textSize = {block.width, block.height};
    }
    if (config.photos) {
        com::ComPtr<IUnknown> picture;
        com::ComPtr<IDisplayImage> image;
        int width = 0, height = 0;
        if (SUCCEEDED(get_Picture(&picture)) && SUCCEEDED(picture.As(&image)) && image->is_Empty() != S_OK &&
            SUCCEEDED(image->get_Size(&width, &height)) && width > 0 && height > 0) {
            image_ = picture;
            flags_ |= kHasPicture;
            record.pictureSize = {width, height};
            record.flags |= CBoxRecord::kHasPicture;
        }
    }
    CMargins margins = config.margins();
    if (config.picturePerSex && sex_ == 1) margins.pictureRight = !margins.pictureRight;
    config.layouter().do_Layout(record, margins);
    outer_ = CanvasRect{0, 0, record.boxSize.width, record.boxSize.height};
    box_ = CanvasRect{record.textPos.x, record.textPos.y, record.textSize.width, record.textSize.height};
    picture_ = CanvasRect{0, 0, 0, 0};
    if (flags_ & kHasPicture) {
        picture_ = CanvasRect{0, 0, record.pictureSize.width, record.pictureSize.height};
        picturePos_ = record.picturePos;
    }
}

HRESULT CGraph2Node::get_Picture(IUnknown** out) const {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (kind_ != Kind::person || !person_) return E_FAIL;
    com::ComPtr<IDisplayImage> image;
    if (FAILED(person_->QueryInterface(IID_PPV_ARGS(&image))) || !image) return E_FAIL;
    *out = image.Detach();
    return S_OK;
}

void CGraph2Node::mark(LONG x, LONG y, CDrawScene& scene) const {
    scene.add_MarkedFrame(kMarkColor, moved(outer_, x, y));
}

void CGraph2Node::draw(LONG x, LONG y, CDrawScene& scene, const CNodeDrawing& drawing) const {
    const CGraphCfg& config = *drawing.config;
    if (flags_ & kFramed) {
        const CFrameEntry* entry = config.frames.entry(kPersonNode, sex_);
        const CanvasRect frame = moved(outer_, x, y);
        scene.add_Shape(brush_, pen_, [entry, frame](ICanvas* canvas) {
            if (entry)
                entry->draw_Frame(canvas, frame);
            else
                canvas->DrawRectangle(&frame);
        });
    }
    if ((flags_ & kPlaced) && drawing.text && textBlock_ >= 0 && textBlock_ < drawing.text->block_Count())
        drawing.text->queue(scene, false, textBlock_,
                            POINT{gdi::add_Long(box_.x, x), gdi::add_Long(box_.y, y)}, 1, 1);
    if (flags_ & kHasPicture) {
        const CanvasRect rect =
            moved(picture_, gdi::add_Long(picturePos_.x, x), gdi::add_Long(picturePos_.y, y));
        if (config.shadow) {
            const LONG d = (2 * drawing.shadowOffset) / 3;
            scene.add_FilledRect(kBoxShadowColor, moved(rect, d, d));
        }
        scene.add_Picture(image_.Get(), rect);
    }
}

}  // namespace TavGraph
