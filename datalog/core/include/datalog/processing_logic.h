// The logic of the Processing page: the datalog file to work on, the data
// type that filters its records and the working time of "Overtime data".
// It keeps them in the program-wide datalog state, where the Convert To NMEA
// dialog and the map feed read them.
#pragma once

#include <datalog/file_dialogs.h>
#include <datalog/processing_settings.h>

#include <page/page_controls.h>

#include <string>

namespace datalog {

class ProcessingLogic {
 public:
  // Dialog ids of the page's controls.
  enum : int {
    kIdFileName = 1032,
    kIdBrowse = 1066,
    kIdDataType = 1033,
    kIdBeginHour = 1036,
    kIdBeginMinute = 1009,
    kIdEndHour = 1038,
    kIdEndMinute = 1010,
    kIdConvert = 1039,
    kIdConnect = 1011,
  };

  ProcessingLogic(DatalogShared& shared, IFileDialogs& dialogs) : shared_(shared), dialogs_(dialogs) {}

  // Every operation gives 1 on success and 0 on failure.
  // Attaches the controls and fills the lists.
  int Create(page::IPage* page);
  // Shows the last datalog file and the stored settings; each activation.
  int UpdateUI();
  // "...": an existing datalog file becomes the last datalog file.
  int ChooseSourceFile();
  // The time lists are for "Overtime data" only.
  int FilterEventChanged();
  // The Convert and Connect buttons: stores what the controls say (even
  // when a check then fails) and checks it. 1 when the dialog may open.
  int StoreAndCheck();
  // What the controls say now, stored nowhere: the file and the filter the
  // page's picture of the trip shows.
  std::string ChosenFile() const;
  ProcessingSettings ChosenFilter() const;

 private:
  page::IControl* C(int id) const;
  void EnableTimeLists();

  DatalogShared& shared_;
  IFileDialogs& dialogs_;
  page::IPage* page_ = nullptr;
};

}  // namespace datalog
