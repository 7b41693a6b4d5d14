// The scripted user: scripts read from text, refused actions, and the state kept for reading.
#include <cmath>

#include "tests/dialogs/dialog_fixture.h"

namespace tarquel::dialogs::test {
namespace {

using Script = DialogTest;

TEST_F(Script, AParsedScriptPlaysItsActionsInOrder) {
  // Commands are separated by line ends or semicolons, and blank lines and lines starting with #
  // add no action. The last command, enter, ends the run through the default item 1.
  ScriptedDriver script = ScriptedDriver::parse(
      "# open the options\n"
      "set 4 30; type 5 12.25\n"
      "\n"
      "click 6;drag 4 10 20\n"
      "set 6 0\n"
      "pick 13 3\n"
      "enter");
  manager.setEventSource(&script);
  EXPECT_EQ(run(KINDS_DIALOG,
                [&](ADMDialogRef dialog) {
                  // With one decimal, the typed 12.25 becomes 12.3, as a half is rounded away from
                  // zero.
                  items->setPrecision(item(dialog, 5), 1);
                  ADMListRef list = nullptr;
                  items->getList(item(dialog, 13), &list);
                  // The popup needs its entries before the script can pick number 3 from it.
                  return lists->setMenuID(list, TYPE_MENU);
                }),
            1);
  EXPECT_EQ(script.failure(), "");
  // The driver keeps the last state beyond the run, so the final values can be read once the
  // dialog is gone.
  ASSERT_TRUE(script.lastState().has_value());
  const DialogState& last = *script.lastState();
  EXPECT_TRUE(last.ended);
  EXPECT_EQ(last.result, 1);
  // The drag moves through 10 and stops at 20, replacing the 30 set earlier.
  EXPECT_EQ(last.item(4).value, 20);
  EXPECT_EQ(last.item(5).text, "12.3");
  EXPECT_EQ(last.item(6).value, 0);
  EXPECT_EQ(last.item(13).activeEntry, 3);
}

TEST(ScriptParse, MalformedScriptsNameTheLineTheCommandAndTheFault) {
  const std::pair<const char*, const char*> cases[] = {
      {"click", "line 1 (\"click\"): the item is missing"},
      {"click 1; clik 3", "line 1 (\"clik 3\"): unknown action \"clik\""},
      {"# set up\n\nclick 1\nset 4 30; pick 13 x; drag 4", "line 4 (\"drag 4\"): a drag needs"},
      {"click one", "the item \"one\" is not a whole number"},
      {"click 1 2", "unexpected \"2\""},
      {"set 4 abc", "the value \"abc\" is not a number"},
      {"set 4", "the value is missing"},
      {"pick 13", "the entry is missing"},
      {"drag 4", "a drag needs at least one value"},
      {"enter now", "unexpected \"now\""},
  };
  for (const auto& [text, message] : cases) {
    try {
      ScriptedDriver::parse(text);
      // Reached only if parse() did not throw, so a malformed script that is accepted fails the
      // test too.
      ADD_FAILURE() << text << " was read";
    } catch (const ScriptError& error) {
      EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
    }
  }
  // The text to type runs to the end of the command, blanks included, so this is one action. After
  // "click 1" a further word is an error.
  EXPECT_EQ(ScriptedDriver::parse("type 5 two words").remaining(), 1u);
  EXPECT_EQ(ScriptedDriver::parse("").remaining(), 0u);
}

TEST_F(Script, EntriesByTextTogglesAndTheProgramsOwnStepsBeforeAndAfterTheRun) {
  std::vector<std::string> notes;
  // The extension is offered commands while the script is read, and returning false leaves a
  // command to the parser. perform() only queues the step, so the text is captured by value for
  // the later call, while notes is captured by reference to collect the results.
  const ScriptedDriver::Extension note = [&](const ScriptCommand& command, ScriptedDriver& driver) {
    if (command.words.front() != "note") return false;
    driver.perform("note", [&notes, text = command.rest(1)] { notes.push_back(text); });
    return true;
  };
  ScriptedDriver script =
      ScriptedDriver::parse("toggle 6; pick 13 TRIANGLE\nnote in the dialog\nok\nnote after it\nclick 6", note);
  const auto listTypes = [&](ADMDialogRef dialog) {
    ADMListRef list = nullptr;
    items->getList(item(dialog, 13), &list);
    return lists->setMenuID(list, TYPE_MENU);
  };
  manager.setEventSource(&script);
  run(KINDS_DIALOG, listTypes);
  ASSERT_EQ(script.failure(), "");
  EXPECT_EQ(script.lastState()->item(6).value, 1);
  EXPECT_EQ(script.lastState()->item(13).activeEntry, 3);
  script.finish();
  // The extra parentheses keep the macro from splitting the list at its comma.
  EXPECT_EQ(notes, (std::vector<std::string>{"in the dialog", "after it"}));
  EXPECT_EQ(script.failure(), "line 5 (\"click 6\"): no dialog is open");

  const std::pair<const char*, const char*> refusals[] = {
      {"toggle 1", "line 1 (\"toggle 1\"): dialog 100, item 1: a push button cannot be toggled"},
      {"pick 13 round", "no entry \"round\"; the entries are \"Square\", \"Spike\""},
  };
  for (const auto& [text, message] : refusals) {
    ScriptedDriver refused = ScriptedDriver::parse(text);
    manager.setEventSource(&refused);
    run(KINDS_DIALOG, listTypes);
    EXPECT_NE(refused.failure().find(message), std::string::npos) << refused.failure();
  }
}

TEST_F(Script, ARefusedActionStopsTheScriptAndClosesTheDialog) {
  // The refused first click drops the second one as well. The dialog is then closed, which clicks
  // cancel item 2, so the run returns 2 and not the 1 of the dropped click.
  user.click(99).click(1);
  EXPECT_EQ(run(KINDS_DIALOG, [&](ADMDialogRef dialog) { return dialogs->setCancelItem(dialog, 2); }), 2);
  // Actions added from code have no script line, so the message counts steps instead.
  EXPECT_EQ(user.failure(), "step 1 (click 99): dialog 100 has no item 99");
  EXPECT_EQ(user.remaining(), 0u);
}

TEST_F(Script, ActionsAPersonCouldNotDoAreRefused) {
  // Each case queues one action that does not fit its item, through the item's kind, its state or
  // the value given. The message must say which.
  const std::pair<std::function<void(ScriptedDriver&)>, const char*> cases[] = {
      {[](ScriptedDriver& s) { s.click(3); }, "a label cannot be clicked"},
      {[](ScriptedDriver& s) { s.type(4, "1"); }, "a slider cannot be typed into"},
      {[](ScriptedDriver& s) { s.type(18, "1"); }, "item 18: the item is disabled"},
      {[](ScriptedDriver& s) { s.click(19); }, "item 19: the item is hidden"},
      {[](ScriptedDriver& s) { s.setValue(4, NAN); }, "not a finite number"},
      {[](ScriptedDriver& s) { s.drag(4, {}); }, "at least one value"},
      {[](ScriptedDriver& s) { s.pick(5, 1); }, "an edit field cannot be picked from"},
      {[](ScriptedDriver& s) { s.setValue(1, 1); }, "a push button cannot be given a value"},
  };
  for (const auto& [add, message] : cases) {
    // A new driver for each case, so that one refusal cannot stop the next.
    ScriptedDriver script;
    add(script);
    manager.setEventSource(&script);
    run(KINDS_DIALOG);
    EXPECT_NE(script.failure().find(message), std::string::npos) << script.failure();
  }
}

TEST_F(Script, StepsLeftWhenARunEndsAreThoseOfTheNextRun) {
  // The first click ends the first run, and the second waits in the queue for the next run, where
  // item 2 is the cancel item.
  user.click(1).click(2);
  EXPECT_EQ(run(KINDS_DIALOG), 1);
  EXPECT_EQ(user.remaining(), 1u);
  EXPECT_EQ(run(KINDS_DIALOG, [&](ADMDialogRef dialog) { return dialogs->setCancelItem(dialog, 2); }), 2);
}

TEST_F(Script, TheStateReadsAsText) {
  std::string text;
  user.inspect([&](const DialogState& state) { text = describe(state); });
  run(KINDS_DIALOG, [&](ADMDialogRef dialog) {
    items->setPrecision(item(dialog, 5), 1);
    items->setFloatValue(item(dialog, 5), 2.5f);
    ADMListRef list = nullptr;
    items->getList(item(dialog, 13), &list);
    return lists->setMenuID(list, FLAT_MENU);
  });
  // These are fragments, not whole lines: "range " stops before the limits, so the test does not
  // depend on them. Those with a line end also fix where their line stops.
  for (const char* line : {"dialog 100 \"Kinds\" modal at (490,414)-(790,609) default 1 cancel 0\n",
                           "  item 5 edit field \"2.5\" value 2.5 range ", " decimals 1 at (248,16)-(286,37)\n",
                           "  item 13 popup list active 1 at", "    entry 2 separator id 0 disabled\n",
                           "  item 18 edit field \"0\" value 0", " disabled\n", " hidden\n", "    draw standard\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;
  }
}

}  // namespace
}  // namespace tarquel::dialogs::test
