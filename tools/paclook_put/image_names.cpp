/*
 * Splits an argument into an optional image number and a path, then looks for the image by that
 * number or by the file's name. The outcome is gathered in one Placement: an image index when a
 * match is found, else a refusal that also tells which names the archive has, where that helps.
 */
#include "image_names.h"

#include <strings.h>

#include <cctype>

namespace put {
namespace {

std::string base_name(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Four digits at most, which keeps std::stoi within int for the callers here; longer or empty text
// is not taken as a number.
bool all_digits(const std::string& text) {
    if (text.empty() || text.size() > 4) return false;
    for (char c : text)
        if (!std::isdigit((unsigned char)c)) return false;
    return true;
}

bool ends_with_ignoring_case(const std::string& text, const char* tail) {
    size_t n = std::char_traits<char>::length(tail);
    return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, tail) == 0;
}

// "-pK" at the end of the name: K, and the name without it; 0 when there is none.
int split_palette(std::string* name) {
    // The last "-p" counts: "A-p1-p2" gives palette 2 and the name "A-p1". Without one to four
    // digits behind it, "-p" stays part of the name.
    size_t dash = name->rfind("-p");
    if (dash == std::string::npos || !all_digits(name->substr(dash + 2))) return 0;
    int palette = std::stoi(name->substr(dash + 2));
    if (palette == 0) return 0;  // palette 0 keeps the plain name
    name->resize(dash);
    return palette;
}

std::string names_of(const std::vector<ArchiveImage>& images) {
    if (images.empty()) return "it holds no image";
    std::string first = images.front().name, last = images.back().name;
    return images.size() == 1 ? "its image is " + first : "its images are " + first + " to " + last;
}

void place_by_name(Placement* p, const std::vector<ArchiveImage>& images) {
    std::string name = p->label;
    if (!ends_with_ignoring_case(name, ".bmp") && !ends_with_ignoring_case(name, ".png")) {
        p->refusal = "not named .bmp or .png; give its image's number as N=FILE";
        return;
    }
    name.resize(name.size() - 4);
    p->palette = split_palette(&name);
    // Letter case is ignored, and the search runs to the end, so of several equal names the last
    // one is taken.
    for (size_t i = 0; i < images.size(); ++i)
        if (strcasecmp(images[i].name.c_str(), name.c_str()) == 0) p->image = (int)i;
    if (p->image < 0) p->refusal = "matches no image of the archive (" + names_of(images) + ")";
}

void place_by_number(Placement* p, const std::string& number,
                     const std::vector<ArchiveImage>& images) {
    int n = std::stoi(number);
    // A plainly named image has number -1 and answers to 0, so "0=FILE" reaches the only image of
    // such an archive.
    for (size_t i = 0; i < images.size(); ++i)
        if (images[i].number == n || (images[i].number < 0 && n == 0)) p->image = (int)i;
    if (p->image < 0)
        p->refusal = "no image " + number + " in the archive (" + names_of(images) + ")";
}

}  // namespace

Placement place_argument(const std::string& argument, const std::vector<ArchiveImage>& images) {
    Placement p;
    size_t equals = argument.find('=');
    // Only digits before the first "=" make it a number: "3=a=b.bmp" is image 3 from "a=b.bmp",
    // while "my=pic.bmp" is a path as a whole.
    bool numbered = equals != std::string::npos && all_digits(argument.substr(0, equals));
    p.path = numbered ? argument.substr(equals + 1) : argument;
    p.label = base_name(p.path);
    if (numbered)
        place_by_number(&p, argument.substr(0, equals), images);
    else
        place_by_name(&p, images);
    return p;
}

}  // namespace put
