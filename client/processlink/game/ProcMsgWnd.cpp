/*
 * Wraps the link window for a game and reads the lobby's window from the command line. Incoming
 * records go from the window to Impl and on to the game's sink; outgoing ones pass straight to the
 * window. The sink has to be set before InitializeLink, which refuses to start without one.
 */
#include "ProcMsgWnd.h"

#include "CMirreth.h"

// The lobby's link window serves the game too: the same records and delivery
// rules, with the game's sink behind it.
struct ProcMsgWnd::Impl : IMirrethSink {
  CMirreth window;
  IProcessMessageSink* sink = nullptr;

  // Does nothing because the unique_ptr in ProcMsgWnd owns this object.
  void Release() override {}
  void* QueryInterface(const GUID& guid, DWORD ver) override {
    QUERYINTERFACE(IMirrethSink, guid, ver);
    QUERYINTERFACE_IUNKNOWNEX(IMirrethSink, guid, ver);
    return nullptr;
  }
  bool OnProcessData(WORD main, WORD sub, VOID* data, WORD size, HWND sender) override {
    // The sink's answer is handed back to the window; without a sink the record counts as not
    // handled.
    return sink ? sink->OnProcessMessage(main, sub, data, size, sender) : false;
  }
};

ProcMsgWnd::ProcMsgWnd() : impl_(std::make_unique<Impl>()) {}

// The link is shut down while Impl, which the window calls as its sink, still exists.
ProcMsgWnd::~ProcMsgWnd() { UnInitializeLink(); }

bool ProcMsgWnd::SetProcessMessageSink(IProcessMessageSink* sink) {
  impl_->sink = sink;
  return true;
}

bool ProcMsgWnd::InitializeLink() {
  if (impl_->sink == nullptr) return false;
  if (!impl_->window.SetMirrethSink(static_cast<IMirrethSink*>(impl_.get()))) return false;
  return impl_->window.InitializeLink();
}

bool ProcMsgWnd::UnInitializeLink() { return impl_->window.UnInitializeLink(); }

HWND ProcMsgWnd::GetLinkWnd() const { return impl_->window.GetMirrethWnd(); }

bool ProcMsgWnd::SendData(HWND target, WORD main, WORD sub) { return impl_->window.SendData(target, main, sub); }

bool ProcMsgWnd::SendData(HWND target, WORD main, WORD sub, const VOID* data, WORD size) {
  // The cast only fits the window's non-const parameter.
  return impl_->window.SendData(target, main, sub, const_cast<VOID*>(data), size);
}

bool ProcMsgWnd::SendCommand(HWND target, WORD main, WORD sub, const VOID* data, WORD size) {
  return impl_->window.SendCommand(target, main, sub, const_cast<VOID*>(data), size);
}

bool SearchCommandItem(const std::u16string& commandLine, const std::u16string& key, std::u16string& value,
                       std::size_t room) {
  value.clear();
  if (commandLine.empty() || key.empty()) return false;
  std::size_t at = 0;
  // With the key "/b:", the line "/a:1 /b:22" gives "22". Doubled or trailing spaces yield empty
  // tokens, which cannot match a non-empty key.
  while (at <= commandLine.size()) {
    std::size_t end = commandLine.find(u' ', at);
    if (end == std::u16string::npos) end = commandLine.size();
    std::u16string_view token(commandLine.data() + at, end - at);
    if (token.substr(0, key.size()) == key) {
      std::u16string_view rest = token.substr(key.size());
      // One character is kept for a terminator, so a room of 32 admits 31. A longer value ends the
      // search, even if a later token would fit.
      if (rest.size() + 1 > room) return false;
      value.assign(rest);
      return true;
    }
    at = end + 1;
  }
  return false;
}

HWND LobbyWindowFromCommandLine(const std::u16string& commandLine, bool* named) {
  std::u16string value;
  bool found = SearchCommandItem(commandLine, u"/Transmittal:", value);
  // Set from the search alone, before the number is converted, so true does not promise a usable
  // handle.
  if (named) *named = found;
  if (!found) return nullptr;
  return win32::HandleFromDecimal(value.c_str());
}
