// The program-wide variables that every subsystem shares, and the screen they place images
// on. What only one subsystem uses lives in that subsystem; reset_program_state (in the
// Driver) puts all of it back to the start values before every run.
#pragma once
#include <stdint.h>

// Host paths are longer than DOS paths; DOS paths never come near this.
enum : uint16_t { path_max = 1024 };

// Longest output file name behind the prefix: 8 + 4 characters ("NAME0012.bmp" is less).
enum : uint16_t { out_name_max = 12 };

// What display_mode holds: set once at start-up, when the display picks its screen by it.
enum : int16_t {
    display_undetected = -1,
    display_none = 0,    // nothing is shown: the program converts
    display_pc9821 = 1,  // the PC-9821's own 256-colour screen
    display_board = 2,   // the accelerator board
};

// What palette_depth holds: which palette (or board mode) the hardware has.
enum : int16_t {
    depth_palette = 8,       // the image palette; the board in its 256-colour mode
    depth_true_colour = 24,  // the colour cube; the board in its 16-bit mode
};

// The screen: every display row is placed on it, images centred on (320, 224).
enum : int16_t {
    screen_width = 640,
    screen_height = 480,
    screen_centre_x = 320,
    screen_centre_y = 224,
};

struct ProgramState {
    // Blue, green, red, 0 per entry (the order of a BMP colour table). The TIM reader
    // writes each CLUT here; entries beyond a CLUT keep what an earlier image left.
    uint8_t palette[256][4] = {};

    int16_t display_mode = display_undetected;
    int16_t palette_depth = depth_palette;

    int16_t wait_key = 1;      // wait for a key after each image
    int16_t beep_on_wait = 1;  // ring the bell when the wait begins
    int16_t convert_only = 0;  // 1 exactly when nothing is shown

    // out_dir and out_path are one buffer: the prefix (".\", "DIR\" or a bare "B:")
    // followed by the output file name that output_name writes behind it.
    char out_path[path_max] = {};

    // The parts of the input path being processed: at most 2, path_max - 1, 8 and 4
    // characters (the extension with its dot).
    char src_drive[3] = {};
    char src_dir[path_max] = {};
    char src_name[9] = {};
    char src_ext[5] = {};
    // The input file being processed, as the command line or the search named it.
    const char* src_path = nullptr;
    // What the English line of an output that cannot be created adds: the output folder
    // given is a file. Empty when it is none.
    const char* out_dir_note = "";
};

inline ProgramState program;
