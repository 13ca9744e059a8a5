// Without Python at hand the reader is a strict one of its own, for what the
// program writes: 8-bit RGB, no interlace, filter 0, the stream inflated by
// zlib. It checks the chunk order and the stream's end, so a file the program
// got wrong is refused, not misread.
#include "tests/support/png_decode.h"

#include <zlib.h>

namespace {

uint32_t be32(const std::string& s, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(s[at])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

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

// The data of a zlib stream, through zlib's own inflate: the whole stream,
// its Adler-32 checked, and nothing after it.
bool inflate_all(const std::string& z, std::string& out, std::string& why) {
    z_stream s{};
    if (inflateInit(&s) != Z_OK) return why = "inflateInit failed", false;
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(z.data()));
    s.avail_in = static_cast<uInt>(z.size());
    char buf[1 << 16];
    int rc = Z_OK;
    while (rc == Z_OK) {
        s.next_out = reinterpret_cast<Bytef*>(buf);
        s.avail_out = sizeof buf;
        rc = inflate(&s, Z_NO_FLUSH);
        out.append(buf, sizeof buf - s.avail_out);
    }
    const bool whole = rc == Z_STREAM_END && s.avail_in == 0;
    if (rc != Z_STREAM_END) why = std::string("zlib: ") + (s.msg ? s.msg : "stream unfinished");
    else if (!whole) why = "data after the zlib stream";
    inflateEnd(&s);
    return whole;
}

}  // namespace

DecodedPng decode_png_independently(const std::string& path) {
    std::string f = read_file_bytes(path), idat, raw, why;
    DecodedPng d;
    if (f.empty()) return refuse("cannot read " + path);
    if (!read_chunks(f, d, idat, why) || !inflate_all(idat, raw, why)) return refuse(why);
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
