/*
 * Exports marked classes under GCC-compatible compilers; elsewhere it expands to nothing.
 */
#pragma once

#if defined(__GNUC__)
#define OSTREL_API __attribute__((visibility("default")))
#else
#define OSTREL_API
#endif
