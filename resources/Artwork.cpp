#include "Artwork.h"

#include <QFile>

namespace Artwork {

// The tall picker skin stands for the whole set: the resource compiler adds
// all of them or none.
bool Linked() { return QFile::exists(QStringLiteral(":/picker/skin_hi.png")); }

}  // namespace Artwork
