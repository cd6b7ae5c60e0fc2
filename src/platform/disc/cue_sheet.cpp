/*
 * Turns the text of a CUE sheet into the file, sector form and byte offset of the first track that
 * holds data. The sheet is read line by line: a FILE adds a name, a TRACK is tied to the latest
 * FILE, and an INDEX fills in the latest TRACK. The search for a data track waits until the last
 * line has been read, because the offset can depend on the INDEX lines of earlier tracks in the
 * same file. A malformed FILE, TRACK or INDEX line stops the reading with a reason that gives its
 * number.
 */
#include "platform/disc/cue_sheet.h"

#include <cctype>
#include <cstdio>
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
    // toupper is undefined for negative values, which a plain char above 127 can be, hence the
    // cast.
    for (char& c : word) c = (char)std::toupper((unsigned char)c);
    return word;
}

// One line's words, read from its start: blanks between them, a quoted one whole.
class Words {
public:
    explicit Words(const std::string& line) : line_(line) {}
    // Returns false at the end of the line and for a quote that is never closed, leaving *word as
    // it was. A pair of quotes with nothing between them gives true and an empty word, so callers
    // that need text must test for it.
    bool next(std::string* word) {
        while (at_ < line_.size() && (line_[at_] == ' ' || line_[at_] == '\t')) ++at_;
        if (at_ == line_.size()) return false;
        bool quoted = line_[at_] == '"';
        size_t start = at_ + (quoted ? 1 : 0);
        size_t end = quoted ? line_.find('"', start) : line_.find_first_of(" \t", start);
        if (quoted && end == line_.npos) return false;
        if (end == line_.npos) end = line_.size();
        *word = line_.substr(start, end - start);
        at_ = end + (quoted ? 1 : 0);
        return true;
    }
    bool number(unsigned* value) {
        std::string word;
        // Nine digits at most keep the value within 999999999, so stoul cannot throw and the cast
        // to 32 bits loses nothing.
        if (!next(&word) || word.empty() || word.size() > 9 ||
            word.find_first_not_of("0123456789") != word.npos)
            return false;
        *value = (unsigned)std::stoul(word);
        return true;
    }

private:
    // Held by reference: the line must outlive the reader.
    const std::string& line_;
    size_t at_ = 0;
};

// mm:ss:ff, 75 frames a second.
bool frames(const std::string& text, int64_t* out) {
    unsigned m, s, f;
    char end;
    // The fourth conversion succeeds only if something follows the frames: "00:02:00" gives 3 and
    // is taken as 150 frames, "00:02:00x" gives 4 and is refused.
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
    // For example, an audio track from frame 0 and a MODE1/2352 track with INDEX 00 at 00:10:00
    // and INDEX 01 at 00:12:00: 750 frames of audio make 1764000 bytes, the 150 frames of pregap
    // 352800, so the start is 2116800.
    const Track& t = tracks[which];
    uint64_t bytes = 0;
    for (size_t i = 0; i < which; ++i) {
        if (tracks[i].file != t.file) continue;
        // i + 1 is at most which, and since file indexes never fall from one track to the next,
        // that track lies in the same file.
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
    size_t number = 0;
    for (size_t start = 0; start < sheet.size(); ++number) {
        size_t end = sheet.find('\n', start);
        if (end == sheet.npos) end = sheet.size();
        std::string text = sheet.substr(start, end - start);
        // After a last line without a newline, start becomes size + 1, which ends the loop too.
        start = end + 1;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        Words line(text);
        std::string command;
        // Blank lines still count, as the loop header advances number on continue.
        if (!line.next(&command)) continue;
        command = upper(command);
        std::string where = "line " + std::to_string(number + 1) + ": ";
        if (command == "FILE") {
            std::string name;
            if (!line.next(&name) || name.empty()) return where + "FILE without a name";
            files.push_back(name);
        } else if (command == "TRACK") {
            unsigned number_of_track;
            std::string type;
            Track track;
            if (files.empty()) return where + "TRACK before any FILE";
            if (!line.number(&number_of_track) || !line.next(&type) ||
                !track_type(upper(type), &track))
                return where + "a TRACK of an unknown type";
            track.file = files.size() - 1;
            tracks.push_back(track);
        } else if (command == "INDEX") {
            unsigned index;
            std::string at;
            int64_t frame;
            if (tracks.empty()) return where + "INDEX before any TRACK";
            if (!line.number(&index) || !line.next(&at) || !frames(at, &frame))
                return where + "a bad INDEX";
            Track& t = tracks.back();
            // The first INDEX wins whatever its number, so a track with an INDEX 00 begins at its
            // pregap.
            if (t.first_frame < 0) t.first_frame = frame;
            if (index == 1) t.index1_frame = frame;
        }
    }
    for (size_t i = 0; i < tracks.size(); ++i) {
        if (tracks[i].bytes == 0) continue;
        // file and form are filled in before place can fail, so out means something only when the
        // result is "".
        out->file = files[tracks[i].file];
        out->form = tracks[i].form;
        return place(tracks, i, &out->start);
    }
    return "no data track in the CUE sheet";
}
