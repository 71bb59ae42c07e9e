// The version stamp a library of ours carries, readable from the file without loading it.
//
// Form: an ELF note in an allocated section ".note.halvik.version" (type SHT_NOTE):
//   u32 name size 7, u32 descriptor size 8, u32 type 1, name "Halvik\0" padded to 8 bytes,
//   descriptor u32 (major << 16 | minor), u32 (build << 16 | revision), little-endian.
// The four parts are those of a file version; the version word packs their low bytes
// (6.1.1.0 -> 0x06010100). win32::ReadModuleVersion (sysinfo.h) finds it.
//
// Use it once per library, in one source file:  HALVIK_MODULE_VERSION_STAMP(6, 1, 1, 0)
// or from CMake:  halvik_version_stamp(<target> 6.1.1.0)
#pragma once

#define HALVIK_STAMP_TEXT_(x) #x
#define HALVIK_STAMP_TEXT(x) HALVIK_STAMP_TEXT_(x)

#define HALVIK_MODULE_VERSION_STAMP(major, minor, build, revision)                                        \
  __asm__(".pushsection .note.halvik.version,\"a\",@note\n"                                               \
          ".balign 4\n"                                                                                   \
          ".long 7\n"                                                                                     \
          ".long 8\n"                                                                                     \
          ".long 1\n"                                                                                     \
          ".asciz \"Halvik\"\n"                                                                           \
          ".balign 4\n"                                                                                   \
          ".long ((" HALVIK_STAMP_TEXT(major) ") << 16) | (" HALVIK_STAMP_TEXT(minor) ")\n"              \
          ".long ((" HALVIK_STAMP_TEXT(build) ") << 16) | (" HALVIK_STAMP_TEXT(revision) ")\n"           \
          ".popsection\n")
