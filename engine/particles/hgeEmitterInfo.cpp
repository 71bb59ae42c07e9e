/*
 * Converts a particle description between its in-memory form and the 128-byte little-endian
 * record. Reading goes through RecordReader, which checks each byte against the size; writing goes
 * through PutDword and PutFloat into a buffer cleared first. The record struct serves only for its
 * offsetof positions and is never laid over the data, so the alignment of the buffer does not
 * matter. A field added to one direction has to be added to the other.
 */
#include "hgeEmitterInfo.h"

#include <cstring>

namespace {

// Little-endian fields at fixed offsets of the record; a field past the end reads as zero.
class RecordReader {
 public:
  // Borrows the data, which must outlive the reader; a null pointer is allowed only with size 0,
  // since then no byte is touched.
  RecordReader(const BYTE* data, std::size_t size) : data_(data), size_(size) {}
  DWORD Dword(std::size_t at) const {
    DWORD v = 0;
    // The limit is tested for each byte, so a field cut by the end keeps the bytes it has: with
    // size 6, a Dword at 4 takes bytes 4 and 5 as its low half and leaves the upper half zero. The
    // cast to DWORD comes before the shift, since a promoted int shifted by 24 could run into the
    // sign bit.
    for (std::size_t i = 0; i < 4; ++i)
      if (at + i < size_) v |= DWORD(data_[at + i]) << (8 * i);
    return v;
  }
  float Float(std::size_t at) const {
    DWORD bits = Dword(at);
    float f;
    // Copies the bit pattern, where a cast of the value would convert it numerically: bits
    // 0x3F800000 become 1.0f.
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  bool Bool(std::size_t at) const { return at < size_ && data_[at] != 0; }

 private:
  const BYTE* data_;
  std::size_t size_;
};

void PutDword(BYTE* out, std::size_t at, DWORD v) {
  // Low byte first, the mirror of Dword: 0x12345678 is stored as 78 56 34 12. There is no bounds
  // test here, so at + 4 must lie within out.
  for (std::size_t i = 0; i < 4; ++i) out[at + i] = BYTE(v >> (8 * i));
}
void PutFloat(BYTE* out, std::size_t at, float f) {
  DWORD bits;
  std::memcpy(&bits, &f, sizeof bits);
  PutDword(out, at, bits);
}

}  // namespace

bool ReadEmitterInfo(const void* data, std::size_t size, hgeEmitterInfo* info) {
  // A null pointer turns into size 0, so the reads below give zero instead of touching it.
  RecordReader r(static_cast<const BYTE*>(data), data != nullptr ? size : 0);
  hgeEmitterInfo& i = *info;
  i.sprite = nullptr;
  i.nEmission = static_cast<int>(r.Dword(offsetof(hgeEmitterFileRecord, emission)));
  i.fLifetime = r.Float(offsetof(hgeEmitterFileRecord, lifetime));
  i.fParticleLifeMin = r.Float(offsetof(hgeEmitterFileRecord, lifeMin));
  i.fParticleLifeMax = r.Float(offsetof(hgeEmitterFileRecord, lifeMax));
  i.fDirection = r.Float(offsetof(hgeEmitterFileRecord, direction));
  i.fSpread = r.Float(offsetof(hgeEmitterFileRecord, spread));
  i.bRelative = r.Bool(offsetof(hgeEmitterFileRecord, relative));
  i.fSpeedMin = r.Float(offsetof(hgeEmitterFileRecord, speedMin));
  i.fSpeedMax = r.Float(offsetof(hgeEmitterFileRecord, speedMax));
  i.fGravityMin = r.Float(offsetof(hgeEmitterFileRecord, gravityMin));
  i.fGravityMax = r.Float(offsetof(hgeEmitterFileRecord, gravityMax));
  i.fRadialAccelMin = r.Float(offsetof(hgeEmitterFileRecord, radialMin));
  i.fRadialAccelMax = r.Float(offsetof(hgeEmitterFileRecord, radialMax));
  i.fTangentialAccelMin = r.Float(offsetof(hgeEmitterFileRecord, tangentialMin));
  i.fTangentialAccelMax = r.Float(offsetof(hgeEmitterFileRecord, tangentialMax));
  i.fSizeStart = r.Float(offsetof(hgeEmitterFileRecord, sizeStart));
  i.fSizeEnd = r.Float(offsetof(hgeEmitterFileRecord, sizeEnd));
  i.fSizeVar = r.Float(offsetof(hgeEmitterFileRecord, sizeVar));
  i.fSpinStart = r.Float(offsetof(hgeEmitterFileRecord, spinStart));
  i.fSpinEnd = r.Float(offsetof(hgeEmitterFileRecord, spinEnd));
  i.fSpinVar = r.Float(offsetof(hgeEmitterFileRecord, spinVar));
  // Four floats each, in the order r, g, b, a: the start colour takes bytes 88 to 103 of the
  // record and the end colour 104 to 119.
  const std::size_t cs = offsetof(hgeEmitterFileRecord, colorStart), ce = offsetof(hgeEmitterFileRecord, colorEnd);
  i.colColorStart = {r.Float(cs), r.Float(cs + 4), r.Float(cs + 8), r.Float(cs + 12)};
  i.colColorEnd = {r.Float(ce), r.Float(ce + 4), r.Float(ce + 8), r.Float(ce + 12)};
  i.fColorVar = r.Float(offsetof(hgeEmitterFileRecord, colorVar));
  i.fAlphaVar = r.Float(offsetof(hgeEmitterFileRecord, alphaVar));
  // By now info is filled even when the result is false, with zeros for whatever was cut off.
  return data != nullptr && size >= kEmitterRecordSize;
}

void WriteEmitterInfo(const hgeEmitterInfo& i, BYTE out[kEmitterRecordSize]) {
  // Clears the sprite field and the three padding bytes, which nothing below writes, so that no
  // stale bytes of the caller's buffer reach the record.
  std::memset(out, 0, kEmitterRecordSize);
  PutDword(out, offsetof(hgeEmitterFileRecord, emission), static_cast<DWORD>(i.nEmission));
  PutFloat(out, offsetof(hgeEmitterFileRecord, lifetime), i.fLifetime);
  PutFloat(out, offsetof(hgeEmitterFileRecord, lifeMin), i.fParticleLifeMin);
  PutFloat(out, offsetof(hgeEmitterFileRecord, lifeMax), i.fParticleLifeMax);
  PutFloat(out, offsetof(hgeEmitterFileRecord, direction), i.fDirection);
  PutFloat(out, offsetof(hgeEmitterFileRecord, spread), i.fSpread);
  out[offsetof(hgeEmitterFileRecord, relative)] = i.bRelative ? 1 : 0;
  PutFloat(out, offsetof(hgeEmitterFileRecord, speedMin), i.fSpeedMin);
  PutFloat(out, offsetof(hgeEmitterFileRecord, speedMax), i.fSpeedMax);
  PutFloat(out, offsetof(hgeEmitterFileRecord, gravityMin), i.fGravityMin);
  PutFloat(out, offsetof(hgeEmitterFileRecord, gravityMax), i.fGravityMax);
  PutFloat(out, offsetof(hgeEmitterFileRecord, radialMin), i.fRadialAccelMin);
  PutFloat(out, offsetof(hgeEmitterFileRecord, radialMax), i.fRadialAccelMax);
  PutFloat(out, offsetof(hgeEmitterFileRecord, tangentialMin), i.fTangentialAccelMin);
  PutFloat(out, offsetof(hgeEmitterFileRecord, tangentialMax), i.fTangentialAccelMax);
  PutFloat(out, offsetof(hgeEmitterFileRecord, sizeStart), i.fSizeStart);
  PutFloat(out, offsetof(hgeEmitterFileRecord, sizeEnd), i.fSizeEnd);
  PutFloat(out, offsetof(hgeEmitterFileRecord, sizeVar), i.fSizeVar);
  PutFloat(out, offsetof(hgeEmitterFileRecord, spinStart), i.fSpinStart);
  PutFloat(out, offsetof(hgeEmitterFileRecord, spinEnd), i.fSpinEnd);
  PutFloat(out, offsetof(hgeEmitterFileRecord, spinVar), i.fSpinVar);
  const float start[4] = {i.colColorStart.r, i.colColorStart.g, i.colColorStart.b, i.colColorStart.a};
  const float end[4] = {i.colColorEnd.r, i.colColorEnd.g, i.colColorEnd.b, i.colColorEnd.a};
  for (std::size_t k = 0; k < 4; ++k) {
    PutFloat(out, offsetof(hgeEmitterFileRecord, colorStart) + 4 * k, start[k]);
    PutFloat(out, offsetof(hgeEmitterFileRecord, colorEnd) + 4 * k, end[k]);
  }
  PutFloat(out, offsetof(hgeEmitterFileRecord, colorVar), i.fColorVar);
  PutFloat(out, offsetof(hgeEmitterFileRecord, alphaVar), i.fAlphaVar);
}
