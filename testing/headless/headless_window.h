// A main window without a window system, for the tests and for runs against
// the in-process stand-in hosts. It records what a user would have seen.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "transfer/transfer_window.h"

namespace zarnel::app {

// The progress of the walks as a user would have followed it: what each walk
// began with, the rows it reported, and a 取消 that a test can press at a
// chosen row.
class HeadlessProgress final : public transfer::TransferProgress {
 public:
  struct Walk {
    transfer::Direction direction;
    std::int32_t totalRows;
    std::vector<std::int32_t> rows;  // as reported, in order
    int cancelQueries = 0;           // how often the walk asked
    bool ended = false;
  };

  void Begin(transfer::Direction direction, std::int32_t totalRows) override;
  void Row(std::int32_t rowNumber) override;
  bool Cancelled() override;
  void End() override;

  // 取消 is pressed during row rowNumber, after the afterCells-th cell of it.
  void CancelAt(std::int32_t rowNumber, int afterCells = 1) {
    cancelRow_ = rowNumber;
    cancelAfterCells_ = afterCells;
  }
  // True between Begin and End.
  bool Up() const { return up_; }
  const std::vector<Walk>& Walks() const { return walks_; }

 private:
  std::vector<Walk> walks_;
  bool up_ = false;
  bool cancelled_ = false;
  std::int32_t cancelRow_ = 0;
  int cancelAfterCells_ = 1;
  int cellsThisRow_ = 0;
};

class HeadlessWindow final : public transfer::TransferWindow {
 public:
  struct ShownMessage {
    std::u16string text;
    std::u16string title;
    bool overProgress = false;  // shown while the progress was up
  };

  explicit HeadlessWindow(std::u16string applicationName) : title_(std::move(applicationName)) {}

  void Hide() override;
  void Show() override;
  std::u16string ColumnCountText() const override { return columnCountText_; }
  std::u16string FirstRowText() const override { return firstRowText_; }
  transfer::TransferOptions Options() const override {
    ++optionsReads_;
    return options_;
  }
  bool SetWorkingText(std::u16string_view text) override;
  void Message(std::u16string_view text) override;
  bool AskRetry(std::u16string_view text) override;
  void EndProgram() override { ended_ = true; }
  transfer::TransferProgress& Progress() override { return sink_ ? *sink_ : progress_; }
  // What the walks reported (unless another sink took them).
  HeadlessProgress& ProgressRecord() { return progress_; }
  const HeadlessProgress& ProgressRecord() const { return progress_; }
  // Send the progress elsewhere (the bench's sink, which keeps nothing).
  void UseProgress(transfer::TransferProgress* sink) { sink_ = sink; }

  // The answers to the retry questions, in order (true: 重试); a question
  // beyond them is answered 取消.
  void AnswerRetries(std::vector<bool> answers) { retryAnswers_ = std::move(answers); }
  const std::vector<std::u16string>& RetryQuestions() const { return retryQuestions_; }

  // What the user types.
  void TypeColumnCount(std::u16string text) { columnCountText_ = std::move(text); }
  void TypeFirstRow(std::u16string text) { firstRowText_ = std::move(text); }
  // What the user has set in the options menu; all off at the start.
  void SetOptions(transfer::TransferOptions options) { options_ = options; }
  // How often the options were read.
  int OptionsReads() const { return optionsReads_; }
  // Runs while a message box is up, before the user closes it.
  void OnMessage(std::function<void(const ShownMessage&)> hook) { onMessage_ = std::move(hook); }
  // Make writing the working box fail.
  void FailWorkingText(bool fail) { failWorkingText_ = fail; }

  bool Visible() const { return visible_; }
  bool Ended() const { return ended_; }
  int HideCount() const { return hides_; }
  int ShowCount() const { return shows_; }
  const std::u16string& WorkingText() const { return workingText_; }
  const std::vector<ShownMessage>& Messages() const { return messages_; }

 private:
  std::u16string title_;
  std::u16string columnCountText_ = u"6";
  std::u16string workingText_ = u"Text2";
  std::u16string firstRowText_ = u"2";
  transfer::TransferOptions options_;
  mutable int optionsReads_ = 0;
  bool visible_ = true;
  bool ended_ = false;
  bool failWorkingText_ = false;
  int hides_ = 0;
  int shows_ = 0;
  std::vector<ShownMessage> messages_;
  std::function<void(const ShownMessage&)> onMessage_;
  std::vector<bool> retryAnswers_;
  std::vector<std::u16string> retryQuestions_;
  HeadlessProgress progress_;
  transfer::TransferProgress* sink_ = nullptr;
};

}  // namespace zarnel::app
