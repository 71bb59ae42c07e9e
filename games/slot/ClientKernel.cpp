#include "ClientKernel.h"

#include <cstdio>
#include <cstring>

#include "text.h"

namespace slot {

namespace {

constexpr const WCHAR* kLobbyKey = u"/Transmittal:";

// What the player is told when the command line names no lobby window.
void ShowNoLobby(const std::u16string& line) {
  std::fprintf(stderr, "Pelk2: no lobby window in %s\n", win32::Utf16ToUtf8(line).c_str());
}

ClientKernelPolicy SlotPolicy() {
  ClientKernelPolicy policy;
  policy.logFile.clear();
  policy.showMessage = ShowNoLobby;
  policy.cipheredPackets = false;
  policy.refusalCloses = true;
  policy.logEveryPacket = false;
  policy.takesFrameMessage = TakesListedFrameMessage;
  policy.keepFifthCounter = true;
  policy.closeForgetsLobby = true;
  return policy;
}

}  // namespace

ClientKernel::ClientKernel(IClientKernelSink* sink) : m_Link(SlotPolicy()) { m_Link.SetClientKernelSink(sink); }

bool ClientKernel::InitClientKernel(const WCHAR* commandLine) {
  // A value too long to be a window is refused as absent by the search; the player is
  // told as for a value that names no window.
  std::u16string value;
  if (commandLine != nullptr && !SearchCommandItem(commandLine, kLobbyKey, value) &&
      SearchCommandItem(commandLine, kLobbyKey, value, std::u16string::npos))
    ShowNoLobby(commandLine);
  return m_Link.InitClientKernel(commandLine);
}

bool ClientKernel::SearchCommandLine(const WCHAR* commandLine, const WCHAR* key, WCHAR* value, std::size_t capacity) {
  if (commandLine == nullptr || *commandLine == 0 || key == nullptr || value == nullptr || capacity == 0) return false;
  std::u16string found;
  if (!SearchCommandItem(commandLine, key, found, capacity)) return false;
  std::memcpy(value, found.c_str(), (found.size() + 1) * sizeof(WCHAR));
  return true;
}

bool ClientKernel::SendGameOption() {
  if (IsStandalone()) return false;
  m_Link.SendGameOption();
  return true;
}

bool ClientKernel::SendSocketData(WORD main, WORD sub, const void* data, WORD size) {
  return m_Link.SendSocketData(main, sub, data, data ? size : 0);
}

}  // namespace slot
