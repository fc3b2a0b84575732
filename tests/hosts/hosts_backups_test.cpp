/*
 * Tests of hosts backup handling: how a backup's file name is built from a date in the local time
 * zone, how the backup folder is listed, and the restore dialog run through the editor controller.
 * Backups are made by writing a file into the fixture's backup folder and then setting its
 * modification time, because the listing is ordered by that time. The restore tests queue their
 * dialog answers before calling showRestoreBackups. They then check what reached the system hosts
 * file, the status, the active profile and the number of backups.
 */
#include "hosts/hosts_backups.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <ctime>

#include "hosts_fixture.h"
#include "platform/base/iso8601.h"
#include "platform/ui/pop_up_button.h"

namespace tallowmere::testing {
namespace {

namespace fs = std::filesystem;

// Sets TZ for one scope.
class TimeZone {
public:
    // Saves any TZ already set so the destructor can put it back, then calls tzset so the
    // local-time functions read the new zone at once.
    explicit TimeZone(const char* zone) {
        if (const char* previous = std::getenv("TZ")) previous_ = previous;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() {
        // Restores the old zone, or unsets TZ if there was none, so one case's zone never leaks
        // into the next test.
        if (previous_) setenv("TZ", previous_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    // Empty means TZ was unset before, which is not the same as TZ set to an empty string.
    std::optional<std::string> previous_;
};

// Sets both the access and modification times to `seconds`; a failing utime stops only this
// helper, as gtest fatal assertions do, and the test goes on.
void setModificationTime(const fs::path& file, std::time_t seconds) {
    const utimbuf times{seconds, seconds};
    ASSERT_EQ(::utime(file.c_str(), &times), 0) << file;
}

// The folder's names in the order the system lists them.
std::vector<std::string> listingOrder(const fs::path& folder) {
    // The names come back in readdir order, "." and ".." included; callers filter for the names
    // they want.
    std::vector<std::string> names;
    DIR* directory = ::opendir(folder.c_str());
    while (const dirent* entry = ::readdir(directory)) names.emplace_back(entry->d_name);
    ::closedir(directory);
    return names;
}

class HostsBackupsTest : public HostsTest {
protected:
    // The time is set after the write, because the write itself would give the file the current
    // time.
    void makeBackup(const std::string& name, const std::string& text, std::time_t modified) {
        write(backupFolder() / name, text);
        setModificationTime(backupFolder() / name, modified);
    }
    // Answers the restore dialog by choosing the backup at `index`.
    void chooseBackup(std::size_t index, platform::ModalResponse button = 1000) {
        // The callback runs when the restore dialog shows; it picks the row in the dialog's pop-up
        // list and then returns the button that closes the dialog.
        alerts.answerWith([index, button](platform::Alert& alert) {
            // The backup list is the alert's accessory view; anything other than a PopUpButton
            // there is a failure.
            auto chooser = std::dynamic_pointer_cast<platform::PopUpButton>(alert.accessoryView);
            if (!chooser) {
                ADD_FAILURE() << "the restore dialog has no list of backups";
                // The button is still returned after a failure so the dialog closes rather than
                // leaving the test waiting.
                return button;
            }
            chooser->selectItem(std::optional<std::size_t>(index));
            return button;
        });
    }
};

// Each case parses a UTC instant under a zone and expects the local wall-clock time with
// milliseconds; for example, 16:05:09.999Z in Asia/Shanghai is 00:05:09.999 the next day, which
// rolls the year over, and 03:00Z in New York's summer is 23:00 the day before.
TEST_F(HostsBackupsTest, NamesUseTheLocalZoneAndMilliseconds) {
    struct Case {
        const char* zone;
        const char* date;
        const char* name;
    } cases[] = {
        {"UTC", "2026-12-10T08:30:00.123Z", "hosts-20261210-083000-123.backup"},
        {"Asia/Shanghai", "2026-12-31T16:05:09.999Z", "hosts-20270101-000509-999.backup"},
        {"America/New_York", "2026-07-04T03:00:00.000Z", "hosts-20260703-230000-000.backup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        TimeZone zone(c.zone);
        const auto date = platform::Iso8601::parse(c.date, {.fractionalSeconds = true}).value();
        EXPECT_EQ(HostsBackups::fileName(date), c.name);
    }
}

// Modification times set the order: new +300, the ties +200, twice +100, old +0. Only regular
// files named *.backup that are not hidden are listed.
TEST_F(HostsBackupsTest, ListsBackupsNewestFirstAndSkipsOtherFiles) {
    const std::time_t base = 1'700'000'000;
    makeBackup("hosts-old.backup", "", base);
    makeBackup("hosts-new.backup", "", base + 300);
    makeBackup("hosts-hosts-twice.backup", "", base + 100);
    // Enough ties that an unstable sort would show.
    for (int i = 0; i < 40; ++i) makeBackup("tied-" + std::to_string(i) + ".backup", "", base + 200);
    makeBackup("notes.txt", "", base + 900);
    makeBackup("hosts.backup.txt", "", base + 900);
    makeBackup(".hidden.backup", "", base + 900);
    fs::create_directories(backupFolder() / "folder.backup");
    // What a backup cut short by a crash left; the look-alike is somebody's.
    write(backupFolder() / ".hosts-cut.backup.tmp-0123456789abcdef", "half");
    write(backupFolder() / ".hosts-mine.backup.tmp-0123456789ABCDEF", "mine");

    // Listing also clears up after crashes: the temporary file with a lowercase hex suffix is
    // removed, and the one with uppercase hex is left alone.
    auto listed = controller().backupFiles();
    ASSERT_TRUE(listed.ok());
    EXPECT_FALSE(fs::exists(backupFolder() / ".hosts-cut.backup.tmp-0123456789abcdef"));
    EXPECT_TRUE(fs::exists(backupFolder() / ".hosts-mine.backup.tmp-0123456789ABCDEF"));
    std::vector<std::string> names;
    for (const auto& file : *listed) names.push_back(file.filename().string());

    // The 40 tied files keep the order readdir gives them, so the expected list takes that order
    // straight from the folder.
    std::vector<std::string> tied;
    for (const auto& name : listingOrder(backupFolder())) {
        if (name.starts_with("tied-")) tied.push_back(name);
    }
    std::vector<std::string> expected{"hosts-new.backup"};
    expected.insert(expected.end(), tied.begin(), tied.end());
    expected.insert(expected.end(), {"hosts-hosts-twice.backup", "hosts-old.backup"});
    EXPECT_EQ(names, expected) << "equal dates keep the folder's listing order";
    // Index 41 follows "new" at 0 and the 40 ties at 1 to 40; its list title drops every leading
    // "hosts-" and the ".backup" ending.
    EXPECT_EQ(HostsBackups::listTitle(listed->at(41)), "twice");
}

// With no backup folder yet, opening the restore dialog creates the folder and shows an alert
// saying there are no backups.
TEST_F(HostsBackupsTest, FirstRestoreCreatesTheFolderAndSaysThereIsNothing) {
    controller().showRestoreBackups();
    EXPECT_TRUE(fs::is_directory(backupFolder()));
    EXPECT_EQ(alerts.last().messageText, "暂无 Hosts 备份");
    EXPECT_EQ(alerts.last().informativeText, "每次应用方案前都会自动生成备份。");
}

TEST_F(HostsBackupsTest, RestoreAppliesTheChosenBackupAfterBackingUpOnceMore) {
    auto& editor = controller();
    const auto ids = loadProfiles({{"办公", "10.0.0.1 office\n"}});
    editor.library.activeProfileID = ids[0];
    setSystemHosts("127.0.0.1 current\n");
    const std::time_t base = 1'700'000'000;
    makeBackup("hosts-20270115-090000-000.backup", "127.0.0.1 newest\n", base + 60);
    makeBackup("hosts-20270115-080000-000.backup", "127.0.0.1 older\n", base);

    // The list runs newest first, so index 1 is the backup of "older". The next answer goes to the
    // password prompt that the restore raises.
    chooseBackup(1);
    alerts.answer(1000);  // the password prompt
    editor.showRestoreBackups();
    runUntilIdle();

    const auto& dialog = alerts.shown().at(0);
    EXPECT_EQ(dialog.messageText, "还原 Hosts 备份");
    EXPECT_EQ(dialog.informativeText, "还原前仍会强制备份当前系统 Hosts。");
    EXPECT_EQ(dialog.buttons, (std::vector<std::string>{"还原", "取消"}));
    EXPECT_EQ(systemHosts(), "127.0.0.1 older\n");
    EXPECT_EQ(status(), "Hosts 备份已还原");
    EXPECT_FALSE(editor.library.activeProfileID) << "a restore clears the active profile";
    // Two backups were made beforehand, and the restore backs up the current file first, so there
    // are three, and the newest holds the replaced text.
    ASSERT_EQ(backupCount(), 3u) << "one more backup, of the file it replaced";
    EXPECT_EQ(read(controller().backupFiles()->front()), "127.0.0.1 current\n");
}

TEST_F(HostsBackupsTest, RestoreStopsOnCancelOrAnUnreadableBackup) {
    setSystemHosts("127.0.0.1 current\n");
    // The byte 0xff is never valid UTF-8, so this backup cannot be read as text.
    makeBackup("hosts-bad.backup", "127.0.0.1 \xff\n", 1'700'000'000);

    // 1001 cancels the dialog, so no other alert follows.
    chooseBackup(0, 1001);
    controller().showRestoreBackups();
    EXPECT_EQ(alerts.count(), 1u) << "cancelled: nothing else is asked";

    chooseBackup(0);
    controller().showRestoreBackups();
    EXPECT_EQ(alerts.last().messageText, "无法还原备份");
    // The unreadable backup is refused before any password prompt, backup or write.
    EXPECT_EQ(passwordPrompts(), 0u);
    EXPECT_EQ(systemHosts(), "127.0.0.1 current\n");
    EXPECT_EQ(backupCount(), 1u);
}

}  // namespace
}  // namespace tallowmere::testing
