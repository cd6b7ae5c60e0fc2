/*
 * Turns a picture into patches for one image of the archive by comparing what is stored with what
 * is wanted. Inverse::run checks palette and size, decodes the stored pixels into old_, fills new_
 * with colour words or palette indices, and has patch_pixels encode the values that differ. A
 * stored value that already shows the wanted colour is kept where colours are matched, because
 * several words or entries can look alike. A refusal can come together with patches already made,
 * so a caller must look at the refusal first.
 */
#include "tim_inverse.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "image/pixel_rows.h"

namespace put {
namespace {

// Words are stored low byte first: the bytes 34 12 give 0x1234.
uint16_t word_at(const std::vector<uint8_t>& archive, int64_t at) {
    // What lies beyond the end reads as zeros, as paclook reads it.
    auto byte = [&](int64_t i) {
        return i >= 0 && i < (int64_t)archive.size() ? archive[(size_t)i] : 0;
    };
    return (uint16_t)(byte(at) | byte(at + 1) << 8);
}

// The alpha paclook gives a colour word: 0x0000 clear, other words with bit 15 set 254,
// the rest opaque.
uint8_t alpha_of(uint16_t word) {
    if (word == 0) return 0;
    return (word & 0x8000) && word != 0x8000 ? 254 : 255;
}

// The colour paclook writes for a word, and, where the picture carries transparency, the
// alpha it gives it.
Rgba colour_of(uint16_t word, bool alpha) {
    uint8_t bgr[3];
    bgr_from_15(word, bgr);
    return Rgba{bgr[2], bgr[1], bgr[0], alpha ? alpha_of(word) : (uint8_t)255};
}

// Without transparency in the picture, alpha is left out of the comparison, so bit 15 of a stored
// word cannot make it count as changed.
bool same_shown(const Rgba& a, const Rgba& b, bool alpha) {
    return alpha ? a == b : a.same_colour(b);
}

// A word for a colour that no word of the TIM gave: bit 15 from the alpha by the table's
// inverse (without alpha: clear), black opaque as 0x8000 and never the clear 0x0000.
uint16_t word_for(const Rgba& c, bool alpha) {
    // Red takes the low five bits, green the next five and blue the five above: pure red gives
    // 0x001F, pure blue 0x7C00.
    uint16_t word = (uint16_t)(level5_of(c.r) | level5_of(c.g) << 5 | level5_of(c.b) << 10);
    // Alpha has three outcomes: below 127 is clear, 127 to 254 sets bit 15, and 255 leaves it
    // unset except for black.
    if (alpha && c.a < 127) return 0;
    if (alpha && c.a < 255) return (uint16_t)(word | 0x8000);
    return word == 0 ? 0x8000 : word;
}

std::string size_text(int width, int height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

std::string colour_text(const Rgba& c) {
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
    return text;
}

// The TIM's pixels in values: colour words, or palette indices.
struct Values {
    int width, height;
    std::vector<uint16_t> at;
};

// One conversion, used for a single run. It keeps references to the request, the place and the
// picture, so these must outlive it.
class Inverse {
public:
    explicit Inverse(const PutRequest& request)
        : r_(request), place_(request.image->place), pic_(*request.picture) {}

    PutResult run() {
        // rows_of_picture fills source_, through which the later steps find their picture line, so
        // it has to succeed before any of them runs.
        if (!palette_present() || !rows_of_picture()) return result_;
        read_old_values();
        if (place_.format->palette_entries == 0)
            words_from_colours();
        else if (!indices_from_picture())
            return result_;
        // indices_from_picture can return true although change_clut_entry has set a refusal, hence
        // this second look.
        if (result_.refusal.empty()) patch_pixels();
        return result_;
    }

private:
    int entries() const { return place_.format->palette_entries; }
    // Multiplied before dividing so that the fraction is not lost: height 200 with mul 6 and div 5
    // shows as 240 lines.
    int shown_height() const { return (int)((int32_t)place_.height * place_.mul / place_.div); }

    // Which picture row gives each TIM row: the row itself, or the first line of the
    // stretched height that shows it; lines of one row that differ are refused.
    bool rows_of_picture() {
        int height = place_.height, shown = shown_height();
        if (pic_.width != place_.width || (pic_.height != height && pic_.height != shown)) {
            std::string size = size_text(place_.width, height);
            if (shown != height) size += " (or " + size_text(place_.width, shown) + " as shown)";
            result_.refusal = size_text(pic_.width, pic_.height) + ", the image is " + size;
            return false;
        }
        // -1 marks a row that no picture line has been found for yet.
        source_.assign((size_t)height, -1);
        bool stretched = pic_.height != height;
        for (int line = 0; line < pic_.height; ++line) {
            int row = stretched ? (int)((int32_t)line * place_.div / place_.mul) : line;
            if (source_[row] < 0) {
                source_[row] = line;
            } else if (!same_line(source_[row], line)) {
                result_.refusal = "lines " + std::to_string(source_[row]) + " and " +
                                  std::to_string(line) + " show one row of the image but differ";
                return false;
            }
        }
        return true;
    }

    bool same_line(int a, int b) const {
        // In an indexed picture the indices must match as well, since two entries can hold the
        // same colour and only one index can be stored for the row.
        for (int x = 0; x < pic_.width; ++x)
            if (!(pixel(a, x) == pixel(b, x)) || (pic_.indexed && index(a, x) != index(b, x)))
                return false;
        return true;
    }

    const Rgba& pixel(int line, int x) const { return pic_.pixels[(size_t)line * pic_.width + x]; }
    uint8_t index(int line, int x) const { return pic_.index[(size_t)line * pic_.width + x]; }

    void read_old_values() {
        const std::vector<uint8_t>& archive = *r_.archive;
        int bits = place_.format->tim_bits;
        old_.assign((size_t)place_.width * place_.height, 0);
        for (int y = 0; y < place_.height; ++y) {
            int64_t row_at = place_.pixels_at + (int64_t)y * row_bytes();
            for (int x = 0; x < place_.width; ++x) {
                int64_t bit = (int64_t)x * bits;
                uint16_t word = word_at(archive, row_at + bit / 8);
                // With less than 8 bits a pixel, the left pixel lies in the low half of the byte:
                // 0x21 holds 1 at x = 0 and 2 at x = 1.
                uint16_t value = bits == 16  ? word
                                 : bits == 8 ? (word & 0xFF)
                                             : (word >> (bit % 8)) & 15;
                old_[(size_t)y * place_.width + x] = value;
            }
        }
        // Starting from the stored values means that words_from_colours and map_colours need to
        // touch only the pixels whose colour changed.
        new_ = old_;
    }

    int64_t row_bytes() const { return tim_row_bytes(*place_.format, (int16_t)place_.width); }

    void words_from_colours() {
        for (int y = 0; y < place_.height; ++y)
            for (int x = 0; x < place_.width; ++x) {
                size_t i = (size_t)y * place_.width + x;
                const Rgba& c = pixel(source_[y], x);
                // The stored word stays if it shows the same colour. In a picture without alpha,
                // red stored as 0x801F is kept with its bit 15, which word_for would have dropped.
                if (!same_shown(c, colour_of(old_[i], pic_.alpha), pic_.alpha))
                    new_[i] = word_for(c, pic_.alpha);
            }
    }

    // Palette K of a CLUT of several: its entries lie in the CLUT block and in the file.
    bool palette_present() {
        // Palette 0 is taken without a look at the block, so it also serves images that have no
        // CLUT.
        if (r_.palette == 0) return true;
        if (entries() == 0) {
            result_.refusal = "a 15-bit image has no palettes";
            return false;
        }
        const std::vector<uint8_t>& archive = *r_.archive;
        // The block's length stands at its start, 12 bytes before the first entry, and counts from
        // there.
        int64_t block_at = place_.clut_at - 12;
        uint32_t length =
            (uint32_t)word_at(archive, block_at) | (uint32_t)word_at(archive, block_at + 2) << 16;
        int64_t end = block_at + length;
        if (end > (int64_t)archive.size()) end = (int64_t)archive.size();
        // The offset asked for is the one just past the palette's last entry. For palette 1 of 16
        // entries that is clut_at + 64, so the block must be at least 76 bytes long.
        if (clut_entry_at(entries()) <= end) return true;
        result_.refusal = "the image has no palette " + std::to_string(r_.palette);
        return false;
    }

    int64_t clut_entry_at(int i) const {
        return place_.clut_at + 2 * ((int64_t)r_.palette * entries() + i);
    }

    bool indices_from_picture() {
        std::vector<Rgba> clut;
        for (int i = 0; i < entries(); ++i)
            clut.push_back(colour_of(word_at(*r_.archive, clut_entry_at(i)), pic_.alpha));
        // An editor may keep more palette entries than the image uses: those are not looked at.
        int used = pic_.indexed ? highest_index_used() + 1 : 0;
        size_t compared = std::min(pic_.palette.size(), (size_t)entries());
        // The picture's indices can be stored directly only if each one used has an entry in the
        // CLUT.
        bool indices_as_they_are = pic_.indexed && used <= entries();
        // Each shared entry is compared, whether a pixel uses it or not. A difference is either
        // written into the CLUT, which keeps the indices valid, or sends the picture to
        // map_colours.
        for (size_t i = 0; indices_as_they_are && i < compared; ++i)
            if (!same_shown(pic_.palette[i], clut[i], pic_.alpha)) {
                if (r_.write_palette)
                    change_clut_entry((int)i, pic_.palette[i]);
                else
                    indices_as_they_are = false;
            }
        if (indices_as_they_are) {
            for (int y = 0; y < place_.height; ++y)
                for (int x = 0; x < place_.width; ++x)
                    new_[(size_t)y * place_.width + x] = index(source_[y], x);
            return true;
        }
        // With write_palette a changed entry does not clear the flag, so the only way here is an
        // index too high, such as 20 in a palette of 16.
        if (pic_.indexed && r_.write_palette) {
            result_.refusal = "its pixels use palette entry " + std::to_string(used - 1) +
                              ", the image's palette holds " + std::to_string(entries());
            return false;
        }
        return map_colours(clut);
    }

    // An image without pixels gives -1, which makes the count of used entries 0.
    int highest_index_used() const {
        int highest = -1;
        for (int y = 0; y < place_.height; ++y)
            for (int x = 0; x < place_.width; ++x)
                highest = std::max(highest, (int)index(source_[y], x));
        return highest;
    }

    void change_clut_entry(int i, const Rgba& colour) {
        // word_at reads zeros past the end, so such an entry can be compared but has no bytes to
        // change. The check keeps each patch inside the archive.
        if (clut_entry_at(i) + 2 > (int64_t)r_.archive->size()) {
            result_.refusal =
                "palette entry " + std::to_string(i) + " lies beyond the end of the archive";
            return;
        }
        uint16_t word = word_for(colour, pic_.alpha);
        Patch patch{clut_entry_at(i), {(uint8_t)(word & 0xFF), (uint8_t)(word >> 8)}};
        result_.patches.push_back(patch);
        ++result_.palette_entries_changed;
    }

    // Each pixel's colour back to an index: its own where its colour is unchanged, so that
    // duplicate colours keep their places, else the first entry of the colour.
    bool map_colours(const std::vector<Rgba>& clut) {
        std::string missing;
        long missing_count = 0;
        for (int y = 0; y < place_.height; ++y)
            for (int x = 0; x < place_.width; ++x) {
                size_t i = (size_t)y * place_.width + x;
                const Rgba& c = pixel(source_[y], x);
                // The stored value is used as an index, which relies on the CLUT having an entry
                // for each value the pixel's bits can hold.
                if (same_shown(c, clut[old_[i]], pic_.alpha)) continue;
                int found = -1;
                // If entries 3 and 7 are both white, a pixel stored as 7 that is still white has
                // been left alone above, while one newly painted white gets 3.
                for (int e = 0; e < entries() && found < 0; ++e)
                    if (same_shown(c, clut[e], pic_.alpha)) found = e;
                if (found >= 0) {
                    new_[i] = (uint16_t)found;
                } else if (++missing_count <= 3) {
                    // Only the first three are listed, at the line of the picture as the user sees
                    // it, which in a stretched picture is not the row of the image.
                    missing += (missing.empty() ? "" : ", ") + std::string("(") +
                               std::to_string(x) + ", " + std::to_string(source_[y]) + ") " +
                               colour_text(c);
                }
            }
        if (missing_count == 0) return true;
        // An indexed picture's own palette was edited: --palette is what the user wants.
        std::string hint = pic_.indexed ? " (--palette writes its palette into the CLUT)" : "";
        result_.refusal = std::to_string(missing_count) +
                          (missing_count == 1 ? " pixel has a colour" : " pixels have colours") +
                          " not in the image's palette: " + missing +
                          (missing_count > 3 ? ", ..." : "") + hint;
        return false;
    }

    // The changed pixel rows as bytes at their place.
    void patch_pixels() {
        const std::vector<uint8_t>& archive = *r_.archive;
        int bits = place_.format->tim_bits;
        Patch patch{place_.pixels_at, {}};
        int64_t total = row_bytes() * place_.height;
        // How much of the pixel block the archive really holds. It is limited to between 0 and the
        // full block before it is used, as the iterators below must not pass the archive's end.
        int64_t inside = (int64_t)archive.size() - place_.pixels_at;
        if (inside > total) inside = total;
        if (inside < 0) inside = 0;
        if (inside > 0)
            patch.bytes.assign(archive.begin() + place_.pixels_at,
                               archive.begin() + place_.pixels_at + inside);
        for (size_t i = 0; i < new_.size(); ++i) {
            // Pixels missing from a short archive do no harm while they are unchanged; only a
            // changed one is refused.
            if (new_[i] == old_[i]) continue;
            ++result_.pixels_changed;
            int y = (int)(i / place_.width), x = (int)(i % place_.width);
            int64_t bit = (int64_t)x * bits, at = (int64_t)y * row_bytes() + bit / 8;
            // A 16-bit pixel needs its second byte inside too.
            if (at + (bits == 16 ? 1 : 0) >= inside) {
                result_.refusal = "pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                  ") lies beyond the end of the archive";
                return;
            }
            set_value(&patch.bytes[(size_t)at], bits, (int)(bit % 8), new_[i]);
        }
        // The patch holds the whole block, even when no pixel changed. This lets apply notice
        // another file that wants different pixels at the same place, and bytes that belong to no
        // pixel go back as they were.
        result_.patches.push_back(patch);
    }

    static void set_value(uint8_t* at, int bits, int shift, uint16_t value) {
        if (bits == 16) {
            at[0] = (uint8_t)(value & 0xFF);
            at[1] = (uint8_t)(value >> 8);
        } else if (bits == 8) {
            at[0] = (uint8_t)value;
        } else {
            // Clears only this pixel's four bits, so its neighbour in the byte survives: 0x21 with
            // value 5 at shift 4 becomes 0x51.
            at[0] = (uint8_t)((at[0] & ~(15 << shift)) | value << shift);
        }
    }

    const PutRequest& r_;
    const TimPlace& place_;
    const Picture& pic_;
    PutResult result_;
    std::vector<int> source_;
    std::vector<uint16_t> old_, new_;
};

}  // namespace

int level5_of(uint8_t channel) {
    int best = 0;
    for (int v = 1; v < 32; ++v)
        if (std::abs(level8.of[v] - channel) < std::abs(level8.of[best] - channel)) best = v;
    return best;
}

PutResult put_picture(const PutRequest& request) { return Inverse(request).run(); }

}  // namespace put
