// DOS wildcard matching of a host file name, field by field as in 8.3 names.
#pragma once

// The pattern and the name are each split at their last dot into a base and an extension
// field, compared without regard to ASCII case. In a field '?' matches one character or
// nothing at the end, and '*' matches the rest of the field. "*.PAC" matches "game.pac";
// "*.*" matches every name; "*" alone matches only names without an extension.
bool dos_wildcard_match(const char* pattern, const char* name);
