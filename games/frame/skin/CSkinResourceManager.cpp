/*
 * Holds the one manager and the default font, each built at first use.
 */
#include "CSkinResourceManager.h"

CSkinResourceManager* CSkinResourceManager::GetInstance() {
  static CSkinResourceManager manager;
  return &manager;
}

const FrameFont& CSkinResourceManager::GetDefaultFont() {
  static const FrameFont font{u"宋体", 12, 400, false, false};
  return font;
}
