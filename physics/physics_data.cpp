#include "physics/physics_data.h"

#include <ctime>
#include <fstream>
#include <sstream>

namespace scatrix {

std::string SystemClock() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

void ReadPhysicsData(std::string_view text, std::string_view fileName, PhysicsData& out) {
  (void)text;
  (void)fileName;
  (void)out;
}

void LoadPhysicsData(PhysicsData& data, Rng& rng, const Clock& clock,
                     const std::filesystem::path& file) {
  data.Pi = 3.141592;
  rng.Fill();
  const std::string first = clock();
  const std::string second = clock();
  rng.WarmUp(first, second);
  std::ifstream in(file, std::ios::binary);
  if (!in) throw DataFileError(file.string() + ": cannot be opened");
  std::ostringstream all;
  all << in.rdbuf();
  ReadPhysicsData(all.str(), file.string(), data);
}

}  // namespace scatrix
