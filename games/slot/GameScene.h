// The playing scene: draws the play of SlotGame into one render target per
// phase, feeds it the frame time, clicks and keys, and is the client kernel's
// sink once loading ended. Main thread.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "ClientKernel.h"
#include "HGE.h"
#include "Scene.h"
#include "SlotButtons.h"
#include "SlotGame.h"
#include "TextureAnimation.h"

class hgeAnimation;
class hgeResourceCache;
class hgeSprite;

namespace slot {

class GameScene final : public Scene, public IClientKernelSink, public ISlotHost {
 public:
  GameScene();
  ~GameScene() override;

  bool SetClientKernel(ClientKernel* kernel);
  SlotGame& Game() { return *game_; }
  SlotButtons& Buttons() { return *buttons_; }

  void Update(float dt) override;
  void Render() override;

  // IClientKernelSink
  void ReservedOperation() override {}
  void CloseGameWindow() override;
  bool OnEventGameMessage(WORD main, WORD sub, void* data, WORD size) override;
  bool OnEventSceneMessage(BYTE status, bool lookon, void* data, WORD size) override;
  void OnEventUserEnter(IGameUserItem*, bool) override {}
  void OnEventUserLeave(IGameUserItem*, bool) override {}
  void OnEventUserScore(IGameUserItem*, bool) override {}
  void OnEventUserStatus(IGameUserItem*, bool) override {}
  void OnSystemMessage(const WCHAR* text, WORD length, WORD type) override;

  // ISlotHost
  bool SendGame(uint16_t sub, const void* data, uint16_t size) override;
  bool IsLookonMode() override;
  bool GetGold(int64_t& gold) override;
  int FramesPerSecond() override;
  uint32_t NowMs() override;

  static inline bool windowInactive = false;  // kept by the shell's focus callbacks
  static inline float scaleX = 1.0f, scaleY = 1.0f;

  // Pure layout: where DrawNumber puts each digit, least significant first.
  struct DigitPlace {
    int digit;
    float x, y, scale;
  };
  static std::vector<DigitPlace> LayoutNumber(int64_t value, float x, float y, int flags, float maxWidth, float w,
                                              float h);

 private:
  static ClipConfig ClipSource(const std::string& name, void* context);
  TextureAnimation& Picture(const std::string& name);
  void Draw(const std::string& name, float x, float y, float scale = 1.0f, bool mirror = false);
  void DrawFrame(const std::string& name, int frame, float x, float y);
  hgeSprite* Sprite(const char* name);
  void DrawNumber(int64_t value, float x, float y, int flags, float maxWidth);
  void DrawBigAmount(int64_t value);
  void UpdateButtons(float dt);
  void RenderButtons();
  void RenderReels();
  void RenderDice();
  void RenderBonus();

  HGE* hge_;
  hgeResourceCache* cache_;
  ClientKernel* kernel_ = nullptr;
  ClipSet clips_;
  std::unique_ptr<SlotGame> game_;
  std::map<std::string, std::unique_ptr<TextureAnimation>> pictures_;
  HTARGET targets_[3] = {};
  std::unique_ptr<hgeSprite> targetSprites_[3];
  std::unique_ptr<SlotButtons> buttons_;
};

}  // namespace slot
