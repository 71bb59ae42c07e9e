/*
 * Pairs hgeCreate in the constructor with System_Release in the destructor.
 */
#include "hgeGUIObject.h"

hgeGUIObject::hgeGUIObject() : hge(hgeCreate(HGE_VERSION)) {}

hgeGUIObject::~hgeGUIObject() {
  if (hge) hge->System_Release();
}
