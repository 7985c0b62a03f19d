// What the Download page tells its user: every message with the icon of its
// nature, counts only from a query of the receiver connected now, and the
// datalog file's ".txt" also for a typed name.
#include <datalog/download.h>
#include <datalog/last_file.h>

#include <filesystem>

#include "download_fixture.h"

namespace {

using datalog::CDownload;
using Kind = page::MessageKind;

std::vector<datalog::DatalogRecord> Track(uint32_t n) {
  std::vector<datalog::DatalogRecord> out;
  for (uint32_t i = 0; i < n; ++i) out.push_back(TrackRecord(i));
  return out;
}

using DownloadMessages = DownloadFixture;

// A failure of the receiver, the port or the disk is critical, an entry the
// user must correct a warning, a result information.
TEST_F(DownloadMessages, EachMessageCarriesTheIconOfItsNature) {
  StartReceiver(Track(5));
  ASSERT_EQ(Run(CDownload::kQueryInfo, ""), 1);
  EXPECT_EQ(Run(CDownload::kDownloadOnly, ""), 0);
  EXPECT_EQ(Run(CDownload::kDownloadOnly, (root.path() / "no" / "such" / "x.txt").string()), 0);
  ASSERT_EQ(Run(CDownload::kDownloadOnly, path), 1);
  peer->SetDeleteStatus(0);
  EXPECT_EQ(Run(CDownload::kDeleteOnly, ""), 0);
  pty.SetResponder([](const Bytes& p) { return p[0] == 0x24 ? Bytes{} : Frame(p); });
  EXPECT_EQ(Run(CDownload::kQueryInfo, ""), 0);
  const std::vector<std::string> texts{"Successful",
                                       "Please input file name",
                                       "Failed to open file",
                                       "Downloaded 5 records",
                                       "Failed to delete device record",
                                       "Failed to obtain datalog information"};
  EXPECT_EQ(boxes.shown, texts);
  EXPECT_EQ(boxes.kinds, (std::vector<Kind>{Kind::kInformation, Kind::kWarning, Kind::kError,
                                            Kind::kInformation, Kind::kError, Kind::kError}));
}

TEST_F(DownloadMessages, LeavingDuringADownloadAndAUsersStopAreWarnings) {
  StartReceiver(Track(200));
  At(CDownload::kIdMode).SetSelection(CDownload::kDownloadOnly);
  At(CDownload::kIdFileName).SetText(path);
  ASSERT_EQ(download.StartDownload(), 1);
  EXPECT_TRUE(download.Downloading());
  EXPECT_FALSE(download.CanLeavePage());
  ASSERT_TRUE(poster.PumpUntil([&] { return !download.JobRunning(); }, std::chrono::seconds(60)));
  EXPECT_FALSE(download.Downloading());
  ASSERT_GE(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[0], "Please stop download before changing page");
  EXPECT_EQ(boxes.kinds[0], Kind::kWarning);

  // The user's Stop: a warning (the file does not hold the whole log), not
  // a failure.
  boxes.shown.clear();
  boxes.kinds.clear();
  int posts = 0;
  poster.onPost = [&] {
    if (++posts == 10) download.Stop();
  };
  // Behind the count the page no longer looks busy.
  std::string percentBehind;
  bool startBehind = false;
  boxes.onShow = [&](const std::string&) {
    percentBehind = At(CDownload::kIdPercent).Text();
    startBehind = At(CDownload::kIdStart).Enabled();
  };
  ASSERT_EQ(Run(CDownload::kDownloadOnly, path), 1);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.kinds, std::vector<Kind>{Kind::kWarning});
  EXPECT_EQ(percentBehind, "0 %");
  EXPECT_TRUE(startBehind);
}

// Nothing was downloaded: a warning, as tavrinctl's exit status 1 says too.
TEST_F(DownloadMessages, EmptyLogIsAWarning) {
  StartReceiver({});
  ASSERT_EQ(Run(CDownload::kDownloadDelete, path), 1);
  EXPECT_EQ(boxes.shown, std::vector<std::string>{"No data record"});
  EXPECT_EQ(boxes.kinds, std::vector<Kind>{Kind::kWarning});
}

// "Remaining Space: 0.00 %" before any query would read as a full memory.
TEST_F(DownloadMessages, CountsShowOnlyAfterAQueryOfTheReceiverConnectedNow) {
  StartReceiver(Track(42));
  EXPECT_FALSE(download.CountsKnown());
  EXPECT_EQ(At(CDownload::kIdRecorded).Text(), "");
  EXPECT_EQ(At(CDownload::kIdRemaining).Text(), "");
  ASSERT_EQ(Run(CDownload::kQueryInfo, ""), 1);
  EXPECT_EQ(At(CDownload::kIdRecorded).Text(), "42");
  EXPECT_EQ(At(CDownload::kIdRemaining).Text(), "87.50 %");

  // Disconnected: the counts go with the receiver.
  manager.Disconnect();
  ASSERT_EQ(download.UpdateUI(), 1);
  EXPECT_EQ(At(CDownload::kIdRecorded).Text(), "");
  EXPECT_EQ(At(CDownload::kIdRemaining).Text(), "");

  // Connected again (another receiver may be behind the port): still none
  // until asked, although the page never looked while it was disconnected.
  ASSERT_EQ(download.UpdateUI(), 1);
  ASSERT_EQ(manager.Connect(kDatalogCom, 57600), 1);
  ASSERT_EQ(download.UpdateUI(), 1);
  EXPECT_EQ(At(CDownload::kIdRemaining).Text(), "");
  EXPECT_FALSE(download.CountsKnown());
  ASSERT_EQ(Run(CDownload::kQueryInfo, ""), 1);
  EXPECT_EQ(At(CDownload::kIdRemaining).Text(), "87.50 %");
  EXPECT_TRUE(download.CountsKnown());
}

TEST_F(DownloadMessages, CountsOfAnEarlierConnectionAreNotShownForTheNext) {
  StartReceiver(Track(42));
  ASSERT_EQ(Run(CDownload::kQueryInfo, ""), 1);
  ASSERT_EQ(At(CDownload::kIdRecorded).Text(), "42");
  // Disconnect and connect while the page is not looked at.
  manager.Disconnect();
  ASSERT_EQ(manager.Connect(kDatalogCom, 57600), 1);
  ASSERT_EQ(download.UpdateUI(), 1);
  EXPECT_EQ(At(CDownload::kIdRecorded).Text(), "");
  EXPECT_EQ(At(CDownload::kIdRemaining).Text(), "");
}

// A typed name without ".txt" would be hidden by the Processing page's list.
TEST_F(DownloadMessages, TypedNameGetsTheExtensionOnStart) {
  StartReceiver(Track(3));
  const std::string typed = (root.path() / "trip").string();
  ASSERT_EQ(Run(CDownload::kDownloadOnly, typed), 1);
  EXPECT_TRUE(std::filesystem::exists(typed + ".txt"));
  EXPECT_FALSE(std::filesystem::exists(typed));
  EXPECT_EQ(At(CDownload::kIdFileName).Text(), typed + ".txt");
  EXPECT_EQ(datalog::LastDatalogFileName(), typed + ".txt");
  // Any case of ".txt" is kept as typed.
  const std::string upper = (root.path() / "TRIP.TXT").string();
  ASSERT_EQ(Run(CDownload::kDownloadOnly, upper), 1);
  EXPECT_TRUE(std::filesystem::exists(upper));
  EXPECT_EQ(At(CDownload::kIdFileName).Text(), upper);
}

// A device named on purpose is meant as it is: no "/dev/full.txt".
TEST_F(DownloadMessages, ANameThatIsADeviceIsKept) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  StartReceiver(Track(3));
  Run(CDownload::kDownloadOnly, "/dev/full");
  EXPECT_EQ(At(CDownload::kIdFileName).Text(), "/dev/full");
  EXPECT_FALSE(std::filesystem::exists("/dev/full.txt"));
}

}  // namespace
