/*
 * Turns manifests into emitters and keeps them in a map by id, which also serves iteration and
 * name lookup. Work goes in stages: Initialization supplies the platform, LoadAllEmitters builds
 * the emitters and remembers each one's manifest entry, RefreshAtlas makes sprites from those
 * entries, and CloseFiles drops the entries that are done. Textures are cached by name and shared
 * between effects, so they are released only in Destroy, after the emitters. Ids come from a
 * rising counter and are not reused.
 */
#include "MP_Manager.h"

#include "hgeEmitterInfo.h"
#include "win32/clock.h"

MP_Manager::MP_Manager() : hge_(hgeCreate(HGE_VERSION)) {}

MP_Manager::~MP_Manager() {
  // Textures are released through the engine, so this comes before giving up the reference.
  Destroy();
  hge_->System_Release();
}

void MP_Manager::Initialization(MP_Platform* platform, int axis, bool cleverAtlas, float atlasStartScale,
                                int interpolation, int positionMode, int atlasWidth, int atlasHeight,
                                int atlasFrameStep, float atlasScaleStep, int copyMode) {
  platform_ = platform;
  options_ = {axis, cleverAtlas, atlasStartScale, interpolation, positionMode, atlasWidth, atlasHeight,
              atlasFrameStep, atlasScaleStep, copyMode};
  if (axis != 0) hge_->System_WriteLog("Particle kit: axis %d is not supported, screen axes used", axis);
}

int MP_Manager::LoadAllEmitters() {
  if (platform_ == nullptr) return 0;
  int loaded = 0;
  for (const std::string& file : platform_->ListEffectFiles()) {
    DWORD size = 0;
    void* data = hge_->File_Read(file.c_str(), &size);
    if (data == nullptr) continue;
    // The size bounds the copy; no terminating zero is relied on.
    std::string text(static_cast<const char*>(data), size);
    hge_->File_Release(data);
    std::vector<std::string> errors;
    for (const ParticleEffectEntry& entry : ParticleManifest::Parse(text, &errors)) {
      // The first definition of a name wins, also across manifests, which keeps lookup by name
      // unambiguous.
      if (GetEmitterByName(entry.name.c_str()) != nullptr) {
        hge_->System_WriteLog("%s: effect '%s' is defined twice", file.c_str(), entry.name.c_str());
        continue;
      }
      DWORD length = 0;
      void* record = hge_->File_Read(entry.emitter.c_str(), &length);
      hgeEmitterInfo info{};
      const bool whole = record != nullptr && ReadEmitterInfo(record, length, &info);
      // Released for a short record too, before the failure is handled.
      if (record != nullptr) hge_->File_Release(record);
      if (!whole) {
        hge_->System_WriteLog("%s: effect '%s': no particle description in %s", file.c_str(), entry.name.c_str(),
                              entry.emitter.c_str());
        continue;
      }
      HM_EMITTER id = Add(std::make_unique<MP_Emitter>(next_, entry.name, info, false));
      sources_[id] = entry;
      ++loaded;
    }
    for (const std::string& e : errors) hge_->System_WriteLog("%s, %s", file.c_str(), e.c_str());
  }
  return loaded;
}

void MP_Manager::RefreshAtlas() {
  for (auto& [id, entry] : sources_) {
    MP_Emitter* emitter = GetEmitter(id);
    // Lets a repeated call pick up only the effects that still lack a sprite.
    if (emitter == nullptr || emitter->HasSprite()) continue;
    auto found = textures_.find(entry.texture);
    HTEXTURE tex = found != textures_.end() ? found->second : hge_->Texture_LoadImage(entry.texture.c_str());
    if (tex == 0) {
      hge_->System_WriteLog("Particle kit: effect '%s' has no picture %s", entry.name.c_str(), entry.texture.c_str());
      continue;
    }
    textures_[entry.texture] = tex;
    hgeSprite sprite(tex, entry.x, entry.y, entry.w, entry.h);
    sprite.SetBlendMode(entry.blend);
    if (entry.hasHotSpot) {
      sprite.SetHotSpot(entry.hotX, entry.hotY);
    } else {
      // A 32 by 16 rectangle gets its hot spot at 16, 8.
      sprite.SetHotSpot(entry.w / 2, entry.h / 2);
    }
    emitter->SetSprite(sprite);
  }
}

void MP_Manager::CloseFiles() {
  // pictures made stay with their effects
  for (auto it = sources_.begin(); it != sources_.end();) {
    MP_Emitter* e = GetEmitter(it->first);
    // An entry without a sprite stays, so a later RefreshAtlas can try its picture again.
    it = e != nullptr && e->HasSprite() ? sources_.erase(it) : std::next(it);
  }
}

void MP_Manager::Stop() {
  for (auto& [id, e] : emitters_) e->SetState(MAGIC_STATE_STOP);
}

void MP_Manager::Destroy() {
  emitters_.clear();
  sources_.clear();
  for (auto& [name, tex] : textures_) hge_->Texture_Release(tex);
  textures_.clear();
  // The next UpdateByTimer then starts with a step of zero instead of the time since the last one.
  timed_ = false;
}

void MP_Manager::UpdateByTimer() {
  const unsigned long long now = win32::Clock().TickMs();
  // Milliseconds to seconds: ticks 1000 and 1016 give 0.016.
  const float dt = timed_ ? static_cast<float>(now - lastTick_) / 1000.0f : 0.0f;
  timed_ = true;
  lastTick_ = now;
  Update(dt);
}

void MP_Manager::Update(float dt) {
  for (auto& [id, e] : emitters_) e->Update(dt);
}

HM_EMITTER MP_Manager::Add(std::unique_ptr<MP_Emitter> emitter) {
  HM_EMITTER id = emitter->GetEmitter();
  emitters_[id] = std::move(emitter);
  next_ = id + 1;
  return id;
}

HM_EMITTER MP_Manager::GetFirstEmitter() const { return emitters_.empty() ? 0 : emitters_.begin()->first; }

HM_EMITTER MP_Manager::GetNextEmitter(HM_EMITTER hmEmitter) const {
  // Searches for the first id above the given one, so it works even when that effect was just
  // deleted: with 1, 2 and 4 left, 3 leads to 4.
  auto it = emitters_.upper_bound(hmEmitter);
  return it == emitters_.end() ? 0 : it->first;
}

MP_Emitter* MP_Manager::GetEmitter(HM_EMITTER hmEmitter) const {
  auto it = emitters_.find(hmEmitter);
  return it == emitters_.end() ? nullptr : it->second.get();
}

MP_Emitter* MP_Manager::GetEmitterByName(const char* name) const {
  if (name == nullptr) return nullptr;
  for (const auto& [id, e] : emitters_)
    if (!e->IsDuplicate() && e->GetEmitterName() == name) return e.get();
  return nullptr;
}

HM_EMITTER MP_Manager::DuplicateEmitter(HM_EMITTER hmEmitter) {
  MP_Emitter* source = GetEmitter(hmEmitter);
  if (source == nullptr) return -1;
  return Add(std::make_unique<MP_Emitter>(next_, *source));
}

bool MP_Manager::DeleteEmitter(HM_EMITTER hmEmitter) {
  auto it = emitters_.find(hmEmitter);
  if (it == emitters_.end() || !it->second->IsDuplicate()) return false;
  emitters_.erase(it);
  return true;
}
