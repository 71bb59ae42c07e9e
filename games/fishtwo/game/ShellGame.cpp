/*
 * Passes the shell's calls on to one GameManager and one TableView. Attach makes the game, so it
 * has to come before Initialize, LoadResources and OnFrame, which use the game unchecked. Once the
 * tables are loaded, the first OnFrame ties shows, view and game together. From then on each step
 * updates the view, reads the input, and runs title, game and HUD in that order; a true result
 * tells the shell to leave.
 */
#include "ShellGame.h"

#include "FrameKeys.h"
#include "KernelLog.h"
#include "TableLoader.h"
#include "clock.h"

namespace {

constexpr int kF6 = 0x75;
constexpr int kF7 = 0x76;

}  // namespace

void ShellGame::Attach(const ShellContext& context) {
  context_ = context;
  game_ = std::make_unique<GameManager>(context.sx, context.sy);
}

bool ShellGame::Initialize(const std::u16string& commandLine) { return game_->Initialize(commandLine.c_str()); }

bool ShellGame::LoadResources(std::atomic<int>& progress, const std::atomic<bool>& stop) {
  TableLoader parts(context_, *game_, view_);
  // The line goes in as an argument of "%s", so a percent sign inside it is not read as a format.
  return RunTableLoading(parts, progress, stop, [](const std::string& line) { WriteKernelLog("%s", line.c_str()); });
}

FrameInput ShellGame::ReadInput() const {
  FrameInput in;
  HGE* hge = context_.hge;
  if (hge == nullptr) return in;
  in.upPressed = hge->Input_KeyPressed(HGEK_UP);
  in.downPressed = hge->Input_KeyPressed(HGEK_DOWN);
  in.leftPressed = hge->Input_KeyPressed(HGEK_LEFT);
  in.leftHeld = hge->Input_KeyHeld(HGEK_LEFT);
  in.rightPressed = hge->Input_KeyPressed(HGEK_RIGHT);
  in.rightHeld = hge->Input_KeyHeld(HGEK_RIGHT);
  in.f6Pressed = hge->Input_KeyPressed(kF6);
  in.f7Pressed = hge->Input_KeyPressed(kF7);
  in.spaceHeld = hge->Input_KeyHeld(HGEK_SPACE);
  in.fireHeld = hge->Input_KeyHeld(HGEK_LBUTTON) || in.spaceHeld;
  hge->Input_MousePosition(&in.mouseX, &in.mouseY);
  ReadFrameKeys(hge, in);
  in.focused = focused_;
  // Starting from a fresh FrameInput puts every key back to its default; only the fields copied
  // here survive.
  if (!focused_) {
    // Only the mouse reaches a window without the focus.
    FrameInput mouse;
    mouse.mouseX = in.mouseX;
    mouse.mouseY = in.mouseY;
    mouse.leftButtonPressed = in.leftButtonPressed;
    mouse.leftButtonHeld = in.leftButtonHeld;
    mouse.rightButtonPressed = in.rightButtonPressed;
    // Taken from the button alone, because fireHeld above also counts the space bar, which must
    // not fire without the focus.
    mouse.fireHeld = in.leftButtonHeld;
    mouse.focused = false;
    in = mouse;
  }
  return in;
}

bool ShellGame::OnFrame(float step) {
  if (!game_->IsLoaded()) {
    // The shows' notice bar takes the system messages that came while loading.
    game_->LoadShows(context_.hge, view_.Cache(), context_.dataPrefix);
    view_.Attach(*game_, context_.particles);
    game_->OnLoaded();
  }
  // A close request ends the step before the view or the game moves on.
  if (game_->CloseRequested()) return true;
  view_.Update(*game_, step);
  FrameInput input = ReadInput();
  view_.UpdateTitle(*game_, context_.sx, context_.sy, input);
  const bool leave = game_->OnFrame(GetTickCount(), step, input);
  view_.UpdateHud(*game_, step);
  return leave;
}

void ShellGame::CloseLink() {
  // The game is empty before Attach and after Destroy; closing the link then does nothing.
  if (game_) game_->Kernel().CloseLink();
}
