// A whole gomoku game through gameserver: one person against the table's robot, over the
// wire format as the lobby side speaks it, on the server's stepped clock. The person takes
// a move back, has a draw offer declined, comes back into the running game and gives up;
// the score reaches PostgreSQL.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "CGameLogic.h"
#include "GameProtocol.h"
#include "GameServerProcess.h"
#include "PlatformSchema.h"
#include "RawPacketClient.h"
#include "RoomClient.h"
#include "RoomProtocol.h"
#include "RoomFixture.h"
#include "SharedCluster.h"
#include "db/Connection.h"
#include "text.h"

namespace {

using roomtest::Bytes;

template <typename T>
T Record(const RawPacket& packet) {
  T record;
  std::memset(&record, 0, sizeof record);
  EXPECT_EQ(packet.data.size(), sizeof record) << packet.main << "/" << packet.sub;
  std::memcpy(&record, packet.data.data(), std::min(packet.data.size(), sizeof record));
  return record;
}

// The lobby side of one person: sends, and reads packets in order through a cursor.
class Player {
 public:
  Player(GameServerProcess& server) : server_(server), raw_(GameServerProcess::kTestKey) {
    EXPECT_TRUE(raw_.Connect(server.port()));
  }
  bool Send(WORD main, WORD sub, const std::vector<BYTE>& data = {}) { return raw_.Send(main, sub, data); }
  template <typename T>
  bool SendGame(WORD sub, const T& record) {
    return Send(MDM_GF_GAME, sub, Bytes(record));
  }
  // The next packet that matches, stepping the server's clock while waiting.
  const RawPacket* Next(WORD main, WORD sub, const std::function<bool(const RawPacket&)>& match = nullptr,
                        int seconds = 60) {
    for (int i = 0; i <= seconds * 4; ++i) {
      RawPacket p;
      int wait = 20;
      while (raw_.Receive(p, wait)) {
        seen_.push_back(p);
        wait = 5;
      }
      for (; cursor_ < seen_.size(); ++cursor_) {
        const RawPacket& q = seen_[cursor_];
        if (q.main == main && q.sub == sub && (!match || match(q))) return &seen_[cursor_++];
      }
      if (!server_.Advance(250)) return nullptr;
    }
    return nullptr;
  }
  // Packets of a kind from the cursor on, without moving it.
  int CountAhead(WORD main, WORD sub) const {
    int n = 0;
    for (std::size_t i = cursor_; i < seen_.size(); ++i) n += seen_[i].main == main && seen_[i].sub == sub;
    return n;
  }

 private:
  GameServerProcess& server_;
  RawPacketClient raw_;
  std::vector<RawPacket> seen_;
  std::size_t cursor_ = 0;
};

class GomokuServer : public roomtest::RoomFixture {
 protected:
  void SetUp() override {
    PrepareRoom("gomoku", "",
                "INSERT INTO game_users (user_id, nick_name, logon_pass, score) VALUES (21, 'ann', upper(md5('secret-g')), 1000)",
                "[Room]\nServerID=7\nName=五子棋\nModule=GomokuServer\nKindID=402\nTableCount=1\n"
                "CellScore=10\nServerRule=0x400000\n"
                "[Robots]\nCount=1\nScore=5000\nMinStay=3000\nMaxStay=3000\nSeatSeconds=1\n");
  }
};

TEST_F(GomokuServer, APersonPlaysTheRobotTakesAMoveBackAndGivesUp) {
  GameServerProcess server;
  ASSERT_TRUE(server.Start({"--port", "0", "--room", room_, "--database", uri_, "--stepped-clock"}))
      << server.ErrorText();
  Player ann(server);
  CMD_GR_LogonUserID logon;
  std::memset(&logon, 0, sizeof logon);
  logon.dwPlazaVersion = VERSION_PLAZA;
  logon.dwFrameVersion = VERSION_FRAME;
  logon.dwUserID = 21;
  CopyText(logon.szPassword, win32::Utf8ToUtf16(Admin("SELECT upper(md5('secret-g'))")));
  ann.Send(MDM_GR_LOGON, SUB_GR_LOGON_USERID, Bytes(logon));
  ASSERT_NE(ann.Next(MDM_GR_LOGON, SUB_GR_LOGON_FINISH), nullptr) << server.ErrorText();

  CMD_GR_UserSitDown sit{0, INVALID_CHAIR};
  ann.Send(MDM_GR_USER, SUB_GR_USER_SITDOWN, Bytes(sit));
  const RawPacket* seated = ann.Next(MDM_GR_USER, SUB_GR_USER_STATUS, [](const RawPacket& p) {
    CMD_GR_UserStatus s = Record<CMD_GR_UserStatus>(p);
    return s.dwUserID == 21 && s.cbUserStatus == US_SIT;
  });
  ASSERT_NE(seated, nullptr);
  const WORD me = Record<CMD_GR_UserStatus>(*seated).wChairID;
  CMD_GF_GameOption option{0, VERSION_FRAME, GOMOKU_CLIENT_VERSION};
  ann.Send(MDM_GF_FRAME, SUB_GF_GAME_OPTION, Bytes(option));
  const RawPacket* scene = ann.Next(MDM_GF_FRAME, SUB_GF_GAME_SCENE);
  ASSERT_NE(scene, nullptr);
  CMD_S_StatusFree free = Record<CMD_S_StatusFree>(*scene);
  EXPECT_EQ(+free.wBlackUser, 0);
  EXPECT_EQ(+free.dwStakeMin, 200u);

  // The robot sits at the free chair; both get ready and the game starts.
  ASSERT_NE(ann.Next(MDM_GR_USER, SUB_GR_USER_STATUS, [](const RawPacket& p) {
    CMD_GR_UserStatus s = Record<CMD_GR_UserStatus>(p);
    return s.dwUserID >= 1000000 && s.wTableID == 0 && s.cbUserStatus >= US_SIT;
  }), nullptr) << server.ErrorText();
  ann.Send(MDM_GF_FRAME, SUB_GF_USER_READY);
  const RawPacket* started = ann.Next(MDM_GF_GAME, SUB_S_GAME_START);
  ASSERT_NE(started, nullptr) << server.ErrorText();
  CMD_S_GameStart start = Record<CMD_S_GameStart>(*started);
  EXPECT_EQ(+start.wGameClock, 600);
  const WORD robot = static_cast<WORD>(1 - me);
  // Giving up is the table's to allow: it says so right after the start.
  EXPECT_NE(ann.Next(MDM_GF_GAME, SUB_S_ENABLE_GIVEUP, nullptr, 1), nullptr);
  const BYTE myColor = start.wBlackUser == me ? BLACK_CHESS : WHITE_CHESS;

  // The stake limit is taken within its bounds only.
  ann.SendGame(SUB_C_STAKE_LIMIT, CMD_C_StakeLimit{199});
  ann.SendGame(SUB_C_STAKE_LIMIT, CMD_C_StakeLimit{5000});
  const RawPacket* stake = ann.Next(MDM_GF_GAME, SUB_S_STAKE_STATE);
  ASSERT_NE(stake, nullptr);
  EXPECT_EQ(+Record<CMD_S_StakeState>(*stake).lValue, 5000);

  // Play along the top edge, far from the centre; follow every stone in a local position.
  CGameLogic board;
  WORD current = start.wBlackUser;
  BYTE nextX = 0;
  auto playOne = [&]() {
    // Whoever is to move, one stone message follows.
    if (current == me) {
      while (board.GetColor(nextX, 14) != NO_CHESS) ++nextX;
      ann.SendGame(SUB_C_PLACE_CHESS, CMD_C_PlaceChess{nextX, 14});
    }
    const RawPacket* p = ann.Next(MDM_GF_GAME, SUB_S_PLACE_CHESS);
    ASSERT_NE(p, nullptr) << server.ErrorText();
    CMD_S_PlaceChess stone = Record<CMD_S_PlaceChess>(*p);
    EXPECT_EQ(+stone.wPlaceUser, current);
    ASSERT_NE(board.PutStone(stone.cbXPos, stone.cbYPos, stone.wPlaceUser == start.wBlackUser ? 1 : 2), 0);
    current = stone.wCurrentUser;
  };
  for (int i = 0; i < 4; ++i) playOne();
  // Four stones: black to move. Bring the turn to the person with the robot's stone last.
  if (current != me) playOne();
  ASSERT_EQ(current, me);
  // A stone on a taken cell changes nothing: the next stone message is the legal one.
  const tagChessManual taken = *board.GetLastMove();
  ann.SendGame(SUB_C_PLACE_CHESS, CMD_C_PlaceChess{taken.cbXPos, taken.cbYPos});
  playOne();
  playOne();
  ASSERT_EQ(current, me);
  const int before = board.GetMoveCount();

  // Regret: the robot agrees; the robot's reply and the person's last stone go.
  ann.Send(MDM_GF_GAME, SUB_C_REGRET_REQ);
  const RawPacket* answer = ann.Next(MDM_GF_GAME, SUB_S_REGRET_FAILE);
  ASSERT_NE(answer, nullptr) << server.ErrorText();
  EXPECT_EQ(+Record<CMD_S_RegretFaile>(*answer).cbFaileReason, REGRET_AGREED);
  const RawPacket* regret = ann.Next(MDM_GF_GAME, SUB_S_REGRET_RESULT);
  ASSERT_NE(regret, nullptr);
  CMD_S_RegretResult result = Record<CMD_S_RegretResult>(*regret);
  EXPECT_EQ(+result.wRegretUser, me);
  EXPECT_EQ(+result.wCurrentUser, me);
  EXPECT_EQ(+result.wRegretCount, 2);
  board.TakeBackStones(result.wRegretCount);
  EXPECT_EQ(board.GetMoveCount(), before - 2);
  EXPECT_EQ(board.GetLastMove()->cbColor, myColor == BLACK_CHESS ? WHITE_CHESS : BLACK_CHESS);
  current = result.wCurrentUser;
  nextX = 0;
  playOne();
  playOne();
  ASSERT_EQ(current, me);

  // A draw offer: the robot declines.
  ann.Send(MDM_GF_GAME, SUB_C_PEACE_REQ);
  ASSERT_NE(ann.Next(MDM_GF_GAME, SUB_S_PEACE_ANSWER), nullptr);

  // Coming back into the running game: the moves, then the playing table.
  ann.Send(MDM_GF_FRAME, SUB_GF_GAME_OPTION, Bytes(option));
  const RawPacket* moves = ann.Next(MDM_GF_GAME, SUB_S_CHESS_MANUAL);
  ASSERT_NE(moves, nullptr);
  ASSERT_EQ(moves->data.size(), static_cast<std::size_t>(board.GetMoveCount()) * 3);
  EXPECT_EQ(std::memcmp(moves->data.data(), board.GetChessManual().GetData(), moves->data.size()), 0);
  const RawPacket* playing = ann.Next(MDM_GF_FRAME, SUB_GF_GAME_SCENE);
  ASSERT_NE(playing, nullptr);
  CMD_S_StatusPlay play = Record<CMD_S_StatusPlay>(*playing);
  EXPECT_EQ(+play.wCurrentUser, me);
  EXPECT_EQ(+play.wBlackUser, +start.wBlackUser);
  EXPECT_EQ(+play.lStakeLimit, 5000);
  EXPECT_EQ(+play.wRequestFlags[me], 0);
  EXPECT_NE(ann.Next(MDM_GF_GAME, SUB_S_ENABLE_GIVEUP, nullptr, 1), nullptr);  // and again to one who came back

  // Giving up ends the game; the robot wins the cell score.
  const BYTE surrender = GIVEUP_SURRENDER;
  ann.Send(MDM_GF_GAME, SUB_C_GIVEUP_REQ, {surrender});
  const RawPacket* ended = ann.Next(MDM_GF_GAME, SUB_S_GAME_END);
  ASSERT_NE(ended, nullptr) << server.ErrorText();
  CMD_S_GameEnd end = Record<CMD_S_GameEnd>(*ended);
  EXPECT_EQ(+end.wWinUser, robot);
  EXPECT_EQ(+end.lUserScore[me], -10);
  EXPECT_EQ(+end.lUserScore[robot], 10);
  EXPECT_EQ(ann.CountAhead(MDM_GF_GAME, SUB_S_PLACE_CHESS), 0);

  // The loser opens the next game as black once both are ready again.
  ann.Send(MDM_GF_FRAME, SUB_GF_USER_READY);
  const RawPacket* again = ann.Next(MDM_GF_GAME, SUB_S_GAME_START);
  ASSERT_NE(again, nullptr) << server.ErrorText();
  EXPECT_EQ(+Record<CMD_S_GameStart>(*again).wBlackUser, me);

  bool stored = false;
  for (int i = 0; i < 200 && !stored; ++i) {
    stored = Admin("SELECT score FROM game_users WHERE user_id = 21") == "990";
    if (!stored) ::usleep(50000);
  }
  EXPECT_TRUE(stored) << Admin("SELECT score FROM game_users WHERE user_id = 21");
  EXPECT_EQ(Admin("SELECT lost_count FROM game_users WHERE user_id = 21"), "1");
  EXPECT_EQ(server.Stop(), 0);
}

}  // namespace
