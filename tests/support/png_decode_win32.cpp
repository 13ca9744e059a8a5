// Without Python at hand the reader is a strict one of its own, for what the
// program writes: 8-bit RGB, no interlace, stored deflate blocks, filter 0.
// It checks every length against its complement and the chunk order, so a
// stream the program got wrong is refused, not misread.
#include "tests/support/png_decode.h"

namespace {

uint32_t be32(const std::string& s, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(s[at])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

unsigned byte_at(const std::string& s, size_t at) { return static_cast<unsigned char>(s[at]); }

DecodedPng refuse(const std::string& why) {
    DecodedPng d;
    d.error = why;
    return d;
}

// The chunks' IDAT data joined; false with the reason when the layout is not a PNG's.
bool read_chunks(const std::string& f, DecodedPng& d, std::string& idat, std::string& why) {
    if (f.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return why = "no PNG signature", false;
    bool ended = false;
    for (size_t at = 8; !ended;) {
        if (at + 12 > f.size()) return why = "truncated chunk", false;
        uint32_t len = be32(f, at);
        std::string type = f.substr(at + 4, 4);
        if (at + 12 + len > f.size()) return why = "chunk past the end", false;
        std::string data = f.substr(at + 8, len);
        if (at == 8 && type != "IHDR") return why = "IHDR is not first", false;
        if (type == "IHDR") {
            if (len != 13) return why = "IHDR length", false;
            d.width = static_cast<int>(be32(data, 0));
            d.height = static_cast<int>(be32(data, 4));
            if (data.compare(8, 5, std::string("\x08\x02\x00\x00\x00", 5)) != 0) return why = "not 8-bit RGB", false;
        } else if (type == "IDAT") {
            idat += data;
        } else if (type == "IEND") {
            ended = true;
            if (at + 12 != f.size()) return why = "bytes after IEND", false;
        }
        at += 12 + len;
    }
    return true;
}

// The data of a zlib stream made of stored blocks only.
bool inflate_stored(const std::string& z, std::string& out, std::string& why) {
    if (z.size() < 6 || (byte_at(z, 0) * 256 + byte_at(z, 1)) % 31 != 0 || (byte_at(z, 0) & 0x0f) != 8)
        return why = "bad zlib header", false;
    size_t at = 2;
    for (bool last = false; !last;) {
        if (at + 5 > z.size()) return why = "truncated block", false;
        unsigned head = byte_at(z, at);
        if ((head >> 1 & 3) != 0) return why = "a compressed block", false;
        last = head & 1;
        unsigned len = byte_at(z, at + 1) | byte_at(z, at + 2) << 8;
        unsigned nlen = byte_at(z, at + 3) | byte_at(z, at + 4) << 8;
        if ((len ^ 0xffff) != nlen) return why = "block length and complement differ", false;
        if (at + 5 + len > z.size()) return why = "block past the end", false;
        out += z.substr(at + 5, len);
        at += 5 + len;
    }
    if (at + 4 != z.size()) return why = "no Adler-32 at the end", false;
    uint32_t a = 1, b = 0;
    for (char c : out) {
        a = (a + static_cast<unsigned char>(c)) % 65521;
        b = (b + a) % 65521;
    }
    if (be32(z, at) != (b << 16 | a)) return why = "Adler-32 mismatch", false;
    return true;
}

}  // namespace

DecodedPng decode_png_independently(const std::string& path) {
    std::string f = read_file_bytes(path), idat, raw, why;
    DecodedPng d;
    if (f.empty()) return refuse("cannot read " + path);
    if (!read_chunks(f, d, idat, why) || !inflate_stored(idat, raw, why)) return refuse(why);
    const size_t stride = static_cast<size_t>(d.width) * 3 + 1;
    if (d.width <= 0 || d.height <= 0 || raw.size() != stride * static_cast<size_t>(d.height))
        return refuse("pixel data does not fit the size");
    for (size_t y = 0; y < static_cast<size_t>(d.height); ++y) {
        if (raw[y * stride] != 0) return refuse("a row with a filter");
        d.rgb.insert(d.rgb.end(), raw.begin() + static_cast<long>(y * stride + 1), raw.begin() + static_cast<long>((y + 1) * stride));
    }
    d.ok = true;
    return d;
}
