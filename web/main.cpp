// The browser edition: the window's handlers on a page. The page (shell.js) builds the controls
// this module describes from the layout table, shows what the raster drew and the fields hold,
// and queues the user's clicks and edits; the module takes the queue in its event pump, so a run
// behaves as in the window: a Start taken there runs nested, Clear wipes and the run goes on,
// Exit stops every run.

#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/handlers.h"
#include "core/form_layout.h"
#include "core/palette.h"
#include "core/simulation.h"
#include "web/canvas_surface.h"
#include "web/page.h"
#include "web/web_form.h"
#include "web/web_pump.h"

namespace scatrix::web {

namespace {

// clang-format off
EM_JS(void, PageSetTitle, (const char* text), { ScatrixPage.SetTitle(UTF8ToString(text)); });
EM_JS(void, PageSetSize, (int width, int height), { ScatrixPage.SetSize(width, height); });
EM_JS(void, PageAddControl, (const char* kind, const char* name, int left, int top, int width,
                             int height, const char* caption, const char* face, double points,
                             int colour, const char* tooltip), {
  ScatrixPage.AddControl({kind: UTF8ToString(kind), name: UTF8ToString(name), left: left,
                          top: top, width: width, height: height, caption: UTF8ToString(caption),
                          face: UTF8ToString(face), points: points,
                          colour: '#' + (colour >>> 0).toString(16).padStart(6, '0'),
                          tooltip: tooltip ? UTF8ToString(tooltip) : ""});
});
EM_JS(void, PageAddPicture, (int picture, int left, int top, int width, int height, int border,
                             int background, int text, const char* font), {
  const css = function (c) { return '#' + (c >>> 0).toString(16).padStart(6, '0'); };
  ScatrixPage.AddPicture(picture, left, top, width, height, border, css(background), css(text),
                         UTF8ToString(font));
});
EM_JS(void, PageShowForm, (), { ScatrixPage.ShowForm(); });
EM_JS(void, PageShowRefusal, (const char* text), { ScatrixPage.ShowRefusal(UTF8ToString(text)); });
EM_JS(void, PageShowEnded, (), { ScatrixPage.ShowEnded(); });
EM_JS(void, PageRunDepth, (int depth), { ScatrixPage.RunDepth(depth); });
EM_JS(int, PageDataFile, (char* out, int size), {
  const path = ScatrixPage.dataFile || "";
  stringToUTF8(path, out, size);
  return lengthBytesUTF8(path);
});
// clang-format on

constexpr int kPictureBorder = 2;

// The design faces, each with the installed faces that stand for it.
const char* FaceCss(layout::Face face) {
  switch (face) {
    case layout::Face::RoundGothic:
      return "'HG丸ｺﾞｼｯｸM-PRO', 'MotoyaLMaru', 'IPAGothic', sans-serif";
    case layout::Face::Gothic:
      return "'ＭＳ ゴシック', 'IPAGothic', monospace";
    case layout::Face::Times:
      return "'Times New Roman', 'Liberation Serif', serif";
    case layout::Face::Century:
      return "'Century', 'TeX Gyre Schola', 'Liberation Serif', serif";
  }
  return "serif";
}

int Px(int twips) { return twips / 15; }

const char* KindCss(layout::Kind kind) {
  switch (kind) {
    case layout::Kind::ViewTitle: return "title";
    case layout::Kind::Legend: return "legend";
    case layout::Kind::Label: return "label";
    case layout::Kind::Field: return "field";
    case layout::Kind::Check: return "check";
    case layout::Kind::Button: return "button";
  }
  return "label";
}

RasterSurface MakeRaster(const layout::PictureRow& row) {
  const int width = Px(row.width) - 2 * kPictureBorder;
  const int height = Px(row.height) - 2 * kPictureBorder;
  return RasterSurface(width, height, row.userLeft, row.userTop, row.userWidth, row.userHeight,
                       row.background);
}

// True for HH:MM:SS with hours below 24 and minutes and seconds below 60.
bool IsClockReading(std::string_view text) {
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return false;
  for (std::size_t i : {0, 1, 3, 4, 6, 7}) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  const auto two = [&](std::size_t i) { return (text[i] - '0') * 10 + (text[i + 1] - '0'); };
  return two(0) < 24 && two(3) < 60 && two(6) < 60;
}

class WebShell {
 public:
  WebShell(Language language, Clock clock)
      : form_(language),
        picture1_(1, MakeRaster(layout::kPictures[0])),
        picture2_(2, MakeRaster(layout::kPictures[1])),
        picture3_(3, MakeRaster(layout::kPictures[2])),
        pump_([this] { Present(); }, [this] { Drain(); }),
        sim_(Ports{picture1_, picture2_, picture3_, pump_, form_}, std::move(clock)) {}

  // Load, show the form, then take the user's events until Exit.
  void Run(const std::string& dataFile) {
    try {
      Load(sim_, dataFile);
    } catch (const DataFileError& error) {
      PageShowRefusal(error.what());
      return;
    }
    Present();
    PageShowForm();
    while (!sim_.exitRequested) {
      WaitForEvent();
      Drain();
    }
    PageShowEnded();
  }

 private:
  void Present() {
    if (shownDepth_ != sim_.runDepth) {
      shownDepth_ = sim_.runDepth;
      PageRunDepth(shownDepth_);
    }
    form_.Flush();
    picture1_.Present();
    picture2_.Present();
    picture3_.Present();
  }

  void Drain() {
    while (!sim_.exitRequested) {
      const PageEvent event = TakeEvent();
      if (event.kind == EventKind::None) return;
      Dispatch(event);
    }
  }

  void Dispatch(const PageEvent& event) {
    switch (event.kind) {
      case EventKind::Start:
        Start(sim_);
        Present();
        break;
      case EventKind::Clear:
        Clear(sim_);
        Present();
        break;
      case EventKind::Exit:
        Exit(sim_);
        break;
      case EventKind::Edit:
        if (event.slot >= 1 && event.slot <= kFieldCount) form_.Edited(FieldAt(event.slot), event.text);
        break;
      case EventKind::Check:
        if (event.slot >= 1 && event.slot <= kCheckCount) {
          form_.Toggled(static_cast<Check>(event.slot), event.text == "1");
        }
        break;
      case EventKind::None:
        break;
    }
  }

  WebForm form_;
  CanvasSurface picture1_, picture2_, picture3_;
  WebPump pump_;
  Simulation sim_;
  // The number of runs under way that the page was last told.
  int shownDepth_ = 0;
};

void BuildPage() {
  PageSetTitle(layout::kCaption);
  PageSetSize(Px(layout::kWidthTwips), Px(layout::kHeightTwips));
  for (int n = 1; n <= 3; ++n) {
    const layout::PictureRow& row = layout::kPictures[n - 1];
    char font[160];
    std::snprintf(font, sizeof font, "%dpx %s", static_cast<int>(row.points * 96.0 / 72.0 + 0.5),
                  FaceCss(row.face));
    PageAddPicture(n, Px(row.left), Px(row.top), Px(row.width), Px(row.height), kPictureBorder,
                   static_cast<int>(row.background), static_cast<int>(row.text), font);
  }
  for (const layout::ControlRow& row : layout::kControls) {
    PageAddControl(KindCss(row.kind), row.name, row.left, row.top, row.width, row.height,
                   row.caption, FaceCss(row.face), row.points, static_cast<int>(row.colour),
                   row.tooltip);
  }
  for (const layout::LineRow& row : layout::kPanelLines) {
    PageAddControl("line", row.name, row.x1, row.y1, row.x2, row.y2, "", "", 0,
                   static_cast<int>(row.colour), nullptr);
  }
}

}  // namespace

int Main() {
  const Language language =
      AskedLanguage() == PageLanguage::English ? scatrix::Language::English : scatrix::Language::Japanese;
  Clock clock = SystemClock;
  const std::string setting = ClockSetting();
  if (!setting.empty()) {
    const std::size_t comma = setting.find(',');
    const std::string first = setting.substr(0, comma);
    const std::string second = comma == std::string::npos ? first : setting.substr(comma + 1);
    if (!IsClockReading(first) || !IsClockReading(second)) {
      PageShowRefusal(("clock=" + setting + ": HH:MM:SS or HH:MM:SS,HH:MM:SS").c_str());
      return 0;
    }
    clock = [first, second, readings = 0]() mutable -> std::string {
      return ++readings == 1 ? first : second;
    };
  }
  char dataFile[512];
  PageDataFile(dataFile, sizeof dataFile);
  BuildPage();
  auto shell = std::make_unique<WebShell>(language, std::move(clock));
  shell->Run(dataFile);
  return 0;
}

}  // namespace scatrix::web

int main() { return scatrix::web::Main(); }
