#pragma once

#include <cstdint>
#include <string_view>

#include "core/window_colours.h"

namespace scatrix::layout {

// The window's layout in twips, 15 to a pixel at 96 dpi, as the window is designed.
inline constexpr int kTwipsPerPixel = 15;

// Twips to window pixels, rounded to the nearest pixel (a half rounds away from zero). The one
// conversion every shell and test uses.
constexpr int TwipsToPixels(int twips) {
  return twips >= 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel
                    : -((-twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
}

// The client area: 12840 x 11145 twips.
inline constexpr int kClientWidthTwips = 12840;
inline constexpr int kClientHeightTwips = 11145;
inline constexpr int kClientWidth = TwipsToPixels(kClientWidthTwips);
inline constexpr int kClientHeight = TwipsToPixels(kClientHeightTwips);

// The window's title bar text.
inline constexpr const char* kCaption = "  Scatrix  ( Monte Carlo Simulation )";

// The design faces; each shell maps them to installed faces.
enum class Face {
  RoundGothic,  // a rounded Japanese gothic
  Gothic,       // a Japanese gothic
  Times,        // a Times-metric serif
  Century,      // a Century-like serif
};

// A point size of the 96-dpi design as a pixel size.
constexpr int PointsToPixels(double points) { return static_cast<int>(points * 96.0 / 72.0 + 0.5); }

struct TwipsRect {
  int left = 0, top = 0, width = 0, height = 0;
};

struct PixelRect {
  int left = 0, top = 0, width = 0, height = 0;
  int Right() const { return left + width; }
  int Bottom() const { return top + height; }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

constexpr PixelRect ToPixels(TwipsRect r) {
  return {TwipsToPixels(r.left), TwipsToPixels(r.top), TwipsToPixels(r.width),
          TwipsToPixels(r.height)};
}

enum class ControlKind {
  ViewTitle,  // opaque, bordered, caption centred in its box
  Legend,     // opaque, bordered, caption centred in its box (the legend chips)
  Label,      // transparent, at its position, sized to its caption (0 x 0 in the table)
  Field,      // a one-line text field, text centred
  Check,      // a check box
  Button,     // a push button
  Icon,       // the phantom-fill picture, 32 x 32
};

// One control of the window. The caption and tooltip are UTF-8 in Japanese, the design's
// language; a translation catalogue takes them as its source texts (their keys).
struct Control {
  ControlKind kind;
  const char* name;
  TwipsRect twips;
  const char* caption;
  Face face;
  double points;
  std::uint32_t colour;  // text colour, 0xRRGGBB
  const char* tooltip = nullptr;
};

namespace c = window_colour;

// Every control but the three pictures, in the order the window creates them (after the
// pictures), which is also their stacking order.
// clang-format off
inline constexpr Control kControls[] = {
    {ControlKind::Icon, "Picture4", {6720, 6720, 480, 480}, "", Face::Century, 9, c::kBlack, " ファントム塗りつぶし "},
    {ControlKind::ViewTitle, "Label1_0", {2280, 0, 1995, 345}, " 平面投影図 ", Face::RoundGothic, 12, c::kYellow},
    {ControlKind::ViewTitle, "Label2_0", {8640, 0, 1995, 345}, " 側面投影図 ", Face::RoundGothic, 12, c::kYellow},
    {ControlKind::Legend, "Label15", {7590, 6720, 1410, 300}, " 入射一次線 ", Face::RoundGothic, 12, c::kLegendPrimary},
    {ControlKind::Legend, "Label17", {9120, 6720, 1650, 300}, " 非干渉性散乱 ", Face::RoundGothic, 12, c::kLegendIncoherent},
    {ControlKind::Legend, "Label18", {10920, 6720, 1410, 300}, " 干渉性散乱 ", Face::RoundGothic, 12, c::kLegendCoherent},
    {ControlKind::Check, "Check2", {6480, 6720, 255, 255}, "", Face::Century, 9, c::kBlack, "ファントムの塗りつぶし"},

    {ControlKind::Label, "Label5", {7395, 7320, 0, 0}, "照 射 条 件", Face::RoundGothic, 14.25, c::kBlue},
    {ControlKind::Label, "Label10", {9600, 7200, 0, 0}, "ターゲット角度 = 12°", Face::RoundGothic, 9.75, c::kBlack},
    {ControlKind::Label, "Label13", {9600, 7440, 0, 0}, "焦点-被射体間距離 FSD = 80cm", Face::RoundGothic, 9.75, c::kBlack},
    {ControlKind::Label, "Label12", {9600, 7680, 0, 0}, "照射野サイズ 25×25cm at FSD", Face::RoundGothic, 9.75, c::kBlack},
    {ControlKind::Label, "Label11", {9600, 7920, 0, 0}, "被照射体 30×30×？cm", Face::RoundGothic, 9.75, c::kBlack},

    {ControlKind::Label, "Label1_1", {6600, 7800, 0, 0}, "Ｘ線管電圧", Face::RoundGothic, 11.25, c::kBlack},
    {ControlKind::Field, "Text1", {7920, 7800, 975, 330}, "", Face::Times, 11.25, c::kDarkBlue},
    {ControlKind::Label, "Label6", {9000, 7800, 0, 0}, "kV", Face::Times, 11.25, c::kBlack},
    {ControlKind::Label, "Label2_1", {6720, 8160, 0, 0}, "固有ろ過", Face::RoundGothic, 11.25, c::kBlack},
    {ControlKind::Field, "Text2", {7920, 8160, 975, 315}, "", Face::Times, 11.25, c::kDarkBlue},
    {ControlKind::Label, "Label7", {9000, 8160, 0, 0}, "mmAL", Face::Times, 11.25, c::kBlack},
    {ControlKind::Label, "Label3", {6675, 8520, 0, 0}, "ALフィルタ", Face::RoundGothic, 11.25, c::kBlack},
    {ControlKind::Field, "Text3", {7920, 8520, 975, 330}, "", Face::Times, 11.25, c::kDarkBlue},
    {ControlKind::Label, "Label8", {9000, 8520, 0, 0}, "mmAL", Face::Times, 11.25, c::kBlack},
    {ControlKind::Label, "Label4", {6720, 8880, 0, 0}, "銅フィルタ", Face::RoundGothic, 11.25, c::kBlack},
    {ControlKind::Field, "Text4", {7920, 8880, 975, 330}, "", Face::Times, 11.25, c::kDarkBlue},
    {ControlKind::Label, "Label9", {9000, 8880, 0, 0}, "mmCu", Face::Times, 11.25, c::kBlack},
    {ControlKind::Label, "Label2_2", {9960, 8160, 0, 0}, "被照射体厚", Face::RoundGothic, 11.25, c::kBlack},
    {ControlKind::Field, "Text11", {11280, 8160, 855, 330}, "", Face::Times, 11.25, c::kDarkBlue},
    {ControlKind::Label, "Label30", {12240, 8160, 0, 0}, "cm", Face::Times, 12, c::kBlack},
    {ControlKind::Label, "Label28", {9660, 8640, 0, 0}, "被照射体内での相互作用回数", Face::RoundGothic, 11.25, c::kDarkBlue},
    {ControlKind::Label, "Label23", {10200, 8880, 0, 0}, "光電効果", Face::RoundGothic, 11.25, c::kBlack},
    {ControlKind::Field, "Text7", {11280, 8880, 975, 315}, "", Face::Times, 11.25, c::kBlack},
    {ControlKind::Label, "Label25", {12360, 8880, 0, 0}, "回", Face::Gothic, 11.25, c::kBlack},
    {ControlKind::Label, "Label22", {10065, 9240, 0, 0}, "干渉性散乱", Face::RoundGothic, 11.25, c::kBlack},
    {ControlKind::Field, "Text8", {11280, 9240, 975, 315}, "", Face::Times, 11.25, c::kBlack},
    {ControlKind::Label, "Label26", {12360, 9240, 0, 0}, "回", Face::Gothic, 11.25, c::kBlack},
    {ControlKind::Label, "Label21", {6600, 9360, 0, 0}, "１回の", Face::RoundGothic, 11.25, c::kBlack},
    {ControlKind::Label, "Label19", {6840, 9600, 0, 0}, "入射光子数", Face::RoundGothic, 11.25, c::kBlack},
    {ControlKind::Field, "Text6", {8040, 9600, 975, 330}, "", Face::Times, 11.25, c::kDarkBlue},
    {ControlKind::Label, "Label20", {9120, 9600, 0, 0}, "個", Face::RoundGothic, 11.25, c::kBlack},
    {ControlKind::Label, "Label24", {9840, 9600, 0, 0}, "非干渉性散乱", Face::RoundGothic, 11.25, c::kBlack},
    {ControlKind::Field, "Text9", {11280, 9600, 975, 315}, "", Face::Times, 11.25, c::kBlack},
    {ControlKind::Label, "Label27", {12360, 9600, 0, 0}, "回", Face::Gothic, 11.25, c::kBlack},
    {ControlKind::Label, "Label14", {6600, 9960, 0, 0}, "入射光子総数", Face::RoundGothic, 11.25, c::kBlack},
    {ControlKind::Field, "Text5", {8040, 9960, 975, 330}, "", Face::Times, 11.25, c::kBlack},
    {ControlKind::Label, "Label16", {9120, 9960, 0, 0}, "個", Face::RoundGothic, 11.25, c::kBlack},
    {ControlKind::Label, "Label31", {9840, 9960, 0, 0}, "透過１次光子", Face::RoundGothic, 11.25, c::kBlack},
    {ControlKind::Field, "Text10", {11280, 9960, 975, 315}, "", Face::Times, 11.25, c::kBlack},
    {ControlKind::Label, "Label32", {12360, 9960, 0, 0}, "個", Face::Gothic, 11.25, c::kBlack},

    {ControlKind::Label, "Label29", {840, 10560, 0, 0}, " 入射Ｘ線スペクトル ", Face::RoundGothic, 12, c::kBlack},
    {ControlKind::Field, "Text12", {3600, 10560, 855, 345}, "", Face::Times, 12, c::kBlack},
    {ControlKind::Label, "Label33", {4560, 10560, 0, 0}, "keV", Face::Times, 12, c::kBlack},
    {ControlKind::Check, "Check1", {7560, 10560, 735, 375}, "Slow", Face::Century, 9, c::kBlack, " Speed Change "},
    {ControlKind::Button, "Command1", {8760, 10560, 1215, 500}, "Start", Face::Century, 12, c::kBlack},
    {ControlKind::Button, "Command3", {10200, 10560, 1215, 500}, "Clear", Face::Century, 12, c::kBlack},
    {ControlKind::Button, "Command2", {11640, 10560, 1095, 500}, "Exit", Face::Century, 12, c::kBlack},
};
// clang-format on

// A drawing surface of the window: its outer box (border included) in twips, the user
// coordinates of its inner area, its colours and the face of its texts.
struct Picture {
  const char* name;
  TwipsRect twips;
  double userLeft, userTop, userWidth, userHeight;
  std::uint32_t background;
  std::uint32_t textColour;
  Face face;
  double points;
};

// The width of the sunken border round each picture, in pixels.
inline constexpr int kPictureBorder = 2;

// Picture1 the plan view, Picture2 the side view, Picture3 the spectrum chart.
// clang-format off
inline constexpr Picture kPictures[] = {
    {"Picture1", {120, 360, 6255, 6255}, -2500, -2500, 5000, 5000, c::kDarkGrey, c::kWhite, Face::Times, 14.25},
    {"Picture2", {6480, 360, 6255, 6255}, -2500, -2000, 5000, 5000, c::kDarkGrey, c::kWhite, Face::Times, 14.25},
    {"Picture3", {120, 6720, 6255, 3735}, 0, 0, 6000, 2500, c::kFace, c::kBlack, Face::Times, 11.25},
};
// clang-format on
inline constexpr int kPictureCount = 3;

// Picture 1..3; numbers outside fall back to the spectrum chart.
constexpr const Picture& PictureAt(int picture) {
  return kPictures[picture == 1 ? 0 : picture == 2 ? 1 : 2];
}

// One straight line of the bevelled frame round the control panel, 2 pixels wide.
struct PanelLine {
  const char* name;
  int x1, y1, x2, y2;  // twips
  std::uint32_t colour;
};

// Shadow at the top, the left and the cut corner; light at the right and the bottom.
inline constexpr PanelLine kPanelLines[] = {
    {"Line1", 7440, 7080, 12720, 7080, c::kBevelShadow},
    {"Line2", 6480, 7560, 6480, 10440, c::kBevelShadow},
    {"Line3", 12720, 10440, 12720, 7080, c::kBevelLight},
    {"Line4", 6480, 10440, 12720, 10440, c::kBevelLight},
    {"Line5", 6480, 7560, 7440, 7080, c::kBevelShadow},
};
inline constexpr int kPanelLineWidth = 2;

// The captions that name a field. English captions are longer than the Japanese ones they
// replace, so in English each ends kCaptionGap pixels before its field instead of starting where
// the Japanese one starts.
struct CaptionOfField {
  const char* caption;
  const char* field;
};
inline constexpr CaptionOfField kCaptionsOfFields[] = {
    {"Label1_1", "Text1"},  {"Label2_1", "Text2"}, {"Label3", "Text3"},  {"Label4", "Text4"},
    {"Label2_2", "Text11"}, {"Label23", "Text7"},  {"Label22", "Text8"}, {"Label24", "Text9"},
    {"Label31", "Text10"},  {"Label21", "Text6"},  {"Label19", "Text6"}, {"Label14", "Text5"},
    {"Label29", "Text12"},
};
inline constexpr int kCaptionGap = 6;

// The unit printed after each field, which names what its number counts or measures.
inline constexpr CaptionOfField kUnitsOfFields[] = {
    {"Label6", "Text1"},   {"Label7", "Text2"},  {"Label8", "Text3"},  {"Label9", "Text4"},
    {"Label30", "Text11"}, {"Label25", "Text7"}, {"Label26", "Text8"}, {"Label27", "Text9"},
    {"Label32", "Text10"}, {"Label20", "Text6"}, {"Label16", "Text5"}, {"Label33", "Text12"},
};

// The order in which Tab goes through the controls: the conditions as they are read, then the
// controls of a run. The fields left out (the counters and the spectrum's energy, written by the
// run) take the cursor by a click only.
inline constexpr const char* kTabChain[] = {"Text1",    "Text2",    "Text3",  "Text4",
                                            "Text11",   "Text6",    "Check1", "Command1",
                                            "Command3", "Command2", "Check2"};

// The control of that name, or nullptr.
const Control* FindControl(std::string_view name);

}  // namespace scatrix::layout
