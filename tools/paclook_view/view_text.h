// Text between the program's Shift-JIS and the desktop's UTF-8.
#pragma once
#include <string>

namespace view {

// What a byte of the source that the target cannot hold becomes.
enum class Unmappable { kept, dropped };

// Shift-JIS (code page 932) as UTF-8.
std::string utf8_from_shift_jis(const std::string& text, Unmappable bad = Unmappable::kept);
// UTF-8 as Shift-JIS.
std::string shift_jis_from_utf8(const std::string& text, Unmappable bad = Unmappable::dropped);

}  // namespace view
