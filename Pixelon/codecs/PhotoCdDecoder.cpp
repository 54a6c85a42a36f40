/*
 * Decodes a Photo CD image pack held in memory into 32-bit rows. Each call of decode makes one
 * Decoder, whose run sizes three planes for the final picture and reads a stored resolution into
 * them. Resolutions above Base start from the Base planes, which are doubled in place and
 * corrected by Huffman-coded residuals read through BitReader. The chroma planes are then brought
 * to luma size and converted together with it. The caller's rows are written only in that last
 * step, so a failed decoding leaves them untouched.
 */
#include "Pixelon/codecs/PhotoCdDecoder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>

namespace pixelon::photocd {

namespace {

constexpr std::size_t SECTOR = 2048;
// Indexed by resolution - 1. Base takes 768 × 512 × 3 / 2 = 0x90000 bytes and so ends at 0xC0000,
// before the 4Base table.
constexpr std::size_t PLANE_OFFSETS[3] = {0x2000, 0xB800, 0x30000};
constexpr std::size_t FOUR_BASE_TABLE = 0xC2000, FOUR_BASE_DATA = 0xC2800;
// Counted from the sector boundary that ends the 4Base luma data, whose length varies from pack to
// pack.
constexpr int SIXTEEN_BASE_TABLE_SECTORS = 12, SIXTEEN_BASE_DATA_SECTORS = 14;

constexpr const char* READ_ERROR = "Error while reading.";
constexpr const char* INTERNAL_ERROR = "Internal error.";

// A Huffman code table with a lookup by the 16 bits a code can have at most.
struct CodeTable {
    struct Entry {
        std::uint32_t code;  // left-aligned
        // In bits, 1 to 16.
        int length;
        signed char value;
    };
    std::vector<Entry> entries;
    std::vector<std::uint16_t> lookup;  // top 16 bits → entry index + 1, 0 for no code
};

// The five PhotoYCC conversion tables, made once.
struct YccTables {
    std::array<int, 256> l, a, b, c, d;
    YccTables() {
        for (int i = 0; i < 256; ++i) {
            // Fixed point with 12 fraction bits; 2048 is the half that makes the later shift by 12
            // round. The chroma terms come close to zero at C1 = 156 and C2 = 137, where a pixel
            // is grey.
            l[i] = 2048 + 5564 * i;
            a[i] = 274934 - 1762 * i;
            b[i] = -1417185 + 9085 * i;
            c[i] = -1022138 + 7461 * i;
            d[i] = 520268 - 3798 * i;
        }
    }
};

BYTE clamp_Byte(int v) {
    return BYTE(std::clamp(v, 0, 255));
}

// Bits of the residual data, most significant first, through a 32-bit register refilled byte by byte.
class BitReader {
public:
    // A start beyond the pack is allowed: nothing is fetched and the first fill fails.
    BitReader(const std::vector<BYTE>& pack, std::size_t start) : pack_(pack), start_(start), at_(start) {}

    // The register with at least n valid bits; false when the data end first.
    bool fill(int n) {
        // Tops up to at least 25 bits while data remain, whatever n is, so n must not exceed 25.
        // At the end of the data the bits below the valid ones are zero.
        while (bits_ <= 24 && at_ < pack_.size()) {
            // The new byte goes right below the valid bits: with 10 of them it is shifted by 14.
            register_ |= std::uint32_t(pack_[at_++]) << (24 - bits_);
            bits_ += 8;
        }
        return bits_ >= n;
    }
    std::uint32_t peek() const { return register_; }
    void drop(int n) {
        // Shifting a 32-bit value by 32 is undefined, hence the separate case.
        register_ = n < 32 ? register_ << n : 0;
        bits_ -= n;
    }
    // The file position after the whole sectors read so far.
    std::size_t sector_End() const { return start_ + (at_ - start_ + SECTOR - 1) / SECTOR * SECTOR; }

private:
    const std::vector<BYTE>& pack_;
    std::size_t start_;
    // Next byte to fetch; it runs ahead of the bits consumed by what the register still holds.
    std::size_t at_;
    std::uint32_t register_ = 0;
    int bits_ = 0;
};

// State of a single decoding. The pack is held by reference and must outlive the object; the error
// pointer may be null.
class Decoder {
public:
    Decoder(const std::vector<BYTE>& pack, std::string* error) : pack_(pack), error_(error) {}

    bool run(int resolution, Rows rows);

private:
    bool fail(const char* text) {
        if (error_) *error_ = text;
        return false;
    }
    bool allocate(int width, int height);
    bool read_Planes(std::size_t offset, int width, int height);
    bool grow(Plane& plane, int times);
    // Reads a table at *at and moves *at past it.
    bool read_Table(std::size_t* at, CodeTable& table);
    // Adds the residuals from `start` to the planes of a luma height; chroma only when tables are given.
    bool add_Residuals(std::size_t start, int height, bool chroma, std::size_t* end);
    void convert(Rows rows);

    const std::vector<BYTE>& pack_;
    std::string* error_;
    Plane planes_[3];  // luma, C1, C2
    // Same index as planes_. 4Base fills only the first table, which 16Base then replaces.
    CodeTable tables_[3];
};

// All three planes get the final luma size, chroma too, because interpolate grows them in place.
// The current width and height are set later by read_Planes.
bool Decoder::allocate(int width, int height) {
    try {
        for (Plane& plane : planes_) {
            plane.data.assign(std::size_t(width) * height, 0);
            plane.stride = width;
            plane.capacity = height;
        }
    } catch (const std::bad_alloc&) {
        return fail("Not enough memory !");
    }
    return true;
}

// The samples lie in groups of two luma lines, one half-width C1 line and one half-width C2 line,
// so width and height must be even.
bool Decoder::read_Planes(std::size_t offset, int width, int height) {
    const std::size_t half = std::size_t(width) / 2;
    // A luma line costs 3 × half bytes with its share of chroma, 1152 for Base. The first test
    // keeps the subtraction from wrapping.
    if (offset > pack_.size() || (pack_.size() - offset) / (3 * half) < std::size_t(height))
        return fail(READ_ERROR);
    planes_[0].width = width;
    planes_[0].height = height;
    for (int k = 1; k < 3; ++k) {
        planes_[k].width = width / 2;
        planes_[k].height = height / 2;
    }
    const BYTE* in = pack_.data() + offset;
    for (int y = 0; y < height; y += 2) {
        for (int line = 0; line < 2; ++line, in += width)
            std::copy(in, in + width, planes_[0].row(y + line));
        for (int k = 1; k < 3; ++k, in += half)
            std::copy(in, in + half, planes_[k].row(y / 2));
    }
    return true;
}

bool Decoder::grow(Plane& plane, int times) {
    for (int i = 0; i < times; ++i)
        if (!interpolate(plane)) return fail(INTERNAL_ERROR);
    return true;
}

// A table is one byte holding the entry count less one, then four bytes an entry: length less one,
// the code in two bytes with the high one first, and the signed residual.
bool Decoder::read_Table(std::size_t* at, CodeTable& table) {
    if (*at >= pack_.size()) return fail(READ_ERROR);
    const std::size_t count = std::size_t(pack_[*at]) + 1;
    if ((pack_.size() - *at - 1) / 4 < count) return fail(READ_ERROR);
    const BYTE* in = pack_.data() + *at + 1;
    *at += 1 + 4 * count;
    table.entries.clear();
    for (std::size_t i = 0; i < count; ++i, in += 4) {
        // A length above 16 would make the shifts by 16 - length negative.
        if (in[0] > 15) return fail("Error in Huffman-Code-Table");
        table.entries.push_back(
            {std::uint32_t(in[1] << 8 | in[2]) << 16, in[0] + 1, static_cast<signed char>(in[3])});
    }
    // Filled from the last entry back, so that the first entry that matches wins.
    table.lookup.assign(65536, 0);
    for (std::size_t i = count; i-- > 0;) {
        const CodeTable::Entry& e = table.entries[i];
        // Each slot that begins with the code gets the entry. Code 101 of length 3 is stored as
        // 0xA000 and fills 8192 slots, up to 0xBFFF. Masking the bits below the code keeps the run
        // inside the table.
        const std::uint32_t first = (e.code >> 16) & (0xFFFFu << (16 - e.length));
        std::fill_n(table.lookup.begin() + first, std::size_t(1) << (16 - e.length), std::uint16_t(i + 1));
    }
    return true;
}

// The data are a sequence of rows, each opened by a marker and a header that select plane and
// line, followed by one code a sample. A header whose row equals the luma height ends the
// sequence.
bool Decoder::add_Residuals(std::size_t start, int height, bool chroma, std::size_t* end) {
    BitReader bits(pack_, start);
    BYTE* sample = nullptr;
    int filled = 0, width = 0;
    const CodeTable* table = nullptr;
    for (;;) {
        if (!bits.fill(1)) return fail(READ_ERROR);
        // The marker is 23 one bits and a zero. It is looked for before each code, because it can
        // only be told from one by its length.
        if (bits.fill(24) && (bits.peek() & 0xFFFFFF00) == 0xFFFFFE00) {
            bits.drop(24);
            if (!bits.fill(16)) return fail(READ_ERROR);
            const unsigned header = bits.peek() >> 16;
            bits.drop(16);
            // Two bits of plane, 13 of row, and a last bit that is ignored: 0x8006 is plane 2, row
            // 3.
            const int row = int(header >> 1 & 0x1FFF), plane = int(header >> 14);
            // The row before must be complete, also when the header is the closing one.
            if (sample && filled != width) return fail("Error1 in Huffman-Sequence");
            if (row > height) return fail("Error2 in Huffman-Sequence");
            if (row == height) break;
            if (plane == 1) return fail("Error3 in Huffman-Sequence");
            if (plane != 0 && !chroma) return fail("Error7 in Huffman-Sequence");
            // Header plane 0 is luma, 2 is C1 and 3 is C2.
            const int index = plane == 0 ? 0 : plane - 1;
            Plane& target = planes_[index];
            const int y = index == 0 ? row : row / 2;
            if (y >= target.height) return fail(INTERNAL_ERROR);
            sample = target.row(y);
            width = target.width;
            filled = 0;
            table = &tables_[index];
            continue;
        }
        if (!sample) return fail("Error6 in Huffman-Sequence");
        const std::uint16_t found = table->lookup[bits.peek() >> 16];
        if (!found) return fail("Error5 in Huffman-Sequence");
        const CodeTable::Entry& e = table->entries[found - 1];
        // Near the end of the data the lookup may have matched on zero padding; this rejects a
        // code that is not wholly there.
        if (!bits.fill(e.length)) return fail(READ_ERROR);
        if (filled >= width) return fail("Error4 in Huffman-Sequence");
        sample[filled] = clamp_Byte(sample[filled] + e.value);
        ++filled;
        bits.drop(e.length);
    }
    *end = bits.sector_End();
    return true;
}

// Needs chroma planes already grown to the luma size, since one x and r index all three.
void Decoder::convert(Rows rows) {
    static const YccTables t;
    const Plane& y = planes_[0];
    for (int r = 0; r < y.height; ++r) {
        const BYTE* luma = planes_[0].row(r);
        const BYTE* c1 = planes_[1].row(r);
        const BYTE* c2 = planes_[2].row(r);
        BYTE* out = rows[r];
        for (int x = 0; x < y.width; ++x, out += 4) {
            const int l = t.l[luma[x]];
            // Luma 100 with C1 = 156 and C2 = 137 gives 558467 >> 12 = 136 here, and 136 for green
            // and blue too.
            out[0] = clamp_Byte((l + t.c[c2[x]]) >> 12);
            out[1] = clamp_Byte((l + t.a[c1[x]] + t.d[c2[x]]) >> 12);
            out[2] = clamp_Byte((l + t.b[c1[x]]) >> 12);
            out[3] = 255;
        }
    }
}

bool Decoder::run(int resolution, Rows rows) {
    if (resolution < 1 || resolution > 5 || !rows) return fail(INTERNAL_ERROR);
    const Size size = SIZES[resolution - 1];
    if (!allocate(size.width, size.height)) return false;
    if (resolution <= BASE) {
        if (!read_Planes(PLANE_OFFSETS[resolution - 1], size.width, size.height)) return false;
    } else {
        const Size base = SIZES[BASE - 1];
        std::size_t table = FOUR_BASE_TABLE, end = 0;
        // Luma doubles once and chroma, stored at half size, twice, so that all planes reach 1536
        // × 1024. Only luma has residuals at this step.
        if (!read_Planes(PLANE_OFFSETS[BASE - 1], base.width, base.height) || !grow(planes_[0], 1) ||
            !grow(planes_[1], 2) || !grow(planes_[2], 2) || !read_Table(&table, tables_[0]) ||
            !add_Residuals(FOUR_BASE_DATA, planes_[0].height, false, &end))
            return false;
        if (resolution == 5) {
            // When the pack stops inside the last sector, the rounded-up end lies past it.
            if (end % SECTOR || end > pack_.size()) return fail("Error in file-position");
            table = end + SIXTEEN_BASE_TABLE_SECTORS * SECTOR;
            // The three tables follow one another, each read_Table moving the position to the
            // next. Luma is now 3072 × 2048, while the chroma residuals apply at 1536 × 1024.
            if (!grow(planes_[0], 1) || !read_Table(&table, tables_[0]) || !read_Table(&table, tables_[1]) ||
                !read_Table(&table, tables_[2]) ||
                !add_Residuals(end + SIXTEEN_BASE_DATA_SECTORS * SECTOR, planes_[0].height, true, &end))
                return false;
        }
    }
    // Chroma is still half the luma size here, except for 4Base, where it was doubled twice.
    if (resolution != 4 && (!grow(planes_[1], 1) || !grow(planes_[2], 1))) return false;
    convert(rows);
    return true;
}

}  // namespace

int resolution_Of(int width, int height) {
    for (int i = 0; i < 5; ++i)
        if (SIZES[i].width == width && SIZES[i].height == height) return i + 1;
    return 0;
}

bool interpolate(Plane& plane) {
    const int w = plane.width, h = plane.height;
    if (w < 1 || h < 1 || 2 * w > plane.stride || 2 * h > plane.capacity) return false;
    std::vector<BYTE> in(w);
    // Row r is widened into row 2r, so going from the last row up overwrites no row still to be
    // read. Row 0 lands on itself, which is why each row is copied out first.
    for (int r = h - 1; r >= 0; --r) {
        std::copy(plane.row(r), plane.row(r) + w, in.begin());
        BYTE* out = plane.row(2 * r);
        for (int k = 0; k < w - 1; ++k) {
            // A row 10, 13 becomes 10, 12, 13, 13: rounded means in between, and the last sample
            // repeated for want of a right neighbour.
            out[2 * k] = in[k];
            out[2 * k + 1] = BYTE((in[k] + in[k + 1] + 1) >> 1);
        }
        out[2 * w - 2] = out[2 * w - 1] = in[w - 1];
    }
    for (int i = 0; i + 1 < h; ++i) {
        const BYTE* p = plane.row(2 * i);
        const BYTE* q = plane.row(2 * i + 2);
        BYTE* out = plane.row(2 * i + 1);
        for (int k = 0; k < w - 1; ++k) {
            out[2 * k] = BYTE((p[2 * k] + q[2 * k] + 1) >> 1);
            // Taken from the four original samples, not from the two means beside it, so it is
            // rounded just once.
            out[2 * k + 1] = BYTE((p[2 * k] + p[2 * k + 2] + q[2 * k] + q[2 * k + 2] + 2) >> 2);
        }
        out[2 * w - 2] = BYTE((p[2 * w - 2] + q[2 * w - 2] + 1) >> 1);
        out[2 * w - 1] = BYTE((p[2 * w - 1] + q[2 * w - 1] + 1) >> 1);
    }
    // The last row has no row below to average with and is repeated.
    std::copy(plane.row(2 * h - 2), plane.row(2 * h - 2) + 2 * w, plane.row(2 * h - 1));
    plane.width = 2 * w;
    plane.height = 2 * h;
    return true;
}

bool decode(const std::vector<BYTE>& pack, int resolution, Rows rows, std::string* error) {
    return Decoder(pack, error).run(resolution, rows);
}

}  // namespace pixelon::photocd
