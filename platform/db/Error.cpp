/*
 * Keeps a UTF-8 copy of the description, so what() need not convert or throw.
 */
#include "db/Error.h"

#include "win32/text.h"

namespace db {

Error::Error(DWORD code, std::u16string description, std::string sqlState)
    : code_(code), description_(std::move(description)), sqlState_(std::move(sqlState)),
      utf8_(win32::Utf16ToUtf8(description_)) {}

}  // namespace db
