#include "driver/abort_with.h"

#include "archive/ef_stream.h"
#include "display/detect.h"
#include "platform/console.h"
#include "shared/text.h"

void abort_with(const char* message) {
    if (message) print(message);
    print("\n");
    display_restore();
    ef_release();
    sys_exit(0);
}
