/*
 * Turns an effect name into a running particle emitter. Create finds the name in kStunts, takes
 * its sprite from the cache, reads the emitter description from the game's folder, applies the
 * entry's overrides and the size scale, and spawns the result in set_. The freeze effects are also
 * remembered in freeze_ so that they can be ended together. Those pointers are borrowed from the
 * set and may outlive their emitters, so they must be matched against the set before use.
 */
#include "CStuntEffects.h"

#include <memory>

#include "hgeResourceCache.h"
#include "hgeSprite.h"

namespace {

// Compared exactly, which works because the table holds this same constant; an override of -1
// itself is therefore not possible.
constexpr float kUnchanged = -1.0f;
constexpr float kAwayFromEmitter = 0.123456f;

struct StuntEntry {
  const char16_t* name;
  const char* sprite;
  const char* file;
  float z;
  float spinStart, speedMin, speedMax;  // kUnchanged keeps the file's value
};

// Names must match the caller's text exactly, and StartFreezeEffects relies on 定 and 蓝光点 being
// here. As an example, 金币 keeps the spin start of its file but gets speeds from 1100 to 1150.
const StuntEntry kStunts[] = {
    {u"鱼王泡泡", "spr_bubble", "bubble", 0.399f, kUnchanged, kUnchanged, kUnchanged},
    {u"元宝", "spr_gold", "gold", 0.4f, kUnchanged, kUnchanged, kUnchanged},
    {u"绿光点", "spr_spot_green", "spot_green", 0.4f, kUnchanged, kUnchanged, kUnchanged},
    {u"金币", "spr_coin", "coin", 0.4f, kUnchanged, 1100, 1150},
    {u"绿光点1", "spr_spot_green1", "spot_green1", 0.4f, kUnchanged, kUnchanged, kUnchanged},
    {u"火球", "spr_stone", "stone", 0.4f, kAwayFromEmitter, 1000, 1100},
    {u"雪花", "spr_snow", "snow", 0.4f, kUnchanged, kUnchanged, kUnchanged},
    {u"冰块", "spr_ice", "ice", 0.4f, kAwayFromEmitter, kUnchanged, kUnchanged},
    {u"蓝光点", "spr_spot_blue", "spot_blue", 0.4f, kUnchanged, kUnchanged, kUnchanged},
    {u"定", "spr_ding", "ding", 0.4f, kUnchanged, kUnchanged, kUnchanged},
    {u"飞斧", "spr_axe", "axe", 0.4f, kUnchanged, kUnchanged, kUnchanged},
};

}  // namespace

CStuntEffects* CStuntEffects::instance_ = nullptr;

CStuntEffects::CStuntEffects(HGE* hge, hgeResourceCache* cache, std::string prefix, std::string gameFolder,
                             float sizeScale)
    : hge_(hge), cache_(cache), prefix_(std::move(prefix)), folder_(std::move(gameFolder)), sizeScale_(sizeScale) {}

CStuntEffects::~CStuntEffects() {
  // Destroying an effects object that is not the registered one leaves the registered one in
  // place.
  if (instance_ == this) instance_ = nullptr;
}

void CStuntEffects::SetInstance(CStuntEffects* effects) { instance_ = effects; }

hgeEmitter* CStuntEffects::Create(const std::u16string& name, float x, float y) {
  const StuntEntry* entry = nullptr;
  for (const StuntEntry& e : kStunts)
    if (name == e.name) entry = &e;
  if (!entry || !hge_ || !cache_) return nullptr;
  hgeSprite* sprite = cache_->GetSprite(entry->sprite);
  if (!sprite) return nullptr;  // the content script does not declare it
  sprite->SetDepth(entry->z);
  // The path is prefix, folder, then for 金币 "\images\stunt\coin.psi". The file is read again on
  // each call.
  const std::string file = prefix_ + folder_ + "\\images\\stunt\\" + entry->file + ".psi";
  DWORD size = 0;
  void* data = hge_->File_Read(file.c_str(), &size);
  if (!data) return nullptr;
  hgeEmitterInfo info{};
  const bool read = ReadEmitterInfo(data, size, &info);
  // Released before the result is looked at, so a description that cannot be read does not leak
  // its buffer.
  hge_->File_Release(data);
  if (!read) return nullptr;
  info.sprite = sprite;
  if (entry->spinStart != kUnchanged) info.fSpinStart = entry->spinStart;
  if (entry->speedMin != kUnchanged) info.fSpeedMin = entry->speedMin;
  if (entry->speedMax != kUnchanged) info.fSpeedMax = entry->speedMax;
  // Scaling comes last and so works on overridden values too; at a scale of 0.5 a start size of 2
  // becomes 1.
  info.fSizeStart *= sizeScale_;
  info.fSpinEnd *= sizeScale_;
  return set_.Spawn(info, x, y);
}

void CStuntEffects::StartFreezeEffects(float x, float y) {
  // A second start replaces the running effects instead of stacking new ones on them.
  for (hgeEmitter* e : freeze_) set_.Kill(e);  // the set ignores one it no longer holds
  freeze_.clear();
  // An effect that cannot be made is skipped, so freeze_ may hold fewer than two.
  for (const char16_t* name : {u"定", u"蓝光点"})
    if (hgeEmitter* e = Create(name, x, y)) freeze_.push_back(e);
}

void CStuntEffects::StopFreezeEffects() {
  // Only those still in the set: one with a finite life may have gone by itself.
  for (hgeEmitter* e : freeze_)
    for (int i = 0; i < set_.GetCount(); ++i)
      if (set_.Get(i) == e) e->Stop(false);
  freeze_.clear();
}
