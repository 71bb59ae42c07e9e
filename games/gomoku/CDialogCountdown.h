// The count-down of the game's timed dialogs: started from the time-out, stepped by the
// dialog's 1000 ms timer; the dialog lives for time-out + 1 ticks. UI thread only.
#pragma once

#include <string>

#include "types.h"

class CDialogCountdown {
 public:
  // `format` takes the seconds left as its one %ld (or %u) argument.
  explicit CDialogCountdown(std::u16string format, DWORD timeout = 15) : m_Format(std::move(format)), m_dwTimeout(timeout) {}

  void SetTimeout(DWORD timeout) { m_dwTimeout = timeout; }
  DWORD GetTimeout() const { return m_dwTimeout; }
  void Start() { m_nLeft = static_cast<LONG>(m_dwTimeout); m_bRunning = true; }
  void Stop() { m_bRunning = false; }
  bool IsRunning() const { return m_bRunning; }

  // One tick: true with the new caption in `text` while time is left; false once it has run
  // out (the timer then stops and the dialog closes as its kind says). Only once false.
  bool Tick(std::u16string& text);

 private:
  std::u16string m_Format;
  DWORD m_dwTimeout;
  LONG m_nLeft = 0;
  bool m_bRunning = false;
};

// "1亿2345万6789": the amount in the words of the fee and limit dialogs; "" for 0 or less.
std::u16string AmountInWords(SCORE amount);

// The stake-limit dialog's check of its edit text: the value when it is a number from 200 to
// 200,000,000; `empty` is set for an empty edit (which does nothing).
bool ParseStakeLimit(const std::u16string& text, SCORE& value, bool& empty);
inline constexpr SCORE STAKE_LIMIT_MIN = 200;
inline constexpr SCORE STAKE_LIMIT_MAX = 200000000;
