/*
 * Converts one user between the packed bytes of a user-enter record and tagUserInfo. The reader
 * copies fields from fixed byte offsets, then walks the descriptors behind them for the texts. The
 * writer fills the same offsets and adds a single nickname descriptor, so an offset changed in one
 * function has to change in the other.
 */
#include "GameLinkRecords.h"

#include <cstring>

namespace {

// Copies bytewise because offsets such as 1 or 27 are not aligned for the type. There is no bounds
// check, so callers compare the size first.
template <typename T>
T ReadAt(const BYTE* data, std::size_t offset) {
  T value;
  std::memcpy(&value, data + offset, sizeof(T));
  return value;
}

template <typename T>
void WriteAt(BYTE* data, std::size_t offset, T value) {
  std::memcpy(data + offset, &value, sizeof(T));
}

// A text descriptor of at most 64 bytes, its 32nd character forced to 0.
void ReadText(const BYTE* from, WORD size, WCHAR (&text)[32]) {
  std::memcpy(text, from, size);
  text[31] = 0;
}

}  // namespace

bool ReadUserEnter(const void* pData, WORD size, tagUserInfo& user) {
  if (pData == nullptr || size < kUserEnterFixedSize) return false;
  const auto* data = static_cast<const BYTE*>(pData);
  // Zeroing first leaves absent texts empty and ends a short text that brings no terminator.
  std::memset(&user, 0, sizeof(user));
  user.dwGameID = ReadAt<DWORD>(data, 1);
  user.dwUserID = ReadAt<DWORD>(data, 5);
  user.dwThirdID = ReadAt<DWORD>(data, 9);
  user.wFaceID = ReadAt<WORD>(data, 13);
  user.dwCustomID = ReadAt<DWORD>(data, 15);
  user.cbGender = data[19];
  user.cbMemberOrder = data[20];
  user.cbMasterOrder = 0;
  user.wTableID = ReadAt<WORD>(data, 22);
  user.wChairID = ReadAt<WORD>(data, 24);
  user.cbUserStatus = data[26];
  user.lScore = ReadAt<LONGLONG>(data, 27);
  user.lGrade = ReadAt<LONGLONG>(data, 35);
  user.lInsure = ReadAt<LONGLONG>(data, 43);
  for (int i = 0; i < 7; ++i) user.dwCounters[i] = ReadAt<DWORD>(data, 51 + 4 * i);

  std::size_t at = kUserEnterFixedSize;
  // Each descriptor is a WORD length in bytes, a WORD type and the body. A 10-byte body at 83 puts
  // the next header at 83 + 4 + 10 = 97. Type 0 or a body running past size ends the walk, and the
  // texts read so far stay.
  while (at + 4 <= size) {
    WORD length = ReadAt<WORD>(data, at);
    WORD type = ReadAt<WORD>(data, at + 2);
    if (type == 0) break;
    if (at + 4 + length > size) break;
    const BYTE* body = data + at + 4;
    // A longer body would overrun the 32-character array, so it is stepped over.
    if (length <= 64) {
      if (type == 10) ReadText(body, length, user.szNickName);
      if (type == 11) ReadText(body, length, user.szSecondText);
      if (type == 12) ReadText(body, length, user.szThirdText);
    }
    at += 4 + length;
  }
  return true;
}

WORD WriteUserEnter(const tagUserInfo& user, BYTE* buffer, WORD capacity) {
  // Counted in bytes: "Bob" gives 6 + 2 = 8 and a total of 83 + 4 + 8 = 95. The loop stops at 31
  // characters, so the total is at most 151.
  std::size_t nickBytes = 0;
  while (nickBytes / 2 < 31 && user.szNickName[nickBytes / 2] != 0) nickBytes += 2;
  nickBytes += 2;  // the terminator
  std::size_t total = kUserEnterFixedSize + 4 + nickBytes;
  if (buffer == nullptr || capacity < total) return 0;
  std::memset(buffer, 0, total);
  WriteAt<DWORD>(buffer, 1, user.dwGameID);
  WriteAt<DWORD>(buffer, 5, user.dwUserID);
  WriteAt<DWORD>(buffer, 9, user.dwThirdID);
  WriteAt<WORD>(buffer, 13, user.wFaceID);
  WriteAt<DWORD>(buffer, 15, user.dwCustomID);
  buffer[19] = user.cbGender;
  buffer[20] = user.cbMemberOrder;
  WriteAt<WORD>(buffer, 22, user.wTableID);
  WriteAt<WORD>(buffer, 24, user.wChairID);
  buffer[26] = user.cbUserStatus;
  WriteAt<LONGLONG>(buffer, 27, user.lScore);
  WriteAt<LONGLONG>(buffer, 35, user.lGrade);
  WriteAt<LONGLONG>(buffer, 43, user.lInsure);
  for (int i = 0; i < 7; ++i) WriteAt<DWORD>(buffer, 51 + 4 * i, user.dwCounters[i]);
  WriteAt<WORD>(buffer, kUserEnterFixedSize, static_cast<WORD>(nickBytes));
  WriteAt<WORD>(buffer, kUserEnterFixedSize + 2, 10);
  // The terminator is not copied; the memset above already put it there.
  std::memcpy(buffer + kUserEnterFixedSize + 4, user.szNickName, nickBytes - 2);
  return static_cast<WORD>(total);
}
