// The dialog templates of the module manager, by the number each dialog is known by.
#pragma once

#include "DialogTemplate.h"

DlgTemplate ServerItemTemplate();     // 129, the room list
DlgTemplate ServerMatchTemplate();    // 9006, the match dialog
DlgTemplate WizardTemplate();         // 137, the configuration wizard
DlgTemplate WizardItem1Template();    // 150, step 1: the game list
DlgTemplate WizardItem2Template();    // 9002, step 2: the option tabs
DlgTemplate OptionBasicTemplate();    // 148
DlgTemplate OptionRoomTemplate();     // 9001
DlgTemplate OptionGroupTemplate();    // 151
DlgTemplate OptionCustomTemplate();   // 9003, empty: the game module fills it
