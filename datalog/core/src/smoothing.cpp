#include <datalog/smoothing.h>

#include <cmath>

namespace datalog {
namespace {

bool SamePosition(const DatalogRecord& a, const DatalogRecord& b) {
  return a.latitude == b.latitude && a.longitude == b.longitude;
}

// Whole seconds, truncated toward zero; no carry from the minute. A second
// that is no number of seconds (NaN, infinite, huge) has none: such a record
// never makes a run one second long.
constexpr long kNoSecond = -1000000;
long WholeSeconds(const DatalogRecord& r) {
  return std::isfinite(r.second) && std::fabs(r.second) < 1e6f ? long(r.second) : kNoSecond;
}

}  // namespace

size_t WriteSmoothed(std::vector<DatalogRecord>& records,
                     const std::function<bool(size_t, const DatalogRecord&)>& write,
                     const std::function<void()>& beforeStep) {
  const size_t n = records.size();
  auto R = [&](size_t number) -> DatalogRecord& { return records[number - 1]; };
  size_t written = 0;
  auto put = [&](size_t number) {
    if (!write(number, R(number))) return false;
    ++written;
    return true;
  };

  size_t i = 1;
  while (i <= n) {
    if (beforeStep) beforeStep();
    // Only a position on the globe is spread; any other is written as it came.
    if (i < 2 || !(R(i).speed > kStationarySpeedKmh) || !SamePosition(R(i), R(i - 1)) || i == n ||
        !HasUsablePosition(R(i))) {
      if (!put(i)) return written;
      ++i;
      continue;
    }
    const size_t s = i;
    size_t e = s + 1;
    while (e < n && SamePosition(R(e), R(s))) ++e;

    if (WholeSeconds(R(e - 1)) == kNoSecond || WholeSeconds(R(e)) != WholeSeconds(R(e - 1)) + 1 ||
        !HasUsablePosition(R(e))) {
      for (size_t k = s; k <= e; ++k)
        if (!put(k)) return written;
      i = e + 1;
      continue;
    }
    const double count = double(e - s + 1);
    const double dLat = (R(e).latitude - R(s).latitude) / count;
    const double dLon = (R(e).longitude - R(s).longitude) / count;
    const double lat0 = R(s).latitude, lon0 = R(s).longitude;
    for (size_t k = s; k < e; ++k) {
      R(k).latitude = lat0 + double(k - s + 1) * dLat;
      R(k).longitude = lon0 + double(k - s + 1) * dLon;
      if (!put(k)) return written;
    }
    if (!put(e)) return written;
    i = e + 1;
  }
  return written;
}

}  // namespace datalog
