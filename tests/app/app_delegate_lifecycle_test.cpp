/*
 * Tests AppDelegate's start and stop as the program's entry runs them, on the AppDelegateTest
 * fixture. Timeline merges the UI trace lines and every preference change into one shared list, so
 * a test can check the order of steps by matching substrings in sequence. mirrorFile,
 * mirroredPreferences and writeMirror read and write the configuration mirror, a property list
 * with a schemaVersion and a preferences dictionary under application support. The cases cover
 * start-up order and visible effects, status items, how stored switch values are read, restoring
 * the mirror before the switches, quitting, first-start disk writes, tracking the last external
 * application, input controller requests and an idle main queue.
 */
#include <algorithm>
#include <any>
#include <filesystem>
#include <fstream>
#include <map>

#include "app_delegate_fixture.h"
#include "menubar/default_input_source_controller.h"
#include "menubar/media_control_controller.h"
#include "platform/base/gregorian_calendar.h"
#include "platform/base/property_list.h"
#include "platform/base/property_value.h"
#include "platform/desktop/hot_key_service.h"
#include "platform/desktop/login_item_service.h"
#include "platform/desktop/workspace.h"
#include "platform/system/atomic_file_writer.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/status_bar_button.h"
#include "platform/ui/status_item.h"
#include "platform/ui/ui_trace.h"
#include "quicklaunch/quick_launch_entry.h"
#include "quicklaunch/quick_launch_panel.h"
#include "quicklaunch/quick_launch_store.h"
#include "shell/launch_at_login_manager.h"
#include "shell/persistent_configuration.h"
#include "time/countdown_day_controller.h"
#include "windows/input_controller.h"

namespace tallowmere::testing {
namespace {

using platform::PropertyValue;

// The mirror lives under application support in a folder named by the bundle identifier; tests
// read it directly to see what the program wrote.
std::filesystem::path mirrorFile() {
    return platform::Paths::applicationSupport() / "com.quenlow.tallowmere" / "configuration.plist";
}

// The preferences as the configuration mirror last wrote them.
PropertyValue::Dictionary mirroredPreferences() {
    // Every failure gives an empty dictionary: no file, bytes that do not parse as a property
    // list, a root that is not a dictionary, or a missing or non-dictionary "preferences" entry.
    auto bytes = platform::Files::read(mirrorFile());
    if (!bytes) return {};
    auto root = platform::PropertyList::read(std::span<const std::uint8_t>(*bytes));
    if (!root || !root->asDictionary()) return {};
    auto it = root->asDictionary()->find("preferences");
    if (it == root->asDictionary()->end() || !it->second.asDictionary()) return {};
    return *it->second.asDictionary();
}

void writeMirror(const PropertyValue::Dictionary& preferences) {
    // The same layout mirroredPreferences reads: schemaVersion 1 with the preferences dictionary
    // beside it.
    PropertyValue::Dictionary root{{"schemaVersion", PropertyValue(1)}, {"preferences", PropertyValue(preferences)}};
    auto bytes = platform::PropertyList::write(PropertyValue(root));
    ASSERT_TRUE(bytes.ok());
    std::filesystem::create_directories(mirrorFile().parent_path());
    std::ofstream(mirrorFile(), std::ios::binary).write(reinterpret_cast<const char*>(bytes->data()),
                                                        static_cast<std::streamsize>(bytes->size()));
}

// What a person would have seen, and what the preferences went through, in
// the order it happened.
class Timeline {
public:
    explicit Timeline(platform::AppContext& context) : context_(context) {
        auto previous = platform::UiTrace::shared().onLine;
        // Chains to any handler already installed so other listeners still get every line. The
        // vector is captured by shared pointer, not through `this`, because the handler stays
        // installed after the Timeline is destroyed.
        platform::UiTrace::shared().onLine = [previous, lines = lines_](const std::string& line) {
            if (previous) previous(line);
            lines->push_back(line);
        };
        // A snapshot of every preference, diffed against at each change notification.
        before_ = platform::UserDefaults::standard().dictionaryRepresentation();
        // Captures `this`, which is why the destructor removes the observer before the Timeline
        // goes away.
        observer_ = context.notificationCenter().addObserver(platform::UserDefaults::didChangeNotification, nullptr,
                                                             [this](const platform::Notification&) { noteChange(); });
    }
    ~Timeline() { context_.notificationCenter().removeObserver(observer_); }

    const std::vector<std::string>& lines() const { return *lines_; }

    // Each of `expected` appears (as part of a line) after the one before it.
    void expectInOrder(const std::vector<std::string>& expected) const {
        auto from = lines_->begin();
        for (const auto& text : expected) {
            auto found = std::find_if(from, lines_->end(),
                                      [&](const std::string& line) { return line.find(text) != std::string::npos; });
            if (found == lines_->end()) {
                std::string seen;
                for (const auto& line : *lines_) seen += "\n  " + line;
                ADD_FAILURE() << "\"" << text << "\" did not follow in order; the timeline was:" << seen;
                return;
            }
            from = found + 1;
        }
    }

private:
    // Removals are listed before sets within one notification, whatever the keys' order; a set
    // line means the key is new or its value changed, so unchanged keys add nothing. The snapshot
    // is then replaced, so the next notification is diffed against this state.
    void noteChange() {
        auto now = platform::UserDefaults::standard().dictionaryRepresentation();
        for (const auto& [key, value] : before_) {
            if (!now.count(key)) lines_->push_back("preference removed " + key);
        }
        for (const auto& [key, value] : now) {
            auto old = before_.find(key);
            if (old == before_.end() || !(old->second == value)) lines_->push_back("preference set " + key);
        }
        before_ = std::move(now);
    }

    platform::AppContext& context_;
    std::shared_ptr<std::vector<std::string>> lines_ = std::make_shared<std::vector<std::string>>();
    PropertyValue::Dictionary before_;
    platform::ObserverToken observer_;
};

class AppDelegateLifecycleTest : public AppDelegateTest {};

TEST_F(AppDelegateLifecycleTest, StartUpRunsItsStepsInOrder) {
    // A pending shutdown date left from an earlier run; clearing it is the first step, before the
    // activation policy changes.
    defaults().set("scheduledShutdownDate", PropertyValue(platform::Date::fromTimeIntervalSince1970(2e9)));
    // A keep-awake period that ran out while the program was not running.
    defaults().set("displayAwakeUntil", PropertyValue(1000.0));
    defaults().set("displayAwakeSelectedMinutes", PropertyValue(30));
    Timeline timeline(context());

    launch();
    EXPECT_FALSE(mainWindowIsShown()) << "the main window waits for the next turn of the main queue";
    runUntilIdle();

    // Expected order: stale shutdown cleared, accessory policy, the five status items by autosave
    // name, expired keep-awake cleared, regular policy, then the main window shown.
    timeline.expectInOrder({
        "preference removed scheduledShutdownDate",
        "activation policy accessory",
        "named \"Tallowmere.MainIndependent\"",
        "named \"Tallowmere.CalendarIndependent\"",
        "named \"Tallowmere.ActivityIndependent\"",
        "named \"Tallowmere.WebIndependent\"",
        "named \"Tallowmere.WebPlaybackIndependent\"",
        "preference removed displayAwakeUntil",
        "activation policy regular",
        "window shown \"塔洛梅百宝箱\"",
    });
    EXPECT_TRUE(DefaultInputSourceController::shared().isStarted());
    EXPECT_FALSE(defaults().object("displayAwakeSelectedMinutes"));
    EXPECT_TRUE(mainWindowIsShown());
}

// What a person would notice if start-up skipped a step: the chosen theme,
// a login item that follows the program, the application that was in front
// before, and the main window in front and ready for the keyboard.
TEST_F(AppDelegateLifecycleTest, StartUpDoesEveryStepAPersonWouldNotice) {
    defaults().set("themeMode", PropertyValue("dark"));
    // An agent left by an older system: the login item takes over from it.
    const auto agent = home() / "Library/LaunchAgents/com.quenlow.tallowmere.login.plist";
    std::filesystem::create_directories(agent.parent_path());
    std::ofstream(agent) << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Label</key>"
                            "<string>com.quenlow.tallowmere.login</string></dict></plist>";
    // The editor's window covers most of the screen, so the main window coming first among normal
    // windows shows it was raised above it.
    auto editor = setup.addApplication({.bundleIdentifier = "com.example.editor",
                                        .name = "Editor",
                                        .launchWindows = {{.title = "Notes", .frame = {0, 24, 1440, 876}}}});
    ASSERT_TRUE(editor);
    // The editor is in front when the program starts, so its pid is what start-up records as the
    // last external application.
    desktop.activate(*editor);

    launch();
    EXPECT_EQ(application.appearance(), platform::Appearance::dark) << "the stored theme is applied";
    EXPECT_EQ(platform::LoginItemService::shared().status(), platform::LoginItemService::Status::enabled);
    EXPECT_FALSE(std::filesystem::exists(agent)) << "the old agent gave way to the login item";
    EXPECT_EQ(delegate().lastExternalPID(), editor->processIdentifier()) << "the application in front is remembered";

    runUntilIdle();
    ASSERT_TRUE(mainWindowIsShown());
    EXPECT_EQ(desktop.frontmostApplication().get(), &desktop.currentApplication()) << "the program came to the front";
    EXPECT_TRUE(mainWindow()->isKeyWindow()) << "the main window takes the keyboard";
    const auto front = desktop.windowServer().windowList(platform::WindowListOption::onScreenOnly);
    // The first layer-0 entry of the on-screen list is taken as the frontmost normal window,
    // skipping higher layers such as the menu bar's.
    auto firstNormal = std::find_if(front.begin(), front.end(), [](const auto& info) { return info.layer == 0; });
    ASSERT_NE(firstNormal, front.end());
    EXPECT_EQ(firstNormal->windowNumber, mainWindow()->windowNumber()) << "the main window is above the editor's";
    EXPECT_EQ(desktop.hotKeys().registeredCount(), 0u) << "no hot key: Command+A must stay Select All everywhere";
}

TEST_F(AppDelegateLifecycleTest, StatusItemsAreMadeAsTheMenuBarExpectsThem) {
    launch({"--finder-action"});
    runUntilIdle();

    struct Expected {
        const char* autosaveName;
        double length;
        bool visible;
    } expected[] = {
        {"Tallowmere.MainIndependent", 32, true},     {"Tallowmere.CalendarIndependent", 32, true},
        {"Tallowmere.ActivityIndependent", 1, false}, {"Tallowmere.WebIndependent", 32, true},
        {"Tallowmere.WebPlaybackIndependent", 30, false},
    };
    const auto& items = platform::StatusBar::shared().items();
    ASSERT_EQ(items.size(), std::size(expected));
    for (std::size_t index = 0; index < items.size(); ++index) {
        SCOPED_TRACE(expected[index].autosaveName);
        EXPECT_EQ(items[index]->autosaveName(), expected[index].autosaveName);
        EXPECT_EQ(items[index]->length(), expected[index].length);
        EXPECT_EQ(items[index]->isVisible(), expected[index].visible);
    }
    EXPECT_EQ(delegate().statusItem()->button()->toolTip(), "塔洛梅百宝箱");
    EXPECT_EQ(delegate().calendarStatusItem()->button()->toolTip(), "日历");
}

TEST_F(AppDelegateLifecycleTest, EitherMouseButtonOnTheMainItemOpensTheStatusMenu) {
    launch({"--finder-action"});
    runUntilIdle();

    // A left and a right mouse down open the same menu; each pass checks its first and last
    // entries and dismisses it so the next click opens it afresh.
    for (auto down : {platform::EventType::leftMouseDown, platform::EventType::rightMouseDown}) {
        SCOPED_TRACE(down == platform::EventType::leftMouseDown ? "left click" : "right click");
        menuBar.click(*delegate().statusItem(), down);
        ASSERT_TRUE(menus.isOpen());
        const auto titles = menus.itemTitles();
        ASSERT_FALSE(titles.empty());
        EXPECT_EQ(titles.front(), "打开主界面");
        EXPECT_EQ(titles.back(), "退出应用 塔洛梅百宝箱");
        menus.dismiss();
    }

    menuBar.click(*delegate().statusItem());
    menus.choose("打开主界面");
    EXPECT_TRUE(mainWindowIsShown());
}

// Nothing but the start makes the countdown day's controller: its reminder
// must not wait for the status menu to be opened.
TEST_F(AppDelegateLifecycleTest, ACountdownDayDueTodayRemindsAtStartWithTheStatusMenuNeverOpened) {
    // The target is today's start of day in the current calendar, stored as seconds since 1970, so
    // the day is due at launch.
    const platform::Date now = context().clock().now();
    const platform::Date today = platform::GregorianCalendar::current().startOfDay(
        platform::GregorianCalendar::current().day(now));
    defaults().set(CountdownDayController::targetDateKey, PropertyValue(today.timeIntervalSince1970()));
    defaults().set(CountdownDayController::titleKey, PropertyValue("生日"));

    launch({"--finder-action"});
    runUntilIdle();

    // sharedIfMade only finds an existing controller, so finding one proves start-up made it
    // without the menu being opened.
    auto* controller = context().sharedIfMade<CountdownDayController>();
    ASSERT_TRUE(controller) << "made at start";
    auto due = controller->dueWindowController();
    EXPECT_TRUE(due && due->window() && due->window()->isVisible());
    EXPECT_FALSE(menus.isOpen());
}

TEST_F(AppDelegateLifecycleTest, MenuBarSwitchesReadTheirStoredTypes) {
    // Per the cases: "NO", 0 and absent all leave the calendar on, and only a stored boolean false
    // turns it off; "YES", true and 1 each turn traffic on, absent leaves it off. The calendar
    // value is written to both calendarEnabled and proxyTrafficEnabled, the traffic value to both
    // networkTrafficEnabled and mediaControlsEnabled.
    struct Case {
        const char* name;
        std::optional<PropertyValue> calendar;
        std::optional<PropertyValue> networkTraffic;
        bool calendarOn;
        bool networkTrafficOn;
    } cases[] = {
        {"absent", std::nullopt, std::nullopt, true, false},
        {"stored as strings", PropertyValue("NO"), PropertyValue("YES"), true, true},
        {"stored as booleans", PropertyValue(false), PropertyValue(true), false, true},
        {"stored as numbers", PropertyValue(0), PropertyValue(1), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts as a fresh process whose mirror holds nothing.
        std::filesystem::remove(mirrorFile());
        // A new deterministic context per case acts as a fresh process; the fixture's launch() and
        // delegate are not used here.
        platform::AppContext context({.deterministic = true});
        auto& defaults = platform::UserDefaults::standard();
        for (const char* key : {"calendarEnabled", "proxyTrafficEnabled"}) {
            // Sets the key when the case holds a value and removes it otherwise, so an earlier
            // case's value never carries over.
            c.calendar ? defaults.set(key, *c.calendar) : defaults.removeObject(key);
        }
        for (const char* key : {"networkTrafficEnabled", "mediaControlsEnabled"}) {
            c.networkTraffic ? defaults.set(key, *c.networkTraffic) : defaults.removeObject(key);
        }

        auto delegate = AppDelegate::make();
        platform::Application::shared().setDelegate(delegate);
        platform::Application::shared().finishLaunching();

        EXPECT_EQ(delegate->calendarEnabled(), c.calendarOn);
        EXPECT_EQ(delegate->proxyTrafficEnabled(), c.calendarOn);
        EXPECT_EQ(delegate->networkTrafficEnabled(), c.networkTrafficOn);
        EXPECT_EQ(delegate->mediaControlsEnabled(), c.networkTrafficOn);
        EXPECT_EQ(delegate->calendarStatusItem()->isVisible(), c.calendarOn);
        // The media controller's monitoring follows the stored traffic value, as
        // mediaControlsEnabled does.
        EXPECT_EQ(MediaControlController::shared().isMonitoringEnabled(), c.networkTrafficOn);
    }
}

TEST_F(AppDelegateLifecycleTest, StoredConfigurationIsBackBeforeTheSwitchesAreRead) {
    // The mirror says calendar off and media on, the opposite of the defaults; the switches read
    // after launch must already show the restored values.
    writeMirror({{"calendarEnabled", PropertyValue(false)}, {"mediaControlsEnabled", PropertyValue(true)}});

    launch();

    EXPECT_FALSE(delegate().calendarEnabled());
    EXPECT_TRUE(delegate().mediaControlsEnabled());
}

TEST_F(AppDelegateLifecycleTest, StopWritesTheMirrorLastThenClearsTheSession) {
    launch({"--finder-action"});
    runUntilIdle();
    // Both session keys are set after start, so quit has something to clear.
    defaults().set("displayAwakeAlways", PropertyValue(true));
    defaults().set("scheduledShutdownDate", PropertyValue(platform::Date::fromTimeIntervalSince1970(2e9)));
    Timeline timeline(context());

    delegate().quit();

    // Both session keys are removed before the application terminates.
    timeline.expectInOrder({"preference removed displayAwakeAlways", "preference removed scheduledShutdownDate",
                            "application terminated"});
    EXPECT_FALSE(defaults().object("displayAwakeAlways"));
    EXPECT_FALSE(defaults().object("scheduledShutdownDate"));
    // Later changes, by the stop sequence or anyone else, no longer reach the file.
    defaults().set("themeMode", PropertyValue("dark"));
    const auto mirrored = mirroredPreferences();
    // The mirror was written before the session keys were cleared, so it still holds
    // displayAwakeAlways.
    EXPECT_TRUE(mirrored.count("displayAwakeAlways")) << "the keep-awake period is kept for the next start";
    EXPECT_FALSE(mirrored.count("themeMode"));
}

// Quick-launch edits wait for the main queue's next turn to be written; a
// quit in the same turn writes them first, to the list's file and the mirror.
TEST_F(AppDelegateLifecycleTest, AQuitKeepsTheQuickLaunchEditsStillWaitingForTheirWrite) {
    launch({"--finder-action"});
    runUntilIdle();
    auto& store = *delegate().quickLaunchStore();
    // Two entries in the same turn; the second's write is still waiting when quit runs.
    ASSERT_TRUE(store.addInformation("text", "written at once", {}).ok());
    ASSERT_TRUE(store.addInformation("text", "waiting", {}).ok());

    delegate().quit();

    // Decodes the list's JSON and gives the last entry's name, or an empty string when it does not
    // decode or holds nothing.
    auto lastName = [](const std::vector<std::uint8_t>& json) {
        const auto entries = QuickLaunchEntryCoding::decode(std::string(json.begin(), json.end()));
        return entries && !entries->empty() ? entries->back().name : std::string();
    };
    const auto file = platform::Files::read(store.fileURL());
    ASSERT_TRUE(file);
    EXPECT_EQ(lastName(*file), "waiting");
    const auto mirror = platform::Files::read(mirrorFile());
    ASSERT_TRUE(mirror);
    const auto root = platform::PropertyList::read(std::span<const std::uint8_t>(*mirror));
    // The mirror carries the quick-launch list as a data blob under quickLaunchData at its root.
    const PropertyValue* blob = root ? root->find("quickLaunchData") : nullptr;
    ASSERT_TRUE(blob && blob->asData());
    EXPECT_EQ(lastName(*blob->asData()), "waiting");
}

TEST_F(AppDelegateLifecycleTest, AFirstStartWaitsForTheDiskOnlyOnceSomethingIsThePersons) {
    // A fresh home: not even the fixture's choice of language stored.
    defaults().setPersistentDomain({}, defaults().identifier());
    ASSERT_TRUE(defaults().synchronize());
    // Flushed atomic writes are counted from here on.
    const auto flushed = platform::AtomicFileWriter::flushedWriteCount();
    launch({"--finder-action"});
    runUntilIdle();
    // Written, but holding only what the next start would make again.
    EXPECT_TRUE(std::filesystem::exists(mirrorFile()));
    EXPECT_TRUE(std::filesystem::exists(platform::Paths::applicationSupport() / "Perrowgate" / "quick-launch.json"));
    EXPECT_EQ(platform::AtomicFileWriter::flushedWriteCount(), flushed) << "the start waited for the disk";

    defaults().set("themeMode", PropertyValue("dark"));
    ASSERT_TRUE(defaults().synchronize());
    // One setting of the person's own, once synchronized, costs exactly two flushed writes: the
    // preferences and the mirror.
    EXPECT_EQ(platform::AtomicFileWriter::flushedWriteCount(), flushed + 2)
        << "the person's setting did not reach the disk in the preferences and the mirror";
}

TEST_F(AppDelegateLifecycleTest, KeepDisplayAwakeSurvivesARestart) {
    launch({"--finder-action"});
    runUntilIdle();
    defaults().set("displayAwakeAlways", PropertyValue(true));
    delegate().quit();
    // The fixture's delegate is dropped so only the new context's delegate remains.
    delegate_.reset();

    // The next start: a new process reading the same home folder.
    platform::AppContext restarted({.deterministic = true});
    auto delegate = AppDelegate::make();
    platform::Application::shared().setDelegate(delegate);
    platform::Application::shared().finishLaunching();

    // The value set before quit is read back by the new start.
    EXPECT_TRUE(platform::UserDefaults::standard().boolean("displayAwakeAlways"));
}

TEST_F(AppDelegateLifecycleTest, LastExternalApplicationFollowsActivations) {
    
    auto editor = setup.addApplication({.bundleIdentifier = "com.example.editor", .name = "Editor"});
    ASSERT_TRUE(editor);
    launch({"--finder-action"});
    ASSERT_EQ(desktop.frontmostApplication().get(), &desktop.currentApplication());
    EXPECT_FALSE(delegate().lastExternalPID()) << "the program itself is in front at start-up";

    desktop.activate(*editor);
    EXPECT_EQ(delegate().lastExternalPID(), editor->processIdentifier());

    application.activate(true);
    EXPECT_EQ(delegate().lastExternalPID(), editor->processIdentifier()) << "the program's own activation is not kept";

    // Activation news that names no application leaves the last one in place.
    auto& workspaceCenter = desktop.workspace().notificationCenter();
    const std::string activated = platform::Workspace::didActivateApplicationNotification;
    const char* key = platform::Workspace::applicationKey;
    // Activation notices with no user information, the application under another key, the wrong
    // type under the right key, or a null application each leave the last pid unchanged.
    struct Case {
        const char* name;
        platform::UserInfo userInfo;
    } cases[] = {
        {"no user information", {}},
        {"another key", {{"other", std::any(desktop.currentApplication().runningApplication())}}},
        {"another type", {{key, std::any(std::string("Editor"))}}},
        {"no application", {{key, std::any(std::shared_ptr<platform::RunningApplication>())}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        workspaceCenter.post(activated, nullptr, c.userInfo);
        EXPECT_EQ(delegate().lastExternalPID(), editor->processIdentifier());
    }
}

TEST_F(AppDelegateLifecycleTest, InputControllerRequestsReachTheDelegateWhileItLives) {
    launch({"--finder-action"});
    runUntilIdle();
    auto controller = delegate().inputController();

    // Opening settings from the quick-launch panel shows the main window.
    controller->quickLaunchPanel().onOpenSettings();
    EXPECT_TRUE(mainWindowIsShown());
    mainWindow()->close();

    controller->onRequestAddQuickWebsite();
    EXPECT_FALSE(mainWindowIsShown()) << "adding an entry makes the main window without showing it";
    EXPECT_TRUE(delegate().mainWindowController());

    // An action message from the panel becomes the main window's status text.
    controller->quickLaunchPanel().onAction("已保存");
    EXPECT_EQ(delegate().mainWindowController()->statusText(), "已保存");

    // Both the application's and the fixture's references are dropped, so the delegate is gone
    // before the controller's next requests.
    application.setDelegate({});
    delegate_.reset();
    controller->onRequestOpenSettings();  // does nothing once the delegate is gone
    controller->quickLaunchPanel().onAddInformation();
}

TEST_F(AppDelegateLifecycleTest, ClosingTheLastWindowKeepsTheProgramInTheMenuBar) {
    launch();
    runUntilIdle();
    ASSERT_TRUE(mainWindowIsShown());

    // performClose acts as the window's close button would.
    mainWindow()->performClose();

    EXPECT_FALSE(delegate().applicationShouldTerminateAfterLastWindowClosed());
    EXPECT_TRUE(application.isRunning());
    // The status item keeps a nonzero width after the last window closes.
    EXPECT_TRUE(delegate().statusItem()->frame().size.width > 0);
    EXPECT_EQ(application.activationPolicy(), platform::ActivationPolicy::regular)
        << "the Dock icon stays for the rest of the run";
}

TEST_F(AppDelegateLifecycleTest, RestoreFromTheMenuNeedsALayoutIdAndShowsItsFailure) {
    launch({"--finder-action"});
    runUntilIdle();
    auto item = platform::MenuItem::make("布局");

    // An empty value, a string that is not a UUID and an integer are each dropped without an
    // alert.
    for (std::any junk : {std::any(), std::any(std::string("not-a-uuid")), std::any(42)}) {
        item->setRepresentedObject(junk);
        delegate().restoreWorkspaceFromMenu(*item);
    }
    runUntilIdle();
    EXPECT_EQ(alerts.count(), 0u) << "a malformed request is ignored without a word";

    setup.grantAccessibility();  // without it the restore is refused before the layout is looked for
    // A well-formed UUID that names no saved layout.
    item->setRepresentedObject(std::string("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
    delegate().restoreWorkspaceFromMenu(*item);
    EXPECT_EQ(alerts.count(), 0u) << "the alert waits for the menu to have closed";
    runUntilIdle();
    // After the queue runs there is exactly one alert, with a single button, and the program is
    // active in front of it.
    ASSERT_EQ(alerts.count(), 1u);
    EXPECT_EQ(alerts.last().messageText, "未找到这个布局。");
    EXPECT_EQ(alerts.last().buttons, std::vector<std::string>{"好"});
    EXPECT_TRUE(application.isActive());
}

TEST_F(AppDelegateLifecycleTest, LaunchAtLoginSwitchesFromTheMenuOrSaysWhy) {
    launch({"--finder-action"});
    runUntilIdle();

    menuBar.click(*delegate().statusItem());
    // Each menu choice flips the login item, and the menu shows the entry checked while it is
    // enabled.
    menus.choose("登录时自动启动");
    EXPECT_TRUE(LaunchAtLoginManager::isEnabled());
    menuBar.click(*delegate().statusItem());
    EXPECT_EQ(menus.find("登录时自动启动")->state(), platform::MenuItemState::on);
    menus.choose("登录时自动启动");
    EXPECT_FALSE(LaunchAtLoginManager::isEnabled());
    EXPECT_EQ(alerts.count(), 0u);

    // When the system asks for approval, turning it on gives one alert saying where to allow it.
    platform::LoginItemService::shared().setApprovalRequired(true);
    menuBar.click(*delegate().statusItem());
    menus.choose("登录时自动启动");
    ASSERT_EQ(alerts.count(), 1u);
    EXPECT_EQ(alerts.last().messageText, "请在系统设置的登录项中允许本应用自动启动。");
}

TEST_F(AppDelegateLifecycleTest, NothingRunsWhileNothingIsSwitchedOn) {
    // The calendar item is on unless switched off, and its day needs the
    // activity timer.
    defaults().set("calendarEnabled", platform::PropertyValue(false));
    // Without trust the main window's permission dot blinks on a timer.
    setup.grantAccessibility();
    launch();
    runUntilIdle();
    advance(5);  // the window's opening animation

    // Once the opening animation is over, nothing may stay scheduled on the main queue with every
    // switch off and trust granted.
    EXPECT_EQ(context().mainQueue().pendingCount(), 0u) << "no timer should wake an idle program";
}

}  // namespace
}  // namespace tallowmere::testing
