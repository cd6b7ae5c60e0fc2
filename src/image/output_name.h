// Output file names, written into out_path behind the output prefix, and the record of the
// names this run has written: no image replaces another of the same run.
#pragma once
#include <stdint.h>

#include "shared/exit.h"

// Names written under one stem: the stem alone, or the stem and the numbers first to last.
struct WrittenRun {
    char stem[8];  // zero-padded; no terminator when all 8 bytes are used
    uint8_t first;
    uint8_t last;
};

// The names of an image's palettes past the first: base "-p1" to base "-p" count - 1.
struct PaletteRun {
    char base[14];  // the first palette's name without extension, terminated
    int32_t count;
};

enum : uint8_t { whole_name = 0xFF };  // first of a run that is the stem alone
// An archive writes one run, or a few where images are missing or renamed: room for the
// runs of 256 archives. The platform keeps the names of a run that writes more.
enum : int16_t { written_runs_max = 256, palette_runs_max = 32 };

struct OutputNames {
    WrittenRun written[written_runs_max] = {};
    int16_t runs = 0;
    PaletteRun palettes_written[palette_runs_max] = {};
    int16_t palette_runs = 0;
    bool overflowed = false;  // a name went unrecorded
    // The name in out_path: its stem and number (-1: the stem alone), set with the name.
    // All zero at start, so that the record takes no room in the DOS program's file.
    char stem[9] = {};
    int16_t number = 0;
    // The palettes the image writes past its first, and the one named (0 the first).
    int32_t more_palettes = 0;
    int32_t palette = 0;
    bool renamed_in_line = false;  // the current file's console line lists the names taken
};

inline OutputNames output_names;

// -1: the archive's own name and the extension; n >= 0: its first six characters, n as two
// or more digits and the extension (".bmp", or the one picture_extension gives).
void output_name(int16_t number);

// The name of palette k >= 1 of the image named: its name, "-p", k, the extension. A name
// too long for the path ends the run with "cannot create".
void output_palette_name(int32_t k);

// Keeps the name in out_path when this run has not written it, else gives the image the
// lowest free name of the numbered form (the first six characters and 00 to 99), which the
// console line shows and standard error explains; an image of several palettes
// (output_names.more_palettes) takes a name only where all its palettes' names are free, and its
// later palettes claim nothing more; no free name ends the run with "cannot
// create". Once the record is full, the platform answers for the names beyond it
// (output_name_kept). The name is then recorded as written.
void claim_output_name(void);

// The output file's path as a person reads it: the folder given, '/', the name.
void add_output_path(ErrorLine& line);
