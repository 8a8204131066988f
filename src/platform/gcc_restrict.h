#pragma once

// GCC 12 at -O3 warns -Wrestrict inside std::string's operator+(const char*, string&&): it
// sees the prepend's memcpy as possibly overlapping, which it never does (GCC bug 105329).
// These bracket exactly the statements it names; other compilers have no such warning.
#if defined(__GNUC__) && !defined(__clang__)
#define ORNIX_GCC_RESTRICT_FALSE_POSITIVE_BEGIN \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wrestrict\"")
#define ORNIX_GCC_RESTRICT_FALSE_POSITIVE_END _Pragma("GCC diagnostic pop")
#else
#define ORNIX_GCC_RESTRICT_FALSE_POSITIVE_BEGIN
#define ORNIX_GCC_RESTRICT_FALSE_POSITIVE_END
#endif
