#include "testing/headless/headless_window.h"

namespace zarnel::app {

void HeadlessProgress::Begin(transfer::Direction direction, std::int32_t totalRows) {
  walks_.push_back({direction, totalRows, {}, 0, false});
  up_ = true;
  cancelled_ = false;
}

void HeadlessProgress::Row(std::int32_t rowNumber) {
  if (!walks_.empty()) walks_.back().rows.push_back(rowNumber);
  cellsThisRow_ = 0;
}

bool HeadlessProgress::Cancelled() {
  if (walks_.empty()) return false;
  auto& walk = walks_.back();
  ++walk.cancelQueries;
  ++cellsThisRow_;
  if (!walk.rows.empty() && walk.rows.back() == cancelRow_ && cellsThisRow_ == cancelAfterCells_) cancelled_ = true;
  return cancelled_;
}

void HeadlessProgress::End() {
  if (!walks_.empty()) walks_.back().ended = true;
  up_ = false;
}

void HeadlessWindow::Hide() {
  visible_ = false;
  ++hides_;
}

void HeadlessWindow::Show() {
  visible_ = true;
  ++shows_;
}

bool HeadlessWindow::SetWorkingText(std::u16string_view text) {
  if (failWorkingText_) return false;
  workingText_ = std::u16string(text);
  return true;
}

void HeadlessWindow::Message(std::u16string_view text) {
  messages_.push_back({std::u16string(text), title_, progress_.Up()});
  if (onMessage_) onMessage_(messages_.back());
}

}  // namespace zarnel::app

namespace zarnel::app {

bool HeadlessWindow::AskRetry(std::u16string_view text) {
  const std::size_t asked = retryQuestions_.size();
  retryQuestions_.emplace_back(text);
  return asked < retryAnswers_.size() && retryAnswers_[asked];
}

}  // namespace zarnel::app
