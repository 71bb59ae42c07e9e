// An error of the database layer: a 32-bit code and a description, as the kernel's
// database object reports them. Plain value type.
#pragma once

#include <exception>
#include <string>

#include "types.h"

namespace db {

// The link to the server is lost or cannot be made (the platform's unspecified failure).
inline constexpr DWORD kErrorConnection = 0x80004005;
// The server refused a statement or a procedure call.
inline constexpr DWORD kErrorCommand = 0x80040E14;
// A value cannot be carried in the type asked for.
inline constexpr DWORD kErrorConversion = 0x80040E07;
// No field or parameter of that name.
inline constexpr DWORD kErrorNotFound = 0x800A0CC1;
// The record set stands before the first or behind the last record.
inline constexpr DWORD kErrorNoCurrentRecord = 0x800A0BCD;
// The operation needs an open connection or record set.
inline constexpr DWORD kErrorClosed = 0x800A0E78;

class Error : public std::exception {
 public:
  Error(DWORD code, std::u16string description, std::string sqlState = {});

  DWORD Code() const { return code_; }
  const std::u16string& Description() const { return description_; }
  // The server's five-character state, empty when the error did not come from the server.
  const std::string& SqlState() const { return sqlState_; }
  bool IsConnectionLost() const { return code_ == kErrorConnection; }
  const char* what() const noexcept override { return utf8_.c_str(); }

 private:
  DWORD code_;
  std::u16string description_;
  std::string sqlState_;
  std::string utf8_;
};

}  // namespace db
