/*
 * Works out the whole patched archive in memory, before anything is written. plan_puts reads the
 * archive, has its images listed and hands both to prepare, which turns each named file into
 * patches or a refusal; apply then lays the patches on a copy. Files are converted against the
 * untouched bytes, so the conversion of one does not depend on another. A refusal stays with its
 * file while the rest go on, so a caller must ask refused() before it writes patched.
 */
#include "put_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "archive_images.h"
#include "picture_file.h"
#include "platform/posix/file_opens.h"
#include "shared/program_state.h"

namespace put {
namespace {

// The archive's bytes and mode, from a regular file only.
bool read_archive(const std::string& path, std::vector<uint8_t>* bytes, unsigned* mode) {
    int fd = open_input(path);
    if (fd < 0) return false;
    struct stat st;
    bool read_all = fstat(fd, &st) == 0;
    if (read_all) {
        *mode = st.st_mode & 07777;
        bytes->resize((size_t)st.st_size);
    }
    // read may give fewer bytes than asked, so it is repeated until the size fstat told is
    // reached. An error, or an end of file before that size, makes the whole read fail; an empty
    // file succeeds with no bytes.
    for (size_t done = 0; read_all && done < bytes->size();) {
        ssize_t n = read(fd, bytes->data() + done, bytes->size() - done);
        read_all = n > 0;
        if (read_all) done += (size_t)n;
    }
    close(fd);
    return read_all;
}

std::string found_refusal(const ArchiveImage& image) {
    if (image.found == 0)
        return "paclook passes image " + image.name +
               " over: its pixel mode or size is not one it converts";
    return "no TIM image lies at the place of " + image.name;
}

// Each file placed, read and turned into TIM bytes; refusals are kept with their file.
std::vector<Put> prepare(const std::vector<std::string>& arguments, bool write_palette,
                         const std::vector<uint8_t>& archive,
                         const std::vector<ArchiveImage>& images) {
    std::vector<Put> puts;
    std::map<std::pair<int, int>, std::string> taken;
    for (const std::string& argument : arguments) {
        // The reference into p.result lets each step below run only while no earlier one has
        // refused. The order matters: a refused placement need not hold a usable image number, so
        // images is not indexed before that is ruled out.
        Put p{place_argument(argument, images), {}};
        std::string& refusal = p.result.refusal;
        refusal = p.where.refusal;
        if (refusal.empty() && images[p.where.image].found != 1)
            refusal = found_refusal(images[p.where.image]);
        // The palette is part of the key, so files for two palettes of one image both pass here;
        // whether their pixels agree is settled in apply.
        std::pair<int, int> key{p.where.image, p.where.palette};
        if (refusal.empty() && taken.count(key))
            refusal =
                "goes to image " + images[p.where.image].name + ", as " + taken[key] + " does";
        Picture picture;
        if (refusal.empty()) refusal = read_picture(p.where.path, &picture);
        if (refusal.empty()) {
            taken[key] = p.where.label;
            p.result = put_picture(
                {&archive, &images[p.where.image], &picture, p.where.palette, write_palette});
        }
        puts.push_back(p);
    }
    return puts;
}

// The patches applied in turn; a byte that two files set differently refuses the second.
void apply(std::vector<Put>& puts, std::vector<uint8_t>* archive) {
    // For each archive byte, the index in puts of the file that last set it, or -1.
    std::vector<int> owner(archive->size(), -1);
    for (size_t i = 0; i < puts.size(); ++i) {
        PutResult& r = puts[i].result;
        for (const Patch& patch : r.patches)
            for (size_t k = 0; r.refusal.empty() && k < patch.bytes.size(); ++k) {
                size_t at = (size_t)patch.at + k;
                // Equal bytes are no conflict. As a pixel patch carries the image's whole pixel
                // block, files for two palettes of one image must agree on each stored pixel, also
                // on those only one of them edited.
                if (owner[at] >= 0 && (*archive)[at] != patch.bytes[k])
                    r.refusal = "changes bytes that " + puts[owner[at]].where.label + " sets too";
            }
        // All patches of a file are checked before the first is laid down, so a refused file
        // leaves no part of itself in the copy.
        if (!r.refusal.empty()) continue;
        for (const Patch& patch : r.patches)
            for (size_t k = 0; k < patch.bytes.size(); ++k) {
                owner[(size_t)patch.at + k] = (int)i;
                (*archive)[(size_t)patch.at + k] = patch.bytes[k];
            }
    }
}

}  // namespace

bool PutPlan::refused() const {
    if (!problem.empty()) return true;
    for (const Put& p : puts)
        if (!p.result.refusal.empty()) return true;
    return false;
}

PutPlan plan_puts(const std::string& archive, const std::vector<std::string>& images,
                  bool write_palette) {
    PutPlan plan;
    // A path that is too long is not even opened and gets the same answer as one that cannot be
    // read.
    if (archive.size() >= path_max - 16 || !read_archive(archive, &plan.archive, &plan.mode)) {
        plan.problem = "cannot open";
        return plan;
    }
    std::vector<ArchiveImage> found;
    if (!archive_images(archive, &found)) {
        plan.problem = "not an archive paclook recognises (a .PAC file of a size in its table)";
        return plan;
    }
    plan.puts = prepare(images, write_palette, plan.archive, found);
    plan.patched = plan.archive;
    apply(plan.puts, &plan.patched);
    return plan;
}

// The two parts are joined when both apply, as in "3 pixels changed, palette changed (1 entry)".
std::string put_outcome(const PutResult& r) {
    if (!r.refusal.empty()) return "refused: " + r.refusal;
    std::string text;
    if (r.pixels_changed > 0)
        text = std::to_string(r.pixels_changed) +
               (r.pixels_changed == 1 ? " pixel changed" : " pixels changed");
    if (r.palette_entries_changed > 0)
        text += (text.empty() ? "" : ", ") + std::string("palette changed (") +
                std::to_string(r.palette_entries_changed) +
                (r.palette_entries_changed == 1 ? " entry)" : " entries)");
    return text.empty() ? "unchanged" : text;
}

}  // namespace put
