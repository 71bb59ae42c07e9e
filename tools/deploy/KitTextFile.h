// The kit's text files: code page 936 with CR LF line ends on disk, "\n" in
// memory. Any thread; no state.
#pragma once

#include <filesystem>
#include <string>

namespace brannock {

// The whole file, every line (without its CR LF or LF) followed by "\n", so a last line
// without a line break gains one. False when the file cannot be read.
bool ReadTextFile(const std::filesystem::path& path, std::u16string& text);
// Creates or replaces the file (atomically) with the text, every "\n" written as CR LF.
// False when it cannot be written.
bool WriteTextFile(const std::u16string& text, const std::filesystem::path& path);

// A path as the operator reads it in a message.
std::u16string ShownPath(const std::filesystem::path& path);

}  // namespace brannock
