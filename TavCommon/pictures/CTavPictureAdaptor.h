// A link of a picture chain: changes one aspect of the picture below it and passes everything else down.
#pragma once

#include "TavCommon/pictures/CTavLeafPicture.h"

class TAV_EXPORT CTavPictureAdaptor : public CTavLeafPicture {
public:
    // Over the next picture; a null next picture gets an empty leaf. Throws a failing HRESULT.
    explicit CTavPictureAdaptor(IResettablePicture* next);
    ~CTavPictureAdaptor() override;

    // The argument, or a new empty leaf (no reference taken yet) when it is null.
    static IResettablePicture* mask(IResettablePicture* next);
    // Does nothing: every transform of the library is a scale with an offset.
    static void ValidateTransform(XFORM* transform);

    // The next picture, without a reference.
    IResettablePicture* GetNextPicture() const { return next_.Get(); }

    // Passed down the chain to the leaf.
    HRESULT reset_Picture(IPicture* content) override;
    HRESULT get_SingleTransform(XFORM* transform) override;
    // This object's single transform applied after the next picture's complete transform.
    HRESULT get_CompleteTransform(XFORM* transform) override;
    // This object's interfaces first, then the chain below it.
    HRESULT QueryService(REFGUID service, REFIID iid, void** out) override;

private:
    ComPtr<IResettablePicture> next_;
};
