// The slot module in gameserver: a player takes the table, spins a scripted
// board, doubles and plays a bonus round; the score written when the player
// stands up is what the table's money says.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "GameServerProcess.h"
#include "PlatformSchema.h"
#include "RawPacketClient.h"
#include "RoomProtocol.h"
#include "RoomClient.h"
#include "RoomFixture.h"
#include "SharedCluster.h"
#include "SlotProtocol.h"
#include "SlotRules.h"
#include "db/Connection.h"
#include "text.h"

namespace {

using roomtest::Bytes;
using roomtest::Record;

class SlotServer : public roomtest::RoomFixture {
 protected:
  void SetUp() override {
    PrepareRoom("slot", "",
                "INSERT INTO game_users (user_id, nick_name, logon_pass, score) VALUES "
                "(21, 'dora', upper(md5('secret-d')), 1000)",
                "[Room]\nServerID=7\nName=slot\nModule=SlotServer\nKindID=2030\nTableCount=1\nCellScore=1\n"
                "ServerRule=0\n[Robots]\nCount=0\n");
    // Three emblems and a spear: four spears and a bonus game; then a pair for a
    // right guess, a bonus game of four flags, an emblem corner.
    std::ofstream(folder_ + "/script.txt") << "board 1 2 3 4 5 8 8 8 1 2 6 7 4 2 5\n"
                                              "board 1 2 3 4 5 1 1 1 6 7 6 7 4 2 5\n"
                                              "dice 0 0\n"
                                              "bonus 6 6 6 6 6\nbonus 1 2 3 0 8\n";
    ::setenv("HALVIK_SLOT_SCRIPT", (folder_ + "/script.txt").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("HALVIK_SLOT_SCRIPT");
    RoomFixture::TearDown();
  }

  bool Send(WORD main, WORD sub, const std::vector<BYTE>& data = {}) { return client_->Send(main, sub, data); }
  // Steps the server until a packet of main/sub arrives; returns it.
  const RawPacket* Await(GameServerProcess& server, WORD main, WORD sub) {
    for (int i = 0; i < 200; ++i) {
      RawPacket p;
      int wait = 20;
      while (client_->Receive(p, wait)) {
        seen_.push_back(p);
        wait = 5;
      }
      for (std::size_t k = next_; k < seen_.size(); ++k) {
        if (seen_[k].main == main && seen_[k].sub == sub) {
          next_ = k + 1;
          return &seen_[k];
        }
      }
      if (!server.Advance(100)) return nullptr;
    }
    return nullptr;
  }

  std::unique_ptr<RawPacketClient> client_;
  std::vector<RawPacket> seen_;
  std::size_t next_ = 0;
};

TEST_F(SlotServer, ASpinADoubleAndABonusRoundAreSettledOnTheServer) {
  GameServerProcess server;
  ASSERT_TRUE(server.Start({"--port", "0", "--room", room_, "--database", uri_, "--stepped-clock"}))
      << server.ErrorText();
  client_ = std::make_unique<RawPacketClient>(GameServerProcess::kTestKey);
  ASSERT_TRUE(client_->Connect(server.port()));
  CMD_GR_LogonUserID logon;
  std::memset(&logon, 0, sizeof logon);
  logon.dwPlazaVersion = VERSION_PLAZA;
  logon.dwFrameVersion = VERSION_FRAME;
  logon.dwUserID = 21;
  CopyText(logon.szPassword, win32::Utf8ToUtf16(dbtest::SharedCluster().AdminValue("SELECT upper(md5('secret-d'))")));
  Send(MDM_GR_LOGON, SUB_GR_LOGON_USERID, Bytes(logon));
  ASSERT_NE(Await(server, MDM_GR_LOGON, SUB_GR_LOGON_FINISH), nullptr) << server.ErrorText();
  Send(MDM_GR_USER, SUB_GR_USER_SITDOWN, Bytes(CMD_GR_UserSitDown{0, INVALID_CHAIR}));
  Send(MDM_GF_FRAME, SUB_GF_GAME_OPTION, Bytes(CMD_GF_GameOption{0, VERSION_FRAME, slot::kClientVersion}));
  const RawPacket* scene = Await(server, MDM_GF_FRAME, SUB_GF_GAME_SCENE);
  ASSERT_NE(scene, nullptr) << server.ErrorText();
  ASSERT_EQ(scene->data.size(), sizeof(slot::CMD_S_SceneRecord));
  slot::CMD_S_SceneRecord record = Record<slot::CMD_S_SceneRecord>(*scene);
  EXPECT_EQ(record.cbTag, 1);
  EXPECT_EQ(int32_t{record.nLineBetStep}, 5);

  Send(slot::MDM_GF_GAME, slot::SUB_C_CREDIT_IN);
  Send(slot::MDM_GF_GAME, slot::SUB_C_SPIN, Bytes(slot::CMD_C_Spin{45}));
  const RawPacket* board = Await(server, slot::MDM_GF_GAME, slot::SUB_S_SPIN_RESULT);
  ASSERT_NE(board, nullptr) << server.ErrorText();
  ASSERT_EQ(board->data.size(), 60u);
  slot::CMD_S_SpinResult spin = Record<slot::CMD_S_SpinResult>(*board);
  std::vector<slot::LineWin> wins;
  slot::BoardResult r = slot::EvaluateBoard(spin.nBoard, 5, wins);
  ASSERT_EQ(r.bonusGames, 1);
  int64_t win = slot::TotalPrize(wins);  // 10 x 5
  EXPECT_EQ(win, 50);

  // The bonus round: four flags on the flag cell, then an emblem corner.
  Send(slot::MDM_GF_GAME, slot::SUB_C_BONUS_REQUEST, Bytes(slot::CMD_C_BonusRequest{1, 45}));
  Send(slot::MDM_GF_GAME, slot::SUB_C_BOARD_KIND, Bytes(slot::CMD_C_BoardKind{-1}));
  const RawPacket* bonus = Await(server, slot::MDM_GF_GAME, slot::SUB_S_BONUS_GAME);
  ASSERT_NE(bonus, nullptr) << server.ErrorText();
  EXPECT_EQ(int32_t{Record<slot::CMD_S_BonusGame>(*bonus).nRingIcon}, 6);
  win += 900 * 45;
  Send(slot::MDM_GF_GAME, slot::SUB_C_BONUS_REQUEST, Bytes(slot::CMD_C_BonusRequest{1, 45}));
  ASSERT_NE(Await(server, slot::MDM_GF_GAME, slot::SUB_S_BONUS_GAME), nullptr) << server.ErrorText();

  // Half the win at stake on small; a pair of ones pays four times.
  int64_t stake = win / 2;
  Send(slot::MDM_GF_GAME, slot::SUB_C_DICE_GUESS, Bytes(slot::CMD_C_DiceGuess{0, slot::kGuessSmall, stake}));
  const RawPacket* dice = Await(server, slot::MDM_GF_GAME, slot::SUB_S_DICE);
  ASSERT_NE(dice, nullptr) << server.ErrorText();
  EXPECT_EQ(uint16_t{Record<slot::CMD_S_Dice>(*dice).wDice}, 0);
  int64_t credit = 1000 - 45 + (win - stake) + 4 * stake;
  Send(slot::MDM_GF_GAME, slot::SUB_C_COLLECT);

  // The player gives the credits back and stands up: the score is written.
  Send(slot::MDM_GF_GAME, slot::SUB_C_CREDIT_OUT);
  Send(MDM_GR_USER, SUB_GR_USER_STANDUP, Bytes(CMD_GR_UserStandUp{0, 0, 0}));
  const RawPacket* score = nullptr;
  for (int i = 0; i < 10 && score == nullptr; ++i) {
    const RawPacket* p = Await(server, MDM_GR_USER, SUB_GR_USER_SCORE);
    if (p && Record<CMD_GR_UserScore>(*p).dwUserID == 21) score = p;
  }
  ASSERT_NE(score, nullptr) << server.ErrorText();
  EXPECT_EQ(SCORE{Record<CMD_GR_UserScore>(*score).UserScore.lScore}, credit);
  EXPECT_EQ(server.Stop(), 0);
  EXPECT_EQ(dbtest::SharedCluster().AdminValue("SELECT score FROM game_users WHERE user_id = 21"),
            std::to_string(credit));
}

}  // namespace
