/*
 * Drives the page where a datalog source file and a record filter are chosen. Create keeps the
 * page only if every control exists, fills the hour, minute and data-type lists, and calls
 * UpdateUI to show the stored settings. The four time lists are enabled only for the overtime data
 * type, and every other method returns 0 or an empty value without a page. StoreAndCheck saves the
 * file name and choices to the shared settings before checking them, so choices it rejects are
 * stored anyway.
 */
#include <datalog/processing_logic.h>

#include <datalog/datalog_texts.h>
#include <datalog/last_file.h>
#include <datalog/record_filter.h>

#include <string>

namespace datalog {
namespace {
// Create refuses the page if any one of these controls is missing.
constexpr int kControlIds[] = {ProcessingLogic::kIdFileName,    ProcessingLogic::kIdBrowse,
                               ProcessingLogic::kIdDataType,    ProcessingLogic::kIdBeginHour,
                               ProcessingLogic::kIdBeginMinute, ProcessingLogic::kIdEndHour,
                               ProcessingLogic::kIdEndMinute,   ProcessingLogic::kIdConvert,
                               ProcessingLogic::kIdConnect};

// A list index as a value, 0 when nothing is selected.
int Index(page::IControl* list) {
  const int index = list->Selection();
  return index < 0 ? 0 : index;
}
}  // namespace

page::IControl* ProcessingLogic::C(int id) const { return page_->Control(id); }

int ProcessingLogic::Create(page::IPage* page) {
  if (!page) return 0;
  for (int id : kControlIds)
    if (!page->Control(id)) return 0;
  page_ = page;
  for (int id : {kIdBeginHour, kIdEndHour})
    for (int h = 0; h < 24; ++h) C(id)->AddItem(std::to_string(h));
  for (int id : {kIdBeginMinute, kIdEndMinute})
    for (int m = 0; m < 60; ++m) C(id)->AddItem(std::to_string(m));
  for (const char* type : kTextDataTypes) C(kIdDataType)->AddItem(Tr(type));
  return UpdateUI();
}

int ProcessingLogic::UpdateUI() {
  if (!page_) return 0;
  const ProcessingSettings& s = shared_.processing;
  C(kIdFileName)->SetText(LastDatalogFileName());
  C(kIdDataType)->SetSelection(s.dataType);
  C(kIdBeginHour)->SetSelection(s.beginHour);
  C(kIdBeginMinute)->SetSelection(s.beginMinute);
  C(kIdEndHour)->SetSelection(s.endHour);
  C(kIdEndMinute)->SetSelection(s.endMinute);
  EnableTimeLists();
  return 1;
}

void ProcessingLogic::EnableTimeLists() {
  const bool overtime = C(kIdDataType)->Selection() == kDataOvertime;
  for (int id : {kIdBeginHour, kIdBeginMinute, kIdEndHour, kIdEndMinute}) C(id)->Enable(overtime);
}

int ProcessingLogic::ChooseSourceFile() {
  if (!page_) return 0;
  std::string path;
  // Cancel counts as success and leaves the field unchanged.
  if (!dialogs_.ChooseOpen({"*.txt", "*.*"}, &path)) return 1;  // Cancel
  SetLastDatalogFileName(path);
  C(kIdFileName)->SetText(path);
  return 1;
}

int ProcessingLogic::FilterEventChanged() {
  if (!page_) return 0;
  EnableTimeLists();
  return 1;
}

// The file name comes from the field as typed, not from the stored name.
std::string ProcessingLogic::ChosenFile() const { return page_ ? C(kIdFileName)->Text() : std::string(); }

ProcessingSettings ProcessingLogic::ChosenFilter() const {
  ProcessingSettings s;
  if (!page_) return s;
  s.dataType = Index(C(kIdDataType));
  s.beginHour = Index(C(kIdBeginHour));
  s.beginMinute = Index(C(kIdBeginMinute));
  s.endHour = Index(C(kIdEndHour));
  s.endMinute = Index(C(kIdEndMinute));
  return s;
}

int ProcessingLogic::StoreAndCheck() {
  if (!page_) return 0;
  const std::string fileName = C(kIdFileName)->Text();
  SetLastDatalogFileName(fileName);
  ProcessingSettings& s = shared_.processing;
  // The choices are stored before they are checked.
  s = ChosenFilter();
  if (fileName.empty()) {
    page_->Messages().Show(Tr(kTextInputFileName));
    return 0;
  }
  // The order of begin and end matters only for the overtime filter.
  if (s.dataType == kDataOvertime && !WorkingTimeInOrder(s)) {
    page_->Messages().Show(Tr(kTextEndBeforeBegin));
    return 0;
  }
  return 1;
}

}  // namespace datalog
