// The iconv step: any direction iconv knows, with illegal sequences discarded.
#include <errno.h>
#include <iconv.h>

#include "streams/CodePages.h"
#include "streams/Steps.h"

namespace streams {

namespace {

class CIconvStep final : public CConversionStep {
public:
    CIconvStep(std::unique_ptr<CIconv> conversion, std::size_t unitSize)
        : conversion_(std::move(conversion)), unitSize_(unitSize) {}

    StepStatus convert(BYTE* dst, std::size_t dstSize, const BYTE* src, std::size_t srcSize,
                       std::size_t& produced, std::size_t& consumed) override {
        char* in = reinterpret_cast<char*>(const_cast<BYTE*>(src));
        char* out = reinterpret_cast<char*>(dst);
        std::size_t inLeft = srcSize, outLeft = dstSize;
        StepStatus status = StepStatus::go_On;
        if (iconv(cd(), &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) {
            switch (errno) {
                case E2BIG:   // the destination is full
                case EINVAL:  // a sequence cut by the end of the source
                    break;
                case EILSEQ:
                    // glibc reports discarded input this way; when it could not get past an illegal sequence
                    // at all, the sequence is discarded here so the conversion moves on.
                    if (inLeft == srcSize && outLeft == dstSize && inLeft >= unitSize_) {
                        in += unitSize_;
                        inLeft -= unitSize_;
                    }
                    break;
                default:
                    status = StepStatus::stop;
                    break;
            }
        }
        produced = dstSize - outLeft;
        consumed = srcSize - inLeft;
        return status;
    }

    void reset() override { iconv(cd(), nullptr, nullptr, nullptr, nullptr); }

    std::size_t finish(BYTE* dst, std::size_t dstSize) override {
        char* out = reinterpret_cast<char*>(dst);
        std::size_t left = dstSize;
        iconv(cd(), nullptr, nullptr, &out, &left);
        return dstSize - left;
    }

private:
    iconv_t cd() const { return static_cast<iconv_t>(conversion_->get()); }

    std::unique_ptr<CIconv> conversion_;
    std::size_t unitSize_;
};

}  // namespace

std::unique_ptr<CConversionStep> make_IconvStep(std::unique_ptr<CIconv> conversion, std::size_t unitSize) {
    if (!conversion || !conversion->is_Open()) return nullptr;
    return std::make_unique<CIconvStep>(std::move(conversion), unitSize);
}

}  // namespace streams
