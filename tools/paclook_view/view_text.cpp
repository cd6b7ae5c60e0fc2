#include "paclook_view/view_text.h"

#include <iconv.h>

#include <cerrno>

namespace view {

namespace {

std::string transcode(const char* to_code, const char* from_code, const std::string& text,
                      Unmappable bad) {
    iconv_t cd = iconv_open(to_code, from_code);
    if (cd == (iconv_t)-1) return bad == Unmappable::kept ? text : std::string();
    std::string out;
    char* in = const_cast<char*>(text.data());
    size_t left = text.size();
    while (left > 0) {
        char buffer[1024];
        char* to = buffer;
        size_t room = sizeof buffer;
        size_t r = iconv(cd, &in, &left, &to, &room);
        out.append(buffer, (size_t)(to - buffer));
        if (r == (size_t)-1 && errno != E2BIG) {
            if (bad == Unmappable::kept) out += *in;
            ++in;
            --left;
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace

std::string utf8_from_shift_jis(const std::string& text, Unmappable bad) {
    return transcode("UTF-8", "CP932", text, bad);
}

std::string shift_jis_from_utf8(const std::string& text, Unmappable bad) {
    return transcode("CP932", "UTF-8", text, bad);
}

}  // namespace view
