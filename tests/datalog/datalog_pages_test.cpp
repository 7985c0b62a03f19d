// The Processing page and the Convert To NMEA dialog, driven through memory
// controls as a user would drive the windows.
#include <datalog/convert_to_nmea.h>
#include <datalog/dialog_choices.h>
#include <datalog/last_file.h>
#include <datalog/processing_logic.h>

#include <connection/connection_manager.h>
#include <page/memory_page.h>
#include <plat/registry.h>

#include <page/ui_poster.h>

#include <gtest/gtest.h>

#include "../platform/temp_root.h"
#include "datalog_text.h"
#include "../support/recording_messages.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <future>
#include <mutex>

using namespace datalog;
using namespace datalog_test;
using page::MemoryPage;

namespace {

using Kind = page::MessageKind;

// Answers every open or save request with `answer`, or with Cancel when `answer` is empty, and
// keeps the patterns of the last request so a test can check which file filters the page offered.
class ScriptedDialogs : public IFileDialogs {
 public:
  // The patterns are recorded before the cancel check, so a cancelled request still sets
  // `lastPatterns`; on cancel `*path` is left as it was.
  bool ChooseOpen(const std::vector<std::string>& patterns, std::string* path) override {
    lastPatterns = patterns;
    if (answer.empty()) return false;
    *path = answer;
    return true;
  }
  // Save shares the open behaviour, so one scripted answer and one pattern record serve both kinds
  // of dialog; this is how the target-file test sees "*.nmea".
  bool ChooseSave(const std::vector<std::string>& patterns, std::string* path) override {
    return ChooseOpen(patterns, path);
  }
  std::string answer;
  std::vector<std::string> lastPatterns;
};

// The dialog's thread: calls posted by the job wait here until the test runs them.
class PostQueue : public page::IUiPoster {
 public:
  // Called from the conversion job's thread; the call is queued under the lock and the waiting
  // test thread in RunUntil is woken.
  void Post(std::function<void()> call) override {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(std::move(call));
    wake_.notify_all();
  }
  // Runs posted calls until `done` holds; false after 20 s without it.
  bool RunUntil(const std::function<bool()>& done) {
    // The deadline is fixed once, so the 20 s bound covers the whole run and not each call.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // `done` is checked before each call, so a condition that already holds returns at once and
    // runs no queued call.
    while (!done()) {
      std::function<void()> call;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate form rechecks the queue after each wake-up, so it returns false only when
        // the deadline passes with the queue still empty.
        if (!wake_.wait_until(lock, deadline, [this] { return !calls_.empty(); })) return false;
        // The call is moved out under the lock but run after the lock is released. A posted call
        // may then Post again, and the job thread may keep posting, without blocking on this
        // mutex.
        call = std::move(calls_.front());
        calls_.pop_front();
      }
      call();
    }
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> calls_;
};

using P = ProcessingLogic;
using C = CConvertToNMEAFile;

// Builds a page holding exactly the nine Processing controls. `shared_`, `messages_` and
// `dialogs_` are declared before `page_` and `logic_`, so they exist when those two are
// constructed.
class ProcessingPageTest : public ::testing::Test {
 protected:
  ProcessingPageTest()
      : page_({P::kIdFileName, P::kIdBrowse, P::kIdDataType, P::kIdBeginHour, P::kIdBeginMinute, P::kIdEndHour,
               P::kIdEndMinute, P::kIdConvert, P::kIdConnect},
              messages_),
        logic_(shared_, dialogs_) {
    // Clears the stored last datalog name so a test never starts from what an earlier test stored.
    SetLastDatalogFileName("");
  }

  // Dereferences without a check: `id` must be one of the ids the page was built with.
  page::MemoryControl& At(int id) { return *page_.At(id); }

  DatalogShared shared_;
  RecordingMessages messages_;
  ScriptedDialogs dialogs_;
  page::MemoryPage page_;
  ProcessingLogic logic_;
};

// Create returns 1 on success. It fills 24 hours and 60 minutes as plain numbers, lists five data
// types, shows the stored file name and selects type 0. The time controls stay disabled until a
// data type that uses them is chosen.
TEST_F(ProcessingPageTest, CreateFillsTheListsAndShowsTheStoredState) {
  SetLastDatalogFileName("/home/u/trip.txt");
  ASSERT_EQ(logic_.Create(&page_), 1);
  EXPECT_EQ(At(P::kIdBeginHour).Count(), 24);
  EXPECT_EQ(At(P::kIdEndHour).Item(23), "23");
  EXPECT_EQ(At(P::kIdBeginMinute).Count(), 60);
  EXPECT_EQ(At(P::kIdEndMinute).Item(5), "5");  // no leading zero
  EXPECT_EQ(At(P::kIdDataType).Items(),
            (std::vector<std::string>{"All data", "Time", "Distance", "Speeding data", "Overtime data"}));
  EXPECT_EQ(At(P::kIdFileName).Text(), "/home/u/trip.txt");
  EXPECT_EQ(At(P::kIdDataType).Selection(), 0);
  EXPECT_FALSE(At(P::kIdBeginHour).Enabled());
  EXPECT_FALSE(At(P::kIdEndMinute).Enabled());

  // The selection is changed on the control and FilterEventChanged is then called directly, as the
  // window's change notification would call it. Overtime enables the time controls and Time
  // disables them again.
  At(P::kIdDataType).SetSelection(kDataOvertime);
  EXPECT_EQ(logic_.FilterEventChanged(), 1);
  EXPECT_TRUE(At(P::kIdBeginHour).Enabled());
  EXPECT_TRUE(At(P::kIdEndMinute).Enabled());
  At(P::kIdDataType).SetSelection(kDataTime);
  logic_.FilterEventChanged();
  EXPECT_FALSE(At(P::kIdBeginMinute).Enabled());
}

// A page that lacks controls makes Create return 0, and UpdateUI then also returns 0.
TEST_F(ProcessingPageTest, MissingControlRefusesCreate) {
  page::MemoryPage partial({P::kIdFileName}, messages_);
  EXPECT_EQ(logic_.Create(&partial), 0);
  EXPECT_EQ(logic_.UpdateUI(), 0);
}

// The open dialog filters "*.txt" then "*.*". The chosen path becomes the last datalog and fills
// the name field. Cancel still returns 1 and changes nothing.
TEST_F(ProcessingPageTest, ChooseSourceFileBecomesTheLastDatalog) {
  logic_.Create(&page_);
  dialogs_.answer = "/data/log.txt";
  EXPECT_EQ(logic_.ChooseSourceFile(), 1);
  EXPECT_EQ(dialogs_.lastPatterns, (std::vector<std::string>{"*.txt", "*.*"}));
  EXPECT_EQ(LastDatalogFileName(), "/data/log.txt");
  EXPECT_EQ(At(P::kIdFileName).Text(), "/data/log.txt");
  dialogs_.answer.clear();  // Cancel keeps it
  EXPECT_EQ(logic_.ChooseSourceFile(), 1);
  EXPECT_EQ(LastDatalogFileName(), "/data/log.txt");
}

// StoreAndCheck copies the controls into `shared_.processing` before validating them, so a refused
// attempt still stores them. It checks the file name first and then the time order: 9:00 to 8:59
// is refused, and 9:00 to 9:00 passes.
TEST_F(ProcessingPageTest, ConvertStoresFirstThenChecks) {
  logic_.Create(&page_);
  At(P::kIdDataType).SetSelection(kDataOvertime);
  At(P::kIdBeginHour).SetSelection(9);
  At(P::kIdEndHour).SetSelection(8);
  At(P::kIdEndMinute).SetSelection(59);
  EXPECT_EQ(logic_.StoreAndCheck(), 0);
  EXPECT_EQ(messages_.shown, (std::vector<std::string>{"Please input file name"}));
  // Stored although refused.
  EXPECT_EQ(shared_.processing.dataType, kDataOvertime);
  EXPECT_EQ(shared_.processing.beginHour, 9);
  EXPECT_EQ(shared_.processing.endMinute, 59);

  At(P::kIdFileName).SetText("trip.txt");
  EXPECT_EQ(logic_.StoreAndCheck(), 0);
  EXPECT_EQ(messages_.shown.back(), "End time can not be less than begin time");
  At(P::kIdEndHour).SetSelection(9);
  At(P::kIdEndMinute).SetSelection(0);  // begin = end is a working time
  EXPECT_EQ(logic_.StoreAndCheck(), 1);
  // A successful check adds no message, so the count stays at the two refusals.
  EXPECT_EQ(messages_.shown.size(), 2u);
  // Both are entries the user corrects: warnings.
  EXPECT_EQ(messages_.kinds, std::vector<Kind>(2, Kind::kWarning));
  EXPECT_EQ(LastDatalogFileName(), "trip.txt");
  // Other data types do not look at the time.
  At(P::kIdEndHour).SetSelection(0);
  At(P::kIdDataType).SetSelection(kDataAll);
  EXPECT_EQ(logic_.StoreAndCheck(), 1);
}

// ChosenFile and ChosenFilter read the live controls without writing `shared_` or the last file
// name. The shared type is therefore still its default, kDataAll, after the controls were changed.
TEST_F(ProcessingPageTest, ThePictureSeesTheControlsWithoutStoringThem) {
  ASSERT_EQ(logic_.Create(&page_), 1);
  At(P::kIdFileName).SetText("other.txt");
  At(P::kIdDataType).SetSelection(kDataOvertime);
  At(P::kIdBeginHour).SetSelection(7);
  At(P::kIdEndMinute).SetSelection(30);
  EXPECT_EQ(logic_.ChosenFile(), "other.txt");
  const ProcessingSettings chosen = logic_.ChosenFilter();
  EXPECT_EQ(chosen.dataType, kDataOvertime);
  EXPECT_EQ(chosen.beginHour, 7);
  EXPECT_EQ(chosen.endMinute, 30);
  EXPECT_EQ(shared_.processing.dataType, kDataAll);
  EXPECT_NE(LastDatalogFileName(), "other.txt");
}

// Builds a page holding all fourteen Convert controls. The source path, inside a fresh temporary
// root, is stored as the last datalog, and Create derives the target name from it.
class ConvertDialogTest : public ::testing::Test {
 protected:
  ConvertDialogTest()
      : page_({C::kIdOk, C::kIdFileName, C::kIdBrowse, C::kIdRMC, C::kIdGGA, C::kIdGLL, C::kIdVTG,
               C::kIdProgress, C::kIdStart, C::kIdStop, C::kIdFormat, C::kIdSplit, C::kIdGapMinutes,
               C::kIdRollover},
              messages_) {
    // `root_` is declared before `source_`, so the temporary directory exists when the path is
    // built.
    source_ = (root_.path() / "trip.txt").string();
    SetLastDatalogFileName(source_);
  }

  // Records of 2026, unless `year` (2000 + n) says otherwise.
  void WriteSource(int count, int year = 26, int secondsApart = 1) {
    // Each record is SampleRecord offset by `i * secondsApart` seconds, with its year byte
    // overwritten. For example, (3, 6, 600) gives records at 0, 600 and 1200 s in 2006.
    std::vector<DatalogRecord> records;
    for (int i = 0; i < count; ++i) {
      records.push_back(SampleRecord(i * secondsApart));
      records.back().year = static_cast<uint8_t>(year);
    }
    WriteFile(source_, FileText(records));
  }

  // The job's UI calls go to `queue_`, so they run only inside RunUntil. `setConverting` is
  // defaulted only when the caller gave none. `biasMinutes` and `startDelayMs` are always
  // overwritten, so the job starts at once with no bias. The caller's `connected`, `tickMs` and
  // `sendKeepAlive` are kept.
  std::unique_ptr<C> Make(ConvertEnvironment env = {}) {
    env.poster = &queue_;
    if (!env.setConverting) env.setConverting = [this](bool on) { converting_ = on; };
    env.biasMinutes = [] { return 0; };
    env.startDelayMs = 0;
    auto logic = std::make_unique<C>(shared_, dialogs_, std::move(env));
    EXPECT_EQ(logic->Create(&page_), 1);
    return logic;
  }

  // Runs posted UI calls until the job reports inactive; false if that takes over 20 s.
  bool WaitForEnd(C& logic) {
    return queue_.RunUntil([&] { return !logic.JobActive(); });
  }

  page::MemoryControl& At(int id) { return *page_.At(id); }

  TempRoot root_;
  std::string source_;
  DatalogShared shared_;
  RecordingMessages messages_;
  ScriptedDialogs dialogs_;
  page::MemoryPage page_;
  PostQueue queue_;
  // Atomic because `setConverting` may be called from the job's thread.
  std::atomic<bool> converting_{false};
};

TEST_F(ConvertDialogTest, CreateSuggestsTheTargetAndTicksEverySentence) {
  auto logic = Make();
  // The target is the source path with its extension replaced by ".nmea".
  EXPECT_EQ(At(C::kIdFileName).Text(), (root_.path() / "trip.nmea").string());
  for (int id : {C::kIdRMC, C::kIdGGA, C::kIdGLL, C::kIdVTG}) EXPECT_EQ(At(id).Checked(), 1) << id;
  EXPECT_TRUE(At(C::kIdStart).Enabled());
  EXPECT_FALSE(At(C::kIdStop).Enabled());
  EXPECT_EQ(At(C::kIdFormat).Selection(), 0);
  EXPECT_EQ(At(C::kIdProgress).Text(), "0");
}

// The extension is appended even when the chosen name already has it: "/tmp/out.nmea" becomes
// "/tmp/out.nmea.nmea".
TEST_F(ConvertDialogTest, ChosenTargetAlwaysGetsTheExtension) {
  auto logic = Make();
  dialogs_.answer = "/tmp/out.nmea";
  EXPECT_EQ(logic->ChooseFileName(), 1);
  EXPECT_EQ(dialogs_.lastPatterns, (std::vector<std::string>{"*.nmea"}));
  EXPECT_EQ(At(C::kIdFileName).Text(), "/tmp/out.nmea.nmea");
}

// Format 1 renames the target to .gpx and disables the NMEA sentence boxes; format 0 restores
// both.
TEST_F(ConvertDialogTest, FormatChoiceRenamesTheTargetAndSetsTheBoxes) {
  auto logic = Make();
  At(C::kIdFormat).SetSelection(1);
  EXPECT_EQ(logic->FormatChanged(), 1);
  EXPECT_EQ(At(C::kIdFileName).Text(), (root_.path() / "trip.gpx").string());
  EXPECT_FALSE(At(C::kIdGGA).Enabled());
  At(C::kIdFormat).SetSelection(0);
  logic->FormatChanged();
  EXPECT_EQ(At(C::kIdFileName).Text(), (root_.path() / "trip.nmea").string());
  EXPECT_TRUE(At(C::kIdGGA).Enabled());
}

// The format chosen last opens the dialog the next time, stored by name.
TEST_F(ConvertDialogTest, TheDialogRemembersItsFormat) {
  {
    // The inner scope ends this dialog before a second one is created on the same shared state.
    auto logic = Make();
    EXPECT_EQ(At(C::kIdFormat).Selection(), 0);  // nothing stored: NMEA
    At(C::kIdFormat).SetSelection(2);
    ASSERT_EQ(logic->FormatChanged(), 1);
  }
  // Reads the persisted value directly: format 2 is stored by its name, "kml", not by its index.
  auto key = plat::RegKey::Open(connection::kRegistryKey);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->QueryString(kConvertFormatValue).value_or(""), "kml");
  page::MemoryPage again({C::kIdOk, C::kIdFileName, C::kIdBrowse, C::kIdRMC, C::kIdGGA, C::kIdGLL, C::kIdVTG,
                          C::kIdProgress, C::kIdStart, C::kIdStop, C::kIdFormat, C::kIdSplit, C::kIdGapMinutes,
                          C::kIdRollover},
                         messages_);
  // A second dialog with an empty environment opens on a fresh page and takes format 2 from the
  // stored name.
  C next(shared_, dialogs_, {});
  ASSERT_EQ(next.Create(&again), 1);
  EXPECT_EQ(again.At(C::kIdFormat)->Selection(), 2);
  EXPECT_EQ(again.At(C::kIdFileName)->Text(), (root_.path() / "trip.kml").string());
  EXPECT_FALSE(again.At(C::kIdGGA)->Enabled());  // the sentences are NMEA's
  // A value the program does not know opens with NMEA.
  key->SetString(kConvertFormatValue, "bmp");
  // Compares addresses: StoredConvertFormat returns a table entry by reference, so identity with
  // NmeaFormat shows that the unknown name fell back to NMEA.
  EXPECT_EQ(&StoredConvertFormat(), &NmeaFormat());
}

TEST_F(ConvertDialogTest, EveryFormatOfTheTableIsOfferedAndTheGapFieldFollowsTheSplit) {
  auto logic = Make();
  // Format indexes follow this order, so 4 is GeoJSON and gives the ".geojson" target below.
  EXPECT_EQ(At(C::kIdFormat).Items(), (std::vector<std::string>{"NMEA", "GPX", "KML", "CSV", "GeoJSON"}));
  EXPECT_EQ(At(C::kIdSplit).Items().size(), 3u);
  EXPECT_EQ(At(C::kIdRollover).Items().size(), 4u);
  EXPECT_EQ(At(C::kIdRollover).Selection(), 0);
  // The gap field is enabled only for split choice 2.
  EXPECT_FALSE(At(C::kIdGapMinutes).Enabled());
  At(C::kIdSplit).SetSelection(2);
  EXPECT_EQ(logic->SplitChanged(), 1);
  EXPECT_TRUE(At(C::kIdGapMinutes).Enabled());
  At(C::kIdFormat).SetSelection(4);
  logic->FormatChanged();
  EXPECT_EQ(At(C::kIdFileName).Text(), (root_.path() / "trip.geojson").string());
  EXPECT_FALSE(At(C::kIdGGA).Enabled());
}

// The gap of "0" is refused before any job starts. With a 5-minute gap, every 10-minute step
// starts a new file, so three records give trip-1 to trip-3.csv. A 2006 date adds the rollover
// hint to the end message.
TEST_F(ConvertDialogTest, SplitAndRolloverReachTheFilesAndTheEndSaysWhatCame) {
  // Records ten minutes apart in 2006: split after a 5-minute gap, as CSV.
  WriteSource(3, 6, 600);
  auto logic = Make();
  At(C::kIdFormat).SetSelection(3);
  logic->FormatChanged();
  At(C::kIdSplit).SetSelection(2);
  At(C::kIdGapMinutes).SetText("0");
  EXPECT_EQ(logic->StartConvert(), 0);
  EXPECT_EQ(messages_.shown.back(), "The gap must be 1 to 1440 minutes");
  At(C::kIdGapMinutes).SetText("5");
  ASSERT_EQ(logic->StartConvert(), 1);
  ASSERT_TRUE(WaitForEnd(*logic));
  EXPECT_EQ(messages_.shown.back(),
            "Complete: 3 records\n3 files written\n"
            "Dates before 2010: the receiver may count weeks from 1999; try a week rollover of 1");
  for (const char* name : {"trip-1.csv", "trip-2.csv", "trip-3.csv"})
    EXPECT_TRUE(std::filesystem::exists(root_.path() / name)) << name;

  // One rollover: dates of 2025 (2006-05-06 + 7168 days = 2025-12-20), no hint.
  At(C::kIdSplit).SetSelection(0);
  At(C::kIdRollover).SetSelection(1);
  ASSERT_EQ(logic->StartConvert(), 1);
  ASSERT_TRUE(WaitForEnd(*logic));
  EXPECT_EQ(messages_.shown.back(), "Complete: 3 records");
  // The shifted date must begin a line of the CSV.
  EXPECT_NE(ReadFile((root_.path() / "trip.csv").string()).find("\n2025-12-20,08:"), std::string::npos);
}

// The checks run in this order: an empty name, a target equal to the source, no sentence ticked,
// then an unreadable source. Each one returns 0 and leaves no job running.
TEST_F(ConvertDialogTest, ChecksBeforeAnyJob) {
  WriteSource(3);
  auto logic = Make();
  At(C::kIdFileName).SetText("");
  EXPECT_EQ(logic->StartConvert(), 0);
  At(C::kIdFileName).SetText(source_);
  EXPECT_EQ(logic->StartConvert(), 0);
  At(C::kIdFileName).SetText((root_.path() / "x.nmea").string());
  for (int id : {C::kIdRMC, C::kIdGGA, C::kIdGLL, C::kIdVTG}) At(id).SetChecked(0);
  EXPECT_EQ(logic->StartConvert(), 0);
  At(C::kIdGLL).SetChecked(1);
  // The source is taken from the last datalog name when StartConvert runs, not at Create, so the
  // missing file is what gets reported.
  SetLastDatalogFileName((root_.path() / "gone.txt").string());
  EXPECT_EQ(logic->StartConvert(), 0);
  EXPECT_EQ(messages_.shown, (std::vector<std::string>{"Please input file name",
                                                        "Target file name can not be the same with source file name",
                                                        "Choose at least one NMEA sentence",
                                                        "Failed to open the source file"}));
  // Refused entries are warnings, a file that cannot be read an error.
  EXPECT_EQ(messages_.kinds, (std::vector<Kind>{Kind::kWarning, Kind::kWarning, Kind::kWarning, Kind::kError}));
  EXPECT_FALSE(logic->JobActive());
}

// An empty log is not a refusal: StartConvert returns 1, but no job runs, no message appears and
// no target file is created.
TEST_F(ConvertDialogTest, EmptyLogStartsNothingAndSaysNothing) {
  WriteSource(0);
  auto logic = Make();
  EXPECT_EQ(logic->StartConvert(), 1);
  EXPECT_FALSE(logic->JobActive());
  EXPECT_TRUE(messages_.shown.empty());
  EXPECT_FALSE(std::filesystem::exists(At(C::kIdFileName).Text()));
}

TEST_F(ConvertDialogTest, TenRecordsWithGgaOnly) {
  WriteSource(10);
  std::vector<bool> converting;  // written by the job, read after its end
  ConvertEnvironment env;
  env.setConverting = [&](bool on) { converting.push_back(on); };
  auto logic = Make(env);
  for (int id : {C::kIdRMC, C::kIdGLL, C::kIdVTG}) At(id).SetChecked(0);
  ASSERT_EQ(logic->StartConvert(), 1);
  EXPECT_FALSE(At(C::kIdStart).Enabled());
  // The job may already have finished and disabled Stop by this check, hence the alternative.
  EXPECT_TRUE(At(C::kIdStop).Enabled() || !logic->Running());
  ASSERT_TRUE(WaitForEnd(*logic));
  EXPECT_EQ(messages_.shown, (std::vector<std::string>{"Complete: 10 records"}));
  EXPECT_EQ(messages_.kinds, std::vector<Kind>{Kind::kInformation});
  EXPECT_EQ(logic->Result(), 10);
  EXPECT_EQ(At(C::kIdProgress).Text(), "100");
  EXPECT_TRUE(At(C::kIdStart).Enabled());
  EXPECT_FALSE(At(C::kIdStop).Enabled());
  // The job reports converting on at its start and off at its end, exactly once each.
  EXPECT_EQ(converting, (std::vector<bool>{true, false}));
  const std::string text = ReadFile(At(C::kIdFileName).Text());
  size_t lines = 0;
  // Counts CRLF pairs. The plain '\n' count below must match it, so every line feed in the output
  // is preceded by a carriage return.
  for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  EXPECT_EQ(lines, 20u);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 20);
}

// Each tick advances 2500 ms, so a keep-alive precedes every record. At the third one, Stop is
// pressed before record 3 is converted, so two records are counted.
TEST_F(ConvertDialogTest, StopDuringTheThirdRecordCountsTwo) {
  WriteSource(50);
  // Filled in after Make, because the keep-alive callback is built before the dialog exists and
  // captures it by reference.
  C* self = nullptr;
  int acks = 0;
  uint32_t now = 0;
  ConvertEnvironment env;
  env.connected = [] { return true; };
  env.tickMs = [&] { return now += 2500; };  // each record is past the keep-alive period
  // The keep-alive before the 3rd record presses Stop on the dialog's
  // thread, as the button would, and the job waits until it was pressed.
  env.sendKeepAlive = [&] {
    if (++acks != 3) return;
    // The job thread blocks on this future while the test thread, inside RunUntil, runs the posted
    // StopConvert. Both `pressed` and the captured references stay valid because the job does not
    // return until the stop is done.
    std::promise<void> pressed;
    queue_.Post([&] {
      self->StopConvert();
      pressed.set_value();
    });
    pressed.get_future().wait();
  };
  auto logic = Make(env);
  self = logic.get();
  ASSERT_EQ(logic->StartConvert(), 1);
  ASSERT_TRUE(WaitForEnd(*logic));
  EXPECT_EQ(messages_.shown, (std::vector<std::string>{"Complete: 2 records"}));
  EXPECT_EQ(acks, 3);
}

TEST_F(ConvertDialogTest, KeepAliveOnlyWhileConnectedAndEveryTwoSeconds) {
  WriteSource(20);
  int acks = 0;
  uint32_t now = 0;
  bool connected = true;
  ConvertEnvironment env;
  env.connected = [&] { return connected; };
  env.tickMs = [&] { return now += 700; };
  env.sendKeepAlive = [&] { ++acks; };
  auto logic = Make(env);
  ASSERT_EQ(logic->StartConvert(), 1);
  ASSERT_TRUE(WaitForEnd(*logic));
  // Asked before each of 21 reads, 700 ms apart: at the first, then each
  // time more than 2000 ms have passed (every third ask: 2100 ms).
  EXPECT_EQ(acks, 7);

  // The same dialog runs a second job. Disconnected, it sends no keep-alive however much time
  // passes, yet still converts all 20 records.
  connected = false;
  acks = 0;
  ASSERT_EQ(logic->StartConvert(), 1);
  ASSERT_TRUE(WaitForEnd(*logic));
  EXPECT_EQ(acks, 0);
  EXPECT_EQ(messages_.shown.back(), "Complete: 20 records");
}

TEST_F(ConvertDialogTest, CloseStopsARunningJob) {
  WriteSource(2000);
  ConvertEnvironment env;
  // A real start delay: the job is certainly running when Close comes.
  env.poster = &queue_;
  env.startDelayMs = 10000;
  // Built directly rather than through Make, so the 10 s start delay is kept. ShutDown must end
  // the job in under 8 s, so it cannot wait out the delay.
  auto logic = std::make_unique<C>(shared_, dialogs_, env);
  ASSERT_EQ(logic->Create(&page_), 1);
  ASSERT_EQ(logic->StartConvert(), 1);
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_EQ(logic->ShutDown(), 1);
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(8));
  EXPECT_FALSE(logic->JobActive());
  // Its late end report shows nothing.
  queue_.RunUntil([] { return true; });
  EXPECT_TRUE(messages_.shown.empty());
}

}  // namespace
