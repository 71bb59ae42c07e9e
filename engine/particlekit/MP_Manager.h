// The particle kit's manager: loads every effect of the platform's manifests, makes their
// pictures, finds effects by name or id, duplicates and deletes them, advances them by its
// own timer and draws them in order. Owns its effects and their textures. Engine's thread.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HGE.h"
#include "MP_Emitter.h"
#include "MP_Platform.h"
#include "ParticleManifest.h"

struct MP_Options {
  int axis = 0;  // 0: screen coordinates, y down (the only one the kit draws)
  bool cleverAtlas = true;
  float atlasStartScale = 1.0f;
  int interpolation = 1;
  int positionMode = 2;
  int atlasWidth = 1024, atlasHeight = 1024;
  int atlasFrameStep = 1;
  float atlasScaleStep = 0.1f;
  int copyMode = 1;
};

class MP_Manager {
 public:
  MP_Manager();
  ~MP_Manager();
  MP_Manager(const MP_Manager&) = delete;
  MP_Manager& operator=(const MP_Manager&) = delete;

  void Initialization(MP_Platform* platform, int axis, bool cleverAtlas, float atlasStartScale, int interpolation,
                      int positionMode, int atlasWidth, int atlasHeight, int atlasFrameStep, float atlasScaleStep,
                      int copyMode);
  // Loads the effects of every manifest; those that fail are logged and left out.
  // Returns how many were loaded.
  int LoadAllEmitters();
  // Loads the pictures of the loaded effects.
  void RefreshAtlas();
  // Forgets the manifests read (the effects stay).
  void CloseFiles();
  // Stops every effect.
  void Stop();
  void Destroy();

  // Advances every effect by the time since the previous call (the first call: none).
  void UpdateByTimer();
  void Update(float dt);

  HM_EMITTER GetFirstEmitter() const;
  HM_EMITTER GetNextEmitter(HM_EMITTER hmEmitter) const;
  MP_Emitter* GetEmitter(HM_EMITTER hmEmitter) const;
  // The loaded effect of that name (not a duplicate), or null.
  MP_Emitter* GetEmitterByName(const char* name) const;
  // A stopped copy; -1 when there is no such effect.
  HM_EMITTER DuplicateEmitter(HM_EMITTER hmEmitter);
  // Deletes a duplicate; effects loaded from the manifests stay.
  bool DeleteEmitter(HM_EMITTER hmEmitter);

  const MP_Options& Options() const { return options_; }

 private:
  HM_EMITTER Add(std::unique_ptr<MP_Emitter> emitter);

  HGE* hge_;
  MP_Platform* platform_ = nullptr;
  MP_Options options_;
  std::map<HM_EMITTER, std::unique_ptr<MP_Emitter>> emitters_;  // in id order: the drawing order
  std::map<HM_EMITTER, ParticleEffectEntry> sources_;
  std::map<std::string, HTEXTURE> textures_;
  HM_EMITTER next_ = 1;
  bool timed_ = false;
  unsigned long long lastTick_ = 0;
};
