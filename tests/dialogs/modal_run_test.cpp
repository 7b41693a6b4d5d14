// Modal runs: what they return, how they end, and how they fail without crashing.
#include <stdexcept>

#include "tests/dialogs/dialog_fixture.h"

namespace tarquel::dialogs::test {
namespace {

using ModalRun = DialogTest;

// Ends the run with 77 when the item hears of a change.
HostErr endWith77(ADMItemRef item, ADMNotifierRef notifier) {
  // The notifier is what leads back to the dialog here. The reference starts as null, and endModal
  // refuses a null dialog, so if getDialog left it unset the run would not return 77.
  ADMDialogRef dialog = nullptr;
  DialogTest::current()->notifiers->getDialog(notifier, &dialog);
  (void)item;
  return DialogTest::current()->dialogs->endModal(dialog, 77);
}

// The exception leaves a callback that was called from inside the run. The tests using it check
// that the run turns it into kDialogExceptionErr instead of letting it reach the caller.
HostErr throwOnNotify(ADMItemRef, ADMNotifierRef) { throw std::runtime_error("a fault of the plug-in"); }

// One counter for both kinds of destroy procedure: an item adds 1 and a dialog adds 100, so 102
// reads as one dialog and two items. It is a global because the procedures are plain functions
// without captures, and it outlives each test, so a test that reads it must first set it to 0.
int gDestroyed = 0;
HostErr countDestroy(ADMItemRef) {
  ++gDestroyed;
  return kNoErr;
}
HostErr countDialogDestroy(ADMDialogRef) {
  gDestroyed += 100;
  return kNoErr;
}

TEST_F(ModalRun, OffersTheNineSuitesAtTheirVersions) {
  std::map<std::string, int32_t> versions;
  manager.registerSuites([&](std::string name, int32_t version, const void* suite) {
    EXPECT_NE(suite, nullptr);
    versions[name] = version;
  });
  const std::map<std::string, int32_t> expected = {
      {"ADM Dialog Suite", 10}, {"ADM Dialog Group Suite", 1}, {"ADM Drawer Suite", 6},
      {"ADM Entry Suite", 2},   {"ADM Icon Suite", 1},         {"ADM Item Suite", 7},
      {"ADM List Suite", 1},    {"ADM Notifier Suite", 2},     {"ADM Tracker Suite", 2}};
  // Comparing whole maps makes a missing suite, an extra one and a changed version all fail here.
  EXPECT_EQ(versions, expected);
}

TEST_F(ModalRun, ReturnsTheCodePassedToEnd) {
  // Actions are queued before the run, because run() returns only once the dialog has ended.
  user.click(14);
  EXPECT_EQ(run(KINDS_DIALOG, [&](ADMDialogRef dialog) { return items->setNotifyProc(item(dialog, 14), endWith77); }),
            77);
}

TEST_F(ModalRun, EndingInsideInitNeedsNoAction) {
  // Nothing is queued, and an empty script closes a dialog with kCancelErr. Getting 5 therefore
  // shows that the end requested inside init took effect before the user was asked for anything.
  EXPECT_EQ(run(KINDS_DIALOG, [&](ADMDialogRef dialog) { return dialogs->endModal(dialog, 5); }), 5);
  EXPECT_EQ(user.remaining(), 0u);
}

TEST_F(ModalRun, TheLastEndBeforeTheActionIsDoneWins) {
  user.click(14);
  EXPECT_EQ(run(KINDS_DIALOG,
                [&](ADMDialogRef dialog) {
                  // Ending does not leave init: the call notes the result and returns, so the next
                  // line still runs and replaces 3 with 4.
                  dialogs->endModal(dialog, 3);
                  return dialogs->endModal(dialog, 4);
                }),
            4);
}

TEST_F(ModalRun, DefaultAndCancelItemsEndTheRunWithTheirNumbers) {
  user.click(1);
  EXPECT_EQ(run(KINDS_DIALOG), 1);  // the template's default push button
  user.click(2);
  // The template names no cancel item, so init has to choose one before a click on item 2 can end
  // the run.
  EXPECT_EQ(run(KINDS_DIALOG, [&](ADMDialogRef dialog) { return dialogs->setCancelItem(dialog, 2); }), 2);
  user.click(14);  // a plain button ends nothing; the script then runs out
  EXPECT_EQ(run(KINDS_DIALOG), kCancelErr);
}

TEST_F(ModalRun, EnterAndEscapeActOnTheDefaultAndCancelItems) {
  user.pressEnter();
  EXPECT_EQ(run(KINDS_DIALOG), 1);
  user.pressEscape();
  EXPECT_EQ(run(KINDS_DIALOG, [&](ADMDialogRef dialog) { return dialogs->setCancelItem(dialog, 2); }), 2);
  // Were Enter still to act on item 1, the run would return 1. The result 2 can only come from the
  // click that follows.
  user.pressEnter().click(2);  // no default item: Enter does nothing
  EXPECT_EQ(run(KINDS_DIALOG,
                [&](ADMDialogRef dialog) {
                  // Item number 0 stands for no default item.
                  dialogs->setDefaultItem(dialog, 0);
                  return dialogs->setCancelItem(dialog, 2);
                }),
            2);
  // Enter without a default item does nothing, but it is not a refused action: the script goes on
  // and reports no failure.
  EXPECT_EQ(user.failure(), "");
}

TEST_F(ModalRun, ClosingClicksTheCancelItemOrEndsWithCancel) {
  // No action is queued, so the driver closes the dialog, with the same result as the explicit
  // close() below. With a cancel item set, closing counts as a click on it and gives its number.
  EXPECT_EQ(run(KINDS_DIALOG), kCancelErr);
  EXPECT_EQ(run(KINDS_DIALOG, [&](ADMDialogRef dialog) { return dialogs->setCancelItem(dialog, 2); }), 2);
  user.close();
  EXPECT_EQ(run(KINDS_DIALOG), kCancelErr);
}

TEST_F(ModalRun, ADialogWithoutAnEventSourceClosesAtOnce) {
  // Without a source no action could ever arrive, so the run has to end by itself instead of
  // waiting.
  manager.setEventSource(nullptr);
  EXPECT_EQ(run(KINDS_DIALOG), kCancelErr);
}

TEST_F(ModalRun, AFailingInitEndsTheRunWithItsCode) {
  gDestroyed = 0;
  EXPECT_EQ(run(KINDS_DIALOG,
                [&](ADMDialogRef dialog) {
                  // Both procedures are installed before init fails, so the counter shows which of
                  // them still run: 1 means the item's alone, 101 would mean the dialog's as well.
                  items->setDestroyProc(item(dialog, 3), countDestroy);
                  dialogs->setDestroyProc(dialog, countDialogDestroy);
                  return HostErr{99};
                }),
            99);
  EXPECT_EQ(gDestroyed, 1) << "the items are taken down, the dialog's own destroy procedure is not called";

  // An int is thrown, not a std::exception, so the run must catch exceptions of any type. The
  // error text names the procedure that threw.
  EXPECT_EQ(run(KINDS_DIALOG, [](ADMDialogRef) -> HostErr { throw 1010; }), kDialogExceptionErr);
  EXPECT_NE(manager.lastError().find("init"), std::string::npos) << manager.lastError();
}

TEST_F(ModalRun, DestroyProceduresRunWhenTheRunEndsDialogFirst) {
  gDestroyed = 0;
  // The inspection happens while the dialog is still open, so no destroy procedure may have run
  // yet. The click on the default item then ends the run.
  user.inspect([](const DialogState&) { EXPECT_EQ(gDestroyed, 0); }).click(1);
  run(KINDS_DIALOG, [&](ADMDialogRef dialog) {
    items->setDestroyProc(item(dialog, 3), countDestroy);
    items->setDestroyProc(item(dialog, 4), countDestroy);
    return dialogs->setDestroyProc(dialog, countDialogDestroy);
  });
  // 100 for the dialog plus 1 for each of the two items. A procedure that was skipped or called
  // twice would change the sum.
  EXPECT_EQ(gDestroyed, 102);
}

TEST_F(ModalRun, AThrowingProcedureEndsTheRunWithTheExceptionCode) {
  // The second click is there to stay unused. If the exception were swallowed, the run would go
  // on, take that click and return 1, and nothing would remain in the queue.
  user.click(14).click(1);
  EXPECT_EQ(run(KINDS_DIALOG, [&](ADMDialogRef dialog) { return items->setNotifyProc(item(dialog, 14), throwOnNotify); }),
            kDialogExceptionErr);
  EXPECT_EQ(user.remaining(), 1u);
  EXPECT_NE(manager.lastError().find("item 14"), std::string::npos) << manager.lastError();
}

// On Enter: the default item's click fails, and then the dialog tries to end with success.
HostErr enterThenEndWithSuccess(ADMDialogRef dialog, ADMTrackerRef tracker) {
  // This performs the standard handling of Enter, which clicks the default item and so reaches
  // that item's notify procedure.
  DialogTest::current()->dialogs->defaultTrack(dialog, tracker);
  return DialogTest::current()->dialogs->endModal(dialog, 0);
}

// Enter reaches the track procedure, defaultTrack clicks item 1, and its notify procedure throws.
// The endModal(dialog, 0) that follows would normally win as the later end, but an error already
// recorded must stay.
TEST_F(ModalRun, AFailureIsNeverReplacedBySuccess) {
  user.pressEnter();
  EXPECT_EQ(run(KINDS_DIALOG,
                [&](ADMDialogRef dialog) {
                  items->setNotifyProc(item(dialog, 1), throwOnNotify);
                  return dialogs->setTrackProc(dialog, enterThenEndWithSuccess);
                }),
            kDialogExceptionErr);
}

TEST_F(ModalRun, TemplatesItCannotBuildGiveErrorCodes) {
  struct Case {
    HostPlugin plugin;
    int32_t templateId;
    HostErr error;
    // Text that lastError() must contain, so that the message points to the cause.
    const char* named;
  };
  // Besides missing templates and item kinds that cannot be built, the cases take an id from each
  // side of the range 1 to 65535. 0 and 70000 are bad parameters, while 4242 is a valid id that is
  // merely not found.
  const Case cases[] = {
      {kPlugin, 4242, kNotFoundErr, "4242"},
      {kPlugin + 1, KINDS_DIALOG, kNotFoundErr, "plug-in 8"},
      {kPlugin, UNKNOWN_CLASS_DIALOG, kBadParameterErr, "FANCY CONTROL TYPE"},
      {kPlugin, OWNER_DRAWN_DIALOG, kBadParameterErr, "0xb"},
      {kPlugin, 0, kBadParameterErr, "outside 1 to 65535"},
      {kPlugin, 70000, kBadParameterErr, "outside 1 to 65535"},
  };
  for (const Case& c : cases) {
    // Starting from -1 shows that modal() itself writes 0 when it fails, so a caller never reads a
    // leftover value.
    int32_t result = -1;
    EXPECT_EQ(dialogs->modal(c.plugin, "test", c.templateId, 0, nullptr, nullptr, 0, &result), c.error)
        << c.templateId;
    EXPECT_EQ(result, 0);
    EXPECT_NE(manager.lastError().find(c.named), std::string::npos) << manager.lastError();
  }
  // Each of these four calls spoils a single argument of an otherwise good one: the fourth, the
  // seventh, the name, and lastly the pointer that would receive the result.
  int32_t result = -1;
  EXPECT_EQ(dialogs->modal(kPlugin, "test", KINDS_DIALOG, 1, nullptr, nullptr, 0, &result), kBadParameterErr);
  EXPECT_EQ(dialogs->modal(kPlugin, "test", KINDS_DIALOG, 0, nullptr, nullptr, 2, &result), kBadParameterErr);
  EXPECT_EQ(dialogs->modal(kPlugin, nullptr, KINDS_DIALOG, 0, nullptr, nullptr, 0, &result), kBadParameterErr);
  EXPECT_EQ(dialogs->modal(kPlugin, "test", KINDS_DIALOG, 0, nullptr, nullptr, 0, nullptr), kBadParameterErr);
}

TEST_F(ModalRun, UnknownItemsAndStaleReferencesAreRefused) {
  // Both references are kept beyond the run on purpose, to be used once the dialog and its items
  // are gone.
  ADMDialogRef kept = nullptr;
  ADMItemRef keptItem = nullptr;
  run(KINDS_DIALOG, [&](ADMDialogRef dialog) {
    kept = dialog;
    keptItem = item(dialog, 1);
    // It starts as a valid reference, so reading null afterwards proves that the failed lookup
    // cleared it.
    ADMItemRef missing = keptItem;
    EXPECT_EQ(dialogs->getItem(dialog, 99, &missing), kNotFoundErr);
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(dialogs->setCancelItem(dialog, 99), kNotFoundErr);
    EXPECT_EQ(items->setText(nullptr, "x"), kBadParameterErr);
    // The dialog is alive, so only a check of the reference's kind, and not just of its existence,
    // can refuse it.
    EXPECT_EQ(items->setText(reinterpret_cast<ADMItemRef>(dialog), "x"), kBadParameterErr) << "a dialog is no item";
    return kNoErr;
  });
  HostPlugin plugin = 0;
  // The run is over, so both kept references are stale. They must be answered with an error, not
  // followed.
  EXPECT_EQ(dialogs->getPluginRef(kept, &plugin), kBadParameterErr);
  EXPECT_EQ(items->enable(keptItem, 0), kBadParameterErr);
  EXPECT_EQ(dialogs->endModal(nullptr, 0), kBadParameterErr);
}

TEST_F(ModalRun, AModalDialogIsEndedNotDestroyed) {
  run(KINDS_DIALOG, [&](ADMDialogRef dialog) {
    HostPlugin plugin = 0;
    EXPECT_EQ(dialogs->getPluginRef(dialog, &plugin), kNoErr);
    EXPECT_EQ(plugin, kPlugin);
    // A dialog in a modal run is taken down by the run itself, so destroying it from within is
    // refused.
    EXPECT_EQ(dialogs->destroy(dialog), kBadParameterErr);
    return kNoErr;
  });
}

// A run inside a run: the inner dialog takes the next actions.
HostErr openInner(ADMItemRef, ADMNotifierRef) {
  DialogTest& test = *DialogTest::current();
  int32_t result = 0;
  // Two separate answers: the returned error says whether the inner dialog could be run, and
  // result says how it ended. Closing it is no error, so the outer run goes on.
  const HostErr error = test.dialogs->modal(kPlugin, "inner", SYSTEM_FONT_DIALOG, 0, nullptr, nullptr, 0, &result);
  EXPECT_EQ(result, kCancelErr);
  return error;
}

TEST_F(ModalRun, AProcedureCanRunAnotherDialog) {
  // Both runs draw on the same queue. Click 14 opens the inner dialog, the first inspection and
  // the close belong to that one, and the second inspection and click 1 belong to the outer dialog
  // again.
  user.click(14).inspect([](const DialogState& state) { EXPECT_EQ(state.templateId, SYSTEM_FONT_DIALOG); });
  user.close().inspect([](const DialogState& state) { EXPECT_EQ(state.templateId, KINDS_DIALOG); }).click(1);
  EXPECT_EQ(run(KINDS_DIALOG, [&](ADMDialogRef dialog) { return items->setNotifyProc(item(dialog, 14), openInner); }),
            1);
  EXPECT_EQ(user.failure(), "");
}

TEST_F(ModalRun, TheDialogGroupSuiteGivesTheName) {
  const auto* group = suite<ADMDialogGroupSuite>(kADMDialogGroupSuite);
  run(KINDS_DIALOG, [&](ADMDialogRef dialog) {
    char name[8];
    // The length does not count the closing zero: 7 needs all 8 bytes of the buffer, and 2 gives
    // "te" plus the zero.
    EXPECT_EQ(group->getDialogName(dialog, name, 7), kNoErr);
    EXPECT_STREQ(name, "test");
    EXPECT_EQ(group->getDialogName(dialog, name, 2), kNoErr);
    EXPECT_STREQ(name, "te");
    EXPECT_EQ(group->getDialogName(dialog, name, -1), kBadParameterErr);
    return kNoErr;
  });
}

TEST_F(ModalRun, IconsKeepTheirSizeUntilDestroyed) {
  const auto* icons = suite<ADMIconSuite>(kADMIconSuite);
  ADMIconRef icon = nullptr;
  ASSERT_EQ(icons->newIcon(16, 12, &icon), kNoErr);
  int32_t width = 0, height = 0;
  EXPECT_EQ(icons->getIconSize(icon, &width, &height), kNoErr);
  EXPECT_EQ(width, 16);
  EXPECT_EQ(height, 12);
  EXPECT_EQ(icons->destroyIcon(icon), kNoErr);
  EXPECT_EQ(icons->getIconSize(icon, &width, &height), kBadParameterErr);
  // icon still holds the destroyed reference here, so the null checked below shows that a refused
  // newIcon clears its output.
  EXPECT_EQ(icons->newIcon(0, 12, &icon), kBadParameterErr);
  EXPECT_EQ(icon, nullptr);
}

}  // namespace
}  // namespace tarquel::dialogs::test
