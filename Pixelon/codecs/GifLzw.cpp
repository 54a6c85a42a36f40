/*
 * Decodes and encodes GIF image data with LZW, where both sides build the same string table as
 * they go. CodeReader and CodeWriter turn the sub-block bytes into codes of changing width and
 * back, while gif_Decode and gif_Encode keep the tables. The decoder adds each entry one code
 * later than the encoder, so the two widen their codes by different tests that must stay in step.
 * A clear code resets table and width on both sides.
 */
#include "Pixelon/codecs/GifLzw.h"

#include <array>
#include <cstring>

namespace pixelon {

namespace {

constexpr int MAX_CODES = 4096;

// Reads codes across the sub-blocks.
class CodeReader {
public:
    // `at` is held by reference, so reading moves the caller's position too.
    CodeReader(const std::uint8_t* data, std::size_t size, std::size_t& at)
        : data_(data), size_(size), at_(at) {}

    // -1 at the end of the data.
    int next(int width) {
        while (bits_ < width) {
            if (left_ == 0) {
                if (at_ >= size_) return -1;
                left_ = data_[at_++];
                if (left_ == 0) {
                    // Remembers that the zero-length block is already consumed, so skip_Rest does
                    // not read beyond it.
                    ended_ = true;
                    return -1;
                }
            }
            if (at_ >= size_) return -1;
            // At most 11 bits wait here when a byte is added, so the buffer never holds more than
            // 19.
            buffer_ |= std::uint32_t(data_[at_++]) << bits_;
            bits_ += 8;
            --left_;
        }
        const int code = int(buffer_ & ((1u << width) - 1));
        buffer_ >>= width;
        bits_ -= width;
        return code;
    }

    // Moves past the rest of the sub-blocks to the zero-length one.
    bool skip_Rest() {
        if (ended_) return true;
        at_ += left_;
        while (at_ < size_) {
            const std::uint8_t length = data_[at_++];
            if (length == 0) return true;
            at_ += length;
        }
        return false;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t& at_;
    std::uint32_t buffer_ = 0;
    int bits_ = 0;
    std::size_t left_ = 0;
    bool ended_ = false;
};

}  // namespace

bool gif_Decode(const std::uint8_t* data, std::size_t size, std::size_t& at, int minimumSize,
                std::uint8_t* pixels, std::size_t count) {
    // Codes start one bit wider than the minimum size, so 11 is the largest that stays within 12
    // bits.
    if (minimumSize < 1 || minimumSize > 11) return false;
    // A string is a chain: its last pixel is in suffix and the rest is the string of prefix. first
    // and length spare a walk down the chain.
    std::array<std::uint16_t, MAX_CODES> prefix{};
    std::array<std::uint8_t, MAX_CODES> suffix{};
    std::array<std::uint8_t, MAX_CODES> first{};
    std::array<std::uint16_t, MAX_CODES> length{};
    const int clear = 1 << minimumSize, end = clear + 1;
    for (int i = 0; i < clear; ++i) {
        suffix[i] = first[i] = std::uint8_t(i);
        length[i] = 1;
    }
    int width = minimumSize + 1, next = clear + 2, previous = -1;
    std::size_t written = 0;
    CodeReader reader(data, size, at);
    // Writes the string of a code at the output position, clipped to the pixels there are.
    auto put = [&](int code) {
        const std::size_t n = length[code];
        std::size_t p = written + n;
        // The chain yields pixels last to first, so the string is filled in from its end. Counting
        // positions stops the walk after n pixels, before the prefix of a single-pixel code is
        // followed.
        for (int c = code; p > written; c = prefix[c]) {
            --p;
            if (p < count) pixels[p] = suffix[c];
        }
        written += n;
    };
    while (written < count) {
        const int code = reader.next(width);
        if (code < 0 || code == end) break;
        if (code == clear) {
            width = minimumSize + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        if (previous < 0) {
            // The first code after a clear must be a single pixel, as there is no previous string
            // to extend.
            if (code >= clear) return false;
            put(code);
            previous = code;
            continue;
        }
        // A code equal to next is valid: it names the entry about to be made. Pixels 1, 1, 1 with
        // minimum size 8 arrive as 256, 1, 258, and 258 is the previous string plus its own first
        // pixel.
        if (code > next || (code == next && next >= MAX_CODES)) return false;
        const bool known = code < next;
        // The entry is made before put, which may need it at once. A full table takes no more
        // entries and keeps 12-bit codes until a clear.
        if (next < MAX_CODES) {
            prefix[next] = std::uint16_t(previous);
            suffix[next] = known ? first[code] : first[previous];
            first[next] = first[previous];
            length[next] = std::uint16_t(length[previous] + 1);
            ++next;
            // When next reaches 512, codes go from 9 to 10 bits.
            if (next == (1 << width) && width < 12) ++width;
        }
        put(code);
        previous = code;
    }
    if (written < count) return false;
    // Leaves `at` after the zero-length block even when the pixels were complete before the end
    // code.
    return reader.skip_Rest();
}

namespace {

// Collects codes into sub-blocks.
class CodeWriter {
public:
    explicit CodeWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    void put(int code, int width) {
        buffer_ |= std::uint32_t(code) << bits_;
        bits_ += width;
        while (bits_ >= 8) {
            byte(std::uint8_t(buffer_));
            buffer_ >>= 8;
            bits_ -= 8;
        }
    }
    void finish() {
        // The last partial byte goes out with its unused high bits zero.
        if (bits_ > 0) byte(std::uint8_t(buffer_));
        flush();
        out_.push_back(0);
    }

private:
    void byte(std::uint8_t b) {
        block_[fill_++] = b;
        // A sub-block's length is one byte, so 255 is the most it can hold.
        if (fill_ == 255) flush();
    }
    void flush() {
        if (!fill_) return;
        out_.push_back(std::uint8_t(fill_));
        out_.insert(out_.end(), block_, block_ + fill_);
        fill_ = 0;
    }
    std::vector<std::uint8_t>& out_;
    std::uint32_t buffer_ = 0;
    int bits_ = 0;
    std::uint8_t block_[255];
    int fill_ = 0;
};

constexpr int HASH_SIZE = 6997;

}  // namespace

void gif_Encode(const std::uint8_t* pixels, std::size_t count, int minimumSize,
                std::vector<std::uint8_t>& out) {
    const int clear = 1 << minimumSize, end = clear + 1;
    // The string table as a hash of (prefix code, pixel) keys.
    std::array<std::int32_t, HASH_SIZE> keys;
    std::array<std::uint16_t, HASH_SIZE> codes;
    // Real keys are never negative, so -1 marks an empty slot.
    keys.fill(-1);
    CodeWriter writer(out);
    int width = minimumSize + 1, next = clear + 2;
    writer.put(clear, width);
    if (count == 0) {
        writer.put(end, width);
        writer.finish();
        return;
    }
    int current = pixels[0] & (clear - 1);
    for (std::size_t i = 1; i < count; ++i) {
        const int pixel = pixels[i] & (clear - 1);
        const std::int32_t key = std::int32_t(current) << 8 | pixel;
        int slot = ((pixel << 4) ^ current) % HASH_SIZE;
        // The step is never a multiple of HASH_SIZE, which is prime, so probing reaches every
        // slot. The table is cleared before it holds 4096 entries, so an empty slot always ends
        // the search.
        const int step = slot == 0 ? 1 : HASH_SIZE - slot;
        while (keys[slot] >= 0 && keys[slot] != key) {
            slot -= step;
            if (slot < 0) slot += HASH_SIZE;
        }
        if (keys[slot] == key) {
            current = codes[slot];
            continue;
        }
        writer.put(current, width);
        // The pixel that broke the match starts the next string; it stays pending across a clear
        // as well.
        current = pixel;
        keys[slot] = key;
        codes[slot] = std::uint16_t(next);
        ++next;
        // The decoder is one entry behind, so the test here is "greater": when next becomes 513
        // the decoder's is 512, and both go to 10 bits.
        if (next > (1 << width) && width < 12) ++width;
        if (next >= MAX_CODES) {
            // Written in the old width, because the decoder resets its width only after reading
            // this code.
            writer.put(clear, width);
            keys.fill(-1);
            width = minimumSize + 1;
            next = clear + 2;
        }
    }
    writer.put(current, width);
    // The decoder adds one more entry on the last code and may widen its codes before the end code.
    if (next == (1 << width) && width < 12) ++width;
    writer.put(end, width);
    writer.finish();
}

}  // namespace pixelon
