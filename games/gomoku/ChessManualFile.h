// The move-record file (.GBM): version 2, the save time, the move count and the moves, packed
// and little-endian. Pure functions: any thread.
#pragma once

#include <string>
#include <vector>

#include "CGameLogic.h"
#include "types.h"

inline constexpr INT CHESS_MANUAL_VERSION = 2;

#pragma pack(push, 1)
struct tagChessManualHead {
  INT nVersion;
  DWORD dwSaveTime;  // low 32 bits of the Unix time; not read on load
  INT nMoveCount;
};
#pragma pack(pop)
static_assert(sizeof(tagChessManualHead) == 12);

class ChessManualFile {
 public:
  enum class Status { Ok, Format, Version, Length };

  static std::vector<BYTE> Encode(const tagChessManual* moves, INT count, DWORD saveTime);
  // Fills `moves` only when the whole file is sound.
  static Status Decode(const std::vector<BYTE>& bytes, std::vector<tagChessManual>& moves);
  // The error box's text for a status other than Ok.
  static const char16_t* ErrorText(Status status);

  // File helpers: the error text in `error` (empty on success); a failed load changes
  // nothing, a failed save leaves no half-written file under the name.
  static bool Load(const std::string& path, std::vector<tagChessManual>& moves, std::u16string& error);
  static bool Save(const std::string& path, const tagChessManual* moves, INT count, DWORD saveTime,
                   std::u16string& error);
};
