// The pixels that the BMP written for a TIM must show, worked out by the tests' reference:
// red, green, blue per pixel, top row first, as an image viewer reads them from the file.
#pragma once
#include "fixture/tim_builder.h"

fixture::Bytes reference_rgb(const fixture::Bytes& tim, bool stretched);
