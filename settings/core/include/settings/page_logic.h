// What the logic objects of all settings pages have in common: the page they
// are attached to, the connection manager they reach the receiver through,
// the dialog-data reading of their range fields, message boxes, and the trace
// their window classes write when an operation fails.
#pragma once

#include <settings/field_text.h>
#include <page/page_controls.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

namespace connection {
class CConnectionManager;
}

namespace settings {

// Every operation of a page gives 1 on success and 0 on failure. The window
// class calls this with its member and the operation ("m_NavParam.Set") and
// on 0 writes "m_NavParam.Set Error" to the trace.
int TraceFailure(int result, std::string_view memberAndOperation);

class PageLogic {
 public:
  virtual ~PageLogic() = default;
  PageLogic(const PageLogic&) = delete;
  PageLogic& operator=(const PageLogic&) = delete;

  bool Attached() const { return page_ != nullptr; }
  // The edit fields that only take numbers within a range.
  const std::vector<RangeField>& RangeFields() const { return rangeFields_; }
  // Checks the field with this id as it loses the focus: 1 when its text is
  // acceptable; otherwise the range message is shown, the field gets the
  // focus back, and 0.
  int ValidateField(int id);

 protected:
  using ControlSlot = std::pair<int, page::IControl**>;

  PageLogic(connection::CConnectionManager& manager, std::vector<RangeField> rangeFields = {});

  // Looks up every control by its id. A missing control gives 0 and leaves
  // the logic unattached; otherwise the page is kept and 1.
  int AttachControls(page::IPage* page, std::initializer_list<ControlSlot> controls);
  // The reading direction of the dialog-data exchange: checks the enabled
  // range fields in order and stops at the first refused one (which shows
  // its message). 1 when all are acceptable.
  int ExchangeFromControls();

  bool IsConnected() const;
  // The receiver's part of an operation: `command` runs on the link's owner
  // (never touching a control), then `then` gets its result on the page's
  // thread and shows the messages. Gives what `then` gave when the result
  // is in at once (no window: command line, tests), else 1 (asked for).
  int SendToReceiver(std::function<uint32_t()> command, std::function<int(uint32_t)> then);
  // Refusals of the user's input are warnings; the receiver's failures errors.
  void Show(const char* text, page::MessageKind kind);
  bool Ask(const char* text);
  // Adds "%d" of from, from + step, ... up to to.
  static void AddNumbers(page::IControl* list, int from, int to, int step = 1);
  static int Checked(const page::IControl* box) { return box->Checked(); }

  connection::CConnectionManager& manager_;
  page::IPage* page_ = nullptr;

 private:
  std::vector<RangeField> rangeFields_;
};

}  // namespace settings
