#include "platform/qt/QtBackend.h"

#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QToolTip>

#include <algorithm>

#include "platform/classlib/Dialogs.h"
#include "platform/classlib/QtBridge.h"
#include "platform/os/ClipboardKeeper.h"
#include "platform/os/ScreenReader.h"
#include "platform/qt/AccessibleBridge.h"
#include "platform/qt/CursorTable.h"
#include "platform/qt/FormHost.h"
#include "platform/qt/MenuWindow.h"
#include "platform/qt/MonitorWatch.h"
#include "platform/qt/OneNameSaveDialog.h"
#include "platform/qt/QtApp.h"
#include "platform/qt/QtMemoEditor.h"

namespace {

QWidget* WidgetOf(IFormHost* host) { return host ? host->Widget() : nullptr; }

QMessageBox::Icon IconOf(TMsgDlgType type) {
  switch (type) {
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
    case mtInformation: return QMessageBox::Information;
    case mtConfirmation: return QMessageBox::Question;
    case mtCustom: break;
  }
  return QMessageBox::NoIcon;
}

// "Desc (*.a)" stays as it is; other descriptions get their masks appended,
// because the dialog reads the masks from the last parentheses.
QString QtFilter(const TSaveDialog::TFilterPair& p) {
  QString masks = Latin1(p.Pattern).split(';', Qt::SkipEmptyParts).join(' ');
  QString desc = Latin1(p.Description);
  if (desc.endsWith(")") && desc.contains("(")) return desc;
  return desc + " (" + masks + ")";
}

class TQtBackend : public IBackend {
 public:
  void Start(int& argc, char** argv) override {
    if (!qApp) ownedApp_ = new QtApp(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // The forms' windows and controls to assistive tools, from the start.
    AccessibleBridge::Install();
  }

  void Stop(bool keepClipboard) override {
    if (keepClipboard) HandClipboardOver();
    // Closing the toolkit closes its display connection, which is when it
    // hands its clipboard to a clipboard manager.
    ClearCustomCursors();
    AccessibleBridge::Uninstall();
    delete ownedApp_;
    ownedApp_ = nullptr;
  }

  std::unique_ptr<IFormHost> CreateFormHost(TForm& form) override { return std::make_unique<FormHost>(form); }

  std::unique_ptr<IMemoEditor> CreateMemoEditor(TCustomMemo& memo) override {
    return std::make_unique<TQtMemoEditor>(memo);
  }

  void PlaceOtherWindows(const std::function<TRect(const TRect& frame)>& place) override {
    const std::vector<FormHost*>& hosts = FormHost::Hosts();
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip ||
          std::find(hosts.begin(), hosts.end(), w) != hosts.end())
        continue;
      TRect frame = FromQRect(w->frameGeometry());
      TRect to = place(frame);
      if (to.Left != frame.Left || to.Top != frame.Top) w->move(to.Left, to.Top);
    }
  }

  void WatchMonitors(std::function<void()> changed) override {
    if (!qGuiApp || monitorWatch_) return;
    monitorWatch_ = new MonitorWatch(std::move(changed), qGuiApp);  // goes with the application
  }

  TPoint PointerPos() override { return GetCursorPos(); }

  bool SetCustomCursor(TCursor number, const std::string& pngPath, int hotX, int hotY) override {
    return ::SetCustomCursor(number, pngPath, hotX, hotY);
  }

  bool HasCursor(TCursor number) const override { return HasCustomCursor(number); }

  void SetHintColor(TColor colour) override {
    QPalette pal = QToolTip::palette();
    pal.setColor(QPalette::ToolTipBase, ToQColor(colour));
    pal.setColor(QPalette::ToolTipText, QColor(0, 0, 0));
    QToolTip::setPalette(pal);
  }

  TMenuItem* PopupMenu(TMenuItem& root, IFormHost* owner, TPoint at, bool rightToLeft) override {
    QPointer<MenuWindow> window = new MenuWindow(&root, WidgetOf(owner), rightToLeft);
    QPoint pos(at.X, at.Y);
    if (rightToLeft) pos.rx() -= window->sizeHint().width();
    QAction* chosen = window->exec(pos);
    if (!window) return nullptr;  // the host went away with the menu
    // An item pressed by an assistive tool is no choice of the menu's own.
    if (!chosen) chosen = window->Pressed();
    TMenuItem* item = window->FindItem(chosen);
    delete window.data();
    return item;
  }

  void PaintMenu(TMenuItem& root, bool rightToLeft, const TMenuItem* selected, TBitmap& out,
                 std::vector<TRect>* rects) override {
    MenuWindow window(&root, nullptr, rightToLeft);
    window.forcedSelection = selected;
    window.ensurePolished();
    window.resize(window.sizeHint());
    TDeviceRaster raster;
    window.Render(raster, window.rect());
    out.Assign(raster.Device());
    if (!rects) return;
    rects->clear();
    for (int i = 0; i < root.Count(); ++i) rects->push_back(FromQRect(window.ItemGeometry(root.Items(i))));
  }

  int MessageBox(const TMessageDlgRequest& request, int closed, const TDialogOwner& owner) override {
    QMessageBox box(IconOf(request.Type), Latin1(request.Caption), Latin1(request.Text), QMessageBox::NoButton,
                    WidgetOf(owner.Window));
    struct Choice {
      TMsgDlgBtn bit;
      QMessageBox::StandardButton qt;
      int result;
    };
    static constexpr Choice kChoices[] = {{mbYes, QMessageBox::Yes, mrYes},
                                          {mbNo, QMessageBox::No, mrNo},
                                          {mbOK, QMessageBox::Ok, mrOk},
                                          {mbCancel, QMessageBox::Cancel, mrCancel}};
    bool haveDefault = false;
    for (const Choice& c : kChoices) {
      if (!(request.Buttons & c.bit)) continue;
      QPushButton* b = box.addButton(c.qt);
      if (!haveDefault) {
        box.setDefaultButton(b);
        haveDefault = true;
      }
      if (c.result == closed) box.setEscapeButton(b);
    }
    if (owner.OnTop) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (!clicked) return closed;
    QMessageBox::StandardButton which = box.standardButton(clicked);
    for (const Choice& c : kChoices)
      if (c.qt == which) return c.result;
    return closed;
  }

  void ErrorBox(const std::string& caption, const std::string& text, const TDialogOwner& owner) override {
    QMessageBox box(QMessageBox::Critical, Latin1(caption), Latin1(text), QMessageBox::Ok, WidgetOf(owner.Window));
    if (owner.OnTop) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.exec();
  }

  std::optional<TSaveChoice> SaveDialog(const TSaveDialog& dialog, int index, const TDialogOwner& owner) override {
    std::vector<TSaveDialog::TFilterPair> pairs = TSaveDialog::ParseFilter(dialog.Filter);
    OneNameSaveDialog dlg(WidgetOf(owner.Window), Latin1(dialog.Title.empty() ? std::string("Save As") : dialog.Title));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const TSaveDialog::TFilterPair& p : pairs) filters << QtFilter(p);
    if (!filters.isEmpty()) {
      dlg.setNameFilters(filters);
      dlg.selectNameFilter(filters[index - 1]);
    }
    dlg.setDefaultSuffix(QString::fromStdString(dialog.ExtensionFor(index)));
    QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, [&](const QString& f) {
      int i = int(filters.indexOf(f)) + 1;
      if (i > 0) dlg.setDefaultSuffix(QString::fromStdString(dialog.ExtensionFor(i)));
    });
    if (!dialog.InitialDir.empty()) dlg.setDirectory(QFile::decodeName(QByteArray::fromStdString(dialog.InitialDir)));
    if (!dialog.FileName.empty()) dlg.selectFile(QFile::decodeName(QByteArray::fromStdString(dialog.FileName)));
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !(dialog.Options & ofOverwritePrompt));
    dlg.setSizeGripEnabled(dialog.Options & ofEnableSizing);
    if (owner.OnTop) dlg.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    QStringList chosen = dlg.Chosen().isEmpty() ? dlg.selectedFiles() : QStringList{dlg.Chosen()};
    if (chosen.isEmpty()) return std::nullopt;
    return TSaveChoice{QFile::encodeName(chosen.first()).toStdString(),
                       int(filters.indexOf(dlg.selectedNameFilter())) + 1};
  }

 private:
  QApplication* ownedApp_ = nullptr;  // the application, when Start made it
  QPointer<QObject> monitorWatch_;
};

}  // namespace

IBackend& QtBackend() {
  static TQtBackend backend;
  return backend;
}
