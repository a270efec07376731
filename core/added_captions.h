#pragma once

namespace scatrix::layout {

// The captions of what the window and the page add to the design's form: saving the pictures
// and the results, and the page's link to its set-up. Japanese, as the layout table's captions,
// and like them the source texts of the translation catalogue (context "Form2").
inline constexpr const char* kSavePicturesCaption = "図を保存";
inline constexpr const char* kSaveResultsCaption = "結果を保存";
inline constexpr const char* kSetupLinkCaption = "この設定のリンク";

inline constexpr const char* kAddedCaptions[] = {kSavePicturesCaption, kSaveResultsCaption,
                                                 kSetupLinkCaption};

}  // namespace scatrix::layout
