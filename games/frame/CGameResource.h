// Where a frame game's resources come from: its data folder, looked up without
// regard to case. Pictures by name ("<name>.png" or the name as given), bitmaps
// by number ("bitmap/<id>.bmp"), sounds by WAVE name ("sound/<name>.wav"),
// cursors ("cursor/<id>.png", the hot spot in the middle) and icons
// ("icon/<id>.png") by number.
// The folder is "<program folder>/data/<game>" unless set (the program itself
// is "<program folder>/<game>"). Threads: the user-interface thread.
#pragma once

#include <string>

#include "Cursors.h"
#include "types.h"

class CGameResource {
 public:
  static void SetDataFolder(const std::string& folder);
  // Sets "<program folder>/data/<name>" unless a folder was set already.
  static void SetGameName(const std::string& name);
  static const std::string& GetDataFolder();

  // Full path of an existing file under the data folder (a relative path,
  // matched per part without case), or empty. Names climbing out of the folder
  // are refused.
  static std::string FindFile(const std::string& relative);
  static std::string FindImage(const std::u16string& name);
  static std::string FindBitmap(UINT id);
  static std::string FindWave(const std::u16string& name);
  // Loaded once per file and kept for the process, as resource cursors and
  // icons are; null when the file is missing or unreadable.
  static HCURSOR LoadCursor(UINT id);
  static HICON LoadIcon(UINT id);
};
