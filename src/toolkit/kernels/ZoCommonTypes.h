// ZoCommonTypes: the enumerations the toolkit's framed controls share.
//
// Plain C++ on nothing but the raster's plain types, so raster kernels can
// use them alone. Sets are bit sets: bit n stands for the n-th value of the
// enumeration.
#pragma once

#include <cstdint>

#include "raster/Types.h"

// Border styles. TFrameStyle is the subrange fsNone..fsFlatBold (everything
// but the rounded style); functions taking a TFrameStyle draw nothing for a
// value outside it.
enum TFrameStyleEx {
  fsNone,
  fsFlat,
  fsGroove,
  fsBump,
  fsLowered,
  fsButtonDown,
  fsRaised,
  fsButtonUp,
  fsStatus,
  fsPopup,
  fsFlatBold,
  fsFlatRounded
};
using TFrameStyle = TFrameStyleEx;
constexpr bool IsFrameStyle(TFrameStyleEx s) { return s >= fsNone && s <= fsFlatBold; }

enum TSide { sdLeft, sdTop, sdRight, sdBottom };
using TSides = unsigned;  // bit 0 left, 1 top, 2 right, 3 bottom
constexpr TSides SideBit(TSide s) { return TSides(1u) << s; }
constexpr bool HasSide(TSides set, TSide s) { return (set & SideBit(s)) != 0; }
constexpr TSides kNoSides = 0;
constexpr TSides kAllSides = 0xF;

// r moved inwards by `by` pixels on each side in the set.
constexpr TRect InsetSides(TRect r, TSides sides, int by) {
  if (HasSide(sides, sdLeft)) r.Left += by;
  if (HasSide(sides, sdTop)) r.Top += by;
  if (HasSide(sides, sdRight)) r.Right -= by;
  if (HasSide(sides, sdBottom)) r.Bottom -= by;
  return r;
}

enum TAlignmentVertical { avTop, avCenter, avBottom };

enum TGradientDirection {
  gdDiagonalUp,
  gdDiagonalDown,
  gdHorizontalEnd,
  gdHorizontalCenter,
  gdHorizontalBox,
  gdVerticalEnd,
  gdVerticalCenter,
  gdVerticalBox,
  gdSquareBox,
  gdBigSquareBox
};

enum TZoGradientColorStyle { gcsSystem, gcsMSOffice, gcsCustom };
enum TZoVisualStyle { vsClassic, vsWinXP, vsGradient };
enum TFramingPreference { fpCustomFraming, fpXPThemes };

enum TZoFrameControllerProperty {
  fcpColor,
  fcpFocusColor,
  fcpDisabledColor,
  fcpReadOnlyColor,
  fcpReadOnlyColorOnFocus,
  fcpParentColor,
  fcpFlatButtonColor,
  fcpFlatButtons,
  fcpFrameColor,
  fcpFrameHotColor,
  fcpFrameHotTrack,
  fcpFrameHotStyle,
  fcpFrameSides,
  fcpFrameStyle,
  fcpFrameVisible,
  fcpFramingPreference,
  fcpAll
};
// TZoFrameControllerPropertyConnection is fcpColor..fcpFramingPreference;
// its set is 16 bits.
using TZoFrameControllerPropertyConnection = TZoFrameControllerProperty;
using TZoFrameControllerNotifications = std::uint16_t;
constexpr TZoFrameControllerNotifications kAllFrameControllerNotifications = 0xFFFF;
constexpr TZoFrameControllerNotifications NotificationBit(TZoFrameControllerProperty p) {
  return p == fcpAll ? 0 : TZoFrameControllerNotifications(1u << p);
}

enum TZoPathType { ptIniFile, ptRegistry };
enum TZoRegKey {
  hkeyClassesRoot,
  hkeyCurrentUser,
  hkeyLocalMachine,
  hkeyUsers,
  hkeyPerformanceData,
  hkeyCurrentConfig,
  hkeyDynData
};
enum TZoRegAccessKey {
  keyQueryValue,
  keySetValue,
  keyCreateSubKey,
  keyEnumerateSubKeys,
  keyNotify,
  keyCreateLink,
  keyRead,
  keyWrite,
  keyExecute,
  keyAllAccess
};
using TZoRegAccess = std::uint16_t;  // set of TZoRegAccessKey; {keyAllAccess} = 512
constexpr TZoRegAccess RegAccessBit(TZoRegAccessKey k) { return TZoRegAccess(1u << k); }

// Design-time marker published by every toolkit component; never stored.
enum TZoAboutInfo { aiZoProComponents };
