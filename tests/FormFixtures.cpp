/*
 * Supplies small components, controls and forms whose loading and events can be followed from
 * outside. Each class describes itself through StaticClass, built on first use, and
 * RegisterFixtures makes them known by name. Setters, Loaded overrides and the form's event
 * handlers append lines to one shared log, so a test can check the order of calls across objects.
 * The log lasts for the whole process and nothing here empties it.
 */
#include "FormFixtures.h"

namespace qtk::test {

// Returned by reference so that callers can read and clear the same list. It is built on the first
// call, which makes it usable however early that comes.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

namespace {
// The cast gives null both for a null sender and for one that is not a component, and either is
// logged as a question mark.
std::string NameOf(TObject* sender) {
  auto* c = dynamic_cast<TComponent*>(sender);
  return c ? c->Name() : std::string("?");
}
// These three conditions take the base type because the property table calls them for any object;
// As casts back to TGadget, so they fit only its own properties.
bool NotEmptyText(const TPersistent& o) { return !As<TGadget>(o).Text().empty(); }
bool NotEmptyItems(const TPersistent& o) { return !As<TGadget>(o).Items().empty(); }
bool HasOwnFont(const TPersistent& o) { return As<TGadget>(o).OwnFont(); }
}  // namespace

// A value is the position of its name, so the default of 0 given to Shade below means shLight.
const TEnumInfo& ShadeInfo() {
  static const TEnumInfo info{"TShade", {"shLight", "shDark", "shDeep"}};
  return info;
}

// ---- TGadget -----------------------------------------------------------------------

const TClassInfo& TGadget::StaticClass() {
  // Covers one property of each kind with different storage rules: a fixed default, a condition on
  // the object, or, for Flag, neither. Font has a getter but no setter, since the gadget owns that
  // object and its contents are changed in place.
  static const TClassInfo info(
      "TGadget", &TComponent::StaticClass(),
      {IntProp<TGadget>("Count", &TGadget::Count, &TGadget::SetCount).WithDefault(std::int64_t{0}),
       BoolProp<TGadget>("Flag", &TGadget::Flag, &TGadget::SetFlag),
       EnumProp<TGadget>("Shade", ShadeInfo(), &TGadget::Shade, &TGadget::SetShade).WithDefault(std::int64_t{0}),
       ColorProp<TGadget>("Color", &TGadget::Color, &TGadget::SetColor).WithDefault(std::int64_t{clWindow}),
       StringProp<TGadget>("Text", &TGadget::Text, &TGadget::SetText).StoredIf(NotEmptyText),
       StringsProp<TGadget>("Items", &TGadget::Items, &TGadget::SetItems).StoredIf(NotEmptyItems),
       SetProp<TGadget>("Styles", FontStyleInfo(), &TGadget::Styles, &TGadget::SetStyles).WithDefault(std::int64_t{0}),
       BoolProp<TGadget>("OwnFont", &TGadget::OwnFont, &TGadget::SetOwnFont).WithDefault(std::int64_t{1}),
       ObjectProp<TGadget>("Font", &TGadget::Font).StoredIf(HasOwnFont),
       EventProp<TGadget>("OnChange", &TGadget::OnChange), EventProp<TGadget>("OnCount", &TGadget::OnCount)},
      ComponentFactory<TGadget>());
  return info;
}
// Each class needs this override; without it an object would report its parent's class and
// properties.
const TClassInfo& TGadget::ClassType() const { return StaticClass(); }

TGadget::TGadget(TComponent* owner) : TComponent(owner), font_(new TFont) {}
TGadget::~TGadget() { delete font_; }

// Does not compare with the old value, so setting the same count again still logs and fires. The
// value is stored first, so handlers read the new one. For a gadget G with both events bound to
// TTestForm, SetCount(5) logs G.Count=5, GadgetChange G, GadgetCount G 5, with loading added to
// the first line during a load.
void TGadget::SetCount(int v) {
  count_ = v;
  Log().push_back(Name() + ".Count=" + std::to_string(v) + (IsLoading() ? " loading" : ""));
  OnChange(this);
  OnCount(this, v);
}

void TGadget::Loaded() {
  TComponent::Loaded();
  ++LoadedCalls;
  Log().push_back("Loaded " + Name());
}

const TClassInfo& TAbstractGadget::StaticClass() {
  // Passes no component factory, unlike the other classes here, yet is registered like them, which
  // gives a class that is known by name but has no way to create an instance.
  static const TClassInfo info("TAbstractGadget", &TGadget::StaticClass(), {});
  return info;
}
const TClassInfo& TAbstractGadget::ClassType() const { return StaticClass(); }

// ---- TProbe ------------------------------------------------------------------------

const TClassInfo& TProbe::StaticClass() {
  // ControlProp picks inherited properties by name, so the control's own accessors are used and
  // nothing is redefined here.
  static const TClassInfo info("TProbe", &TGraphicControl::StaticClass(),
                               {ControlProp("Color"), ControlProp("Font"), ControlProp("ParentColor"),
                                ControlProp("ParentFont"), ControlProp("OnResize")},
                               ComponentFactory<TProbe>());
  return info;
}
const TClassInfo& TProbe::ClassType() const { return StaticClass(); }

TProbe::TProbe(TComponent* owner) : TGraphicControl(owner) {}

void TProbe::Resize() {
  // The flag is set before the base class runs and is never cleared here, so one resize during
  // loading stays visible afterwards.
  if (IsLoading()) ResizedWhileLoading = true;
  TGraphicControl::Resize();
}

void TProbe::Loaded() {
  TGraphicControl::Loaded();
  ++LoadedCalls;
  // Checked after the base call, so the suffix appears only if loading is still under way once the
  // inherited Loaded has finished.
  Log().push_back("Loaded " + Name() + (Loading() ? " while loading" : ""));
}

const TClassInfo& TBox::StaticClass() {
  // The windowed counterpart of TProbe, which is why it can publish TabOrder. It is a different
  // class from qtk::fixture::TBox.
  static const TClassInfo info("TBox", &TWinControl::StaticClass(),
                               {ControlProp("Color"), ControlProp("ParentColor"), ControlProp("TabOrder")},
                               ComponentFactory<TBox>());
  return info;
}
const TClassInfo& TBox::ClassType() const { return StaticClass(); }

// ---- forms -------------------------------------------------------------------------

const TClassInfo& TTestForm::StaticClass() {
  static const TClassInfo info("TTestForm", &TForm::StaticClass(), {}, ComponentFactory<TTestForm>());
  return info;
}
const TClassInfo& TTestForm::ClassType() const { return StaticClass(); }

TTestForm::TTestForm(TComponent* owner) : TForm(owner) {
  // Ties the handler names used in form text to methods of this instance. A name must match the
  // text exactly, and a renamed method needs its string changed as well. TOtherForm registers none
  // of these.
  methods_.Add("GadgetChange", this, &TTestForm::GadgetChange);
  methods_.Add("GadgetCount", this, &TTestForm::GadgetCount);
  methods_.Add("ProbeResize", this, &TTestForm::ProbeResize);
}

void TTestForm::GadgetChange(TObject* sender) { Log().push_back("GadgetChange " + NameOf(sender)); }
void TTestForm::GadgetCount(TObject* sender, int count) {
  Log().push_back("GadgetCount " + NameOf(sender) + " " + std::to_string(count));
}
void TTestForm::ProbeResize(TObject* sender) { Log().push_back("ProbeResize " + NameOf(sender)); }

// The base class goes first, so lines logged during its work come before the form's own.
void TTestForm::Loaded() {
  TForm::Loaded();
  ++LoadedCalls;
  Log().push_back("Loaded " + Name());
}

const TClassInfo& TOtherForm::StaticClass() {
  static const TClassInfo info("TOtherForm", &TForm::StaticClass(), {}, ComponentFactory<TOtherForm>());
  return info;
}
const TClassInfo& TOtherForm::ClassType() const { return StaticClass(); }

// Has to run before form text naming these classes is read. The standard form classes are
// registered first, then the fixtures.
void RegisterFixtures() {
  RegisterFormClasses();
  RegisterClass(TGadget::StaticClass());
  RegisterClass(TAbstractGadget::StaticClass());
  RegisterClass(TProbe::StaticClass());
  RegisterClass(TBox::StaticClass());
  RegisterClass(TTestForm::StaticClass());
  RegisterClass(TOtherForm::StaticClass());
}

}  // namespace qtk::test
