// The picker window with the palette, Info and description windows, wired
// as the program wires them, over a fake screen (one known pixel at 100,
// 100 under the pointer), the picker shown and active, its sampler off so
// a test runs the ticks itself.
#pragma once

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include "FakeScreenReader.h"
#include "app/pickerform_u.h"
#include "recent/exportdesc_u.h"
#include "recent/infoform_u.h"
#include "recent/recentform_u.h"

class PickerWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.Screen.SetSize(1280, 1024);
    fake.Screen.SetPixelColor(100, 100, RGB(12, 34, 56));
    fake.Cursor = {100, 100};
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
    for (int i = 0; i < 50 && !picker->Active(); ++i) QApplication::processEvents();
  }
  void TearDown() override {
    delete desc;
    delete info;
    delete recent;
    delete picker;
    SetScreenReader(nullptr);
  }
  void Key() {
    QKeyEvent e(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(picker->HostWidget(), &e);
  }
  TFakeScreenReader fake;
  Tpickerform* picker = nullptr;
  Trecentform* recent = nullptr;
  Tinfoform* info = nullptr;
  Texpdescform* desc = nullptr;
};
