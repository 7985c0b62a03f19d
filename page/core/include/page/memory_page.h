// A page without a display: controls held in memory. The command line drives
// the page logic through it, as a user would through the window, and the
// tests look at what the logic put into it.
#pragma once

#include <page/page_controls.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace page {

class MemoryControl : public IControl {
 public:
  std::string Text() const override { return text_; }
  void SetText(const std::string& text) override { text_ = text; }
  int Checked() const override { return checked_; }
  void SetChecked(int checked) override { checked_ = checked ? 1 : 0; }
  int Selection() const override { return selection_; }
  void SetSelection(int index) override;
  int Count() const override { return static_cast<int>(items_.size()); }
  std::string Item(int index) const override;
  void AddItem(const std::string& text) override { items_.push_back(text); }
  void DeleteItem(int index) override;
  bool Enabled() const override { return enabled_; }
  void Enable(bool enabled) override { enabled_ = enabled; }
  bool Visible() const override { return visible_; }
  void Show(bool visible) override { visible_ = visible; }
  void Focus() override { focused_ = true; }

  bool Focused() const { return focused_; }
  const std::vector<std::string>& Items() const { return items_; }
  // The index of the item with this text, -1 when the list has none.
  int Find(const std::string& text) const;

 private:
  std::string text_;
  int checked_ = 0;
  std::vector<std::string> items_;
  int selection_ = -1;
  bool enabled_ = true;
  bool visible_ = true;
  bool focused_ = false;
};

class MemoryPage : public IPage {
 public:
  // A page with a control for each id; messages go to the given boxes, which
  // the caller keeps alive.
  MemoryPage(const std::vector<int>& ids, IMessages& messages);

  IControl* Control(int id) override;
  IMessages& Messages() override { return messages_; }
  // The control with this id, or nullptr.
  MemoryControl* At(int id);

 private:
  std::map<int, std::unique_ptr<MemoryControl>> controls_;
  IMessages& messages_;
};

}  // namespace page
