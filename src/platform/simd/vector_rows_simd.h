// The vector units that the row conversions may use, so that tests reach every one.
#pragma once

enum class VectorLevel { none, ssse3, avx2 };

// The best level this processor offers.
VectorLevel vector_level_supported();
// Uses at most the given level (and never more than the processor offers); answers the
// level now in use.
VectorLevel vector_level_limit(VectorLevel level);
