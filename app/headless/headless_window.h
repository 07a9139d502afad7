// A main window without a window system, for the tests and for runs against
// the in-process stand-in hosts. It records what a user would have seen.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/main_window.h"

namespace zarnel::app {

// The progress of the walks as a user would have followed it: what each walk
// began with, the rows it reported, and a 取消 that a test can press at a
// chosen row.
class HeadlessProgress final : public TransferProgress {
 public:
  struct Walk {
    TransferDirection direction;
    std::int32_t totalRows;
    std::vector<std::int32_t> rows;  // as reported, in order
    int cancelQueries = 0;           // how often the walk asked
    bool ended = false;
  };

  void Begin(TransferDirection direction, std::int32_t totalRows) override;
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

class HeadlessWindow final : public MainWindow {
 public:
  struct ShownMessage {
    std::u16string text;
    std::u16string title;
    bool overProgress = false;  // shown while the progress was up
  };

  explicit HeadlessWindow(std::u16string applicationName) : title_(std::move(applicationName)) {}

  void Hide() override;
  void Show() override;
  std::u16string Text1() const override { return text1_; }
  std::u16string Text3() const override { return text3_; }
  bool SetText2(std::u16string_view text) override;
  void Message(std::u16string_view text) override;
  bool AskRetry(std::u16string_view text) override;
  void EndProgram() override { ended_ = true; }
  TransferProgress& Progress() override { return sink_ ? *sink_ : progress_; }
  // What the walks reported (unless another sink took them).
  HeadlessProgress& ProgressRecord() { return progress_; }
  const HeadlessProgress& ProgressRecord() const { return progress_; }
  // Send the progress elsewhere (the bench's sink, which keeps nothing).
  void UseProgress(TransferProgress* sink) { sink_ = sink; }

  // The answers to the retry questions, in order (true: 重试); a question
  // beyond them is answered 取消.
  void AnswerRetries(std::vector<bool> answers) { retryAnswers_ = std::move(answers); }
  const std::vector<std::u16string>& RetryQuestions() const { return retryQuestions_; }

  // What the user types.
  void TypeText1(std::u16string text) { text1_ = std::move(text); }
  void TypeText3(std::u16string text) { text3_ = std::move(text); }
  // Runs while a message box is up, before the user closes it.
  void OnMessage(std::function<void(const ShownMessage&)> hook) { onMessage_ = std::move(hook); }
  // Make writing Text2 fail.
  void FailText2(bool fail) { failText2_ = fail; }

  bool Visible() const { return visible_; }
  bool Ended() const { return ended_; }
  int HideCount() const { return hides_; }
  int ShowCount() const { return shows_; }
  const std::u16string& Text2() const { return text2_; }
  const std::vector<ShownMessage>& Messages() const { return messages_; }

 private:
  std::u16string title_;
  std::u16string text1_ = u"6";
  std::u16string text2_ = u"Text2";
  std::u16string text3_ = u"2";
  bool visible_ = true;
  bool ended_ = false;
  bool failText2_ = false;
  int hides_ = 0;
  int shows_ = 0;
  std::vector<ShownMessage> messages_;
  std::function<void(const ShownMessage&)> onMessage_;
  std::vector<bool> retryAnswers_;
  std::vector<std::u16string> retryQuestions_;
  HeadlessProgress progress_;
  TransferProgress* sink_ = nullptr;
};

}  // namespace zarnel::app
