// What the player's actions need from the gomoku engine: the table link, who the player
// is, the start clock, the sounds and the questions to him. The engine implements it.
#pragma once

#include "CDrovenEngine.h"

class IGomokuPlayerSink {
 public:
  virtual ~IGomokuPlayerSink() = default;

  virtual bool SendGameRequest(WORD subCmdID, const void* data = nullptr, WORD dataSize = 0) = 0;
  virtual bool SendReady() = 0;
  virtual bool IsLookon() const = 0;
  virtual IClientUserItem* MeUser() const = 0;
  virtual WORD MeChair() const = 0;
  // The chair's place in the view, INVALID_CHAIR for no player.
  virtual WORD ViewChair(WORD chair) const = 0;
  virtual void StopStartClock() = 0;
  virtual void PlaySound(const WCHAR* waveName) = 0;
  // A Yes/No question; true for yes.
  virtual bool Confirm(const WCHAR* text) = 0;
  virtual void Note(const WCHAR* text) = 0;
};
