// TZoAATCustomText and its two collections: named text styles, named
// alignments and text insertions, and the tag processing of one line.
#include <algorithm>

#include "platform/classlib/Forms.h"
#include "platform/os/Shell.h"
#include "toolkit/ZoAATCtrls.h"

namespace {

// A function-local static exists from its first use, so SetZoAATClock can be called at any point
// of start-up. An empty function means the system time.
std::function<std::time_t()>& Clock() {
  static std::function<std::time_t()> clock;
  return clock;
}

// strftime in the user's locale (the application has set it up).
std::string FormatNow(const char* format) {
  const std::time_t now = Clock() ? Clock()() : std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[128];
  // strftime returns 0 when the result does not fit in the 128 bytes, and the buffer is then
  // undefined. Building the string from n gives an empty text in that case.
  const std::size_t n = std::strftime(text, sizeof text, format, &local);
  return std::string(text, n);
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b) { return UpperAscii(a) == UpperAscii(b); }

}  // namespace

void SetZoAATClock(std::function<std::time_t()> clock) { Clock() = std::move(clock); }

// ---------------------------------------------------------------- named items

TZoNamedItem::~TZoNamedItem() = default;

int TZoNamedItem::Index() const { return collection_ ? collection_->IndexOf(this) : -1; }

// An empty name is exempt from the duplicate check, so several items can stay unnamed. A change of
// case alone, "Title" to "TITLE", skips the search but is still stored. The exception comes before
// name_ is written, so a refused name leaves the item as it was.
void TZoNamedItem::SetName(const std::string& name) {
  if (name == name_) return;
  if (!name.empty() && !SameNameIgnoringCase(name, name_) && collection_) {
    const TZoNamedItem* other = collection_->FindItem(name);
    if (other && other != this) throw Exception("Duplicate string!");
  }
  name_ = name;
  Changed();
}

std::string TZoNamedItem::DisplayName() const { return name_.empty() ? ClassName() : name_; }

void TZoNamedItem::Changed() {
  if (collection_) collection_->Update();
}

TZoNamedItems::~TZoNamedItems() {
  // The owner is going too: no updates from the items' destruction.
  lock_ = 1;
  items_.clear();
}

// An index out of range is ignored. Erasing destroys the item and moves the later ones down by
// one, so indices kept by a caller become stale.
void TZoNamedItems::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  items_.erase(items_.begin() + index);
  Update();
}

void TZoNamedItems::Clear() {
  if (items_.empty()) return;
  items_.clear();
  Update();
}

int TZoNamedItems::IndexOf(const TZoNamedItem* item) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == item) return int(i);
  return -1;
}

// Returns the first match in list order. An empty name matches the first unnamed item.
TZoNamedItem* TZoNamedItems::FindItem(const std::string& name) const {
  for (const auto& item : items_)
    if (SameNameIgnoringCase(item->Name(), name)) return item.get();
  return nullptr;
}

// Locks nest: going from 2 to 1 sends nothing, going from 1 to 0 sends a single update however
// many were asked for meanwhile. A surplus call leaves lock_ at 0.
void TZoNamedItems::EndUpdate() {
  if (lock_ > 0) --lock_;
  if (lock_ == 0 && pending_) {
    // Cleared before Update, so that a lock taken and released during the update does not send the
    // same one again.
    pending_ = false;
    Update();
  }
}

void TZoNamedItems::Update() {
  if (lock_ > 0) {
    pending_ = true;
    return;
  }
  if (owner_) owner_->RequestUpdate();
}

// The collection owns the item. The reference stays valid while the list grows, because only the
// owning pointers move; it ends with Delete or Clear.
TZoNamedItem& TZoNamedItems::AddItem(std::unique_ptr<TZoNamedItem> item) {
  items_.push_back(std::move(item));
  Update();
  return *items_.back();
}

// ---------------------------------------------------------------- font styles

TFontLabel::TFontLabel(TFontLabels* collection)
    : TZoNamedItem(collection), effect_(std::make_unique<TZoAATEffect>([this](TObject*) { Changed(); }, this)) {
  // The handlers of font and effect capture this, so a label has to stay at its address for life.
  font_.OnChange = [this](TObject*) { Changed(); };
}

TFontLabel::~TFontLabel() = default;

void TFontLabel::SetEffect(const TZoAATEffect& v) {
  effect_->Assign(v);
  Changed();
}

void TFontLabel::Assign(const TPersistent& source) {
  auto* o = dynamic_cast<const TFontLabel*>(&source);
  if (!o) {
    TZoNamedItem::Assign(source);
    return;
  }
  // Goes first because it can throw: a named source from the same collection counts as a
  // duplicate, and font and effect are then still untouched.
  SetName(o->Name());
  font_.Assign(o->font_);
  effect_->Assign(*o->effect_);
  // TZoAATEffect::Assign copies without reporting, so the change is announced here.
  Changed();
}

TFontLabel& TFontLabels::Add() { return static_cast<TFontLabel&>(AddItem(std::make_unique<TFontLabel>(this))); }

void TFontLabels::Assign(const TFontLabels& source) {
  // Without this test Clear would empty the source before it is copied.
  if (&source == this) return;
  TUpdateLock lock(*this);
  Clear();
  for (int i = 0; i < source.Count(); ++i) Add().Assign(source.Items(i));
}

// ---------------------------------------------------------------- alignments and insertions

TUserLabel::TUserLabel(TUserLabels* collection) : TZoNamedItem(collection) {}

void TUserLabel::SetStyle(TLabelStyle v) {
  if (v == style_) return;
  style_ = v;
  Changed();
}

void TUserLabel::SetText(const std::string& v) {
  // Text is accepted only while the style is lsCustom, so SetStyle has to come before SetText.
  if (style_ != lsCustom || v == text_) return;
  text_ = v;
  Changed();
}

// Works the text out anew on each call, so date and time are those of the moment. The three
// alignment styles start from an empty text, yet OnGetText is called for them too.
std::string TUserLabel::InsertedText() {
  auto* labels = static_cast<TUserLabels*>(Collection());
  std::string text;
  switch (style_) {
    case lsLeftJustify:
    case lsCenter:
    case lsRightJustify: break;
    // A label outside a collection asks the system directly; one inside uses its collection.
    case lsRegOwner: text = labels ? labels->RegisteredOwner() : ::RegisteredOwner(); break;
    case lsRegOrganization: text = labels ? labels->RegisteredOrganization() : ::RegisteredOrganization(); break;
    case lsAppTitle: text = Application ? Application->Title : std::string(); break;
    // %x and %X are the locale's own date and time forms; in the "C" locale %X gives 14:05:09.
    case lsDate: text = FormatNow("%x"); break;
    case lsTime: text = FormatNow("%X"); break;
    case lsCustom: text = text_; break;
  }
  if (OnGetText) OnGetText(this, text);
  return text;
}

void TUserLabel::Assign(const TPersistent& source) {
  auto* o = dynamic_cast<const TUserLabel*>(&source);
  if (!o) {
    TZoNamedItem::Assign(source);
    return;
  }
  SetName(o->Name());
  style_ = o->style_;
  // Written to the field directly, since SetText would drop the text of a label whose style is not
  // lsCustom.
  text_ = o->text_;
  Changed();
}

TUserLabels::TUserLabels(TZoAATGraphicControl* owner)
    : TZoNamedItems(owner),
      registeredOwner_(::RegisteredOwner()),
      registeredOrganization_(::RegisteredOrganization()) {}

TUserLabel& TUserLabels::Add() { return static_cast<TUserLabel&>(AddItem(std::make_unique<TUserLabel>(this))); }

void TUserLabels::Assign(const TUserLabels& source) {
  if (&source == this) return;
  TUpdateLock lock(*this);
  Clear();
  for (int i = 0; i < source.Count(); ++i) Add().Assign(source.Items(i));
}

// ---------------------------------------------------------------- text settings

TCustomTextParam::TCustomTextParam(TZoAATGraphicControl* control, TNotifyEvent onChange)
    : TCustomParam(control, std::move(onChange), true) {}

void TCustomTextParam::SetLines(const std::vector<std::string>& v) {
  if (v == lines_) return;
  lines_ = v;
  Changed();
}

void TCustomTextParam::AddLine(const std::string& line) {
  lines_.push_back(line);
  Changed();
}

void TCustomTextParam::SetLabelEffect(TLabelEffect v) {
  if (v == labelEffect_) return;
  labelEffect_ = v;
  Changed();
}

void TCustomTextParam::Assign(const TPersistent& source) {
  TCustomParam::Assign(source);
  if (auto* o = dynamic_cast<const TCustomTextParam*>(&source)) {
    lines_ = o->lines_;
    labelEffect_ = o->labelEffect_;
  }
}

// ---------------------------------------------------------------- TZoAATCustomText

TZoAATCustomText::TZoAATCustomText(TComponent* owner) : TZoAATGraphicControl(owner), fonts_(this), labels_(this) {}

// fonts_ and labels_ are destroyed after this body, so the control is already marked as going when
// their destructors run.
TZoAATCustomText::~TZoAATCustomText() { SetDestroying(); }

TTaggedLine TZoAATCustomText::TagLine(const std::string& line) const {
  std::vector<std::string> fontNames;
  fontNames.reserve(std::size_t(fonts_.Count()));
  for (int i = 0; i < fonts_.Count(); ++i) fontNames.push_back(fonts_.Items(i).Name());

  std::vector<TLabelTag> labelTags;
  labelTags.reserve(std::size_t(labels_.Count()));
  for (int i = 0; i < labels_.Count(); ++i) {
    const TUserLabel& item = labels_.Items(i);
    TLabelTag tag{item.Name(), std::nullopt};
    switch (item.Style()) {
      case lsLeftJustify: tag.alignment = taLeftJustify; break;
      case lsCenter: tag.alignment = taCenter; break;
      case lsRightJustify: tag.alignment = taRightJustify; break;
      default: break;
    }
    labelTags.push_back(std::move(tag));
  }

  return ProcessTags(line, fontNames, labelTags,
                     [this](std::size_t i) { return labels_.Items(int(i)).InsertedText(); });
}

std::string TZoAATCustomText::ApplyTags(const std::string& line, TBitmap& image, TAlignment& alignment) {
  const TTaggedLine tagged = TagLine(line);
  if (tagged.fontItem >= 0) {
    // Only the last item found counts: each one replaces font and effect whole.
    const TFontLabel& style = fonts_.Items(tagged.fontItem);
    image.Canvas().Font.Assign(style.Font());
    FontEx().Effect().Assign(style.Effect());
  }
  if (tagged.alignment) alignment = *tagged.alignment;
  return tagged.text;
}
