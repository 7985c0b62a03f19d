/*
 * Keeps a page's controls in memory, one MemoryControl for each id given to the constructor; a
 * list holds items and a selection that is -1 when none is selected and follows its item across
 * deletions.
 */
#include <page/memory_page.h>

namespace page {

void MemoryControl::SetSelection(int index) {
  // Any index out of range, such as 5 with three items, clears the selection to -1.
  selection_ = index >= 0 && index < Count() ? index : -1;
}

std::string MemoryControl::Item(int index) const {
  if (index < 0 || index >= Count()) return {};
  return items_[static_cast<size_t>(index)];
}

void MemoryControl::DeleteItem(int index) {
  if (index < 0 || index >= Count()) return;
  items_.erase(items_.begin() + index);
  // A list keeps pointing at the same item; deleting the selected one leaves none.
  if (selection_ == index) {
    selection_ = -1;
  } else if (selection_ > index) {
    --selection_;
  }
}

int MemoryControl::Find(const std::string& text) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i] == text) return static_cast<int>(i);
  return -1;
}

MemoryPage::MemoryPage(const std::vector<int>& ids, IMessages& messages) : messages_(messages) {
  for (int id : ids) controls_[id] = std::make_unique<MemoryControl>();
}

IControl* MemoryPage::Control(int id) { return At(id); }

// An id not given to the constructor yields nullptr.
MemoryControl* MemoryPage::At(int id) {
  auto found = controls_.find(id);
  return found == controls_.end() ? nullptr : found->second.get();
}

}  // namespace page
