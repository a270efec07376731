// Writes the captions and tips of the window's layout table and the captions added to it as a
// C++ file of QT_TRANSLATE_NOOP("Form2", "...") lines, for lupdate to gather into the translation
// catalogue.
#include <cstdio>
#include <set>
#include <string>

#include "core/added_captions.h"
#include "core/form_layout.h"

namespace {

std::string Quoted(const char* text) {
  std::string out = "\"";
  for (const char* c = text; *c; ++c) {
    if (*c == '"' || *c == '\\') out += '\\';
    out += *c;
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: scatrix_list_captions OUT.cpp\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "w");
  if (!out) return 1;
  std::fprintf(out, "// The window's captions and tips, listed from core/form_layout.h and "
                    "core/added_captions.h for lupdate.\n");
  std::fprintf(out, "#include <QtGlobal>\nstatic const char* const kCaptions[] = {\n");
  std::set<std::string> seen;
  const auto list = [&](const char* text) {
    if (text && *text && seen.insert(text).second) {
      std::fprintf(out, "    QT_TRANSLATE_NOOP(\"Form2\", %s),\n", Quoted(text).c_str());
    }
  };
  for (const auto& control : scatrix::layout::kControls) {
    list(control.caption);
    list(control.tooltip);
  }
  for (const char* caption : scatrix::layout::kAddedCaptions) list(caption);
  std::fprintf(out, "};\n");
  return std::fclose(out) == 0 ? 0 : 1;
}
