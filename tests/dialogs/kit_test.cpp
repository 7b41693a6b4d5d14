// The kit classes: procedures forward to the objects, item objects die with their items, and
// no exception of an override gets out.
#include <cstring>
#include <stdexcept>

#include "platform/sdk/kit/adm_kit_suites.h"
#include "platform/sdk/kit/base_adm_dialog.h"
#include "platform/sdk/kit/base_adm_item.h"
#include "tests/dialogs/dialog_fixture.h"

namespace tarquel::dialogs::test {
namespace {

// Counts the widgets alive: both constructors raise it and the destructor lowers it. Zero after a
// run shows that each item deleted its object.
int gLiveWidgets = 0;
std::vector<std::string> gLog;

std::string typeOf(ADMNotifierRef notifier) {
  char type[65];
  DialogTest::current()->notifiers->getNotifierType(notifier, type, 64);
  return type;
}

int32_t idOf(ADMItemRef item) {
  int32_t id = 0;
  DialogTest::current()->items->getID(item, &id);
  return id;
}

// An item object in two forms: made for an item that exists already, or made empty and given its
// item later by create().
class Widget : public BaseADMItem {
 public:
  explicit Widget(ADMItemRef item) : BaseADMItem(item, 0) { ++gLiveWidgets; }
  Widget() : BaseADMItem(0) { ++gLiveWidgets; }
  ~Widget() override { --gLiveWidgets; }

  void notify(ADMNotifierRef notifier) override {
    // The default handling comes first, so the dialog object has heard the notification before it
    // is logged and before the throw below.
    BaseADMItem::notify(notifier);
    gLog.push_back(std::to_string(idOf(itemRef())) + " " + typeOf(notifier));
    // Throws a plain int, not a std::exception, so the kit has to catch exceptions of any type.
    if (throwOnNotify) throw 1010;
  }
  bool throwOnNotify = false;
};

// An edit field that reads "half" and shows per cent.
class PercentField : public Widget {
 public:
  using Widget::Widget;
  // Returns whether the text could be read. Anything but "half" goes to the base conversion, so
  // ordinary numbers still work.
  bool textToFloat(const char* text, float* value) override {
    if (std::strcmp(text, "half") == 0) {
      *value = 0.5f;
      return true;
    }
    return BaseADMItem::textToFloat(text, value);
  }
  void floatToText(float value, char* text, int32_t maxLength) override {
    // maxLength leaves out the terminator, which snprintf counts, hence the + 1. Adding 0.5 before
    // the cut to int rounds to the nearest: 0.5 gives 50.5 and so "50%".
    std::snprintf(text, static_cast<size_t>(maxLength) + 1, "%d%%", static_cast<int>(value * 100 + 0.5f));
  }
};

// A picture that draws a square and takes clicks without telling.
class SilentSquare : public Widget {
 public:
  using Widget::Widget;
  // The base draw is not called, so the square is the only command in the item's display list.
  void draw(ADMDrawerRef drawer) override {
    const ADMRect square{1, 1, 5, 5};
    DialogTest::current()->drawers->fillRect(drawer, &square);
  }
  bool track(ADMTrackerRef tracker) override {
    // The default tracking still runs, but its answer is dropped: returning false keeps the click
    // from being reported.
    BaseADMItem::track(tracker);
    return false;
  }
};

// A dialog object that puts widgets on items 1 and 6, lets each test add its own set-up through
// onInit, and counts what reaches it.
class TestDialog : public BaseADMDialog {
 public:
  HostErr init() override {
    BaseADMDialog::init();
    DialogTest& test = *DialogTest::current();
    // No pointer is kept because the item owns the object from here on and deletes it when it
    // goes.
    new Widget(test.item(dialogRef(), 1));
    widget6 = new Widget(test.item(dialogRef(), 6));
    // Runs last, so a test's set-up can use widget6. What it throws leaves through init.
    if (onInit) onInit(*this);
    return kNoErr;
  }
  void notify(ADMNotifierRef notifier) override {
    ++notifications;
    BaseADMDialog::notify(notifier);
  }
  void destroyHook() override { ++destroyHooks; }
  ~TestDialog() override { ++*deaths; }

  std::function<void(TestDialog&)> onInit;
  Widget* widget6 = nullptr;
  int notifications = 0;
  int destroyHooks = 0;
  // Points at the object's own spare counter until a test supplies one, so the destructor can
  // write without a check. Supply a counter that outlives the dialog object.
  int* deaths = &unused;
  int unused = 0;
};

class Kit : public DialogTest {
 public:
  Kit() {
    // The base fixture's constructor has already filled in the suites. The kit holds them
    // globally, so the destructor takes them back before the manager goes.
    setADMKitSuites({dialogs, items});
    gLiveWidgets = 0;
    gLog.clear();
  }
  ~Kit() override { setADMKitSuites({}); }
};

TEST_F(Kit, AModalRunForwardsToTheObjectsAndItemObjectsDieWithTheirItems) {
  TestDialog dialog;
  // Starts at -1 so that a script that never reached the inspection cannot pass for a count.
  int live = -1;
  user.click(6).inspect([&](const DialogState&) { live = gLiveWidgets; }).click(1);
  EXPECT_EQ(dialog.modal(kPlugin, "zxc", KINDS_DIALOG, 0, 0), 1);
  EXPECT_EQ(live, 2);
  EXPECT_EQ(gLiveWidgets, 0);
  EXPECT_EQ(gLog, (std::vector<std::string>{"6 ADM User Changed Notifier", "1 ADM User Changed Notifier"}));
  // One for the click on 6 and one for the click on 1: Widget::notify calls its base, and that
  // passes the notification on.
  EXPECT_EQ(dialog.notifications, 2) << "the items' default notification reaches the dialog object";
  EXPECT_EQ(dialog.destroyHooks, 1);
  EXPECT_TRUE(dialog.isModal());
  EXPECT_EQ(dialog.dialogRef(), nullptr);
}

TEST_F(Kit, APopUpModalRunWorksTheSame) {
  TestDialog dialog;
  user.click(1);
  EXPECT_EQ(dialog.popupModal(kPlugin, "zxc", KINDS_DIALOG, 0, 0), 1);
  EXPECT_EQ(gLiveWidgets, 0);
}

TEST_F(Kit, AnExceptionOfAnOverrideEndsTheRunWithTheExceptionCode) {
  TestDialog dialog;
  // Set only after init has made widget6. The click on 6 then throws, the run ends, and the click
  // on 1 stays in the script.
  dialog.onInit = [](TestDialog& self) { self.widget6->throwOnNotify = true; };
  user.click(6).click(1);
  EXPECT_EQ(dialog.modal(kPlugin, "zxc", KINDS_DIALOG, 0, 0), kDialogExceptionErr);
  EXPECT_EQ(gLiveWidgets, 0);
  EXPECT_EQ(user.remaining(), 1u);

  TestDialog failing;
  failing.onInit = [](TestDialog&) { throw std::runtime_error("no memory for the selection"); };
  EXPECT_EQ(failing.modal(kPlugin, "zxc", KINDS_DIALOG, 0, 0), kDialogExceptionErr);
  EXPECT_EQ(gLiveWidgets, 0) << "widgets made before the failure die with their items";
  // The template is looked up before init runs; otherwise onInit would throw again and the code
  // would be the one for exceptions.
  EXPECT_EQ(failing.modal(kPlugin, "zxc", 4242, 0, 0), kNotFoundErr);
}

TEST_F(Kit, ConversionAndDrawingOverridesAreUsed) {
  TestDialog dialog;
  dialog.onInit = [](TestDialog& self) {
    DialogTest& test = *DialogTest::current();
    ADMItemRef edit = test.item(self.dialogRef(), 5);
    new PercentField(edit);
    // Two decimals keep the 0.5 read from "half" when the field rounds its value.
    test.items->setPrecision(edit, 2);
    new SilentSquare(test.item(self.dialogRef(), 15));
  };
  DialogState state;
  // The state is copied because the dialog is gone once modal returns.
  user.type(5, "half").click(15).inspect([&](const DialogState& s) { state = s; }).click(1);
  EXPECT_EQ(dialog.modal(kPlugin, "zxc", KINDS_DIALOG, 0, 0), 1);
  EXPECT_EQ(state.item(5).value, 0.5f);
  EXPECT_EQ(state.item(5).text, "50%");
  EXPECT_EQ(state.item(15).drawing, (DisplayList{{DrawStep::FillRect, 0, {1, 1, 5, 5}, {}}}));
  // The picture's click was silenced by its track.
  EXPECT_EQ(gLog, (std::vector<std::string>{"5 ADM User Changed Notifier", "1 ADM User Changed Notifier"}));
}

TEST_F(Kit, AModelessDialogBelongsToItsDialog) {
  int deaths = 0;
  // Made with new because the dialog deletes the object when it is destroyed; one on the stack
  // would be deleted wrongly.
  auto* palette = new TestDialog;
  palette->deaths = &deaths;
  const ADMDialogRef ref = palette->create(kPlugin, "palette", KINDS_DIALOG, 0, 0);
  ASSERT_NE(ref, nullptr);
  EXPECT_FALSE(palette->isModal());
  EXPECT_EQ(manager.openDialogs(), std::vector<ADMDialogRef>{ref});
  // A modeless dialog has no run to play the script, so the test acts on its session directly.
  manager.session(ref).click(6);
  EXPECT_EQ(gLog, std::vector<std::string>{"6 ADM User Changed Notifier"});

  // Deleting the object destroys the dialog and its items' objects.
  delete palette;
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(gLiveWidgets, 0);
  EXPECT_TRUE(manager.openDialogs().empty());

  // Destroying the dialog deletes the object, once.
  palette = new TestDialog;
  palette->deaths = &deaths;
  EXPECT_EQ(dialogs->destroy(palette->create(kPlugin, "palette", KINDS_DIALOG, 0, 0)), kNoErr);
  // The count goes from 1 to exactly 2, so the object was deleted once by the dialog's end. From
  // here palette dangles until it is assigned anew.
  EXPECT_EQ(deaths, 2);
  EXPECT_EQ(gLiveWidgets, 0);

  // And so does the host taking the plug-in's dialogs down.
  palette = new TestDialog;
  palette->deaths = &deaths;
  palette->create(kPlugin, "palette", KINDS_DIALOG, 0, 0);
  manager.destroyDialogs(kPlugin);
  EXPECT_EQ(deaths, 3);
  EXPECT_TRUE(manager.openDialogs().empty());
}

TEST_F(Kit, AModelessDialogDestroyedByItsOwnItemGoesAfterTheAction) {
  int deaths = 0;
  auto* palette = new TestDialog;
  palette->deaths = &deaths;
  palette->onInit = [](TestDialog& self) {
    DialogTest::current()->items->setNotifyProc(DialogTest::current()->item(self.dialogRef(), 14),
                                                [](ADMItemRef item, ADMNotifierRef notifier) {
                                                  ADMDialogRef dialog = nullptr;
                                                  DialogTest::current()->notifiers->getDialog(notifier, &dialog);
                                                  (void)item;
                                                  // Asks for the dialog's end while one of its own
                                                  // items is still notifying. The objects must last
                                                  // until that action is over, so the destruction
                                                  // takes effect only when the click returns.
                                                  return DialogTest::current()->dialogs->destroy(dialog);
                                                });
  };
  const ADMDialogRef ref = palette->create(kPlugin, "palette", KINDS_DIALOG, 0, 0);
  manager.session(ref).click(14);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(gLiveWidgets, 0);
  // The dialog is no longer known to the manager, so its old handle finds no session.
  EXPECT_THROW(manager.session(ref), DialogError);
}

TEST_F(Kit, CreateAddsAnItemThatOwnsItsObject) {
  TestDialog dialog;
  dialog.onInit = [](TestDialog& self) {
    auto* added = new Widget;
    // A successful create ties the widget to the new item, which then owns it. The rectangle is in
    // pixels and is kept as given, without conversion from dialog units.
    EXPECT_NE(added->create(self.dialogRef(), 50, kADMTextPushButtonType, {10, 10, 60, 30}, 0), nullptr);
    EXPECT_EQ(idOf(added->itemRef()), 50);

    auto* duplicate = new Widget;
    // Number 50 is taken by the item just added. A failed create throws the error code and leaves
    // the widget without an item, so nobody else will delete it.
    EXPECT_THROW(duplicate->create(self.dialogRef(), 50, kADMTextPushButtonType, {0, 0, 1, 1}, 0), HostErr);
    EXPECT_EQ(duplicate->itemRef(), nullptr);
    delete duplicate;  // still the caller's
    auto* unknown = new Widget;
    EXPECT_THROW(unknown->create(self.dialogRef(), 51, "ADM Spinning Wheel Type", {0, 0, 1, 1}, 0), HostErr);
    delete unknown;
  };
  Rect bounds;
  user.inspect([&](const DialogState& state) { bounds = state.item(50).bounds; }).click(50).click(1);
  EXPECT_EQ(dialog.modal(kPlugin, "zxc", KINDS_DIALOG, 0, 0), 1);
  EXPECT_EQ(bounds, (Rect{10, 10, 60, 30}));
  EXPECT_EQ(gLog, (std::vector<std::string>{"50 ADM User Changed Notifier", "1 ADM User Changed Notifier"}));
  EXPECT_EQ(gLiveWidgets, 0);
}

TEST_F(Kit, WithoutSuitesTheKitFailsWithACode) {
  // Undoes what the fixture's constructor set up.
  setADMKitSuites({});
  TestDialog dialog;
  EXPECT_EQ(dialog.modal(kPlugin, "zxc", KINDS_DIALOG, 0, 0), kSuiteNotFoundErr);
  // The handle is made up and must not be used: the base constructor has to fail on the absent
  // suites first. Widget's own constructor body is then never reached, so the counter stays as it
  // was.
  EXPECT_THROW(Widget(reinterpret_cast<ADMItemRef>(1)), HostErr);
}

}  // namespace
}  // namespace tarquel::dialogs::test
