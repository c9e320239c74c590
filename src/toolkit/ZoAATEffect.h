// ZoAATEffect: the effect settings of the anti-aliased text engine.
//
// Settings objects hand their changes up to whoever holds them:
// - TNotifyClass::Changed calls OnChange(this); ChildChanged(sender) is what
//   an owner hands to its sub-objects as their OnChange, so a change deep
//   inside reaches the owner's own OnChange.
// - TEnabledClass does not notify while disabled; switching Enabled (either
//   way) always calls OnChange.
// - Every setter stores a different value, clamped into its range, and then
//   calls Changed; an equal value does nothing. Assign copies settings
//   without notifying; assigning an unrelated class raises the base class's
//   Exception ("Cannot assign").
//
// TZoAATEffect owns its Shadow, Gradual and Texture; TZoAATTexture owns a
// copy of its picture (a 24-bit bitmap, drawn with its own transparency).
// LoadFromIni/SaveToIni keep one section of a TCustomIniFile (the picture is
// not stored); loading sets fields without notifying.
#pragma once

#include <memory>
#include <string>

#include "platform/classlib/Classes.h"
#include "platform/classlib/Graphics.h"
#include "platform/classlib/IniFiles.h"
#include "platform/classlib/Types.h"
#include "toolkit/kernels/ZoAATTypes.h"

class TNotifyClass : public TPersistent {
 public:
  explicit TNotifyClass(TNotifyEvent onChange = {}, TPersistent* owner = nullptr)
      : OnChange(std::move(onChange)), owner_(owner) {}
  TNotifyClass(const TNotifyClass&) = delete;
  TNotifyClass& operator=(const TNotifyClass&) = delete;

  TNotifyEvent OnChange;
  // The object reported as owner for property paths; not owned.
  TPersistent* Owner() const { return owner_; }

  virtual void Changed();
  virtual void ChildChanged(TObject* sender);
  // Accepts any TNotifyClass; copies nothing at this level.
  void Assign(const TPersistent& source) override;

 protected:
  // The OnChange to give a sub-object: this object's ChildChanged.
  TNotifyEvent ChildHandler() {
    return [this](TObject* sender) { ChildChanged(sender); };
  }

 private:
  TPersistent* owner_;
};

class TEnabledClass : public TNotifyClass {
 public:
  using TNotifyClass::TNotifyClass;
  bool Enabled() const { return enabled_; }
  // A different value is stored and reported through OnChange directly, so
  // switching off is reported too.
  virtual void SetEnabled(bool value);
  void Changed() override;
  void Assign(const TPersistent& source) override;

 private:
  friend class TZoAATEffect;  // loading writes the fields directly
  bool enabled_ = false;
};

class TZoAATShadow : public TEnabledClass {
 public:
  using TEnabledClass::TEnabledClass;
  int Blur() const { return blur_; }        // 0..100, default 80
  int Alpha() const { return alpha_; }      // 0..100 percent, default 70
  TColor Color() const { return color_; }   // default 4473924 (grey 68)
  int OffsetX() const { return offsetX_; }  // -20..20 pixels, default 2
  int OffsetY() const { return offsetY_; }  // -20..20 pixels, default 2
  void SetBlur(int v);
  void SetAlpha(int v);
  void SetColor(TColor v);
  void SetOffsetX(int v);
  void SetOffsetY(int v);
  void Assign(const TPersistent& source) override;

 private:
  friend class TZoAATEffect;  // loading writes the fields directly
  int blur_ = 80;
  int alpha_ = 70;
  TColor color_ = 4473924;
  int offsetX_ = 2;
  int offsetY_ = 2;
};

class TZoAATGradual : public TEnabledClass {
 public:
  using TEnabledClass::TEnabledClass;
  TGradualStyle Style() const { return style_; }     // default gsLeftToRight
  TColor StartColor() const { return startColor_; }  // default white
  TColor EndColor() const { return endColor_; }      // default black
  void SetStyle(TGradualStyle v);
  void SetStartColor(TColor v);
  void SetEndColor(TColor v);
  void Assign(const TPersistent& source) override;

 private:
  friend class TZoAATEffect;
  TGradualStyle style_ = gsLeftToRight;
  TColor startColor_ = 16777215;
  TColor endColor_ = 0;
};

class TZoAATTexture : public TEnabledClass {
 public:
  explicit TZoAATTexture(TNotifyEvent onChange = {}, TPersistent* owner = nullptr);
  TTextureMode Mode() const { return mode_; }  // default tmTiled
  void SetMode(TTextureMode v);
  const TBitmap& Picture() const { return *picture_; }
  // Copies the picture (pixels and transparency) and calls Changed.
  void SetPicture(const TBitmap& picture);
  bool HasGraphic() const { return !picture_->Empty(); }
  void Assign(const TPersistent& source) override;

 private:
  friend class TZoAATEffect;
  TTextureMode mode_ = tmTiled;
  std::unique_ptr<TBitmap> picture_;
};

class TZoAATEffect : public TNotifyClass {
 public:
  // The sub-objects report to ChildChanged and name this effect as owner.
  explicit TZoAATEffect(TNotifyEvent onChange = {}, TPersistent* owner = nullptr);
  ~TZoAATEffect() override;

  TZoAATShadow& Shadow() { return *shadow_; }
  const TZoAATShadow& Shadow() const { return *shadow_; }
  TZoAATGradual& Gradual() { return *gradual_; }
  const TZoAATGradual& Gradual() const { return *gradual_; }
  TZoAATTexture& Texture() { return *texture_; }
  const TZoAATTexture& Texture() const { return *texture_; }
  // Assign, then Changed.
  void SetShadow(const TZoAATShadow& v);
  void SetGradual(const TZoAATGradual& v);
  void SetTexture(const TZoAATTexture& v);

  int Alpha() const { return alpha_; }  // text opacity 0..100, default 100
  int Blur() const { return blur_; }    // text mask blur 0..100, default 0
  int Angle() const { return angle_; }  // degrees -360..360, counter-clockwise
  int Noise() const { return noise_; }  // 0..255 colour noise range
  int Spray() const { return spray_; }  // 0..100 scatter range
  bool Outline() const { return outline_; }
  bool HorzMirror() const { return horzMirror_; }
  bool VertMirror() const { return vertMirror_; }
  void SetAlpha(int v);
  void SetBlur(int v);
  void SetAngle(int v);
  void SetNoise(int v);
  void SetSpray(int v);
  void SetOutline(bool v);
  void SetHorzMirror(bool v);
  void SetVertMirror(bool v);

  void Assign(const TPersistent& source) override;

  // Keys "Alpha", "Blur", "Noise", "Spray", "Angle", "Outline", "HorzMirror",
  // "VertMirror", "Shadow", "ShadowAlpha", "ShadowBlur", "ShadowColor",
  // "ShadowOffsetX", "ShadowOffsetY", "Gradual", "GradualStartColor",
  // "GradualEndColor", "GradualStyle", "Texture", "TextureMode". A missing
  // key keeps the current value; an unknown style or mode becomes the first.
  virtual void LoadFromIni(TCustomIniFile& ini, const std::string& section);
  virtual void SaveToIni(TCustomIniFile& ini, const std::string& section) const;

 private:
  std::unique_ptr<TZoAATShadow> shadow_;
  std::unique_ptr<TZoAATGradual> gradual_;
  std::unique_ptr<TZoAATTexture> texture_;
  int alpha_ = 100;
  int blur_ = 0;
  int angle_ = 0;
  int noise_ = 0;
  int spray_ = 0;
  bool outline_ = false;
  bool horzMirror_ = false;
  bool vertMirror_ = false;
};
