// ZoOldPropReader: obsolete properties that stored form data of the
// toolkit's components may still hold, read and thrown away.
#pragma once

#include <string>

#include "platform/classlib/Classes.h"
#include "platform/classlib/Filer.h"
#include "platform/classlib/Graphics.h"
#include "toolkit/kernels/ZoCommonTypes.h"

// Readers that consume and discard a stored value of an obsolete property.
class TZoOldPropReader : public TComponent {
 public:
  using TComponent::TComponent;
  static void ReadBoolean(TReader& reader);
  static void ReadIdent(TReader& reader);
  static void ReadStrings(TReader& reader);  // a list of strings or identifiers
};

// The TFrameStyle of its identifier ("fsNone".."fsFlatBold"); EReadError
// for any other text.
TFrameStyle FrameStyleFromIdent(const std::string& ident);

// The obsolete frame properties that framed controls and the frame
// controller still read from stored form data: FrameFlat (a boolean: hot
// tracking, and when true the status style with the lowered hot style),
// FrameFocusStyle (read as the hot style) and FrameFlatStyle (skipped).
// Framed is any class with SetFrameHotTrack, SetFrameStyle and
// SetFrameHotStyle.
template <class Framed>
void DefineOldFrameProperties(TFiler& filer, Framed& framed) {
  filer.DefineProperty("FrameFlat", [&framed](TReader& r) {
    bool flat = r.ReadBoolean();
    framed.SetFrameHotTrack(flat);
    if (flat) {
      framed.SetFrameStyle(fsStatus);
      framed.SetFrameHotStyle(fsLowered);
    }
  });
  filer.DefineProperty("FrameFocusStyle",
                       [&framed](TReader& r) { framed.SetFrameHotStyle(FrameStyleFromIdent(r.ReadIdent())); });
  filer.DefineProperty("FrameFlatStyle", &TZoOldPropReader::ReadIdent);
}
