// The scriptable stand-ins of the places where the system talks to a person: they answer in
// order, refuse what was not scripted, and record what would have been shown.
#include <gtest/gtest.h>

#include "platform/error.h"
#include "platform/recording_progress.h"
#include "platform/scripted_color_dialog.h"
#include "platform/scripted_file_dialog.h"
#include "platform/scripted_prompt.h"

namespace quorix {
namespace {

// The answers are queued before any question is asked, and each question takes the next one: true,
// Cancel, option 2, false. ShowWarning needs no answer but is recorded too, so the history holds
// five entries, the warning at index 0 and the four questions after it.
TEST(ScriptedPrompt, AnswersEachKindOfQuestionFromItsQueueInOrder) {
  ScriptedPrompt prompt;
  prompt.Answer(true);
  prompt.Answer(PromptAnswer::Cancel);
  prompt.AnswerOption(2);
  prompt.Answer(false);
  prompt.ShowWarning("w", "W");
  EXPECT_TRUE(prompt.AskYesNo("q1", "C"));
  EXPECT_EQ(prompt.AskYesNoCancel("q2", "C"), PromptAnswer::Cancel);
  EXPECT_EQ(prompt.ChooseOption("Exportar a Excel", {"a", "b", "c"}, 0), 2);
  EXPECT_FALSE(prompt.AskOkCancel("q3", "C"));
  EXPECT_EQ(prompt.PendingAnswers(), 0u);
  const auto& h = prompt.History();
  ASSERT_EQ(h.size(), 5u);
  EXPECT_EQ(h[0].kind, ScriptedPrompt::Kind::Warning);
  EXPECT_EQ(h[2].kind, ScriptedPrompt::Kind::YesNoCancel);
  EXPECT_EQ(h[3].kind, ScriptedPrompt::Kind::Option);
  EXPECT_EQ(h[3].options, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(h[3].defaultIndex, 0);
}

// The first question finds an empty queue, the second an option answer it cannot use. The mismatch
// throws without consuming that answer, and both questions stay in the history.
TEST(ScriptedPrompt, AQuestionWithoutAnAnswerOfItsKindThrowsAndIsStillRecorded) {
  ScriptedPrompt prompt;
  EXPECT_THROW(prompt.AskYesNo("nobody answers", ""), Error);
  prompt.AnswerOption(1);
  EXPECT_THROW(prompt.AskYesNoCancel("wrong kind", ""), Error);
  EXPECT_EQ(prompt.PendingAnswers(), 1u);  // the option answer waits for its chooser
  EXPECT_EQ(prompt.History().size(), 2u);
}

// Saving, opening and choosing a folder draw on the same queue, where std::nullopt stands for a
// cancelled dialog. The fourth request finds no answer left and throws, yet it is counted in the
// history.
TEST(ScriptedFileDialog, AnswersPathsAndCancelsAndRecordsTheRequests) {
  ScriptedFileDialog dialog;
  dialog.Answer(std::filesystem::path("/tmp/a.txt"));
  dialog.Answer(std::nullopt);
  dialog.Answer(std::filesystem::path("/tmp"));
  FileRequest save{"Quorix - Exportar ", {{"Texto", "*.txt"}}, "txt", "/home", "datos"};
  EXPECT_EQ(dialog.SaveFile(save), std::filesystem::path("/tmp/a.txt"));
  EXPECT_EQ(dialog.OpenFile(FileRequest{}), std::nullopt);
  EXPECT_EQ(dialog.ChooseFolder("Carpeta", "/var"), std::filesystem::path("/tmp"));
  EXPECT_THROW(dialog.OpenFile(FileRequest{}), Error);
  ASSERT_EQ(dialog.History().size(), 4u);
  EXPECT_EQ(dialog.History()[0].kind, ScriptedFileDialog::Kind::Save);
  EXPECT_EQ(dialog.History()[0].request, save);
  EXPECT_EQ(dialog.History()[2].request.folder, std::filesystem::path("/var"));
}

TEST(ScriptedColorDialog, AnswersColoursAndCancels) {
  ScriptedColorDialog dialog;
  dialog.Answer(16744448);
  dialog.Answer(std::nullopt);
  EXPECT_EQ(dialog.ChooseColor(16514043), 16744448);
  EXPECT_EQ(dialog.ChooseColor(0), std::nullopt);
  EXPECT_THROW(dialog.ChooseColor(0), Error);
  // Three entries for two answers: the request that threw was recorded as well.
  EXPECT_EQ(dialog.History(), (std::vector<TColor>{16514043, 0, 0}));
}

TEST(RecordingProgress, StopsFromTheScriptedStepAndTheScopeClosesTheWindowOnAnyWayOut) {
  RecordingProgress progress;
  // Step(0), Step(1) and Step(2) return true and Step(3) returns false, so `done` stays at 3 while
  // the refused step is still recorded as the fourth.
  progress.StopAt(3);
  int done = 0;
  try {
    ProgressScope scope(progress, "Combinación con Word", "Generando Registros...", 10);
    while (scope.Step(done)) ++done;
    // Leaves the block by an exception, so only the destructor of `scope` can close the window;
    // Ended() of 1 shows that it did so once.
    Abort();
  } catch (const SilentAbort&) {
  }
  EXPECT_EQ(done, 3);
  EXPECT_EQ(progress.Steps(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(progress.Caption(), "Combinación con Word");
  EXPECT_EQ(progress.Total(), 10);
  EXPECT_FALSE(progress.Shown());
  EXPECT_EQ(progress.Ended(), 1);
}

TEST(SilentAbort, IsNotAFailureWithAText) {
  try {
    Abort();
  } catch (const Error&) {
    FAIL() << "the silent abort is caught as a failure";
  } catch (const std::exception& e) {
    EXPECT_NE(dynamic_cast<const SilentAbort*>(&e), nullptr);
    EXPECT_STREQ(e.what(), "");
    return;
  }
  FAIL() << "Abort() did not throw";
}

}  // namespace
}  // namespace quorix
