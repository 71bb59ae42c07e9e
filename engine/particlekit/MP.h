// Shared names of the particle kit: emitter handles, states, positions, loop modes.
#pragma once

// An emitter of the manager; 0 is none, -1 a failed duplication.
using HM_EMITTER = int;

enum MAGIC_STATE : int { MAGIC_STATE_STOP = 0, MAGIC_STATE_UPDATE = 1 };

// Loop modes: play the effect's lifetime once, repeat it, or emit until stopped.
enum : int { MAGIC_NOLOOP = 0, MAGIC_LOOP = 1, MAGIC_FOREVER = 2 };

struct MP_POSITION {
  float x = 0.0f, y = 0.0f, z = 0.0f;
};
