// How the logic of a page (Connection, the settings pages, the datalog pages)
// sees its window: controls reached by their dialog id, message boxes, and
// nothing else. The Qt pages implement these with real widgets; the command
// line and the tests with plain memory.
#pragma once

#include <string>

namespace page {

// One control of a page. Every control answers every call; a call that means
// nothing for its kind (the items of a check box) does nothing or gives the
// empty answer, as the window system would.
class IControl {
 public:
  virtual ~IControl() = default;

  virtual std::string Text() const = 0;
  virtual void SetText(const std::string& text) = 0;

  // Check boxes and radio buttons: 1 checked, 0 not.
  virtual int Checked() const = 0;
  virtual void SetChecked(int checked) = 0;

  // Drop-down lists. Selection is the item index, -1 for none; selecting an
  // index that is not there leaves no selection.
  virtual int Selection() const = 0;
  virtual void SetSelection(int index) = 0;
  virtual int Count() const = 0;
  virtual std::string Item(int index) const = 0;
  virtual void AddItem(const std::string& text) = 0;
  virtual void DeleteItem(int index) = 0;

  virtual bool Enabled() const = 0;
  virtual void Enable(bool enabled) = 0;
  virtual bool Visible() const = 0;
  virtual void Show(bool visible) = 0;
  virtual void Focus() = 0;
};

// What a message tells the user, and so the icon its box carries.
enum class MessageKind {
  kInformation,  // "Successful", "Set up connection with device"
  kWarning,      // a refused input the user can correct
  kError,        // the receiver or the port failed
};

// Message boxes of a program: a text with OK, or a question with OK and
// Cancel (which carries the question icon). Every box of tavrin, its pages
// and tavrinctl goes through this one interface.
class IMessages {
 public:
  virtual ~IMessages() = default;
  virtual void Show(const std::string& text, MessageKind kind = MessageKind::kInformation) = 0;
  // True when the user answers OK.
  virtual bool Ask(const std::string& text) = 0;
};

// The window a page's logic is attached to.
class IPage {
 public:
  virtual ~IPage() = default;
  // The control with this dialog id, or nullptr when the page has none.
  virtual IControl* Control(int id) = 0;
  virtual IMessages& Messages() = 0;
};

}  // namespace page
