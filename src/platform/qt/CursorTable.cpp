#include "platform/qt/CursorTable.h"

#include <QPixmap>
#include <QString>

#include <map>

#include "platform/classlib/Graphics.h"
#include "raster/Rounding.h"

namespace {

struct TCustomCursor {
  std::string path;
  int hotX = 0, hotY = 0;
  std::map<qreal, QCursor> made;  // by ratio
};

std::map<TCursor, TCustomCursor>& Table() {
  static std::map<TCursor, TCustomCursor> table;
  return table;
}

// The drawn ratios looked for, from the least.
constexpr qreal kDrawnRatios[] = {1.5, 2.0, 3.0, 4.0};

QCursor Make(const TCustomCursor& c, qreal ratio) {
  QPixmap picture(QString::fromStdString(c.path));
  if (ratio > 1.0)
    for (qreal drawn : kDrawnRatios) {
      if (drawn < ratio) continue;
      QPixmap larger(QString::fromStdString(PicturePathAt(c.path, drawn)));
      if (larger.isNull()) continue;
      // The reader gives a "@2x" file a ratio of its own, which the cursor
      // does not use: its pixels are the cursor's.
      larger.setDevicePixelRatio(1.0);
      const QPixmap shown =
          drawn == ratio ? larger
                         : larger.scaled(picture.size() * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      return QCursor(shown, int(RoundHalfEven(c.hotX * ratio)), int(RoundHalfEven(c.hotY * ratio)));
    }
  return QCursor(picture, c.hotX, c.hotY);
}

}  // namespace

bool SetCustomCursor(TCursor number, const std::string& pngPath, int hotX, int hotY) {
  if (QPixmap(QString::fromStdString(pngPath)).isNull()) return false;
  Table()[number] = TCustomCursor{pngPath, hotX, hotY, {}};
  return true;
}

bool HasCustomCursor(TCursor number) { return Table().count(number) != 0; }

void ClearCustomCursors() { Table().clear(); }

QCursor CursorFor(TCursor c, qreal ratio) {
  auto it = Table().find(c);
  if (it != Table().end()) {
    auto& made = it->second.made;
    auto m = made.find(ratio);
    if (m == made.end()) m = made.emplace(ratio, Make(it->second, ratio)).first;
    return m->second;
  }
  switch (c) {
    case crHandPoint: return QCursor(Qt::PointingHandCursor);
    case crIBeam: return QCursor(Qt::IBeamCursor);
    case crCross: return QCursor(Qt::CrossCursor);
    case crSizeAll: return QCursor(Qt::SizeAllCursor);
    default: return QCursor(Qt::ArrowCursor);
  }
}
