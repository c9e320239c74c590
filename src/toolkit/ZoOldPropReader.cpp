// Obsolete stored properties: read and thrown away.
#include "toolkit/ZoOldPropReader.h"

void TZoOldPropReader::ReadBoolean(TReader& reader) { (void)reader.ReadBoolean(); }

void TZoOldPropReader::ReadIdent(TReader& reader) { (void)reader.ReadIdent(); }

// Skips the whole list value by value, whatever the types, so the reader stands just past the end
// marker, ready for the next property.
void TZoOldPropReader::ReadStrings(TReader& reader) {
  reader.ReadListBegin();
  while (!reader.EndOfList()) reader.SkipValue();
  reader.ReadListEnd();
}

TFrameStyle FrameStyleFromIdent(const std::string& ident) {
  static constexpr const char* kNames[] = {"fsNone",   "fsFlat",     "fsGroove", "fsBump",  "fsLowered", "fsButtonDown",
                                           "fsRaised", "fsButtonUp", "fsStatus", "fsPopup", "fsFlatBold"};
  // The index in kNames becomes the enum value, so both orders must match.
  for (int i = 0; i <= fsFlatBold; ++i)
    if (ident == kNames[i]) return TFrameStyle(i);
  throw EReadError();
}
