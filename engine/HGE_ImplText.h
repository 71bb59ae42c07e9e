// Text helpers shared by the engine object's source files.
#pragma once

#include <cstdio>
#include <string>

#include "text.h"

namespace hgeimpl {
// Engine texts are written in UTF-8 here and go out as GBK.
inline std::string Gbk(const char* utf8) { return win32::Utf16ToGbk(win32::Utf8ToUtf16(utf8)); }
inline std::u16string FromGbk(const char* text) { return win32::GbkToUtf16(text ? text : ""); }
inline std::string GbkToUtf8(const char* text) { return win32::Utf16ToUtf8(win32::GbkToUtf16(text ? text : "")); }
inline void CopyCut(char* out, size_t size, const char* text) { std::snprintf(out, size, "%s", text ? text : ""); }
}  // namespace hgeimpl
