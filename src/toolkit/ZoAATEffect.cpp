/*
 * Holds the settings of a text effect: a shadow, a gradient and a texture that can each be
 * switched on or off, plus plain values such as blur and angle. Setters bring numbers into range,
 * store them and report a real change; a part reports to its effect, which passes the news to its
 * own listener. Copying with Assign and loading from an ini section write the fields directly and
 * report nothing, so whoever calls them announces the change once, when all values are in place.
 * The ini form leaves out the texture's picture.
 */
#include "toolkit/ZoAATEffect.h"

namespace {

// The setter rule: an equal value does nothing, a different one is stored
// and reported.
template <typename T>
void Store(TNotifyClass& self, T& field, T value) {
  // Callers pass values already brought into range, so the comparison is with what would be
  // stored: a field at its upper limit that is given a still larger number reports nothing.
  if (field == value) return;
  field = value;
  self.Changed();
}

// Covers numbers from an ini file as well as casts: -1 or kGradualStyleLast + 1 becomes
// gsLeftToRight, never an invalid enum value.
TGradualStyle GradualStyleFrom(int v) { return v >= 0 && v <= kGradualStyleLast ? TGradualStyle(v) : gsLeftToRight; }

TTextureMode TextureModeFrom(int v) { return v >= 0 && v <= kTextureModeLast ? TTextureMode(v) : tmTiled; }

}  // namespace

// ---------------------------------------------------------------- TNotifyClass

void TNotifyClass::Changed() {
  if (OnChange) OnChange(this);
}

// The sender is dropped and Changed passes this object on, so a listener of the effect sees the
// effect as sender, not the part that changed.
void TNotifyClass::ChildChanged(TObject* sender) {
  (void)sender;
  Changed();
}

// Ends the chain of Assign calls for related classes. OnChange is deliberately not copied here:
// the target keeps its own listener. A source of another kind is left to TPersistent.
void TNotifyClass::Assign(const TPersistent& source) {
  if (dynamic_cast<const TNotifyClass*>(&source)) return;
  TPersistent::Assign(source);
}

// ---------------------------------------------------------------- TEnabledClass

void TEnabledClass::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // Not through Changed: that is silent while disabled, and switching off
  // must be heard.
  if (OnChange) OnChange(this);
}

// While disabled, setters still store their values in silence. The report from SetEnabled(true)
// then covers all of them at once.
void TEnabledClass::Changed() {
  if (enabled_) TNotifyClass::Changed();
}

void TEnabledClass::Assign(const TPersistent& source) {
  // The cast asks only for TEnabledClass, so a source of a different part class still hands over
  // its enabled state.
  if (auto* s = dynamic_cast<const TEnabledClass*>(&source)) {
    enabled_ = s->enabled_;
    return;
  }
  TNotifyClass::Assign(source);
}

// ---------------------------------------------------------------- TZoAATShadow

void TZoAATShadow::SetBlur(int v) { Store(*this, blur_, kBlurStrength.Clamp(v)); }
void TZoAATShadow::SetAlpha(int v) { Store(*this, alpha_, kAlpha.Clamp(v)); }
void TZoAATShadow::SetColor(TColor v) { Store(*this, color_, v); }
void TZoAATShadow::SetOffsetX(int v) { Store(*this, offsetX_, kOffset.Clamp(v)); }
void TZoAATShadow::SetOffsetY(int v) { Store(*this, offsetY_, kOffset.Clamp(v)); }

// Copies the fields without a report, so that a listener never sees a half-copied shadow;
// SetShadow reports afterwards.
void TZoAATShadow::Assign(const TPersistent& source) {
  if (auto* s = dynamic_cast<const TZoAATShadow*>(&source)) {
    TEnabledClass::Assign(source);
    blur_ = s->blur_;
    alpha_ = s->alpha_;
    color_ = s->color_;
    offsetX_ = s->offsetX_;
    offsetY_ = s->offsetY_;
    return;
  }
  TEnabledClass::Assign(source);
}

// ---------------------------------------------------------------- TZoAATGradual

void TZoAATGradual::SetStyle(TGradualStyle v) { Store(*this, style_, GradualStyleFrom(int(v))); }
void TZoAATGradual::SetStartColor(TColor v) { Store(*this, startColor_, v); }
void TZoAATGradual::SetEndColor(TColor v) { Store(*this, endColor_, v); }

void TZoAATGradual::Assign(const TPersistent& source) {
  if (auto* s = dynamic_cast<const TZoAATGradual*>(&source)) {
    TEnabledClass::Assign(source);
    style_ = s->style_;
    startColor_ = s->startColor_;
    endColor_ = s->endColor_;
    return;
  }
  // Reached when the source is no gradient. A TZoAATShadow, for instance, passes on its enabled
  // state and nothing else.
  TEnabledClass::Assign(source);
}

// ---------------------------------------------------------------- TZoAATTexture

TZoAATTexture::TZoAATTexture(TNotifyEvent onChange, TPersistent* owner)
    : TEnabledClass(std::move(onChange), owner), picture_(std::make_unique<TBitmap>()) {}

void TZoAATTexture::SetMode(TTextureMode v) { Store(*this, mode_, TextureModeFrom(int(v))); }

void TZoAATTexture::SetPicture(const TBitmap& picture) {
  // Compares addresses, not pixels: handing in the texture's own bitmap does nothing, while
  // another bitmap with equal content is copied and reported.
  if (&picture == picture_.get()) return;
  picture_->Assign(picture);
  Changed();
}

void TZoAATTexture::Assign(const TPersistent& source) {
  if (auto* s = dynamic_cast<const TZoAATTexture*>(&source)) {
    TEnabledClass::Assign(source);
    mode_ = s->mode_;
    // Copies into the bitmap this texture already owns instead of sharing the pointer, so each
    // texture keeps a picture object of its own.
    picture_->Assign(*s->picture_);
    return;
  }
  TEnabledClass::Assign(source);
}

// ---------------------------------------------------------------- TZoAATEffect

TZoAATEffect::TZoAATEffect(TNotifyEvent onChange, TPersistent* owner)
    : TNotifyClass(std::move(onChange), owner),
      shadow_(std::make_unique<TZoAATShadow>(ChildHandler(), this)),
      gradual_(std::make_unique<TZoAATGradual>(ChildHandler(), this)),
      texture_(std::make_unique<TZoAATTexture>(ChildHandler(), this)) {}

TZoAATEffect::~TZoAATEffect() = default;

// The report is made by the effect and not by the shadow, so it is also heard when the copied
// shadow is disabled. It is sent even if the values were equal.
void TZoAATEffect::SetShadow(const TZoAATShadow& v) {
  shadow_->Assign(v);
  Changed();
}

void TZoAATEffect::SetGradual(const TZoAATGradual& v) {
  gradual_->Assign(v);
  Changed();
}

void TZoAATEffect::SetTexture(const TZoAATTexture& v) {
  texture_->Assign(v);
  Changed();
}

void TZoAATEffect::SetAlpha(int v) { Store(*this, alpha_, kAlpha.Clamp(v)); }
void TZoAATEffect::SetBlur(int v) { Store(*this, blur_, kBlurStrength.Clamp(v)); }
// An angle is clamped, not wrapped: a value beyond the end of kAngle stays at that end and does
// not turn round to the other.
void TZoAATEffect::SetAngle(int v) { Store(*this, angle_, kAngle.Clamp(v)); }
void TZoAATEffect::SetNoise(int v) { Store(*this, noise_, kNoise.Clamp(v)); }
void TZoAATEffect::SetSpray(int v) { Store(*this, spray_, kSprayRange.Clamp(v)); }
void TZoAATEffect::SetOutline(bool v) { Store(*this, outline_, v); }
void TZoAATEffect::SetHorzMirror(bool v) { Store(*this, horzMirror_, v); }
void TZoAATEffect::SetVertMirror(bool v) { Store(*this, vertMirror_, v); }

// Copies part by part into the existing objects, so references to the shadow, gradient and texture
// stay valid and their handlers still lead to this effect. The caller reports, as
// TFontLabel::Assign does.
void TZoAATEffect::Assign(const TPersistent& source) {
  if (auto* s = dynamic_cast<const TZoAATEffect*>(&source)) {
    if (s == this) return;
    shadow_->Assign(*s->shadow_);
    gradual_->Assign(*s->gradual_);
    texture_->Assign(*s->texture_);
    alpha_ = s->alpha_;
    blur_ = s->blur_;
    angle_ = s->angle_;
    noise_ = s->noise_;
    spray_ = s->spray_;
    outline_ = s->outline_;
    horzMirror_ = s->horzMirror_;
    vertMirror_ = s->vertMirror_;
    return;
  }
  TNotifyClass::Assign(source);
}

// The current value serves as default for each key, so a missing key leaves its setting alone and
// a partial section changes only what it names. Fields are written past the setters, which would
// otherwise report one by one.
void TZoAATEffect::LoadFromIni(TCustomIniFile& ini, const std::string& section) {
  auto readInt = [&](const char* key, int current, TSettingRange range) {
    // The clamp comes after reading, so a hand-edited number outside the range ends at the nearest
    // limit.
    return range.Clamp(ini.ReadInteger(section, key, current));
  };
  // Colours travel as the signed 32-bit image of TColor (system colours
  // are negative).
  auto readColour = [&](const char* key, TColor current) {
    // The way through uint32_t restores the bit pattern: -16777201 in the file becomes 0xFF00000F
    // again.
    return TColor(std::uint32_t(ini.ReadInteger(section, key, int(current))));
  };
  alpha_ = readInt("Alpha", alpha_, kAlpha);
  blur_ = readInt("Blur", blur_, kBlurStrength);
  noise_ = readInt("Noise", noise_, kNoise);
  spray_ = readInt("Spray", spray_, kSprayRange);
  angle_ = readInt("Angle", angle_, kAngle);
  outline_ = ini.ReadBool(section, "Outline", outline_);
  horzMirror_ = ini.ReadBool(section, "HorzMirror", horzMirror_);
  vertMirror_ = ini.ReadBool(section, "VertMirror", vertMirror_);
  // Set directly because SetEnabled would report in the middle of loading.
  shadow_->enabled_ = ini.ReadBool(section, "Shadow", shadow_->enabled_);
  shadow_->alpha_ = readInt("ShadowAlpha", shadow_->alpha_, kAlpha);
  shadow_->blur_ = readInt("ShadowBlur", shadow_->blur_, kBlurStrength);
  shadow_->color_ = readColour("ShadowColor", shadow_->color_);
  shadow_->offsetX_ = readInt("ShadowOffsetX", shadow_->offsetX_, kOffset);
  shadow_->offsetY_ = readInt("ShadowOffsetY", shadow_->offsetY_, kOffset);
  gradual_->enabled_ = ini.ReadBool(section, "Gradual", gradual_->enabled_);
  gradual_->startColor_ = readColour("GradualStartColor", gradual_->startColor_);
  gradual_->endColor_ = readColour("GradualEndColor", gradual_->endColor_);
  // A missing key keeps the current style, but a number outside the enum falls back to
  // gsLeftToRight.
  gradual_->style_ = GradualStyleFrom(ini.ReadInteger(section, "GradualStyle", int(gradual_->style_)));
  texture_->enabled_ = ini.ReadBool(section, "Texture", texture_->enabled_);
  texture_->mode_ = TextureModeFrom(ini.ReadInteger(section, "TextureMode", int(texture_->mode_)));
}

// The keys must match those in LoadFromIni letter for letter, since a key that is not found there
// silently keeps the old value.
void TZoAATEffect::SaveToIni(TCustomIniFile& ini, const std::string& section) const {
  ini.WriteInteger(section, "Alpha", alpha_);
  ini.WriteInteger(section, "Blur", blur_);
  ini.WriteInteger(section, "Noise", noise_);
  ini.WriteInteger(section, "Spray", spray_);
  ini.WriteInteger(section, "Angle", angle_);
  ini.WriteBool(section, "Outline", outline_);
  ini.WriteBool(section, "HorzMirror", horzMirror_);
  ini.WriteBool(section, "VertMirror", vertMirror_);
  ini.WriteBool(section, "Shadow", shadow_->Enabled());
  ini.WriteInteger(section, "ShadowAlpha", shadow_->alpha_);
  ini.WriteInteger(section, "ShadowBlur", shadow_->blur_);
  // Written as a signed int, the form readColour expects: 0xFF00000F goes out as -16777201.
  ini.WriteInteger(section, "ShadowColor", int(shadow_->color_));
  ini.WriteInteger(section, "ShadowOffsetX", shadow_->offsetX_);
  ini.WriteInteger(section, "ShadowOffsetY", shadow_->offsetY_);
  ini.WriteBool(section, "Gradual", gradual_->Enabled());
  ini.WriteInteger(section, "GradualStartColor", int(gradual_->startColor_));
  ini.WriteInteger(section, "GradualEndColor", int(gradual_->endColor_));
  ini.WriteInteger(section, "GradualStyle", int(gradual_->style_));
  ini.WriteBool(section, "Texture", texture_->Enabled());
  // Only the switch and the mode of the texture are stored. After loading, the effect still has
  // whatever picture it held before.
  ini.WriteInteger(section, "TextureMode", int(texture_->mode_));
}
