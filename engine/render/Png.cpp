/*
 * Converts textures to PNG bytes and back through libpng, and moves those bytes to and from files.
 * Write encodes everything in memory before it touches the disk; Read limits the file size, loads
 * the bytes and passes them to Decode, which checks signature and dimensions before DecodeInto
 * runs libpng. A libpng error ends in OnError, which jumps back to the setjmp of EncodeInto or
 * DecodeInto; these free the libpng structures and return false, and their callers turn that into
 * an empty or null result.
 */
#include "engine/render/Png.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/Log.h"

namespace rig {
namespace {

// A read cursor over bytes it does not own; the vector must outlive the decoding.
struct Reader {
    const std::vector<uint8_t>* bytes;
    size_t pos = 0;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<Reader*>(png_get_io_ptr(png));
    // png_error does not return, so the copy below never runs past the end of the bytes.
    if (r->pos + n > r->bytes->size()) png_error(png, "truncated");
    std::memcpy(out, r->bytes->data() + r->pos, n);
    r->pos += n;
}

void WriteBytes(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
// Output goes to memory, so there is nothing to flush; passing no function would make libpng fall
// back to one that expects a FILE.
void Flush(png_structp) {}

// libpng requires that an error handler never returns to it.
void OnError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

}  // namespace

// The libpng calls live in functions whose own locals are all plain values set before
// setjmp, so an error's long jump leaves nothing half-destroyed; what they fill belongs
// to the caller.
static bool EncodeInto(const Texture& t, std::vector<uint8_t>* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // setjmp gives 0 on the first pass; after an error control comes back here with 1, and the
    // same branch cleans up.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, WriteBytes, Flush);
    png_set_IHDR(png, info, png_uint_32(t.width()), png_uint_32(t.height()), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < t.height(); ++y)
        png_write_row(png,
                      const_cast<png_bytep>(t.pixels().data() + size_t(y) * size_t(t.width()) * 4));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::vector<uint8_t> Png::Encode(const Texture& t) {
    std::vector<uint8_t> out;
    // Empty means failure. That is unambiguous, since a PNG has at least its signature, and Write
    // relies on it.
    if (t.width() <= 0 || t.height() <= 0 || !EncodeInto(t, &out)) return {};
    return out;
}

namespace {

// The rows point into pixels, so pixels must not be resized once they are set.
struct Decoded {
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
    png_uint_32 width = 0, height = 0;
};

bool DecodeInto(Reader* reader, Decoded* d) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, reader, ReadBytes);
    // libpng itself refuses a header past the side bound before it allocates a row.
    png_set_user_limits(png, Png::kMaxSide, Png::kMaxSide);
    png_read_info(png, info);
    d->width = png_get_image_width(png, info);
    d->height = png_get_image_height(png, info);
    // Catches what the side bound lets through: 8192 x 8192 fits each side but has four times
    // kMaxPixels.
    if (!Png::SizeFits(d->width, d->height)) png_error(png, "size");
    int type = png_get_color_type(png, info);
    // From here on the source formats are converted to 8-bit RGBA. A 1-bit grey picture, for
    // example, is widened to 8 bits, spread to RGB and given an alpha byte.
    if (png_get_bit_depth(png, info) == 16) png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    // Pictures without alpha get an opaque fourth byte; the buffer below counts on 4 bytes per
    // pixel.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Puts the conversions into effect, so it has to follow them and come before the rows are
    // read.
    png_read_update_info(png, info);
    d->pixels.assign(size_t(d->width) * d->height * 4, 0);
    d->rows.resize(d->height);
    for (png_uint_32 y = 0; y < d->height; ++y)
        d->rows[y] = d->pixels.data() + size_t(y) * d->width * 4;
    png_read_image(png, d->rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

std::shared_ptr<Texture> Png::Decode(const std::vector<uint8_t>& bytes, std::string name) {
    // The length comes first because the signature check reads 8 bytes.
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
        Debug::LogWarning("Not a PNG image: " + name);
        return nullptr;
    }
    // The header's size is checked before libpng sees the image, so a few bytes that claim
    // a huge picture cost nothing.
    if (bytes.size() >= 24 && std::memcmp(bytes.data() + 12, "IHDR", 4) == 0) {
        // PNG stores numbers with the high byte first: 0, 0, 1, 0 reads as 256.
        auto be = [&bytes](size_t at) {
            return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) |
                   (uint32_t(bytes[at + 2]) << 8) | uint32_t(bytes[at + 3]);
        };
        const uint32_t w = be(16), h = be(20);
        if (!SizeFits(w, h)) {
            Debug::LogWarning("PNG image too large: " + name + " (" + std::to_string(w) + "x" +
                              std::to_string(h) + ")");
            return nullptr;
        }
    }
    Reader reader{&bytes};
    Decoded d;
    if (!DecodeInto(&reader, &d)) {
        Debug::LogWarning("Broken PNG image: " + name);
        return nullptr;
    }
    // The name is moved only here, after the last warning that uses it.
    auto tex = std::make_shared<Texture>(int(d.width), int(d.height), std::move(name));
    tex->pixels() = std::move(d.pixels);
    tex->MarkChanged();
    return tex;
}

bool Png::Write(const std::string& path, const Texture& t) {
    std::vector<uint8_t> bytes = Encode(t);
    if (bytes.empty()) {
        Debug::LogError("Could not encode a PNG image for " + path);
        return false;
    }
    std::error_code ec;
    std::filesystem::path p(path);
    // A failure here is not acted on at once: the temporary file then cannot be opened, which is
    // reported below.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    // Lies beside the target, so the rename stays within one directory.
    std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Pushes buffered bytes out so that a full disk shows in the stream state checked next.
        // The enclosing scope closes the file before the rename.
        f.flush();
        if (!f) {
            Debug::LogError("Could not write " + path);
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        Debug::LogError("Could not write " + path + ": " + ec.message());
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

std::shared_ptr<Texture> Png::Read(const std::string& path, std::string name) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    // On failure file_size returns the largest possible value, so a file whose size cannot be read
    // is refused as well.
    if (std::filesystem::file_size(path, ec) > kMaxFileBytes || ec) {
        Debug::LogWarning("PNG file too large: " + path);
        return nullptr;
    }
    std::ifstream f(path, std::ios::binary);
    if (!f) return nullptr;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)),
                               std::istreambuf_iterator<char>());
    return Decode(bytes, name.empty() ? path : name);
}

}  // namespace rig
