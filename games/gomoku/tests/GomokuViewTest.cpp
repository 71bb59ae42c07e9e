// The board and the view: hit test, what may be chosen, clicks, clock digits, the code panel
// and a painted screen checked by sampling.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <filesystem>
#include <string>
#include <vector>

#include "CChessBorad.h"
#include "CGameClientApp.h"
#include "CGameClientEngine.h"
#include "CGameResource.h"
#include "FrameMessages.h"
#include "Cursors.h"
#include "DataGenerator.h"
#include "GameDialogs.h"
#include "GameOptionProfile.h"
#include "profile.h"
#include "text.h"
#include "ScriptedLobby.h"
#include "UiTestEnvironment.h"

namespace {

TEST(ChessBorad, HitTestTable) {
  const struct {
    POINT point;
    bool on;
    BYTE x, y;
  } cases[] = {{{10, 100}, false, 0, 0}, {{11, 100}, true, 0, 2},  {{474, 474}, true, 14, 14},
               {{475, 20}, false, 0, 0}, {{20, 475}, false, 0, 0}, {{41, 41}, true, 1, 1}, {{-5, 30}, false, 0, 0}};
  for (const auto& c : cases) {
    BYTE x = 99, y = 99;
    EXPECT_EQ(CChessBorad::HitTest(c.point, x, y), c.on) << c.point.x << "," << c.point.y;
    if (c.on) {
      EXPECT_EQ(x, c.x);
      EXPECT_EQ(y, c.y);
    }
  }
}

TEST(ChessBorad, SelectionMaskClicksAndHover) {
  CChessBorad board;
  board.SetChess(1, 1, BLACK_CHESS, 1);
  board.SetChess(2, 2, WHITE_CHESS, 2);
  const struct {
    BYTE mask;
    bool empty, black, white;
  } masks[] = {{0, false, false, false}, {1, true, false, false}, {2, false, true, false},
               {4, false, false, true},  {7, true, true, true}};
  for (const auto& m : masks) {
    board.SetSelectMode(m.mask);
    EXPECT_EQ(board.CanSelect(0, 0), m.empty) << int(m.mask);
    EXPECT_EQ(board.CanSelect(1, 1), m.black) << int(m.mask);
    EXPECT_EQ(board.CanSelect(2, 2), m.white) << int(m.mask);
  }
  std::vector<std::pair<int, int>> chosen;
  board.SetChooseHandler([&](BYTE x, BYTE y) { chosen.emplace_back(x, y); });
  board.SetSelectMode(CChessBorad::SELECT_EMPTY);
  board.OnMouseMove({11 + 31 * 3, 11});
  BYTE hx, hy;
  ASSERT_TRUE(board.GetHover(hx, hy));
  EXPECT_EQ(hx, 3);
  board.SetSelectMode(CChessBorad::SELECT_NONE);  // mask 0 drops the hover at once
  EXPECT_FALSE(board.GetHover(hx, hy));
  board.SetSelectMode(CChessBorad::SELECT_EMPTY);
  board.OnLButtonDown({11 + 31 * 3, 11});
  board.OnLButtonDown({11 + 31, 11 + 31});  // a stone: nothing
  board.OnLButtonDblClk({11 + 31 * 4, 11});  // single-click mode: a double click adds nothing
  board.SetDoubleMouse(true);
  board.OnLButtonDown({11 + 31 * 5, 11});
  board.OnLButtonDblClk({11 + 31 * 6, 11});
  EXPECT_EQ(chosen, (std::vector<std::pair<int, int>>{{3, 0}, {6, 0}}));
}

TEST(GameClientView, ClockDigitsAndTheCodePanel) {
  int cells[5];
  CGameClientView::TimeCells(605, cells);
  EXPECT_EQ(std::vector<int>(cells, cells + 5), (std::vector<int>{1, 0, 10, 0, 5}));
  int digits[6];
  ASSERT_TRUE(CGameClientView::CodeDigits(u"048213", digits));
  EXPECT_EQ(std::vector<int>(digits, digits + 6), (std::vector<int>{0, 4, 8, 2, 1, 3}));
  EXPECT_FALSE(CGameClientView::CodeDigits(u"12345", digits));
  EXPECT_FALSE(CGameClientView::CodeDigits(u"1234567", digits));
}

// Paints a game of two stones, (7, 7) black then (8, 7) white, from the data folder given.
QImage PaintTwoStones(const std::string& dataFolder) {
  CGameResource::SetDataFolder(dataFolder);
  ScriptedLobby lobby;
  CGameClientApp app;
  app.SetCommandLine(lobby.CommandLine());
  EXPECT_TRUE(app.InitInstance());
  auto* engine = static_cast<CGameClientEngine*>(CDrovenEngine::GetInstance());
  lobby.SetGame(app.GetDrovenService().GetClientKernel()->GetLinkWnd());
  lobby.ServerAttribute(7, 0);
  lobby.UserEnter(7, u"Me", 0, US_SIT, 100);
  lobby.UserEnter(8, u"Bob", 1, US_SIT, 100);
  lobby.ConfigFinish();
  CMD_S_GameStart start{600, 0, {1, 1, 1}};
  lobby.ServerMessage(MDM_GF_GAME, SUB_S_GAME_START, std::string(reinterpret_cast<char*>(&start), sizeof start));
  QWidget* frame = app.GetMainWnd()->GetWidget();
  EXPECT_TRUE(uitest::PumpUntil([&] { return frame->isVisible() && engine->GetCurrentChair() == 0; }));
  // A click on cell (7, 7) through the view, and the opponent's answer at (8, 7).
  CGameClientView& view = engine->GetView();
  view.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(210 + 11 + 7 * 31, 45 + 11 + 7 * 31));
  CMD_S_PlaceChess reply{8, 7, 1, 0, {590, 600}};
  uitest::PumpUntil([&] { return engine->IsMovePending(); });
  lobby.ServerMessage(MDM_GF_GAME, SUB_S_PLACE_CHESS, std::string(reinterpret_cast<char*>(&reply), sizeof reply));
  EXPECT_TRUE(uitest::PumpUntil([&] { return engine->GetGameLogic().GetMoveCount() == 2; }));
  view.PaintNow();
  QImage shot = view.GetWidget()->grab().toImage();
  app.ExitInstance();
  return shot;
}

QPoint CellCentre(int x, int y) { return QPoint(210 + 10 + x * 31 + 15, 45 + 10 + y * 31 + 15); }

TEST(GameClientView, APaintedGameShowsItsStones) {
  QImage shot = PaintTwoStones("/nonexistent-gomoku-data");
  EXPECT_EQ(shot.pixelColor(CellCentre(7, 7)), QColor(20, 20, 20));
  EXPECT_EQ(shot.pixelColor(CellCentre(8, 7)), QColor(240, 240, 240));
  EXPECT_EQ(shot.pixelColor(CellCentre(3, 3) + QPoint(8, 8)), QColor(222, 184, 120));
}

TEST(GameClientView, WithItsDataTheStripMarksTheLastMove) {
  const std::string root = linktest::PrivateRuntimeDir::Path() + "/gomoku-kit";
  DataFolder folder(root);
  ASSERT_TRUE(FindGenerator("gomoku")->Generate(folder)) << folder.Error();
  QImage shot = PaintTwoStones(root + "/data/Wendle");
  EXPECT_EQ(shot.pixelColor(CellCentre(7, 7)), QColor(20, 20, 20));
  EXPECT_EQ(shot.pixelColor(CellCentre(8, 7)), QColor(224, 32, 32));  // the mark of the last move
  EXPECT_EQ(shot.pixelColor(CellCentre(8, 7) + QPoint(8, 0)), QColor(240, 240, 240));
  EXPECT_EQ(shot.pixelColor(CellCentre(8, 7) + QPoint(14, 14)), QColor(222, 184, 120));  // magenta left out
  EXPECT_EQ(shot.pixelColor(5, 5), QColor(0x24, 0x46, 0x34));  // the view's background picture
}

TEST(GameClientView, TheBoardCursorAndTheProgramIconComeFromTheData) {
  const std::string root = linktest::PrivateRuntimeDir::Path() + "/gomoku-cursors";
  DataFolder folder(root);
  ASSERT_TRUE(FindGenerator("gomoku")->Generate(folder)) << folder.Error();
  CGameResource::SetDataFolder(root + "/data/Wendle");
  ScriptedLobby lobby;
  CGameClientApp app;
  app.SetCommandLine(lobby.CommandLine());
  ASSERT_TRUE(app.InitInstance());
  auto* engine = static_cast<CGameClientEngine*>(CDrovenEngine::GetInstance());
  ASSERT_NE(CGameResource::LoadIcon(CGameClientEngine::IDI_GAME_ICON), nullptr);
  EXPECT_EQ(GetProgramIcon(), CGameResource::LoadIcon(CGameClientEngine::IDI_GAME_ICON));
  lobby.SetGame(app.GetDrovenService().GetClientKernel()->GetLinkWnd());
  lobby.ServerAttribute(7, 0);
  lobby.UserEnter(7, u"Me", 0, US_SIT, 100);
  lobby.UserEnter(8, u"Bob", 1, US_SIT, 100);
  lobby.ConfigFinish();
  CGameClientView& view = engine->GetView();
  auto cursorAt = [&](int x, int y) {
    view.SendMessage(WM_SETCURSOR, 0, MAKELPARAM(x, y));
    return GetWindowCursor(&view);
  };
  const int cell = 210 + 11 + 7 * 31, top = 45 + 11 + 7 * 31;
  // Nothing to choose before the game: the default cursor.
  EXPECT_EQ(cursorAt(cell, top), nullptr);
  CMD_S_GameStart start{600, 0, {1, 1, 1}};
  lobby.ServerMessage(MDM_GF_GAME, SUB_S_GAME_START, std::string(reinterpret_cast<char*>(&start), sizeof start));
  ASSERT_TRUE(uitest::PumpUntil([&] { return engine->GetCurrentChair() == 0; }));
  HCURSOR on = CGameResource::LoadCursor(CChessBorad::IDC_CURSOR_ON);
  HCURSOR off = CGameResource::LoadCursor(CChessBorad::IDC_CURSOR_OFF);
  ASSERT_NE(on, nullptr);
  ASSERT_NE(off, nullptr);
  EXPECT_EQ(cursorAt(cell, top), on);  // an empty cell
  BYTE x, y;
  EXPECT_TRUE(view.m_ChessBorad.GetHover(x, y));
  EXPECT_EQ(cursorAt(215, 50), off);  // the board's edge, off every cell
  EXPECT_FALSE(view.m_ChessBorad.GetHover(x, y));
  EXPECT_EQ(cursorAt(100, 300), nullptr);  // beside the board
  // Once the stone is placed nothing may be chosen until the opponent's move.
  EXPECT_EQ(cursorAt(cell, top), on);
  view.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(cell, top));
  ASSERT_TRUE(uitest::PumpUntil([&] { return engine->IsMovePending(); }));
  EXPECT_EQ(GetWindowCursor(&view), nullptr);  // at once, before the mouse moves
  EXPECT_EQ(cursorAt(cell + 31, top), nullptr);
  app.ExitInstance();
}

}  // namespace
