/*
 * Converts a move record to and from the bytes of a record file and carries those bytes to and
 * from disk. Encode and Decode work in memory only; Save and Load wrap them with file access and
 * turn a failure into message text. The layout is a 12-byte head followed by 3 bytes a move, and
 * Decode wants the size to match the count exactly: five moves make 27 bytes, and 28 bytes with
 * that count are refused.
 */
#include "ChessManualFile.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

// A negative count is written as an empty record. With no moves to copy, the pointer is not read
// and may be null.
std::vector<BYTE> ChessManualFile::Encode(const tagChessManual* moves, INT count, DWORD saveTime) {
  if (count < 0) count = 0;
  tagChessManualHead head{CHESS_MANUAL_VERSION, saveTime, count};
  std::vector<BYTE> bytes(sizeof head + static_cast<std::size_t>(count) * sizeof(tagChessManual));
  std::memcpy(bytes.data(), &head, sizeof head);
  if (count > 0) std::memcpy(bytes.data() + sizeof head, moves, static_cast<std::size_t>(count) * sizeof(tagChessManual));
  return bytes;
}

ChessManualFile::Status ChessManualFile::Decode(const std::vector<BYTE>& bytes, std::vector<tagChessManual>& moves) {
  tagChessManualHead head;
  if (bytes.size() < sizeof head) return Status::Format;
  std::memcpy(&head, bytes.data(), sizeof head);
  // Tested before the length, so a file of another version is reported as that, whatever follows
  // its head.
  if (head.nVersion != CHESS_MANUAL_VERSION) return Status::Version;
  // Compared in 64 bits so that no count can overflow the check.
  const std::uint64_t body = bytes.size() - sizeof head;
  if (head.nMoveCount < 0 || body != static_cast<std::uint64_t>(head.nMoveCount) * sizeof(tagChessManual))
    return Status::Length;
  std::vector<tagChessManual> read(static_cast<std::size_t>(head.nMoveCount));
  if (!read.empty()) std::memcpy(read.data(), bytes.data() + sizeof head, body);
  moves.swap(read);
  return Status::Ok;
}

const char16_t* ChessManualFile::ErrorText(Status status) {
  switch (status) {
    case Status::Format: return u"棋谱文件格式错误，棋谱打开失败！";
    case Status::Version: return u"棋谱文件版本错误，棋谱打开失败！";
    case Status::Length: return u"棋谱文件长度错误，棋谱打开失败！";
    case Status::Ok: break;
  }
  return u"";
}

bool ChessManualFile::Load(const std::string& path, std::vector<tagChessManual>& moves, std::u16string& error) {
  error.clear();
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = u"无法打开文件，棋谱打开失败！";
    return false;
  }
  // A real record is at most 12 + 3 x 225 bytes; read a little past that to see longer files.
  std::vector<BYTE> bytes;
  char buffer[4096];
  // The last, partly filled read fails, but gcount() still reports its bytes. A 100-byte file is
  // therefore appended on the first pass, and the second pass, with gcount() 0, ends the loop.
  while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
    bytes.insert(bytes.end(), buffer, buffer + file.gcount());
    if (bytes.size() > (1u << 20)) break;  // far past any record: the length check refuses it
  }
  Status status = Decode(bytes, moves);
  if (status != Status::Ok) error = ErrorText(status);
  return status == Status::Ok;
}

bool ChessManualFile::Save(const std::string& path, const tagChessManual* moves, INT count, DWORD saveTime,
                           std::u16string& error) {
  error.clear();
  const std::vector<BYTE> bytes = Encode(moves, count, saveTime);
  const std::string temp = path + ".part";
  {
    // A failed open leaves the stream in a failed state, so the one flush test below covers
    // opening, writing and flushing.
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file.flush()) {
      std::remove(temp.c_str());
      error = u"无法创建文件，棋谱保存失败！";
      return false;
    }
  }
  // The block above has closed the stream by now. The target name is first touched here, so an
  // older record under it survives a failed write.
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    error = u"无法创建文件，棋谱保存失败！";
    return false;
  }
  return true;
}
