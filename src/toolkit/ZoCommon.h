// ZoCommon: what the toolkit's framed controls (gradient panel, framed
// memo) share. The face of the unit: each topic has its header.
//
//   ZoHsl.h              colour arithmetic: hue, saturation, lightness, exactly
//   ZoEdges.h            edge primitives: borders and frames drawn line by line
//   ZoScheme.h           the desktop theme's colour scheme and its colours
//   ZoWindowHelpers.h    parent background, rotated font, invalidation
//   ZoFrameController.h  TZoFrameController: shared frame settings
//   ZoRegIni.h           TZoRegIniFile: a named settings location
//   ZoOldPropReader.h    obsolete stored properties, read and thrown away
#pragma once

#include "toolkit/ZoEdges.h"
#include "toolkit/ZoFrameController.h"
#include "toolkit/ZoHsl.h"
#include "toolkit/ZoOldPropReader.h"
#include "toolkit/ZoRegIni.h"
#include "toolkit/ZoScheme.h"
#include "toolkit/ZoWindowHelpers.h"
