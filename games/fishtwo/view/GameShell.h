// The program around fish game two: fits the window, sets the engine up, shows the logo
// and the loading bar while a loading thread fills the game, runs the game in steps of
// 1/30 s (at most 30 per frame) and tears everything down in order. One per process
// (the engine's callbacks reach it through a process-wide pointer); main thread only.
#pragma once

#include <memory>
#include <string>

#include "FishShell.h"
#include "IShellGame.h"

class hgeSprite;
class MP_Device;
class MP_Platform;

struct ShellOptions {
  std::string title = "Dunmere";
  std::string logFile = "Dunmere.log";
  std::string logo = "Dunmere\\images\\logo.png";
  std::string loadingBar = "Dunmere\\images\\loading_bar.png";
  std::string volumeIni = "Dunmere\\Config.ini";
  std::string particles = "Dunmere\\particles";
  std::string dataPrefix;
  bool decorateWindow = true;  // borderless, on top, moved into the work area
};

class GameShell {
 public:
  static constexpr float kFrameStep = StepAccumulator::kStep;
  static constexpr int kLoadedProgress = 144;

  explicit GameShell(IShellGame& game, ShellOptions options = {});
  ~GameShell();
  GameShell(const GameShell&) = delete;
  GameShell& operator=(const GameShell&) = delete;

  // The whole program; 0 when it ended normally, 1 when the engine did not start or the
  // loading failed.
  int Run(const std::u16string& commandLine);

  // The engine's callbacks, public for tests that drive a shell without the engine loop.
  bool FrameFunc();
  bool RenderFunc();
  // With a load started from outside Run (tests).
  void StartLoading();
  int LoadState() const { return loading_.State(); }
  int LoadProgress() const { return loading_.Progress(); }
  void StopLoading();
  const ShellContext& Context() const { return context_; }
  // A context without an engine window (tests): the size the work area gives.
  void SetWindowSize(int width, int height);

 private:
  void StartUp(const std::u16string& commandLine);
  void LoadingScreen();
  void StartParticles();
  void TearDown();
  void Log(const char* text);

  IShellGame& game_;
  ShellOptions options_;
  ShellContext context_;
  LoadingThread loading_;
  StepAccumulator steps_;
  bool failed_ = false;
  HTEXTURE logoTexture_ = 0, barTexture_ = 0;
  std::unique_ptr<hgeSprite> logo_, bar_;
  std::unique_ptr<MP_Device> device_;
  std::unique_ptr<MP_Platform> platform_;
  std::unique_ptr<MP_Manager> particles_;
};
