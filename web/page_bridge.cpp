/*
 * Carries the module's calls over to the page's JavaScript object and brings the answers back as
 * C++ values. Nearly every public function is a thin wrapper over a private Js function: strings
 * cross as pointers to zero-terminated UTF-8 and pixels as an address inside the module's memory,
 * while text coming back is measured first and copied second. User events are pulled with
 * TakeEvent; WaitForEvent, YieldToBrowser and Sleep suspend the C++ stack so that the browser can
 * run meanwhile. Nothing is kept here between calls: the state they work on sits on the page.
 */
#include "web/page_bridge.h"

#include <emscripten.h>
#include <emscripten/stack.h>

#include <optional>

namespace scatrix::web::page {

namespace {

// The page's side of each call, on the page object ScatrixPage of page.js.
// clang-format off
EM_JS(int, JsLanguageIsEnglish, (), { return ScatrixPage.language === 'en' ? 1 : 0; });
// Copies a text of the page's settings into `out` (`size` bytes with the closing 0) and returns
// its length in bytes; -1 when the page has none.
EM_JS(int, JsCopyPageText, (int which, char* out, int size), {
  const text = [ScatrixPage.clock, ScatrixPage.dataFile.path, ScatrixPage.dataFile.address][which];
  if (typeof text !== 'string') return -1;
  if (size > 0) stringToUTF8(text, out, size);
  return lengthBytesUTF8(text);
});
// The same for a setting of the address.
EM_JS(int, JsCopyAddressSetting, (const char* name, char* out, int size), {
  const text = ScatrixPage.AddressSetting(UTF8ToString(name));
  if (typeof text !== 'string') return -1;
  if (size > 0) stringToUTF8(text, out, size);
  return lengthBytesUTF8(text);
});
EM_JS(int, JsDataFileAnswer, (), { return ScatrixPage.dataFile.answer; });
EM_JS(double, JsPictureRatio, (), { return ScatrixPage.PictureRatio(); });

EM_JS(void, JsSetTitle, (const char* text), { ScatrixPage.SetTitle(UTF8ToString(text)); });
EM_JS(void, JsSetSize, (int width, int height), { ScatrixPage.SetSize(width, height); });
// The colour has to fit in 24 bits, since it is padded to six hex digits but not masked: 255
// becomes '#0000ff'. A null tooltip is allowed and reaches the page as an empty string; the other
// strings are converted without a null check.
EM_JS(void, JsAddControl, (const char* kind, const char* name, int left, int top, int width,
                           int height, const char* caption, const char* face, int pixels,
                           int colour, const char* tooltip), {
  ScatrixPage.AddControl({kind: UTF8ToString(kind), name: UTF8ToString(name), left: left,
                          top: top, width: width, height: height, caption: UTF8ToString(caption),
                          face: UTF8ToString(face), pixels: pixels,
                          colour: '#' + (colour >>> 0).toString(16).padStart(6, '0'),
                          tooltip: tooltip ? UTF8ToString(tooltip) : ""});
});
// Here the colours are masked to their low 24 bits, so bits above them cannot lengthen the CSS
// value: -1 gives '#ffffff'.
EM_JS(void, JsAddPicture, (int picture, int left, int top, int width, int height, int border,
                           int deviceWidth, int deviceHeight, double scale, int background,
                           int text, const char* font), {
  const css = function (c) { return '#' + (c & 0xFFFFFF).toString(16).padStart(6, '0'); };
  ScatrixPage.AddPicture(picture, left, top, width, height, border, deviceWidth, deviceHeight,
                         scale, css(background), css(text), UTF8ToString(font));
});
EM_JS(void, JsEndCaptionAt, (const char* caption, const char* field, int gap), {
  ScatrixPage.EndCaptionAt(UTF8ToString(caption), UTF8ToString(field), gap);
});
// The names are an array of 32-bit pointers, and HEAP32 is indexed in 4-byte words, hence the
// shift: with the array at byte 4096, entry 2 is read from word 1026, which is byte 4104. The page
// receives JavaScript strings of its own, so the array is needed only during the call.
EM_JS(void, JsSetTabChain, (const char* const* names, int count), {
  const chain = [];
  for (let i = 0; i < count; ++i) chain.push(UTF8ToString(HEAP32[(names >> 2) + i]));
  ScatrixPage.SetTabChain(chain);
});

EM_JS(void, JsAddSaveBar, (const char* pictures, const char* results, const char* link), {
  ScatrixPage.AddSaveBar(UTF8ToString(pictures), UTF8ToString(results), UTF8ToString(link));
});
EM_JS(void, JsAddSetupSetting, (const char* name, const char* control), {
  ScatrixPage.AddSetupSetting(UTF8ToString(name), UTF8ToString(control));
});
EM_JS(void, JsLabelField, (const char* field, const char* caption), {
  ScatrixPage.LabelField(UTF8ToString(field), UTF8ToString(caption));
});
EM_JS(void, JsDescribeField, (const char* field, const char* unit), {
  ScatrixPage.DescribeField(UTF8ToString(field), UTF8ToString(unit));
});

EM_JS(void, JsShowForm, (), { ScatrixPage.ShowForm(); });
EM_JS(void, JsShowRefusal, (const char* text), { ScatrixPage.ShowRefusal(UTF8ToString(text)); });
EM_JS(void, JsShowEnded, (), { ScatrixPage.ShowEnded(); });
EM_JS(void, JsHideForm, (), { ScatrixPage.HideForm(); });
EM_JS(void, JsRunDepth, (int depth), { ScatrixPage.RunDepth(depth); });

// No pixels are copied on this side: the page gets the memory's buffer and the image's byte offset
// in it. The buffer is looked up at each call because growing the module's memory replaces it.
EM_JS(void, JsPresent, (int picture, const std::uint8_t* bytes), {
  ScatrixPage.Present(picture, HEAPU8.buffer, bytes);
});
EM_JS(void, JsDrawText, (int picture, std::uint8_t* bytes, int x, int y, const char* text), {
  ScatrixPage.DrawText(picture, HEAPU8.buffer, bytes, x, y, UTF8ToString(text));
});

EM_JS(void, JsSetField, (int slot, const char* text), {
  ScatrixPage.SetField(slot, UTF8ToString(text));
});
EM_JS(void, JsSetChecked, (int slot, int checked), { ScatrixPage.SetChecked(slot, !!checked); });
EM_JS(void, JsReport, (const char* text), { ScatrixPage.Report(UTF8ToString(text)); });

// The bytes stay the caller's. SavePictures in main.cpp passes a local raster that is gone once it
// returns, so the pointer is good only during this call.
EM_JS(void, JsSavePicture, (const std::uint8_t* bytes, int width, int height, const char* name), {
  ScatrixPage.SavePicture(HEAPU8.buffer, bytes, width, height, UTF8ToString(name));
});
EM_JS(void, JsSaveText, (const char* name, const char* type, const char* text), {
  ScatrixPage.SaveText(UTF8ToString(name), UTF8ToString(type), UTF8ToString(text));
});

// Returns 0, the value of EventKind::None, for an empty queue and then leaves both outputs
// untouched, so the caller sets them beforehand. The length counts UTF-8 bytes without the closing
// 0, not characters.
EM_JS(int, JsTakeEventKind, (int* slot, int* textLength), {
  const event = ScatrixPage.TakeEvent();
  if (!event) return 0;
  HEAP32[slot >> 2] = event.slot;
  HEAP32[textLength >> 2] = lengthBytesUTF8(event.text);
  return event.kind;
});
// Takes no event number: the text is whatever the page holds as current, so it is fetched right
// after the event is taken and before the next one.
EM_JS(void, JsCopyEventText, (char* out, int size), {
  stringToUTF8(ScatrixPage.CurrentText(), out, size);
});
EM_ASYNC_JS(void, JsWaitForEvent, (), { await ScatrixPage.WaitForEvent(); });
// After the await the run's frames have been saved: the page keeps the most bytes of the save
// area a yield took, from which the area is sized for the nesting bound.
EM_ASYNC_JS(void, JsYieldToBrowser, (), {
  await ScatrixPage.YieldToBrowser();
  ScatrixPage.NoteSaveArea(HEAP32[Asyncify.currData >> 2] - (Asyncify.currData + 12));
});
EM_ASYNC_JS(void, JsSleep, (double ms), { await ScatrixPage.Sleep(ms); });
EM_JS(void, JsNoteStack, (int bytes), { ScatrixPage.NoteStack(bytes); });
// clang-format on

enum PageText { kClock = 0, kDataFilePath = 1, kDataFileAddress = 2 };

// A text of the page copied by `copy(out, size)`, which returns the text's length in bytes, or
// -1 when the page has none.
template <typename Copy>
std::optional<std::string> CopiedText(Copy copy) {
  // A null buffer of size 0 only measures. Nothing suspends between the two calls, so the page
  // cannot change the text after its length was taken.
  const int length = copy(nullptr, 0);
  if (length < 0) return std::nullopt;
  // The extra byte holds the closing 0 that stringToUTF8 writes, and the resize below drops it
  // again: "80" has length 2, is copied into 3 bytes and ends as 2.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  copy(text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// The number of `which` is an index into the array in JsCopyPageText, so the enum and that array
// must keep the same order. A missing text and an empty one both come out as "".
std::string TextOfPage(PageText which) {
  return CopiedText([which](char* out, int size) { return JsCopyPageText(which, out, size); })
      .value_or("");
}

}  // namespace

Language AskedLanguage() { return JsLanguageIsEnglish() ? Language::English : Language::Japanese; }

std::string ClockSetting() { return TextOfPage(kClock); }

double PictureRatio() { return JsPictureRatio(); }

// Unlike TextOfPage, this keeps a missing setting (nullopt) apart from an empty one (""), so the
// set-up code can leave a missing one alone. The name is copied because a string_view need not end
// in the 0 that UTF8ToString looks for.
std::optional<std::string> AddressSetting(std::string_view name) {
  const std::string key(name);
  return CopiedText(
      [&key](char* out, int size) { return JsCopyAddressSetting(key.c_str(), out, size); });
}

DataFile DataFileOfPage() {
  return {TextOfPage(kDataFilePath), TextOfPage(kDataFileAddress), JsDataFileAnswer()};
}

void SetTitle(const char* text) { JsSetTitle(text); }
void SetSize(int width, int height) { JsSetSize(width, height); }

void AddControl(const char* kind, const char* name, int left, int top, int width, int height,
                const char* caption, const char* face, int pixels, int colour,
                const char* tooltip) {
  JsAddControl(kind, name, left, top, width, height, caption, face, pixels, colour, tooltip);
}

void AddPicture(int picture, int left, int top, int width, int height, int border, int deviceWidth,
                int deviceHeight, double scale, int background, int text, const char* font) {
  JsAddPicture(picture, left, top, width, height, border, deviceWidth, deviceHeight, scale,
               background, text, font);
}

void EndCaptionAt(const char* caption, const char* field, int gap) {
  JsEndCaptionAt(caption, field, gap);
}

void SetTabChain(const char* const* names, int count) { JsSetTabChain(names, count); }
void LabelField(const char* field, const char* caption) { JsLabelField(field, caption); }
void DescribeField(const char* field, const char* unit) { JsDescribeField(field, unit); }

void AddSaveBar(const char* pictures, const char* results, const char* link) {
  JsAddSaveBar(pictures, results, link);
}

void AddSetupSetting(const char* name, const char* control) { JsAddSetupSetting(name, control); }

void ShowForm() { JsShowForm(); }
void ShowRefusal(const std::string& text) { JsShowRefusal(text.c_str()); }
void ShowEnded() { JsShowEnded(); }
void HideForm() { JsHideForm(); }
void ShowRunDepth(int depth) { JsRunDepth(depth); }

void ShowPicture(int picture, const std::uint8_t* rgba) { JsPresent(picture, rgba); }

// The copy supplies the closing 0 that the view may lack. The page draws into the caller's pixels
// in place.
void DrawText(int picture, std::uint8_t* rgba, int x, int y, std::string_view text) {
  const std::string s(text);
  JsDrawText(picture, rgba, x, y, s.c_str());
}

void SetField(int slot, const std::string& text) { JsSetField(slot, text.c_str()); }
void SetChecked(int slot, bool checked) { JsSetChecked(slot, checked ? 1 : 0); }
void Report(const std::string& text) { JsReport(text.c_str()); }

void SavePicture(const std::uint8_t* rgba, int width, int height, const char* name) {
  JsSavePicture(rgba, width, height, name);
}

void SaveText(const char* name, const char* type, const std::string& text) {
  JsSaveText(name, type, text.c_str());
}

// An event without text skips the copy and keeps its empty string. For a Check event with "1" the
// length is 1, so 2 bytes are filled and the text is cut back to 1. The kind is cast unchecked, so
// the page's numbers must match EventKind.
Event TakeEvent() {
  Event event;
  int slot = 0, length = 0;
  event.kind = static_cast<EventKind>(JsTakeEventKind(&slot, &length));
  event.slot = slot;
  if (event.kind != EventKind::None && length > 0) {
    event.text.assign(static_cast<std::size_t>(length) + 1, '\0');
    JsCopyEventText(event.text.data(), length + 1);
    event.text.resize(static_cast<std::size_t>(length));
  }
  return event;
}

void WaitForEvent() { JsWaitForEvent(); }
void YieldToBrowser() { JsYieldToBrowser(); }
void Sleep(double ms) { JsSleep(ms); }
double Now() { return emscripten_get_now(); }

// The stack grows downwards from its base, so base minus current is the number of bytes in use: a
// base of 65536 and a current position of 61440 give 4096.
void NoteStackInUse() {
  JsNoteStack(static_cast<int>(emscripten_stack_get_base() - emscripten_stack_get_current()));
}

}  // namespace scatrix::web::page
