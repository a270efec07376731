#include "web/page.h"

#include <emscripten.h>

namespace scatrix::web {

namespace {

// clang-format off
EM_JS(int, PageLanguageIsEnglish, (), { return ScatrixPage.language === 'en' ? 1 : 0; });
// Copies a text of the page's settings into `out` (`size` bytes with the closing 0) and returns
// its length in bytes; -1 when the page has none.
EM_JS(int, CopyPageText, (int which, char* out, int size), {
  const text = [ScatrixPage.clock, ScatrixPage.dataFile.path, ScatrixPage.dataFile.address][which];
  if (typeof text !== 'string') return -1;
  if (size > 0) stringToUTF8(text, out, size);
  return lengthBytesUTF8(text);
});
EM_JS(int, PageDataFileAnswer, (), { return ScatrixPage.dataFile.answer; });
EM_JS(int, TakeEventKind, (int* slot, int* textLength), {
  const event = ScatrixPage.TakeEvent();
  if (!event) return 0;
  HEAP32[slot >> 2] = event.slot;
  HEAP32[textLength >> 2] = lengthBytesUTF8(event.text);
  return event.kind;
});
EM_JS(void, CopyEventText, (char* out, int size), {
  stringToUTF8(ScatrixPage.CurrentText(), out, size);
});
EM_ASYNC_JS(void, WaitForEventAsync, (), { await ScatrixPage.WaitForEvent(); });
// After the await the run's frames have been saved: the page keeps the most bytes of the save
// area a yield took, from which the area is sized for the nesting bound.
EM_ASYNC_JS(void, YieldAsync, (), {
  await ScatrixPage.YieldToBrowser();
  ScatrixPage.NoteSaveArea(HEAP32[Asyncify.currData >> 2] - (Asyncify.currData + 12));
});
EM_ASYNC_JS(void, SleepAsync, (double ms), { await ScatrixPage.Sleep(ms); });
// clang-format on

enum PageText { kClock = 0, kDataFilePath = 1, kDataFileAddress = 2 };

std::string TextOfPage(PageText which) {
  const int length = CopyPageText(which, nullptr, 0);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  CopyPageText(which, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

}  // namespace

Language AskedLanguage() {
  return PageLanguageIsEnglish() ? Language::English : Language::Japanese;
}

std::string ClockSetting() { return TextOfPage(kClock); }

PageDataFile DataFileOfPage() {
  return {TextOfPage(kDataFilePath), TextOfPage(kDataFileAddress), PageDataFileAnswer()};
}

PageEvent TakeEvent() {
  PageEvent event;
  int slot = 0, length = 0;
  event.kind = static_cast<EventKind>(TakeEventKind(&slot, &length));
  event.slot = slot;
  if (event.kind != EventKind::None && length > 0) {
    event.text.assign(static_cast<std::size_t>(length) + 1, '\0');
    CopyEventText(event.text.data(), length + 1);
    event.text.resize(static_cast<std::size_t>(length));
  }
  return event;
}

void WaitForEvent() { WaitForEventAsync(); }
void YieldToBrowser() { YieldAsync(); }
void Sleep(double ms) { SleepAsync(ms); }
double Now() { return emscripten_get_now(); }

}  // namespace scatrix::web
