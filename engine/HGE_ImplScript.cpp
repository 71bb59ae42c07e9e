#include "HGE_Impl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "HGE_ImplText.h"

// ---- scripted input ----

// Nothing scripted is held down any more.
void HGE_Impl::StopInputScript() {
  script_.reset();
  std::memset(scriptHeld_, 0, sizeof(scriptHeld_));
  scriptMouse_ = false;
}

void HGE_Impl::LoadInputScript() {
  StopInputScript();
  const char* path = std::getenv("HALVIK_INPUT_SCRIPT");
  if (path == nullptr || !*path) return;
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  if (!file || !(text << file.rdbuf())) {
    std::fprintf(stderr, "input script %s cannot be read; the game runs without it\n", path);
    return;
  }
  std::vector<std::string> problems;
  InputScript script = InputScript::Parse(text.str(), problems);
  for (const std::string& problem : problems) std::fprintf(stderr, "input script %s, %s (skipped)\n", path, problem.c_str());
  WriteLog("输入脚本: %s", path);
  PlayInputScript(std::move(script));
}

void HGE_Impl::PlayInputScript(InputScript script) {
  StopInputScript();
  script_ = std::make_unique<InputScript>(std::move(script));
  scriptFrame_ = 0;
}

// The frame's scripted items go through the window procedure as the window's own
// messages would: in the window's pixels, scaled from the script's space.
void HGE_Impl::FeedInputScript() {
  if (!script_) return;
  using namespace hgemsg;
  const std::vector<ScriptedInput> due = script_->Due(scriptFrame_++);
  const int w = script_->Width() > 0 ? script_->Width() : std::max(1, logicalWidth_);
  const int h = script_->Height() > 0 ? script_->Height() : std::max(1, logicalHeight_);
  for (const ScriptedInput& item : due) {
    switch (item.kind) {
      case ScriptedInput::Kind::Mouse: {
        const int x = static_cast<int>(static_cast<long long>(item.x) * screenWidth_ / w);
        const int y = static_cast<int>(static_cast<long long>(item.y) * screenHeight_ / h);
        scriptMouse_ = true;
        WindowProc(MouseMove, 0, MakeLParam(x, y));
        break;
      }
      case ScriptedInput::Kind::Button: {
        const UINT base = item.key == HGEK_LBUTTON ? LButtonDown : item.key == HGEK_RBUTTON ? RButtonDown : MButtonDown;
        scriptHeld_[item.key] = item.down;
        WindowProc(item.down ? base : base + 1, 0, MakeLParam(static_cast<int>(xpos_), static_cast<int>(ypos_)));
        break;
      }
      case ScriptedInput::Kind::Key: {
        const bool alt = item.key == HGEK_ALT;
        const UINT message = item.down ? (alt ? SysKeyDown : KeyDown) : (alt ? SysKeyUp : KeyUp);
        // A repeat of a held key carries the repeat bit, as the keyboard's own would.
        DWORD param = 1;
        if (!item.down) param |= 0xC0000000u;
        else if (scriptHeld_[item.key]) param |= 0x40000000u;
        scriptHeld_[item.key] = item.down;
        WindowProc(message, static_cast<WPARAM>(item.key), static_cast<LPARAM>(param));
        break;
      }
      case ScriptedInput::Kind::Char:
        messageChar_ = item.character;
        WindowProc(KeyDown, static_cast<WPARAM>(VkProcessKey), 1);
        messageChar_ = -1;
        break;
      case ScriptedInput::Kind::Shot:
        SaveScriptShot(item);
        break;
    }
  }
}

// The engine takes its own texts; the script's are UTF-8. A shot that did not reach its
// file is told, the game goes on.
void HGE_Impl::SaveScriptShot(const ScriptedInput& item) {
  namespace fs = std::filesystem;
  const fs::path file(reinterpret_cast<const char8_t*>(item.file.c_str()));
  std::error_code error;
  const bool was = fs::exists(file, error);
  const fs::file_time_type before = was ? fs::last_write_time(file, error) : fs::file_time_type();
  System_SaveScreenshot(hgeimpl::Gbk(item.file.c_str()).c_str());
  const bool written = fs::exists(file, error) && (!was || fs::last_write_time(file, error) != before);
  if (!written) std::fprintf(stderr, "input script, line %d: the shot %s could not be written\n", item.line, item.file.c_str());
}
