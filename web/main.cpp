// The browser edition: the window's handlers on a page. The page (page/page.js) builds the
// controls this module describes from the layout table, shows what the raster drew and the
// fields hold, and queues the user's clicks and edits; the module takes the queue in its event
// pump, so a run behaves as in the window: a Start taken there runs nested, Clear wipes and the
// run goes on, Exit stops every run. The module reaches the page only through page_bridge.h.

#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/clock_option.h"
#include "app/handlers.h"
#include "app/result_json.h"
#include "app/setup_options.h"
#include "app/simulation.h"
#include "core/added_captions.h"
#include "core/form_layout.h"
#include "physics/printable.h"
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
  const std::string heading = MessageText(Message{MessageCode::DataFileUnusable}, language) + "\n";
  if (error != nullptr && language == Language::English) {
    // The reader's report is printable as it comes.
    return heading + Replaced(error->what(), Printable(file.path), Printable(file.address));
  }
  std::string where;
  if (error == nullptr) {
    where = file.answer == page::DataFile::kNoAnswer
                ? MessageText(Message{MessageCode::DataFileNoAnswer, {file.address}}, language)
                : MessageText(Message{MessageCode::DataFileNotReceived,
                                      {file.address, std::to_string(file.answer)}},
                              language);
  } else {
    where = DataFileFaultText(*error, file.address, language);
    if (error->kind == DataFileError::Kind::Unusable) where = file.address + "\n" + where;
  }
  return heading + PrintableLines(where);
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
    case layout::Face::Gothic: return "'ＭＳ ゴシック', 'IPAGothic', monospace";
    case layout::Face::Times: return "'Times New Roman', 'Liberation Serif', serif";
    case layout::Face::Century: return "'Century', 'TeX Gyre Schola', 'Liberation Serif', serif";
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

// The bar beside the form, and the settings its set-up link gives.
void BuildSaveBar() {
  page::AddSaveBar(layout::kSavePicturesCaption, layout::kSaveResultsCaption,
                   layout::kSetupLinkCaption);
  for (const SetupOption& option : kSetupOptions) {
    const std::string control = (option.box ? "Check" : "Text") + std::to_string(option.slot);
    page::AddSetupSetting(std::string(option.name).c_str(), control.c_str());
  }
}

// The set-up the page's address gives (?kv=80&fill=0); none, after saying why, when a box's
// setting is neither 0 nor 1.
std::optional<FormSetup> SetupOfAddress(Language language) {
  FormSetup setup;
  for (const SetupOption& option : kSetupOptions) {
    const std::optional<std::string> value = page::AddressSetting(option.name);
    if (value && !setup.Take(option, *value)) {
      const Message refused{MessageCode::BoxSettingRefused,
                            {std::string(option.name), Printable(*value)}};
      page::ShowRefusal(MessageText(refused, language));
      return std::nullopt;
    }
  }
  return setup;
}

// The form's size and the bar below it, which the pictures' ratio depends on.
void BuildFrame() {
  page::SetSize(layout::kClientWidth, layout::kClientHeight);
  BuildSaveBar();
}

// The form from the layout table inside its frame (BuildFrame), in CSS pixels (one to a window
// pixel); the page's title is the window's with the version.
void BuildPage(Language language, const RasterSurface* pictures[]) {
  page::SetTitle((std::string(layout::kCaption) + "  " + SCATRIX_VERSION).c_str());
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
  for (const layout::CaptionOfField& pair : layout::kCaptionsOfFields) {
    page::LabelField(pair.field, pair.caption);
  }
  for (const layout::CaptionOfField& pair : layout::kUnitsOfFields) {
    page::DescribeField(pair.field, pair.caption);
  }
  for (const layout::PanelLine& row : layout::kPanelLines) {
    page::AddControl("line", row.name, layout::TwipsToPixels(row.x1), layout::TwipsToPixels(row.y1),
                     layout::TwipsToPixels(row.x2), layout::TwipsToPixels(row.y2), "", "", 0,
                     static_cast<int>(row.colour), nullptr);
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

  // Build the page, Load with the set-up given, show the form, then take the user's events
  // until Exit.
  void Run(Language language, const page::DataFile& dataFile, const FormSetup& setup) {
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
    setup.ApplyTo(form_);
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
      case page::EventKind::Exit: Exit(sim_); break;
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
      case page::EventKind::SavePictures:
        if (MaySave()) SavePictures();
        break;
      case page::EventKind::SaveResults:
        if (MaySave()) SaveResults();
        break;
      case page::EventKind::None: break;
    }
  }

  // Whether what a run shows may be saved now: not during a run, which is told.
  bool MaySave() {
    if (sim_.runDepth == 0) return true;
    form_.Report(Message{MessageCode::SaveDuringRun});
    return false;
  }

  // The three pictures placed as the window shows them, offered as a PNG.
  void SavePictures() {
    const Raster composed = ComposePictures(picture1_, picture2_, picture3_);
    page::SavePicture(reinterpret_cast<const std::uint8_t*>(composed.Bits()), composed.Width(),
                      composed.Height(), kPicturesFileName);
  }

  // The results as they stand, as scatrix-batch writes them, and the histogram's CSV.
  void SaveResults() {
    page::SaveText(kResultsFileName, "application/json", ResultJson(sim_.state, form_));
    page::SaveText(kHistogramFileName, "text/csv", HistogramCsv(sim_.state));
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
  const std::optional<FormSetup> setup = SetupOfAddress(language);
  if (!setup) return 0;
  BuildFrame();
  const double ratio = page::PictureRatio();
  auto app = std::make_unique<WebApp>(language, ratio, std::move(clock));
  app->Run(language, page::DataFileOfPage(), *setup);
  return 0;
}

}  // namespace scatrix::web

int main() { return scatrix::web::Main(); }
