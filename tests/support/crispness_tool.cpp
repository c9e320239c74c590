// crispness_tool PICTURE [LEFT TOP WIDTH HEIGHT]: prints the crispness of a
// picture (Crispness.h), or of an area of it in device pixels, as
// "share inked detailed". Journeys measure their screenshots with it.
#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>

#include "Crispness.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 6) {
    std::fprintf(stderr, "usage: %s PICTURE [LEFT TOP WIDTH HEIGHT]\n", argv[0]);
    return 2;
  }
  QImage img(QString::fromLocal8Bit(argv[1]));
  if (img.isNull()) {
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
    return 1;
  }
  img = img.convertToFormat(QImage::Format_BGR888);
  TRect area;
  if (argc == 6) area = Bounds(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
  const TRaster24View view{img.bits(), img.width(), img.height(), int(img.bytesPerLine())};
  const TCrispness c = MeasureCrispness(view, area);
  std::printf("%.4f %lld %lld\n", c.Share(), c.inked, c.detailed);
  return 0;
}
