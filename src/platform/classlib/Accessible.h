// Accessible: the plain facts a control states about itself for assistive
// technology (screen readers, magnifiers that follow the focus, test tools).
//
// Every control is windowless, so the desktop sees none of them unless they
// are described: a control states a role, a name, a description, a value
// text, a few states and the actions it offers (TControl in Controls.h
// keeps them); the backend's bridge (platform/qt/) turns the controls of
// each form into the desktop's accessible objects and raises its events
// when the facts change. Nothing here speaks to a window system.
//
//   fact         default                                          a change tells
//   role         by class: labels arLabel, image buttons          -
//                arButton, link labels arLink, memos
//                arEditableText, forms arWindow or arDialog;
//                every other control arNone
//   name         the caption, else the hint                       TControlChange::Name
//   description  the hint, unless the name is the hint            TControlChange::Description
//   value        empty (a link label: the address it opens)       TControlChange::Value
//   checked      false (one of a set chosen: the current zoom)    TControlChange::State
//   actions      aaPress where a click does something (OnClick);  -
//                aaSetFocus for a tab stop
//   announce     anOwn                                            -
//
// A control of role arNone is left out of the tree: its children stand in
// its place, under its nearest ancestor that is in the tree (a decorative
// skin, a frame panel). Hidden controls stay in the tree, marked hidden.
//
// An action does what a click does (aaSetFocus: what Tab to the control
// does), and only where a click could reach the control: it is shown and
// enabled. It runs after the request that asked for it has been answered (a
// click may open a menu or a modal dialog, which must not hold the
// assistive tool's call).
//
// A name that keeps changing (a value following the pointer) is announced
// once it settles, and while it keeps changing about once a second; the
// controls of a form's reading settle together, and while the reading keeps
// changing only its voice speaks. The backend keeps that rule
// (platform/qt/AnnounceThrottle.h).
//
// Texts are 8-bit (Latin-1), as everywhere in the class library.
#pragma once

#include <vector>

enum TAccessibleRole {
  arNone,          // not in the tree; its children take its place
  arWindow,        // a form's window
  arDialog,        // a form shown as a dialog
  arLabel,         // read-only text
  arButton,        // pressed to act
  arLink,          // opens an address
  arGraphic,       // a picture (a colour swatch)
  arList,          // a list of items
  arListItem,      // one item of a list
  arRadioButton,   // one of a set, the chosen one checked
  arEditableText,  // text the user edits
};

// What can be asked of a control; a set of these bits.
enum TAccessibleAction : unsigned {
  aaPress = 1,     // does what a click does
  aaShowMenu = 2,  // a click that opens the control's menu
  aaSetFocus = 4,  // the keyboard focus to the control, as Tab brings it
};
using TAccessibleActions = unsigned;

// How changes of a control's name are announced.
enum TAccessibleAnnounce {
  anOwn,           // on its own: once it settles, about once a second while it keeps changing
  anReading,       // one of its form's reading (the picker's value labels):
                   // once none of the reading changed for a moment
  anReadingVoice,  // the reading's voice (the swatch): that too, and about once
                   // a second while the reading keeps changing
};

class TControl;
class TWinControl;

// The tree as assistive tools see it. The children of c in the tree, in the
// order of its child list: each child in the tree, and in place of one of
// role arNone, its own children in the tree (taken the same way).
std::vector<TControl*> AccessibleChildren(const TWinControl& c);
// c's parent in the tree: its nearest ancestor that is in it (its form at
// the latest); nullptr for a control outside any form.
TControl* AccessibleParent(const TControl& c);
