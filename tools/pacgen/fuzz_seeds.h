// The seed inputs of the fuzz targets, made from our own test patterns.
#pragma once
#include <string>

// OUTDIR/tim/*: an options byte and a small TIM of each pixel mode, read plain and stretched.
// OUTDIR/archive/* and OUTDIR/show/*: a row byte and a small archive of each size row,
// from its first read byte, for every choice that the target takes from byte 0.
// OUTDIR/sparse/*: per size row, its archive as it is, held mapped, and across 2 GiB.
// OUTDIR/put/*: a row byte, an image's number and an archive of each size row with the BMP
// that paclook writes of its image, plain and with --palette.
void write_fuzz_seeds(const std::string& dir);
