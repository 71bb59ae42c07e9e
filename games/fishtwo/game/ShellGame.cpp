#include "ShellGame.h"

#include "CSoundManager.h"
#include "FishSettings.h"
#include "FrameKeys.h"
#include "KernelLog.h"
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
  progress = 20;
  if (!game_->LoadPathTable(context_.hge, context_.dataPrefix, PathPackPassword())) {
    WriteKernelLog("the path pack could not be read");
    return false;
  }
  if (stop.load()) return false;
  progress = 100;
  if (!view_.Load(context_.hge, context_.dataPrefix)) {
    WriteKernelLog("the table's pictures could not be loaded");
    return false;
  }
  CSoundManager::GetInstance().Bind(context_.hge, view_.Cache());
  if (!CSoundManager::GetInstance().LoadSounds(nullptr)) {
    WriteKernelLog("the table's sounds could not be loaded");
    return false;
  }
  if (!game_->LoadSeatResources(view_.Cache(), context_.particles)) {
    WriteKernelLog("the cannons' pictures could not be loaded");
    return false;
  }
  if (stop.load()) return false;
  progress = 144;  // done
  return true;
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
  in.fireHeld = hge->Input_KeyHeld(HGEK_LBUTTON) || hge->Input_KeyHeld(HGEK_SPACE);
  hge->Input_MousePosition(&in.mouseX, &in.mouseY);
  ReadFrameKeys(hge, in);
  return in;
}

bool ShellGame::OnFrame(float step) {
  if (!game_->IsLoaded()) {
    game_->SetResources(view_.Cache());
    game_->LoadShows(context_.hge, view_.Cache(), context_.dataPrefix);
    view_.Attach(*game_, context_.particles);
    game_->OnLoaded();
  }
  if (game_->CloseRequested()) return true;
  view_.Update(*game_, step);
  FrameInput input = ReadInput();
  view_.UpdateTitle(*game_, context_.sx, context_.sy, input);
  const bool leave = game_->OnFrame(GetTickCount(), step, input);
  view_.UpdateHud(*game_, step);
  return leave;
}

void ShellGame::CloseLink() {
  if (game_) game_->Kernel().CloseLink();
}
