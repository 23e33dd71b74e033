// A strict UTF-8 decoder.
#include "window/ui/utf8.hpp"

namespace window {

namespace {

// Zero marks bytes that cannot start a sequence: continuation bytes, C0 and C1 (which could only
// be overlong) and anything above F4.
int sequence_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

} // namespace

std::u32string decode_utf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = sequence_length(lead);
        // Also guards the reads of the continuation bytes below, which rely on the whole sequence
        // lying inside the text.
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
            out.push_back(replacement_character);
            ++i;
            continue;
        }
        if (length == 1) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // The shift leaves the lead's payload bits. For E2 82 AC the mask is 0x0F, giving 0x2,
        // then 0x82, then 0x20AC.
        char32_t code = lead & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto byte = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if (!continuation(byte)) {
                valid = false;
                break;
            }
            code = (code << 6) | (byte & 0x3F);
        }
        const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
        const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
        if (!valid || overlong || surrogate || code > 0x10FFFF) {
            out.push_back(replacement_character);
            // Skips one byte only, so a good character after a broken lead survives: E2 41 gives
            // U+FFFD and then A.
            ++i;
            continue;
        }
        out.push_back(code);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

} // namespace window
