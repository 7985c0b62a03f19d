// What the download writes, the reader takes back. Random records with the
// values a receiver can send (NaN, infinities, extremes, every year byte)
// go through the download's writer and come back through the reader: each
// one exactly as its text says, and a damaged block costs itself alone.
#include <datalog/datalog_reader.h>
#include <datalog/datalog_text_file.h>

#include <gtest/gtest.h>

#include "../platform/temp_root.h"
#include "datalog_text.h"

#include <bit>
#include <cmath>
#include <limits>
#include <random>

namespace {

using datalog::DatalogRecord;

template <typename T>
T OddValue(std::mt19937_64& random) {
  using L = std::numeric_limits<T>;
  static const T kSpecial[] = {L::quiet_NaN(),  -L::quiet_NaN(), L::infinity(), -L::infinity(),
                               L::max(),        L::lowest(),     L::min(),      L::denorm_min(),
                               T(0),            -T(0),           T(90.0000005), T(-180.0000001),
                               T(1e-7),         T(123456.75),    T(-0.5)};
  switch (random() % 4) {
    case 0:
      return kSpecial[random() % std::size(kSpecial)];
    case 1: {  // any bits at all: NaNs with payloads, denormals, huge values
      using U = std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t>;
      return std::bit_cast<T>(static_cast<U>(random()));
    }
    default:
      return T(std::uniform_real_distribution<double>(-400.0, 400.0)(random));
  }
}

DatalogRecord RandomRecord(std::mt19937_64& random, int index) {
  DatalogRecord r;
  r.year = uint8_t(index % 256);  // every byte of the year
  r.month = uint8_t(random());
  r.day = uint8_t(random());
  r.hour = uint8_t(random());
  r.minute = uint8_t(random());
  r.second = OddValue<float>(random);
  r.latitude = OddValue<double>(random);
  r.longitude = OddValue<double>(random);
  r.altitude = OddValue<float>(random);
  r.pdop = OddValue<float>(random);
  r.hdop = OddValue<float>(random);
  r.speed = OddValue<float>(random);
  r.direction = OddValue<float>(random);
  r.satellites = uint8_t(random());
  r.eventType = uint8_t(random());
  return r;
}

std::string WriteThroughTheDownload(const std::string& path, const std::vector<DatalogRecord>& records) {
  datalog::DatalogTextFile file;
  EXPECT_TRUE(file.Open(path));
  EXPECT_TRUE(file.WriteHeader(std::tm{}, "Odd", uint32_t(records.size())));
  for (size_t i = 0; i < records.size(); ++i) EXPECT_TRUE(file.WriteRecord(uint32_t(i + 1), records[i]));
  EXPECT_TRUE(file.Publish());
  EXPECT_TRUE(file.WriteTrailer(uint32_t(records.size()), true));
  EXPECT_TRUE(file.Close());
  return datalog_test::ReadFile(path);
}

// The record as the file holds it: its text. Two records that print alike
// are alike to every reader of the file.
std::string Text(const DatalogRecord& r) { return datalog::FormatRecordBlock(1, r); }

TEST(RecordRoundTrip, EveryRecordTheDownloadWritesReadsBackExactly) {
  TempRoot root;
  std::mt19937_64 random(20261208);
  for (int round = 0; round < 8; ++round) {
    std::vector<DatalogRecord> records;
    for (int i = 0; i < 256; ++i) records.push_back(RandomRecord(random, i));
    const std::string path = (root.path() / "odd.txt").string();
    WriteThroughTheDownload(path, records);

    datalog::DatalogReader reader;
    ASSERT_TRUE(reader.Open(path));
    ASSERT_EQ(reader.ReadHeader(), 256);
    DatalogRecord got;
    for (size_t i = 0; i < records.size(); ++i) {
      ASSERT_EQ(reader.ReadRecord(&got), 1) << "round " << round << " record " << i << "\n" << Text(records[i]);
      EXPECT_EQ(Text(got), Text(records[i])) << "round " << round << " record " << i;
      EXPECT_EQ(got.year, records[i].year);
      EXPECT_EQ(std::isnan(got.latitude), std::isnan(records[i].latitude));
    }
    EXPECT_EQ(reader.ReadRecord(&got), 0);
    EXPECT_EQ(reader.Skipped(), 0) << "round " << round;
  }
}

// Damage to random blocks of such a file: every block left whole reads back
// exactly and in order, and each damaged one is counted, never a record
// after it lost.
TEST(RecordRoundTrip, DamagedBlocksAreCountedAndNoOtherRecordIsLost) {
  TempRoot root;
  std::mt19937_64 random(7);
  const char* kJunk[] = {"Latitude: north", "\x01\x02\xff", "Year: 1850", "Hour: 300",
                         "Speed(KMs/hr): 1e400"};
  for (int round = 0; round < 20; ++round) {
    std::vector<DatalogRecord> records;
    for (int i = 0; i < 60; ++i) records.push_back(RandomRecord(random, int(random() % 256)));
    std::string text = datalog_test::HeaderText(60);
    std::vector<bool> damaged(records.size());
    int damagedCount = 0;
    for (size_t i = 0; i < records.size(); ++i) {
      std::string block = datalog::FormatRecordBlock(uint32_t(i + 1), records[i]);
      if (random() % 5 == 0) {
        // One of the 16 field lines: removed, replaced by junk, or made overlong.
        size_t start = 0;
        for (uint64_t line = random() % 16; line > 0; --line) start = block.find('\n', start) + 1;
        const size_t end = block.find('\n', start) + 1;
        const uint64_t how = random() % 3;
        block.replace(start, end - start,
                      how == 0 ? std::string() : how == 1 ? std::string(kJunk[random() % std::size(kJunk)]) + "\n"
                                                          : "Day: " + std::string(5000, '7') + "\n");
        damaged[i] = true;
        ++damagedCount;
      }
      text += block;
    }
    text += "Downloaded Nums=60\nDownload All Data\n";
    const std::string path = (root.path() / "damaged.txt").string();
    datalog_test::WriteFile(path, text);

    datalog::DatalogReader reader;
    ASSERT_TRUE(reader.Open(path));
    ASSERT_EQ(reader.ReadHeader(), 60);
    DatalogRecord got;
    for (size_t i = 0; i < records.size(); ++i) {
      if (damaged[i]) continue;
      ASSERT_EQ(reader.ReadRecord(&got), 1) << "round " << round << " record " << i;
      EXPECT_EQ(Text(got), Text(records[i])) << "round " << round << " record " << i;
    }
    EXPECT_EQ(reader.ReadRecord(&got), 0) << "round " << round;
    EXPECT_EQ(reader.Skipped(), damagedCount) << "round " << round;
  }
}

}  // namespace
