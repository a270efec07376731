#include "core/form_layout.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace scatrix::layout {
namespace {

struct TwipsCase {
  int twips;
  int pixels;
};

// Nearest pixel, a half away from zero; the 500-twip buttons are the one size of the window
// that is not a whole number of pixels.
TEST(TwipsToPixels, RoundsToTheNearestPixel) {
  for (const TwipsCase& c :
       {TwipsCase{0, 0}, TwipsCase{7, 0}, TwipsCase{8, 1}, TwipsCase{15, 1}, TwipsCase{22, 1},
        TwipsCase{23, 2}, TwipsCase{500, 33}, TwipsCase{6255, 417}, TwipsCase{12840, 856},
        TwipsCase{11145, 743}, TwipsCase{-7, 0}, TwipsCase{-8, -1}, TwipsCase{-500, -33}}) {
    EXPECT_EQ(TwipsToPixels(c.twips), c.pixels) << c.twips << " twips";
  }
}

TEST(FormLayout, NamesAreUniqueAndEveryFieldAndCommandIsThere) {
  std::set<std::string> names;
  for (const Control& control : kControls) {
    EXPECT_TRUE(names.insert(control.name).second) << control.name;
    EXPECT_EQ(FindControl(control.name), &control);
  }
  for (const Picture& picture : kPictures) EXPECT_TRUE(names.insert(picture.name).second);
  for (int field = 1; field <= 12; ++field) {
    EXPECT_TRUE(names.count("Text" + std::to_string(field))) << field;
  }
  for (const char* name : {"Command1", "Command2", "Command3", "Check1", "Check2", "Picture4"}) {
    EXPECT_TRUE(names.count(name)) << name;
  }
  EXPECT_EQ(FindControl("Text13"), nullptr);
}

// Everything lies inside the client area, so no control is cut off at any scale.
TEST(FormLayout, EveryBoxLiesInsideTheClientArea) {
  const auto inside = [](const TwipsRect& r) {
    return r.left >= 0 && r.top >= 0 && r.left + r.width <= kClientWidthTwips &&
           r.top + r.height <= kClientHeightTwips;
  };
  for (const Control& control : kControls) EXPECT_TRUE(inside(control.twips)) << control.name;
  for (const Picture& picture : kPictures) EXPECT_TRUE(inside(picture.twips)) << picture.name;
  EXPECT_EQ(kClientWidth, 856);
  EXPECT_EQ(kClientHeight, 743);
}

// Every field has its caption on its left (on its row or, for a two-line caption, the row above
// too) and its unit on its right on its row: what names a field to a screen reader.
TEST(FormLayout, EveryFieldHasItsCaptionOnTheLeftAndItsUnitOnTheRight) {
  // The label and the field of a pair, each checked for its kind; false when a name is unknown.
  const auto controls = [](const CaptionOfField& pair, const Control*& label,
                           const Control*& field) {
    label = FindControl(pair.caption);
    field = FindControl(pair.field);
    if (!label || !field) return false;
    EXPECT_EQ(label->kind, ControlKind::Label) << pair.caption;
    EXPECT_EQ(field->kind, ControlKind::Field) << pair.field;
    return true;
  };
  std::map<std::string, int> captions, units;
  const Control *label = nullptr, *field = nullptr;
  for (const CaptionOfField& pair : kCaptionsOfFields) {
    ASSERT_TRUE(controls(pair, label, field)) << pair.caption << " " << pair.field;
    EXPECT_LT(label->twips.left, field->twips.left) << pair.caption;
    EXPECT_LE(label->twips.top, field->twips.top) << pair.caption;
    EXPECT_GT(label->twips.top, field->twips.top - 2 * field->twips.height) << pair.caption;
    ++captions[pair.field];
  }
  for (const CaptionOfField& pair : kUnitsOfFields) {
    ASSERT_TRUE(controls(pair, label, field)) << pair.caption << " " << pair.field;
    EXPECT_GE(label->twips.left, field->twips.left + field->twips.width) << pair.caption;
    EXPECT_EQ(label->twips.top, field->twips.top) << pair.caption;
    ++units[pair.field];
  }
  for (int n = 1; n <= 12; ++n) {
    const std::string name = "Text" + std::to_string(n);
    EXPECT_GE(captions[name], 1) << name;
    EXPECT_EQ(units[name], 1) << name;
  }
}

}  // namespace
}  // namespace scatrix::layout
