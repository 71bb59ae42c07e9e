// The client's server list as the editor page holds it, and its file
// "ServerInfo.ini": names and domains scrambled, each server's section named
// by the digest of its name, addresses as numbers. Only the editor's keys are
// read or written; every other key of the file stays. User-interface thread.
#pragma once

#include <string>
#include <vector>

#include "ToolPrompt.h"

namespace brannock {

// One server: the texts as typed.
struct tagServer {
  std::u16string strServerName;
  std::u16string strServerAddr;    // dotted IPv4 address
  std::u16string strServerDomain;
  bool operator==(const tagServer&) const = default;
};

class CServerList {
 public:
  // The file name the client reads; found in a folder whatever its case.
  static constexpr std::u16string_view kFileName = u"ServerInfo.ini";
  // Longest name or domain the client reads back.
  static constexpr std::size_t kMaxText = 31;

  int GetCount() const { return int(m_servers.size()); }
  const tagServer& GetAt(int index) const { return m_servers.at(std::size_t(index)); }
  const std::vector<tagServer>& Servers() const { return m_servers; }

  void Append(const tagServer& server);
  // False for an index outside the list; nothing changes then.
  bool Replace(int index, const tagServer& server);
  bool Remove(int index);
  // Swaps with the neighbour above or below.
  bool MoveUp(int index);
  bool MoveDown(int index);
  void RemoveAll();

  // Changed since the last load or save.
  bool IsModified() const { return m_modified; }

  // Replaces the list with the file's servers. Scrambled texts that cannot be read
  // tell so through the prompt and load empty; loading goes on. Numbered servers the
  // file has no name for are skipped, and the prompt tells how many.
  void Load(const std::u16string& path, IToolPrompt& prompt);
  // Writes the list into the file; false (told through the prompt) when the file could
  // not be written.
  bool Save(const std::u16string& path, IToolPrompt& prompt);

  // Why the server could not be saved and read back by the client, or empty.
  static std::u16string CheckServer(const tagServer& server);
  // The server list file of a folder (any case of its name), or empty when there is none.
  static std::u16string LocateFile(const std::u16string& folder);

 private:
  std::vector<tagServer> m_servers;
  bool m_modified = false;
};

}  // namespace brannock
