// The browser edition: the window's handlers on a page. The page (page/page.js) builds the
// controls this module describes from the layout table, shows what the raster drew and the
// fields hold, and queues the user's clicks and edits; the module takes the queue in its event
// pump, so a run behaves as in the window: a Start taken there runs nested, Clear wipes and the
// run goes on, Exit stops every run. The module reaches the page only through page_bridge.h.

#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "app/clock_option.h"
#include "app/handlers.h"
#include "core/form_layout.h"
#include "core/printable.h"
#include "core/simulation.h"
#include "web/canvas_surface.h"
#include "web/page_bridge.h"
#include "web/web_form.h"
#include "web/web_pump.h"

namespace scatrix::web {

namespace {

// The text with every `from` in it replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  if (from.empty()) return text;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

// What the page says of a data file it cannot use (not received when `error` is null), in its
// language and naming the file by the address the page asked for: the window's heading, then
// where the fault lies. In English that is the reader's own report, which also names the rule
// broken.
std::string DataFileReport(const page::DataFile& file, const DataFileError* error,
                           Language language) {
  std::string where;
  if (error == nullptr) {
    where = file.answer == page::DataFile::kNoAnswer
                ? MessageText(Message{MessageCode::DataFileNoAnswer, {file.address}}, language)
                : MessageText(Message{MessageCode::DataFileNotReceived,
                                      {file.address, std::to_string(file.answer)}},
                              language);
  } else if (language == Language::English) {
    where = Replaced(error->what(), file.path, file.address);
  } else {
    where = DataFileFaultText(*error, file.address, language);
    if (error->kind == DataFileError::Kind::Unusable) where = file.address + "\n" + where;
  }
  return MessageText(Message{MessageCode::DataFileUnusable}, language) + "\n" +
         PrintableLines(where);
}

// The design faces, each with the installed faces that stand for it; English words take an
// Arial-metric face in place of the Japanese ones, as in the window.
const char* FaceCss(layout::Face face, Language language) {
  const bool japaneseFace = face == layout::Face::RoundGothic || face == layout::Face::Gothic;
  if (language == Language::English && japaneseFace) {
    return "'Arial', 'Liberation Sans', sans-serif";
  }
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

const char* KindCss(layout::ControlKind kind) {
  switch (kind) {
    case layout::ControlKind::ViewTitle: return "title";
    case layout::ControlKind::Legend: return "legend";
    case layout::ControlKind::Label: return "label";
    case layout::ControlKind::Field: return "field";
    case layout::ControlKind::Check: return "check";
    case layout::ControlKind::Button: return "button";
    case layout::ControlKind::Icon: return "icon";
  }
  return "label";
}

// The form from the layout table, in CSS pixels (one to a window pixel).
void BuildPage(Language language, const RasterSurface* pictures[]) {
  page::SetTitle(layout::kCaption);
  page::SetSize(layout::kClientWidth, layout::kClientHeight);
  for (int n = 1; n <= layout::kPictureCount; ++n) {
    const RasterSurface& picture = *pictures[n - 1];
    const layout::Picture& row = picture.Layout();
    const layout::PixelRect outer = picture.Outer();
    const std::string font =
        std::to_string(layout::PointsToPixels(row.points)) + "px " + FaceCss(row.face, language);
    page::AddPicture(n, outer.left, outer.top, outer.width, outer.height, layout::kPictureBorder,
                     picture.Pixels().Width(), picture.Pixels().Height(), picture.Scale(),
                     static_cast<int>(row.background), static_cast<int>(row.textColour),
                     font.c_str());
  }
  for (const layout::Control& row : layout::kControls) {
    const layout::PixelRect box = layout::ToPixels(row.twips);
    page::AddControl(KindCss(row.kind), row.name, box.left, box.top, box.width, box.height,
                     row.caption, FaceCss(row.face, language), layout::PointsToPixels(row.points),
                     static_cast<int>(row.colour), row.tooltip);
  }
  if (language == Language::English) {
    for (const layout::CaptionOfField& pair : layout::kCaptionsOfFields) {
      page::EndCaptionAt(pair.caption, pair.field, layout::kCaptionGap);
    }
  }
  page::SetTabChain(layout::kTabChain, static_cast<int>(std::size(layout::kTabChain)));
  for (const layout::PanelLine& row : layout::kPanelLines) {
    page::AddControl("line", row.name, layout::TwipsToPixels(row.x1),
                     layout::TwipsToPixels(row.y1), layout::TwipsToPixels(row.x2),
                     layout::TwipsToPixels(row.y2), "", "", 0, static_cast<int>(row.colour),
                     nullptr);
  }
}

class WebApp {
 public:
  WebApp(Language language, double pictureRatio, Clock clock)
      : form_(language),
        picture1_(1, pictureRatio),
        picture2_(2, pictureRatio),
        picture3_(3, pictureRatio),
        pump_([this] { Present(); }, [this] { Drain(); }),
        sim_(Ports{picture1_, picture2_, picture3_, pump_, form_}, std::move(clock)) {}

  // Build the page, Load, show the form, then take the user's events until Exit.
  void Run(Language language, const page::DataFile& dataFile) {
    const RasterSurface* pictures[] = {&picture1_, &picture2_, &picture3_};
    BuildPage(language, pictures);
    if (dataFile.answer != page::DataFile::kReceived) {
      page::ShowRefusal(DataFileReport(dataFile, nullptr, language));
      return;
    }
    try {
      Load(sim_, dataFile.path);
    } catch (const DataFileError& error) {
      page::ShowRefusal(DataFileReport(dataFile, &error, language));
      return;
    }
    Present();
    page::ShowForm();
    while (!sim_.exitRequested) {
      page::WaitForEvent();
      Drain();
    }
    page::ShowEnded();
  }

 private:
  void Present() {
    if (shownDepth_ != sim_.runDepth) {
      shownDepth_ = sim_.runDepth;
      page::ShowRunDepth(shownDepth_);
    }
    form_.Flush();
    picture1_.Present();
    picture2_.Present();
    picture3_.Present();
  }

  void Drain() {
    while (!sim_.exitRequested) {
      const page::Event event = page::TakeEvent();
      if (event.kind == page::EventKind::None) return;
      Dispatch(event);
    }
  }

  void Dispatch(const page::Event& event) {
    switch (event.kind) {
      case page::EventKind::Start:
        Start(sim_);
        Present();
        break;
      case page::EventKind::Clear:
        Clear(sim_);
        Present();
        break;
      case page::EventKind::Exit:
        Exit(sim_);
        break;
      case page::EventKind::Edit:
        if (event.slot >= 1 && event.slot <= kFieldCount) {
          form_.Edited(FieldAt(event.slot), event.text);
        }
        break;
      case page::EventKind::Check:
        if (event.slot >= 1 && event.slot <= kCheckCount) {
          form_.Toggled(static_cast<Check>(event.slot), event.text == "1");
        }
        break;
      case page::EventKind::None:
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

}  // namespace

int Main() {
  const Language language = page::AskedLanguage();
  Clock clock = SystemClock;
  const std::string setting = page::ClockSetting();
  if (!setting.empty()) {
    std::optional<Clock> fixed = FixedClockFromOption(setting);
    if (!fixed) {
      const Message refused{MessageCode::ClockSettingRefused, {Printable(setting)}};
      page::ShowRefusal(MessageText(refused, language));
      return 0;
    }
    clock = std::move(*fixed);
  }
  const double ratio = page::PictureRatio(layout::kClientWidth, layout::kClientHeight);
  auto app = std::make_unique<WebApp>(language, ratio, std::move(clock));
  app->Run(language, page::DataFileOfPage());
  return 0;
}

}  // namespace scatrix::web

int main() { return scatrix::web::Main(); }
