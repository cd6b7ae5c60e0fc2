// The benchmark's corpus: archives of every size row holding images of realistic sizes in
// every pixel mode, the same images as raw .TIM files, and a list of them.
#pragma once
#include <cstdint>
#include <string>

// OUTDIR/pac/*.PAC, each holding images of one shape; OUTDIR/tim/*.TIM, each named as
// paclook names its BMP; and OUTDIR/images.txt, one line per image: name, mode, width,
// height, stretched (0 or 1), archive.
enum { bench_sets_max = 26 * 36 };  // the archive names run out there
void write_bench_corpus(const std::string& dir, int sets);
// The same for the scaling runs: IMAGES 15-bit images of WIDTH x HEIGHT in archives of the
// size row with the most images, named S00000.PAC, S00001.PAC, ...
void write_scale_corpus(const std::string& dir, uint16_t width, uint16_t height, int images);
