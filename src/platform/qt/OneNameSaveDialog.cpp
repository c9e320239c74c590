#include "platform/qt/OneNameSaveDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

void OneNameSaveDialog::accept() {
  auto* edit = findChild<QLineEdit*>("fileNameEdit");
  QString typed = edit ? edit->text() : QString();
  if (!typed.contains('"')) {
    QFileDialog::accept();
    return;
  }
  QString path = QDir(directory()).absoluteFilePath(typed);
  QFileInfo info(path);
  if (info.isDir()) return;
  if (info.suffix().isEmpty() && !defaultSuffix().isEmpty()) path += "." + defaultSuffix();
  if (QFileInfo::exists(path) && !testOption(QFileDialog::DontConfirmOverwrite) &&
      QMessageBox::warning(this, windowTitle(),
                           tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(path).fileName()),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
    return;
  chosen_ = path;
  QDialog::accept();
}
