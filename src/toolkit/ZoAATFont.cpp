/*
 * Creates a font's mask and blender, and measures through the mask.
 */
#include "toolkit/ZoAATFont.h"

// Canvas is already set when the helpers receive this.
TZoAATFont::TZoAATFont(TCanvas* canvas)
    : Canvas(canvas), mask_(std::make_unique<TZoAATMask>(this)), blend_(std::make_unique<TZoAATBlend>(this)) {}

TZoAATFont::~TZoAATFont() = default;

TSize TZoAATFont::TextExtent(const std::string& text) { return mask_->Measure(text); }
