#include "platform/disc/cue_sheet.h"

#include <cctype>
#include <cstdio>
#include <sstream>
#include <vector>

namespace {

struct Track {
    size_t file;         // index into the sheet's files
    uint32_t bytes = 0;  // per sector; 0 for audio and other tracks that hold no data
    SectorForm form = SectorForm::user_2048;
    int64_t first_frame = -1;  // its first INDEX (00 or 01) in its file
    int64_t index1_frame = -1;
};

std::string upper(std::string word) {
    for (char& c : word) c = (char)std::toupper((unsigned char)c);
    return word;
}

// The FILE's name: quoted (spaces allowed), or one word.
bool file_name(std::istringstream& line, std::string* name) {
    line >> std::ws;
    if (line.peek() != '"') return bool(line >> *name);
    line.get();
    return bool(std::getline(line, *name, '"'));
}

// mm:ss:ff, 75 frames a second.
bool frames(const std::string& text, int64_t* out) {
    unsigned m, s, f;
    char end;
    if (std::sscanf(text.c_str(), "%u:%u:%u%c", &m, &s, &f, &end) != 3 || s > 59 || f > 74 ||
        m > 99)
        return false;
    *out = ((int64_t)m * 60 + s) * 75 + f;
    return true;
}

bool track_type(const std::string& type, Track* track) {
    if (type == "MODE1/2048" || type == "MODE2/2048")
        track->form = SectorForm::user_2048;
    else if (type == "MODE1/2352")
        track->form = SectorForm::mode1_2352;
    else if (type == "MODE2/2352")
        track->form = SectorForm::mode2_2352;
    else if (type == "MODE2/2336")
        track->form = SectorForm::mode2_2336;
    else if (type == "AUDIO" || type == "CDG" || type == "CDI/2336" || type == "CDI/2352")
        return true;
    else
        return false;
    track->bytes = sector_bytes(track->form);
    return true;
}

// A data track's start in its file: the sectors of the tracks before it in the same file,
// each at its own size, then its pregap.
std::string place(const std::vector<Track>& tracks, size_t which, uint64_t* start) {
    const Track& t = tracks[which];
    uint64_t bytes = 0;
    for (size_t i = 0; i < which; ++i) {
        if (tracks[i].file != t.file) continue;
        int64_t next = tracks[i + 1].first_frame;
        if (tracks[i].first_frame < 0 || next < tracks[i].first_frame)
            return "its tracks' INDEX lines are out of order";
        uint32_t size = tracks[i].bytes ? tracks[i].bytes : 2352;  // audio: 2352 a frame
        bytes += (uint64_t)(next - tracks[i].first_frame) * size;
    }
    if (t.index1_frame < t.first_frame) return "its data track has no INDEX 01";
    *start = bytes + (uint64_t)(t.index1_frame - t.first_frame) * t.bytes;
    return "";
}

}  // namespace

std::string cue_first_data_track(const std::string& sheet, CueDataTrack* out) {
    std::vector<std::string> files;
    std::vector<Track> tracks;
    std::istringstream lines(sheet);
    std::string text;
    for (int number = 1; std::getline(lines, text); ++number) {
        std::istringstream line(text);
        std::string command;
        if (!(line >> command)) continue;
        command = upper(command);
        std::string where = "line " + std::to_string(number) + ": ";
        if (command == "FILE") {
            std::string name;
            if (!file_name(line, &name) || name.empty()) return where + "FILE without a name";
            files.push_back(name);
        } else if (command == "TRACK") {
            unsigned number_of_track;
            std::string type;
            Track track;
            if (files.empty()) return where + "TRACK before any FILE";
            if (!(line >> number_of_track >> type) || !track_type(upper(type), &track))
                return where + "a TRACK of an unknown type";
            track.file = files.size() - 1;
            tracks.push_back(track);
        } else if (command == "INDEX") {
            unsigned index;
            std::string at;
            int64_t frame;
            if (tracks.empty()) return where + "INDEX before any TRACK";
            if (!(line >> index >> at) || !frames(at, &frame)) return where + "a bad INDEX";
            Track& t = tracks.back();
            if (t.first_frame < 0) t.first_frame = frame;
            if (index == 1) t.index1_frame = frame;
        }
    }
    for (size_t i = 0; i < tracks.size(); ++i) {
        if (tracks[i].bytes == 0) continue;
        out->file = files[tracks[i].file];
        out->form = tracks[i].form;
        return place(tracks, i, &out->start);
    }
    return "no data track in the CUE sheet";
}
