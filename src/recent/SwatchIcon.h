// SwatchIcon: image 7 of the shared image list menimal, the icon of a
// colour at the head of a copy menu (the picker's five value menus and the
// palette's clip popup both rebuild it at each click).
//
// 16 x 16 pixels, 24-bit: a fuchsia ground, an 8 x 8 square at (4, 4) in
// ScaleColor(colour, 70) and a 6 x 6 square at (5, 5) in the colour. The
// menu styler keys out an image's bottom-left colour (the fuchsia), so only
// the bordered square shows; the list's mask colour is white, so a white
// swatch shows its darker ring alone.
#pragma once

#include "platform/classlib/ImgList.h"
#include "raster/Types.h"

// Puts the icon of colour into menimal as image 7: with 8 images the old
// image 7 goes first, so the list never holds more than 8. Returns its index
// (7 once the seven design images are in).
int PutSwatchIcon(TImageList& menimal, ColorRef colour);
