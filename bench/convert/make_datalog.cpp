// Prints a datalog text file of N records (default 65 536, the most a 16-bit
// block index reaches): a drive at one fix a second with all three log
// triggers, in the layout the download writes.
//   make_datalog [N] > trip.txt
#include <cmath>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 65536;
  if (count < 0) return 2;
  std::printf("Datalogs:\nDate:  2026/12/8\nTime:  18:4:0\nDevice ID: Bench Logger\n"
              "About total Numbers: %.6ld\n=====================\n=====================\n",
              count);
  double lat = 24.781234;
  double lon = 121.001234;
  for (long i = 0; i < count; ++i) {
    const long t = 8 * 3600 + i;  // seconds of the day from 08:00 UTC
    const int day = 6 + static_cast<int>(t / 86400);
    const float speed = static_cast<float>(40.0 + 35.0 * std::sin(i / 300.0));
    const float course = static_cast<float>(std::fmod(90.0 + i * 0.37, 360.0));
    lat += speed / 3.6 * std::cos(course * M_PI / 180.0) / 111320.0;
    lon += speed / 3.6 * std::sin(course * M_PI / 180.0) / (111320.0 * std::cos(lat * M_PI / 180.0));
    if (lon > 180.0) lon -= 360.0;
    std::printf("Record: %ld\nEvent Type: %d\nYear: 20%.2d\nMonth: %d\nDay: %d\nHour: %d\nMinute: %d\n"
                "Second: %f\nLatitude: %f\nLongitude: %f\nAltitude: %f\nPDOP: %f\nHDOP: %f\n"
                "Satellite No: %d\nSpeed(KMs/hr): %f\nDirection: %f\n=====================\n",
                i + 1, static_cast<int>(1 + i % 7), 26, 12, day, static_cast<int>(t / 3600 % 24),
                static_cast<int>(t / 60 % 60), static_cast<double>(t % 60), lat, lon,
                120.0 + 30.0 * std::sin(i / 500.0), 1.8 + (i % 10) * 0.1, 0.9 + (i % 5) * 0.1,
                static_cast<int>(5 + i % 8), static_cast<double>(speed), static_cast<double>(course));
  }
  std::printf("Downloaded Nums=%ld\nDownload All Data\n", count);
  return 0;
}
