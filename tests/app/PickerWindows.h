// PickerWindows: the program's four windows for a window test, made and
// linked as the program makes them (the picker, the palette, Info and the
// description dialog), over a fake screen (FakeScreenReader.h) installed as
// the screen reader. Open() shows the picker active with its sampler
// stopped (a test ticks it itself); Close() frees the windows, last made
// first, and takes the fake screen out again.
#pragma once

#include <QApplication>

#include "EventLoop.h"
#include "FakeScreenReader.h"
#include "app/pickerform_u.h"
#include "recent/exportdesc_u.h"
#include "recent/infoform_u.h"
#include "recent/recentform_u.h"

struct TPickerWindows {
  TFakeScreenReader fake;
  Tpickerform* picker = nullptr;
  Trecentform* recent = nullptr;
  Tinfoform* info = nullptr;
  Texpdescform* desc = nullptr;

  // Set the fake screen up first.
  void Open() {
    SetScreenReader(&fake);
    picker = new Tpickerform(Application);
    picker->AfterConstruction();
    recent = new Trecentform(Application);
    recent->AfterConstruction();
    info = new Tinfoform(Application);
    info->AfterConstruction();
    desc = new Texpdescform(Application);
    desc->AfterConstruction();
    picker->AttachWindows(recent, info, desc);
    picker->pickert->SetEnabled(false);
    picker->Show();
    picker->SetFocus();
    PumpUntil([&] { return picker->Active(); }, 1000);
  }
  void Close() {
    delete desc;
    delete info;
    delete recent;
    delete picker;
    SetScreenReader(nullptr);
  }
};
