#include "app/display_text.h"

std::string sanitize_display(const std::string& s) {
    std::string out = s;
    for (char& c : out) {
        unsigned char b = static_cast<unsigned char>(c);
        if (b != '\t' && b != '\n' && (b < 32 || b > 126)) c = '?';
    }
    return out;
}
