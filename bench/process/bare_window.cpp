// The least a Qt Widgets program costs: an application and one empty window
// of the picker's size, nothing else. The process comparison measures it
// beside the picker, so the program's own share of start-up and memory can
// be told from the toolkit's.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle("Bare Qt window");
  window.resize(200, 124);
  window.show();
  return app.exec();
}
