// The application object's standard exception handler and its state between loads.
#include <gtest/gtest.h>

#include "platform/error.h"
#include "platform/scripted_prompt.h"
#include "session/application.h"

namespace quorix {
namespace {

TEST(Application, StandardHandlerShowsTheMessageAndNothingForASilentAbort) {
  ScriptedPrompt prompt;
  TApplication app;
  app.SetPrompt(&prompt);
  app.HandleException(Error("Tipo de Usuario Invalido"));
  app.HandleException(SilentAbort());
  // Two exceptions went in and one entry came out, so the silent abort showed nothing. The fatal
  // assertion also keeps the lines below from indexing an empty history.
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].kind, ScriptedPrompt::Kind::Error);
  EXPECT_EQ(prompt.History()[0].caption, "QZelmi");
  EXPECT_EQ(prompt.History()[0].text, "Tipo de Usuario Invalido");
}

TEST(Application, ResetClearsTheCompanyAndTheTerminationAndKeepsThePrompt) {
  ScriptedPrompt prompt;
  TApplication app;
  app.SetPrompt(&prompt);
  // Both states are set beforehand, so the reset has something to clear.
  app.SetTag(7);
  app.Terminate();
  EXPECT_TRUE(app.Terminated());
  app.Reset();
  EXPECT_EQ(app.Tag(), 0);
  EXPECT_FALSE(app.Terminated());
  // Compares addresses: the same prompt object must still be installed.
  EXPECT_EQ(&app.Prompt(), &prompt);
}

}  // namespace
}  // namespace quorix
