// What the hosts editor's unsaved text becomes when the program ends: a
// person's quit from the status menu, a quit with nobody to answer, and a
// signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "app/app_delegate_fixture.h"
#include "app/termination_signals.h"
#include "hosts/hosts_editor_controller.h"
#include "hosts/hosts_editor_driver.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/system/files.h"
#include "platform/system/system_files.h"
#include "platform/ui/label.h"
#include "support/file_mode.h"
#include "support/patience.h"

namespace tallowmere::testing {
namespace {

namespace fs = std::filesystem;
using platform::ModalResponses::alertFirstButton;
using platform::ModalResponses::alertSecondButton;
using platform::ModalResponses::alertThirdButton;

const std::string original = "127.0.0.1 localhost\n";
const std::string typed = original + "10.0.0.8 intranet";

std::string read(const fs::path& file) { return platform::Files::readText(file).valueOr(std::string("<unreadable>")); }

class HostsEditorAtQuitTest : public AppDelegateTest {
protected:
    fs::path supportFolder() const { return home() / "Library/Application Support/Tallowmere"; }
    fs::path draftFile() const { return supportFolder() / "system-hosts-draft.txt"; }
    std::string systemHosts() { return read(HostsEditorController::shared().hostsURL); }

    // The program started on a library with the profile "Dev" and the hosts
    // file `original`, its editor opened from the status menu.
    void startWithTheEditorOpen() {
        HostsLibrary library = HostsLibrary::makeDefault();
        library.categories[0].profiles.push_back(
            {platform::Uuid::random(), "Dev", "10.0.0.1 dev\n", platform::Date::fromTimeIntervalSince1970(0)});
        fs::create_directories(supportFolder());
        ASSERT_TRUE(platform::Files::writeAtomically(supportFolder() / "hosts-library.json", *library.encode()));
        (void)platform::SystemFiles::hosts();
        ASSERT_TRUE(platform::Files::writeAtomically(HostsEditorController::shared().hostsURL, original));
        launch({"--finder-action"});
        runUntilIdle();
        chooseFromStatusMenu("Hosts 编辑");
        runUntilIdle();
        ASSERT_TRUE(editor.window().isVisible());
    }
    void quitFromStatusMenu() {
        chooseFromStatusMenu("退出应用 塔洛梅百宝箱");
        runUntilIdle();
    }
    std::size_t questionsAsked() const {
        return std::size_t(std::count_if(alerts.shown().begin(), alerts.shown().end(), [](const auto& alert) {
            return alert.messageText == "当前系统 Hosts 有未保存的更改";
        }));
    }
    bool ended() const { return application.state() == platform::Application::State::terminated; }

    // The program ended with nobody asked: the next run's editor shows the
    // typed text in the system row, unsaved, over the file as it was.
    void expectTheNextOpenOffersTheText() {
        ASSERT_TRUE(ended());
        EXPECT_EQ(questionsAsked(), 0u);
        EXPECT_EQ(modeOf(draftFile()), 0600u);
        delegate_.reset();
        platform::AppContext next({.deterministic = true});
        ASSERT_TRUE(platform::Desktop::shared().screens().addScreen({}));
        auto& reopened = HostsEditorController::shared();
        reopened.show();
        EXPECT_EQ(reopened.textView->string(), typed);
        EXPECT_EQ(reopened.statusLabel->stringValue(), "有未保存的更改");
        EXPECT_TRUE(reopened.saveButton->isEnabled());
        EXPECT_EQ(read(reopened.hostsURL), original);
    }

    HostsEditorDriver editor{mouse, keyboard, [this] { runUntilIdle(); }};
};

TEST_F(HostsEditorAtQuitTest, AProfilesUnsavedLineIsInItAtTheNextStart) {
    startWithTheEditorOpen();
    editor.clickRow("Dev");
    editor.typeInEditor("10.0.0.9 api\n");
    ASSERT_EQ(editor.controller().statusLabel->stringValue(), "有未保存的更改");
    quitFromStatusMenu();
    ASSERT_TRUE(ended());
    EXPECT_EQ(questionsAsked(), 0u) << "a profile's edits are stored unasked, as leaving its row stores them";

    delegate_.reset();
    platform::AppContext next({.deterministic = true});
    auto& restarted = HostsEditorController::shared();
    restarted.loadLibraryIfNeeded();
    ASSERT_EQ(restarted.library.categories.at(0).profiles.size(), 1u);
    EXPECT_EQ(restarted.library.categories[0].profiles[0].content, "10.0.0.1 dev\n10.0.0.9 api\n");
}

// The window closed, a quit brings it back with the question. Cancel keeps
// the program, the text and the keys in it; an apply whose password prompt
// is cancelled keeps them too; "不保存" ends the program with the file as it
// was and nothing kept.
TEST_F(HostsEditorAtQuitTest, TheSystemFilesUnsavedTextHoldsAQuitUpUntilThePersonAnswers) {
    startWithTheEditorOpen();
    editor.typeInEditor("10.0.0.8 intranet");
    editor.window().performClose();

    alerts.answer(alertSecondButton);
    quitFromStatusMenu();
    EXPECT_FALSE(ended());
    ASSERT_EQ(questionsAsked(), 1u);
    EXPECT_EQ(alerts.shown().back().informativeText, "退出前要保存并应用到系统吗？不保存，这些更改将会丢失。");
    EXPECT_TRUE(editor.window().isVisible());
    keyboard.type(" x");
    runUntilIdle();
    EXPECT_EQ(editor.controller().textView->string(), typed + " x");

    alerts.answer(alertFirstButton);
    alerts.answer(alertSecondButton);  // the password prompt
    quitFromStatusMenu();
    EXPECT_FALSE(ended());
    EXPECT_EQ(questionsAsked(), 2u);
    EXPECT_EQ(editor.controller().statusLabel->stringValue(), "未保存");
    EXPECT_EQ(editor.controller().textView->string(), typed + " x");
    EXPECT_EQ(systemHosts(), original);

    alerts.answer(alertThirdButton);
    quitFromStatusMenu();
    EXPECT_TRUE(ended());
    EXPECT_EQ(systemHosts(), original);
    EXPECT_FALSE(fs::exists(draftFile()));
}

TEST_F(HostsEditorAtQuitTest, ApplyingAtTheQuestionQuitsOnceTheFileIsWritten) {
    startWithTheEditorOpen();
    editor.typeInEditor("10.0.0.8 intranet");
    alerts.answer(alertFirstButton);
    alerts.answer(alertFirstButton);  // the password prompt
    quitFromStatusMenu();
    EXPECT_TRUE(ended());
    EXPECT_EQ(systemHosts(), typed + "\n");
    EXPECT_FALSE(fs::exists(draftFile()));
}

TEST_F(HostsEditorAtQuitTest, ASignalKeepsTheSystemFilesUnsavedTextForTheNextOpen) {
    auto signals = TerminationSignals::installEndingTheApplication(context().mainQueue());
    ASSERT_TRUE(signals.ok()) << signals.error().message;
    startWithTheEditorOpen();
    editor.typeInEditor("10.0.0.8 intranet");
    ::kill(::getpid(), SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + patience();
    while (!ended() && std::chrono::steady_clock::now() < deadline) {
        if (context().mainQueue().pendingCount() == 0) std::this_thread::yield();
        runUntilIdle();
    }
    expectTheNextOpenOffersTheText();
}

// Headless, nobody can answer the question: the quit goes on, and nothing
// typed is lost.
TEST_F(HostsEditorAtQuitTest, AQuitNobodyCanBeAskedAboutKeepsTheTextForTheNextOpen) {
    startWithTheEditorOpen();
    editor.typeInEditor("10.0.0.8 intranet");
    application.setModalResponder(nullptr);
    quitFromStatusMenu();
    expectTheNextOpenOffersTheText();
}

}  // namespace
}  // namespace tallowmere::testing
