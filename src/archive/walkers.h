// The three archive layouts. Each walker opens the archive through the stream layer, places
// the stream at every image in turn and hands it to the TIM reader.
#pragma once
#include <stdint.h>

void walk_slot_directory(const char* path, int16_t count);
void walk_offset_table(const char* path, int16_t count);
void walk_offset_table_stretched(const char* path, int16_t count);
void walk_single_image(const char* path);
