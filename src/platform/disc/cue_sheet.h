// A CUE sheet's FILE, TRACK and INDEX lines: where the first data track of a disc lies.
// Audio tracks before or after it are left alone; other commands (REM, PREGAP, TITLE...)
// are passed over.
#pragma once
#include <cstdint>
#include <string>

#include "platform/disc/sector_forms.h"

struct CueDataTrack {
    std::string file;  // as the sheet names it, relative to the sheet's folder
    SectorForm form = SectorForm::user_2048;
    uint64_t start = 0;  // the byte of its INDEX 01 within that file
};

// "" and the track, or the reason the sheet gives none.
std::string cue_first_data_track(const std::string& sheet, CueDataTrack* track);
