// The program: starts the engine at 1280 x 927 (130 %), makes the helpers,
// shows the loading scene, links the client kernel to the lobby and runs the
// engine loop; everything is taken down in order when the loop ends.
#pragma once

#include <functional>
#include <string>

namespace slot {

// onFrame, when given, runs after each frame's update and ends the loop by
// answering true (tests drive the game through it). Returns the exit code.
int RunPelk2(const std::u16string& commandLine, std::function<bool()> onFrame = nullptr);

}  // namespace slot
