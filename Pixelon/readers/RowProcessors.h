// The row processors: the identity base that records the sizes of a run, the inverting processor and the
// half-size processor (a 3 × 3 binomial filter centred on every second row and column).
#pragma once

#include <vector>

#include "Pixelon/readers/IRowProcessor.h"
#include "platform/com/ComObject.h"

namespace pixelon {

class CIdentityProcessor : public com::ComObject<IRowProcessor> {
public:
    HRESULT get_Layout(RowLayout* out, int width, int height) override;
    HRESULT begin(const RowLayout* layout, int width, int height) override;
    HRESULT end() override { return S_OK; }

protected:
    int inWidth_ = 0;
    int inHeight_ = 0;
    int outWidth_ = 0;
    int outHeight_ = 0;
};

// Complements the colour bytes of every pixel and keeps the fourth.
class CInvertingProcessor final : public CIdentityProcessor {
public:
    HRESULT process(BYTE** outRows, unsigned* outCount, BYTE** inRows, unsigned inCount) override;
};

// Halves both sides, rounding up: output row r and column j are centred on input row 2r and column 2j.
class CHalfSizeProcessor final : public CIdentityProcessor {
public:
    HRESULT get_Layout(RowLayout* out, int width, int height) override;
    HRESULT begin(const RowLayout* layout, int width, int height) override;
    HRESULT end() override;
    HRESULT process(BYTE** outRows, unsigned* outCount, BYTE** inRows, unsigned inCount) override;

    // Filters one output row from the rows above, at and below its centre.
    bool filter_Row(BYTE* out, const BYTE* const window[3]) const;

private:
    std::vector<BYTE> saved_;  // the last input row of the previous step
    unsigned steps_ = 0;
};

}  // namespace pixelon
