#include "app/headless/headless_window.h"

namespace zarnel::app {

void HeadlessWindow::Hide() {
  visible_ = false;
  ++hides_;
}

void HeadlessWindow::Show() {
  visible_ = true;
  ++shows_;
}

bool HeadlessWindow::SetText2(std::u16string_view text) {
  if (failText2_) return false;
  text2_ = std::u16string(text);
  return true;
}

void HeadlessWindow::Message(std::u16string_view text) {
  messages_.push_back({std::u16string(text), title_});
  if (onMessage_) onMessage_(messages_.back());
}

}  // namespace zarnel::app

namespace zarnel::app {

bool HeadlessWindow::AskRetry(std::u16string_view text) {
  const std::size_t asked = retryQuestions_.size();
  retryQuestions_.emplace_back(text);
  // The question's index picks its answer: with answers {true}, the first question gives true and
  // the second false.
  return asked < retryAnswers_.size() && retryAnswers_[asked];
}

}  // namespace zarnel::app
