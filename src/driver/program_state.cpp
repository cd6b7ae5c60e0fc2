#include "driver/program_state.h"

#include "archive/ef_stream.h"
#include "display/display_state.h"
#include "driver/driver_state.h"
#include "image/palette.h"

DriverState driver;
ArchiveState archive;
ConversionState conversion;
DisplayState display;

void reset_program_state(void) {
    driver = DriverState{};
    archive = ArchiveState{};
    conversion = ConversionState{};
    display = DisplayState{};
}
