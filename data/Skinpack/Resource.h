// Control ids of the default Skinpack's layouts.
//
// One file, two readers: the module compiles it (pages take their controls by these ids), and
// the control library reads it when it creates a layout's controls, giving each <ctrl> the id
// defined for its name. Lines "#define NAME VALUE" (decimal or 0x hex, optionally in
// parentheses, a trailing comment allowed); every other line is ignored; ids lie in 1..65535 and
// the first definition of a name wins. A <ctrl> of a shipped layout whose name is not defined
// here fails the build's layout id check.
//
// Each layout adds its block, in the order of the layouts below.
#pragma once

// Main_Panel.xml, misc_help.xml, DefaultStyle.xml: no controls.

// virtual_room.xml: the rooms' skinned scroll bar (the control library makes it; rooms hand it
// to the room base).
#define ROOMSCROLLBAR                   5240

// confirm_dlg.xml: the skinned yes/no question.
#define IDC_CONFIRM_STATIC_MSG          12020
#define IDC_CONFIRM_BTN_YES             12021
#define IDC_CONFIRM_BTN_NO              12022

// author_panel.xml: the authoring panel's page tabs (CGRadioButton, one group).
#define IDC_BUTTON_IMPORTTITLE          11599
#define IDC_BUTTON_MENU                 11600
#define IDC_BUTTON_DISCSETTING          11601
