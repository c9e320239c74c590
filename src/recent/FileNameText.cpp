#include "recent/FileNameText.h"

#include <QByteArray>
#include <QFile>
#include <QString>

std::string FileNameToText(const std::string& nativeName) {
  const QString name = QFile::decodeName(QByteArray::fromStdString(nativeName));
  std::string out;
  out.reserve(std::size_t(name.size()));
  for (qsizetype i = 0; i < name.size(); ++i) {
    const QChar ch = name[i];
    // Skips the low half; ch keeps the high one, above 255, giving one "?".
    if (ch.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) ++i;
    out.push_back(ch.unicode() < 256 ? char(ch.unicode()) : '?');
  }
  return out;
}

std::string FileNameToUtf8(const std::string& nativeName) {
  return QFile::decodeName(QByteArray::fromStdString(nativeName)).toStdString();
}
