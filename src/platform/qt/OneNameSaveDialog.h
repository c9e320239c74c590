// OneNameSaveDialog: the desktop's file dialog asking for one name to save
// to (TSaveDialog, Dialogs.h).
//
// NOTE: Qt's own file dialog reads double quotes in the typed name as a list
// of several files ('say "hi" #1' would save "hi"). A save takes one name,
// quotes and all, so such a name is taken here as typed: Chosen() holds it
// (empty: the dialog's own selectedFiles() hold the choice).
#pragma once

#include <QFileDialog>

class OneNameSaveDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;
  const QString& Chosen() const { return chosen_; }

  void accept() override;

 private:
  QString chosen_;
};
