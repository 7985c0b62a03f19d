// The one test double of the message interface (page::IMessages): it records
// every box shown, with its kind, and every question asked, and answers the
// questions from a script. Tests of every folder use it.
#pragma once

#include <page/page_controls.h>

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class RecordingMessages : public page::IMessages {
 public:
  void Show(const std::string& text, page::MessageKind kind = page::MessageKind::kInformation) override {
    Keep([&] {
      shown.push_back(text);
      kinds.push_back(kind);
    });
    if (onShow) onShow(text);
  }
  bool Ask(const std::string& text) override {
    bool reply = answer;
    Keep([&] {
      asked.push_back(text);
      if (!answers.empty()) {
        reply = answers.front();
        answers.pop_front();
      }
    });
    return reply;
  }
  // Forgets what was shown and asked; the script stays.
  void Clear() {
    Keep([&] {
      shown.clear();
      kinds.clear();
      asked.clear();
    });
  }

  std::vector<std::string> shown;
  std::vector<page::MessageKind> kinds;  // one for each shown message
  std::vector<std::string> asked;
  // The answers to the next questions, in order; once they are used up,
  // `answer` (OK unless a test says otherwise).
  std::deque<bool> answers;
  bool answer = true;
  // Runs while the box is "open", on the thread that shows it.
  std::function<void(const std::string& text)> onShow;
  // Where the records are kept: under a lock on the calling thread unless a
  // test needs them on one thread of its own (a GUI test: its window's).
  std::function<void(const std::function<void()>& keep)> keepOn;

 private:
  void Keep(const std::function<void()>& keep) {
    if (keepOn) {
      keepOn(keep);
      return;
    }
    std::lock_guard<std::mutex> hold(lock_);
    keep();
  }

  std::mutex lock_;
};
