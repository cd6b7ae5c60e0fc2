// Images stay the BMP files the logic writes.
#include "platform/pictures.h"

const char* picture_extension(void) { return ".bmp"; }

bool picture_every_palette(void) { return false; }

bool picture_wants_words(void) { return false; }

void picture_words(Stream*, const uint8_t*, uint16_t) {}
