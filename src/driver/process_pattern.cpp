#include "driver/driver_state.h"
#include "driver/run_loop.h"
#include "driver/split_path.h"
#include "platform/files.h"
#include "shared/text.h"

void process_pattern(const char* pattern) {
    split_path(pattern);
    FindRecord& find = driver.find;
    for (int16_t found = find_first(pattern, find_attr_hidden_system, &find); found == 0;
         found = find_next(&find)) {
        char* path = driver.match_path;
        copy_text(path, path_max, driver.src_drive);
        append_text(path, path_max, driver.src_dir);
        append_text(path, path_max, find.name);
        process_file(path);
    }
}
