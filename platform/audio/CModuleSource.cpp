/*
 * Renders a tracker module through libopenmpt as stereo float, with positions counted in frames at
 * the rate given to Load. Load creates the extended handle and takes the plain one from it; the
 * other methods assume both are set. A seek by time lands only approximately where asked, so
 * CurrentFrame has to be read afterwards to learn the real position.
 */
#include "CModuleSource.h"

#include <cmath>

// Destroying ext_ also ends mod_, which belongs to it and must not be destroyed separately. ext_
// is null when Load failed to create the module.
CModuleSource::~CModuleSource() {
  if (ext_) openmpt_module_ext_destroy(ext_);
}

std::unique_ptr<CModuleSource> CModuleSource::Load(const void* data, size_t size, DWORD rate, bool ramping) {
  if (!data || size == 0) return nullptr;
  std::unique_ptr<CModuleSource> s(new CModuleSource);
  s->ext_ = openmpt_module_ext_create_from_memory(data, size, openmpt_log_func_silent, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (!s->ext_) return nullptr;
  s->mod_ = openmpt_module_ext_get_module(s->ext_);
  s->rate_ = rate;
  // Without this interface its function pointers stay null, which is why both setters test
  // hasInteractive_ before calling through them.
  s->hasInteractive_ = openmpt_module_ext_get_interface(s->ext_, LIBOPENMPT_EXT_C_INTERFACE_INTERACTIVE,
                                                        &s->interactive_, sizeof(s->interactive_)) != 0;
  // For libopenmpt -1 means its default ramping and 0 means none.
  openmpt_module_set_render_param(s->mod_, OPENMPT_MODULE_RENDER_VOLUMERAMPING_STRENGTH, ramping ? -1 : 0);
  // A filter length of 2 selects linear interpolation.
  openmpt_module_set_render_param(s->mod_, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 2);
  return s;
}

uint64_t CModuleSource::Frames() const {
  return static_cast<uint64_t>(openmpt_module_get_duration_seconds(mod_) * rate_);
}

size_t CModuleSource::Read(float* out, size_t frames) {
  return openmpt_module_read_interleaved_float_stereo(mod_, static_cast<int32_t>(rate_), frames, out);
}

bool CModuleSource::Seek(uint64_t frame) {
  openmpt_module_set_position_seconds(mod_, static_cast<double>(frame) / rate_);
  return true;
}

int CModuleSource::Orders() const { return openmpt_module_get_num_orders(mod_); }

DWORD CModuleSource::OrderPosition() const {
  DWORD order = static_cast<DWORD>(openmpt_module_get_current_order(mod_)) & 0xFFFF;
  DWORD row = static_cast<DWORD>(openmpt_module_get_current_row(mod_)) & 0xFFFF;
  // Order 3, row 16 gives 0x00100003.
  return order | (row << 16);
}

bool CModuleSource::SetOrderRow(int order, int row) {
  if (order < 0 || order >= Orders()) return false;
  openmpt_module_set_position_order_row(mod_, order, row);
  return true;
}

uint64_t CModuleSource::CurrentFrame() const {
  return static_cast<uint64_t>(std::llround(openmpt_module_get_position_seconds(mod_) * rate_));
}

int CModuleSource::TrackCount() const { return openmpt_module_get_num_channels(mod_); }

bool CModuleSource::SetTrackVolume(int track, double volume) {
  if (!hasInteractive_ || track < 0 || track >= TrackCount()) return false;
  return interactive_.set_channel_volume(ext_, track, volume) != 0;
}

int CModuleSource::InstrumentCount() const {
  int n = openmpt_module_get_num_instruments(mod_);
  // Sample-based formats such as MOD have no instruments, so their samples are counted instead.
  return n > 0 ? n : openmpt_module_get_num_samples(mod_);
}

bool CModuleSource::SetInstrumentMute(int instrument, bool mute) {
  if (!hasInteractive_ || instrument < 0 || instrument >= InstrumentCount()) return false;
  return interactive_.set_instrument_mute_status(ext_, instrument, mute ? 1 : 0) != 0;
}
