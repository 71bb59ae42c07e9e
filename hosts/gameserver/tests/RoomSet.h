// Several gameserver rooms of the dice module on one database, on stepped clocks, and the
// scripted guests that play in them: log on, sit at a table of their own (the robots join
// them), play one game. Test thread only.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../modules/dice/DiceProtocol.h"
#include "GameServerProcess.h"
#include "RoomClient.h"
#include "RoomProtocol.h"

namespace roomtest {

class RoomSet {
 public:
  // Rooms with server ids first.., each with `robots` robots that play along; the room
  // files go into `folder`.
  bool Start(const std::string& folder, const std::string& uri, WORD firstServerId, int count, int robots = 6) {
    for (int r = 0; r < count; ++r) {
      std::string file = folder + "/room-" + std::to_string(firstServerId + r) + ".ini";
      std::ofstream(file) << "[Room]\nServerID=" << firstServerId + r << "\nName=房间" << r
                          << "\nTableCount=6\nCellScore=10\nServerRule=0x400000\n[Robots]\nCount=" << robots
                          << "\nScore=5000\nMinStay=600\nMaxStay=600\nSeatSeconds=1\n";
      rooms_.push_back(std::make_unique<GameServerProcess>());
      if (!rooms_.back()->Start({"--port", "0", "--room", file, "--database", uri, "--stepped-clock"})) {
        ADD_FAILURE() << rooms_.back()->ErrorText();
        return false;
      }
    }
    return true;
  }
  GameServerProcess& Room(int r) { return *rooms_[r]; }
  int Count() const { return static_cast<int>(rooms_.size()); }
  // Every room stopped; false when one did not end cleanly.
  bool Stop() {
    bool ok = true;
    for (auto& room : rooms_) ok = room->Stop() == 0 && ok;
    return ok;
  }

  // Steps every room's clock a quarter second at a time, reading the clients, until `done`.
  bool StepUntil(const std::vector<RoomClient*>& clients, const std::function<bool()>& done, int seconds = 60) {
    for (int i = 0; i < seconds * 4; ++i) {
      for (RoomClient* c : clients) c->Drain(5);
      if (done()) return true;
      for (auto& room : rooms_)
        if (!room->Advance(250)) return false;
    }
    return false;
  }

  static bool Answered(const RoomClient& c) {
    return c.Find(MDM_GR_LOGON, SUB_GR_LOGON_FINISH) || c.Find(MDM_GR_LOGON, SUB_GR_LOGON_FAILURE);
  }
  static std::u16string Refusal(const RoomClient& c) {
    const RawPacket* p = c.Find(MDM_GR_LOGON, SUB_GR_LOGON_FAILURE);
    return p ? std::u16string(Record<CMD_GR_RequestFailure>(*p).szDescribe) : std::u16string();
  }

  // Each logged-on guest i sits at table i, says ready and rolls; true once every one has
  // seen his game end. `whilePlaying` runs once all games have started.
  bool PlayOneGame(const std::vector<RoomClient*>& guests, const std::function<void()>& whilePlaying = nullptr,
                   const std::vector<RoomClient*>& others = {}) {
    for (RoomClient* g : guests) g->seen.clear();
    for (std::size_t i = 0; i < guests.size(); ++i) {
      CMD_GR_UserSitDown sit{static_cast<WORD>(i), INVALID_CHAIR};
      guests[i]->Send(MDM_GR_USER, SUB_GR_USER_SITDOWN, Bytes(sit));
      CMD_GF_GameOption option{0, VERSION_FRAME, 0};
      guests[i]->Send(MDM_GF_FRAME, SUB_GF_GAME_OPTION, Bytes(option));
      guests[i]->Send(MDM_GF_FRAME, SUB_GF_USER_READY);
    }
    if (!StepUntil(guests, [&] {
          for (RoomClient* g : guests)
            if (!g->Find(MDM_GF_GAME, SUB_S_GAME_START)) return false;
          return true;
        }))
      return false;
    if (whilePlaying) whilePlaying();
    for (RoomClient* g : guests) g->Send(MDM_GF_GAME, SUB_C_ROLL);
    std::vector<RoomClient*> watched = others;
    watched.insert(watched.end(), guests.begin(), guests.end());
    return StepUntil(watched, [&] {
      for (RoomClient* g : guests)
        if (!g->Find(MDM_GF_GAME, SUB_S_GAME_END)) return false;
      for (RoomClient* o : others)
        if (!Answered(*o)) return false;
      return true;
    });
  }
  // What the last game gave the guest at table `table` whose user id is `user`.
  static SCORE ScoreOfLastGame(const RoomClient& guest, DWORD user, WORD table) {
    const RawPacket* endPacket = guest.Find(MDM_GF_GAME, SUB_S_GAME_END);
    if (endPacket == nullptr) return 0;
    CMD_S_GameEnd end = Record<CMD_S_GameEnd>(*endPacket);
    SCORE mine = 0;
    for (const RawPacket& p : guest.seen)
      if (p.main == MDM_GR_USER && p.sub == SUB_GR_USER_STATUS) {
        CMD_GR_UserStatus s = Record<CMD_GR_UserStatus>(p);
        if (s.dwUserID == user && s.wTableID == table && s.wChairID < DICE_CHAIRS) mine = end.lScore[s.wChairID];
      }
    return mine;
  }

 private:
  std::vector<std::unique_ptr<GameServerProcess>> rooms_;
};

}  // namespace roomtest
