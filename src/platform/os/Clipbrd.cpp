#include "platform/os/Clipbrd.h"

#include <QClipboard>
#include <QGuiApplication>

#include "platform/classlib/QtBridge.h"

void CopyTextToClipboard(const std::string& text) {
  if (!qGuiApp) return;
  QClipboard* cb = QGuiApplication::clipboard();
  if (!cb) return;
  cb->setText(Latin1(text), QClipboard::Clipboard);
}

std::string ClipboardText() {
  if (!qGuiApp || !QGuiApplication::clipboard()) return {};
  return ToLatin1(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
}
