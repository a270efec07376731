#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/messages.h"
#include "web/page_events.h"

namespace scatrix::web::page {

// The bridge between the module and the page (web/page/page.js): every call of the module into
// the page's JavaScript is one of these. The page never calls the module: it queues what the
// user does, and the pump takes the queue.

// The page's language: ?lang=, else the browser's.
Language AskedLanguage();
// The ?clock= setting of the address, empty when there is none.
std::string ClockSetting();
// The device pixels per window pixel that the pictures are drawn at: the screen's device
// pixels per CSS pixel times the scale at which the page shows the form with its bar (below 1
// when it is scaled down to fit), as the page is at start-up. Asked once SetSize and
// AddSaveBar have given the form its size.
double PictureRatio();
// The setting of that name in the page's address (?kv=80), the last when it is given more than
// once; none when it is not given.
std::optional<std::string> AddressSetting(std::string_view name);

// The data file as the page got it: where the module finds it, and the address the user knows
// it by.
struct DataFile {
  std::string path;
  std::string address;
  // kReceived, or what the server answered when it did not send the file: an HTTP status, or
  // kNoAnswer.
  int answer = 0;
  static constexpr int kReceived = -1;
  static constexpr int kNoAnswer = 0;
};
DataFile DataFileOfPage();

// The form, built from the layout table in CSS pixels.
void SetTitle(const char* text);
void SetSize(int width, int height);
// One control: its kind ("title", "legend", "label", "field", "check", "button", "icon"), name,
// box, caption, face, font size in pixels, colour (0xRRGGBB) and tooltip (none when null). A
// "line" of the panel frame gives its two ends (x1, y1, x2, y2) in place of the box.
void AddControl(const char* kind, const char* name, int left, int top, int width, int height,
                const char* caption, const char* face, int pixels, int colour, const char* tooltip);
// Picture n: its outer box, border, the raster's size in device pixels and its device pixels
// per CSS pixel, the background and text colours (0xRRGGBB) and the CSS font of its texts.
void AddPicture(int picture, int left, int top, int width, int height, int border, int deviceWidth,
                int deviceHeight, double scale, int background, int text, const char* font);
// Moves a caption so that it ends `gap` pixels before its field.
void EndCaptionAt(const char* caption, const char* field, int gap);
// Tab goes through the named fields in their order.
void SetTabChain(const char* const* names, int count);
// The bar beside the form with its three buttons (their captions in Japanese, which the page
// words in its language): save the pictures, save the results, the link to the set-up.
void AddSaveBar(const char* pictures, const char* results, const char* link);
// A setting the set-up link gives: its name in the address and the control that holds it.
void AddSetupSetting(const char* name, const char* control);
// A caption that names a field (a field may have several, read in their order), and the unit
// that describes it, for assistive technology.
void LabelField(const char* field, const char* caption);
void DescribeField(const char* field, const char* unit);

// What the page shows in place of the form or around it.
void ShowForm();
void ShowRefusal(const std::string& text);
void ShowEnded();
void HideForm();
// The number of runs under way.
void ShowRunDepth(int depth);

// Picture n's image (RGBA bytes of the raster's size) shown on its canvas.
void ShowPicture(int picture, const std::uint8_t* rgba);
// The glyphs of `text` drawn by the browser into picture n's image (RGBA bytes), top-left corner
// at window pixel (x, y).
void DrawText(int picture, std::uint8_t* rgba, int x, int y, std::string_view text);

void SetField(int slot, const std::string& text);
void SetChecked(int slot, bool checked);
// A message that does not hold the run up.
void Report(const std::string& text);

// Files offered for download: the pictures (RGBA bytes of a width x height image) as PNG, and
// a text of the type given.
void SavePicture(const std::uint8_t* rgba, int width, int height, const char* name);
void SaveText(const char* name, const char* type, const std::string& text);

// The next event of the queue (kind None when it is empty).
Event TakeEvent();
// Suspends the module until the queue holds an event.
void WaitForEvent();
// Lets the browser run what is due (input, a frame) and comes back at once after.
void YieldToBrowser();
// Lets the browser run for about `ms` milliseconds.
void Sleep(double ms);
// Milliseconds of the page's monotonic clock.
double Now();
// Tells the page how much of the module's stack is in use here, for it to keep the deepest.
void NoteStackInUse();

}  // namespace scatrix::web::page
