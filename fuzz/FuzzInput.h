// Takes a fuzzer's bytes apart: small numbers first, the rest as the input proper.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : p_(data), n_(size) {}

  std::uint8_t Byte() {
    if (n_ == 0) return 0;
    --n_;
    return *p_++;
  }
  std::uint16_t Word() { return static_cast<std::uint16_t>(Byte() | (Byte() << 8)); }
  // Up to `most` bytes.
  std::string Take(std::size_t most) {
    std::size_t k = most < n_ ? most : n_;
    std::string s(reinterpret_cast<const char*>(p_), k);
    p_ += k;
    n_ -= k;
    return s;
  }
  std::string Rest() { return Take(n_); }
  std::size_t Left() const { return n_; }

 private:
  const std::uint8_t* p_;
  std::size_t n_;
};

// A file in a private scratch folder, rewritten for each input.
std::string FuzzScratchFile(const char* name, const std::string& bytes);
