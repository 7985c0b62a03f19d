/*
 * Shared base for the settings pages. It binds page controls to member pointers, checks the
 * registered range fields and shows translated messages. Receiver commands go through the
 * connection owner's job runner. Each derived page calls AttachControls in Create; page_ stays
 * null until that succeeds, and until then the helpers that need a page return 0 or do nothing.
 */
#include <settings/page_logic.h>

#include <connection/connection_manager.h>
#include <plat/trace.h>
#include <settings/texts.h>

#include <memory>
#include <string>

namespace settings {

// Passes the result through unchanged and traces "<text> Error" only when it is 0.
int TraceFailure(int result, std::string_view memberAndOperation) {
  if (result == 0) plat::Trace(std::string(memberAndOperation) + " Error");
  return result;
}

PageLogic::PageLogic(connection::CConnectionManager& manager, std::vector<RangeField> rangeFields)
    : manager_(manager), rangeFields_(std::move(rangeFields)) {}

int PageLogic::AttachControls(page::IPage* page, std::initializer_list<ControlSlot> controls) {
  // Cleared first, so a failed attach leaves no page bound; pointers bound before the missing id
  // keep their new controls.
  page_ = nullptr;
  if (page == nullptr) return 0;
  for (const ControlSlot& slot : controls) {
    page::IControl* control = page->Control(slot.first);
    if (control == nullptr) return 0;
    *slot.second = control;
  }
  page_ = page;
  return 1;
}

// Ids not registered as range fields pass with 1. A refused value shows the range message as a
// warning and moves the focus back to the field.
int PageLogic::ValidateField(int id) {
  if (!page_) return 0;
  for (const RangeField& field : rangeFields_) {
    if (field.id != id) continue;
    page::IControl* edit = page_->Control(id);
    if (edit == nullptr) return 0;
    std::string message;
    if (CheckRangeField(field, edit->Text(), &message)) return 1;
    page_->Messages().Show(message, page::MessageKind::kWarning);
    edit->Focus();
    return 0;
  }
  return 1;  // not a range field: nothing to check
}

int PageLogic::ExchangeFromControls() {
  if (!page_) return 0;
  for (const RangeField& field : rangeFields_) {
    // A disabled field cannot be corrected by the user, so it is not held
    // against them; its value is not sent either.
    page::IControl* edit = page_->Control(field.id);
    if (edit != nullptr && !edit->Enabled()) continue;
    if (!ValidateField(field.id)) return 0;
  }
  return 1;
}

bool PageLogic::IsConnected() const { return manager_.IsConnected(); }

int PageLogic::SendToReceiver(std::function<uint32_t()> command, std::function<int(uint32_t)> then) {
  // The result and then's return value live in shared pointers that both jobs capture. given
  // starts at 1, so the call returns then's value only if that job has finished by the time Run
  // returns, and 1 otherwise.
  auto result = std::make_shared<uint32_t>(0);
  auto given = std::make_shared<int>(1);
  manager_.Owner().Run(
      connection::JobKind::kUser, [command = std::move(command), result] { *result = command(); },
      [then = std::move(then), result, given] { *given = then(*result); });
  return *given;
}

void PageLogic::Show(const char* text, page::MessageKind kind) {
  if (page_) page_->Messages().Show(Tr(text), kind);
}

bool PageLogic::Ask(const char* text) { return page_ && page_->Messages().Ask(Tr(text)); }

// The upper bound is inclusive: from 200 to 600 in steps of 100 adds five items.
void PageLogic::AddNumbers(page::IControl* list, int from, int to, int step) {
  for (int value = from; value <= to; value += step) list->AddItem(FormatInt(value));
}

}  // namespace settings
