// A particle description: the in-memory form that an emitter runs on, and its 128-byte
// file record (.psi), read and written field by field. Plain values; any thread.
#pragma once

#include <cstddef>

#include "win32/types.h"

class hgeSprite;

struct hgeColorRGB {
  float r, g, b, a;
};

struct hgeEmitterInfo {
  hgeSprite* sprite;  // draws every particle; not owned
  int nEmission;      // particles per second
  float fLifetime;    // seconds of emission after a start; -1 = until stopped
  float fParticleLifeMin, fParticleLifeMax;
  float fDirection;   // radians, 0 points up the screen
  float fSpread;
  bool bRelative;     // direction relative to the emitter's movement
  float fSpeedMin, fSpeedMax;
  float fGravityMin, fGravityMax;
  float fRadialAccelMin, fRadialAccelMax;
  float fTangentialAccelMin, fTangentialAccelMax;
  float fSizeStart, fSizeEnd, fSizeVar;
  float fSpinStart, fSpinEnd, fSpinVar;  // a start spin of 0.123456 turns particles away from the emitter
  hgeColorRGB colColorStart, colColorEnd;  // a negative start red keeps the sprite's colour
  float fColorVar, fAlphaVar;
};

#pragma pack(push, 1)
// The file record, little-endian; the first four bytes held a 32-bit sprite pointer and
// are ignored on reading.
struct hgeEmitterFileRecord {
  DWORD sprite;
  INT emission;
  float lifetime, lifeMin, lifeMax, direction, spread;
  BYTE relative;
  BYTE padding[3];
  float speedMin, speedMax, gravityMin, gravityMax, radialMin, radialMax, tangentialMin, tangentialMax;
  float sizeStart, sizeEnd, sizeVar, spinStart, spinEnd, spinVar;
  float colorStart[4], colorEnd[4];
  float colorVar, alphaVar;
};
#pragma pack(pop)
static_assert(sizeof(hgeEmitterFileRecord) == 128);

inline constexpr std::size_t kEmitterRecordSize = 128;

// Reads a description from file data. Bytes past the end of a short file read as zero;
// the sprite is null. False when the data holds fewer than 128 bytes.
bool ReadEmitterInfo(const void* data, std::size_t size, hgeEmitterInfo* info);
// The 128-byte file record of a description (sprite field 0).
void WriteEmitterInfo(const hgeEmitterInfo& info, BYTE out[kEmitterRecordSize]);
