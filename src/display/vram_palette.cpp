#include "display/vram_palette.h"

#include "display/pc9821.h"
#include "image/palette.h"
#include "platform/hardware.h"

enum : uint8_t { cube_step = 51, cube_levels = 6 };

static void write_levels(uint8_t green, uint8_t red, uint8_t blue) {
    port_out(port_palette_green, green);
    port_out(port_palette_red, red);
    port_out(port_palette_blue, blue);
}

void load_palette_ports(void) {
    for (int16_t i = 0; i < 256; ++i) {
        const uint8_t* entry = conversion.palette[i];  // blue, green, red, 0
        port_out(port_palette_index, (uint8_t)i);
        write_levels(entry[1], entry[2], entry[0]);
    }
}

void load_cube_palette(void) {
    uint8_t n = 0;
    for (uint8_t b = 0; b < cube_levels; ++b)
        for (uint8_t g = 0; g < cube_levels; ++g)
            for (uint8_t r = 0; r < cube_levels; ++r) {
                port_out(port_palette_index, n++);
                write_levels((uint8_t)(cube_step * g), (uint8_t)(cube_step * r),
                             (uint8_t)(cube_step * b));
            }
}

static uint8_t scaled(uint8_t level, int16_t percent) { return (uint8_t)(level * percent / 100); }

void scale_palette(int16_t percent) {
    for (int16_t i = 0; i < 256; ++i) {
        port_out(port_palette_index, (uint8_t)i);
        uint8_t green = port_in(port_palette_green);
        uint8_t red = port_in(port_palette_red);
        uint8_t blue = port_in(port_palette_blue);
        // The entry stays selected: the new levels go straight back.
        write_levels(scaled(green, percent), scaled(red, percent), scaled(blue, percent));
    }
}
