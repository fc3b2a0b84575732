/*
 * Runs administrator-privileged shell scripts through /usr/bin/osascript. The fixture registers
 * the probe script as the accepted template, with STAGED marking where a staged file's quoted path
 * goes, and answers each administrator prompt from `allow` while counting prompts. Scripts are
 * built by probeScript and wrapped by privileged. Their /private/etc writes are expected under
 * Paths::systemFile and not in the real folder. The tests cover a normal run, a spaced temporary
 * folder, cancel and failure wording, silent refusal of any other script, and path confinement.
 */
#include "platform/system/privileged_shell_scripts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/system/administrator_prompt.h"
#include "platform/system/command_table.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "platform/system/process_runner.h"
#include "support/fixture.h"
#include "support/scoped_variable.h"

namespace tallowmere::platform {
namespace {

namespace fs = std::filesystem;

// Under set -e the first failing command ends the script, which the failure test uses. The printf
// line echoes the staged text so a run can be checked from standard output.
constexpr const char* probeTemplate =
    "set -e\n"
    "/bin/cat STAGED > /private/etc/probe\n"
    "/usr/sbin/chown 0:0 /private/etc/probe\n"
    "/usr/bin/dscacheutil -flushcache\n"
    "/usr/bin/killall -HUP mDNSResponder\n"
    "/usr/bin/printf 'done \"%s\"' \"$(/bin/cat STAGED)\"";

// Backslash-escapes backslashes and double quotes so the script fits in an AppleScript string
// literal; for example the text a"b becomes a\"b.
std::string escapedForAppleScript(std::string_view script) {
    std::string escaped;
    for (char c : script) {
        if (c == '\\' || c == '"') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::string privileged(std::string_view script) {
    return "do shell script \"" + escapedForAppleScript(script) + "\" with administrator privileges";
}

// Each search resumes just past the inserted word, so a staged word that itself contains STAGED is
// not replaced again. Both occurrences get the same word.
std::string probeScript(const std::string& stagedWord) {
    std::string script = probeTemplate;
    for (auto at = script.find("STAGED"); at != std::string::npos; at = script.find("STAGED", at + stagedWord.size())) {
        script.replace(at, 6, stagedWord);
    }
    return script;
}

class PrivilegedShellScriptsTest : public testing::TallowmereTest {
protected:
    // Runs before each test: it makes the probe template the accepted one and answers every prompt
    // with `allow`, counting them.
    PrivilegedShellScriptsTest() {
        PrivilegedShellScripts::shared().accept(probeTemplate, "STAGED");
        AdministratorPrompt::shared().setAsk([this](const std::string&) {
            ++prompts;
            return allow;
        });
    }

    fs::path temporary() const { return home() / "tmp"; }

    fs::path stage(const std::string& name, const std::string& text) {
        const fs::path file = temporary() / "staging" / name;
        fs::create_directories(file.parent_path());
        EXPECT_TRUE(Files::writeAtomically(file, text).ok());
        return file;
    }

    // A failure to start osascript is recorded as a test failure and yields an empty result.
    static ProcessResult osascript(std::vector<std::string> arguments) {
        auto result = ProcessRunner::run({.executable = "/usr/bin/osascript", .arguments = std::move(arguments)});
        if (!result) {
            ADD_FAILURE() << result.error().message;
            return {};
        }
        return *result;
    }

    int prompts = 0;
    bool allow = true;

private:
    std::string madeTemporary() const {
        fs::create_directories(temporary());
        return temporary().string();
    }
    // Initialized at construction after madeTemporary creates home/tmp, so TMPDIR names an
    // existing folder that stage writes into.
    testing::ScopedVariable temporaryVariable_{"TMPDIR", madeTemporary()};
};

TEST_F(PrivilegedShellScriptsTest, RunsAnAcceptedScriptOnTheSimulatedSystem) {
    // An apostrophe, double quotes and a backslash in the name test shell quoting and AppleScript
    // escaping together.
    const fs::path staged = stage("it's \"x\"\\y.txt", "10.0.0.1 probe\n");
    // Owned by someone else before, so the chown shows.
    const fs::path probe = Paths::systemFile("/private/etc/probe");
    fs::create_directories(probe.parent_path());
    ASSERT_TRUE(Files::writeAtomically(probe, std::string_view("old\n")).ok());
    // Only root can give the file to another owner. As a normal user the file stays ours, and the
    // check below expects our own uid.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(probe.c_str(), 12345, 12345), 0);
    }

    ProcessResult result = osascript({"-e", privileged(probeScript(shellQuoted(staged.string())))});

    EXPECT_EQ(result.status, 0) << result.standardError;
    EXPECT_EQ(result.standardOutput, "done \"10.0.0.1 probe\"");
    EXPECT_EQ(prompts, 1);
    auto written = Files::readText(probe);
    ASSERT_TRUE(written.ok()) << "/private/etc is the simulated system's folder";
    EXPECT_EQ(*written, "10.0.0.1 probe\n");
    // The write reached only the simulated root; the real /private/etc/probe was not created.
    EXPECT_FALSE(fs::exists("/private/etc/probe"));
    struct stat owner{};
    ASSERT_EQ(::stat(probe.c_str(), &owner), 0);
    EXPECT_EQ(owner.st_uid, root ? 0u : ::geteuid()) << "chown 0:0 acts only for root";
    for (const auto& entry : fs::directory_iterator(temporary())) {
        EXPECT_EQ(entry.path().filename(), "staging") << "the helper's own links are removed";
    }
}

TEST_F(PrivilegedShellScriptsTest, ATemporaryFolderWithSpacesStillWorks) {
    const fs::path spaced = home() / "tmp dir $x";
    fs::create_directories(spaced);
    // TMPDIR is changed after the fixture set it, so the staged file comes from a folder with
    // spaces and a dollar sign named at run time.
    setenv("TMPDIR", spaced.c_str(), 1);
    const fs::path staged = spaced / "hosts.txt";
    ASSERT_TRUE(Files::writeAtomically(staged, std::string_view("10.0.0.2 spaced\n")).ok());

    ProcessResult result = osascript({"-e", privileged(probeScript(shellQuoted(staged.string())))});
    EXPECT_EQ(result.status, 0) << result.standardError;
    EXPECT_EQ(Files::readText(Paths::systemFile("/private/etc/probe")).valueOr(""), "10.0.0.2 spaced\n");
}

TEST_F(PrivilegedShellScriptsTest, ReportsCancelAndFailureAsOsascriptDoes) {
    const fs::path staged = stage("hosts.txt", "x\n");
    const std::string source = privileged(probeScript(shellQuoted(staged.string())));

    // A refused prompt gives AppleScript's cancel error -128, and nothing is written.
    allow = false;
    ProcessResult cancelled = osascript({"-e", source});
    EXPECT_EQ(cancelled.status, 1);
    EXPECT_EQ(cancelled.standardError, "User canceled. (-128)\n");
    EXPECT_FALSE(fs::exists(Paths::systemFile("/private/etc/probe")));

    allow = true;
    // With dscacheutil failing, set -e stops the script, and the report uses osascript's wording
    // for a non-zero exit.
    CommandTable::shared().overrideCommand("/usr/bin/dscacheutil", fs::path("/bin/false"));
    ProcessResult failed = osascript({"-e", source});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.standardError, "execution error: The command exited with a non-zero status. (1)\n");

    // With no prompt handler at all, the request is treated as cancelled.
    AdministratorPrompt::shared().setAsk(nullptr);
    EXPECT_EQ(osascript({"-e", source}).standardError, "User canceled. (-128)\n") << "nobody to ask is a no";
}

TEST_F(PrivilegedShellScriptsTest, RefusesEverythingElseWithoutAsking) {
    const fs::path staged = stage("hosts.txt", "x\n");
    const std::string quoted = shellQuoted(staged.string());
    const fs::path outside = home() / "hosts.txt";
    ASSERT_TRUE(Files::writeAtomically(outside, std::string_view("x\n")).ok());
    fs::create_symlink(outside, temporary() / "link.txt");
    const fs::path other = stage("other.txt", "y\n");

    std::string twoFiles = probeScript(quoted);
    // rfind picks the later occurrence, in the printf line, so the script names two different
    // staged files.
    twoFiles.replace(twoFiles.rfind(quoted), quoted.size(), shellQuoted(other.string()));

    struct Case {
        const char* name;
        std::vector<std::string> arguments;
    } cases[] = {
        {"no script", {}},
        {"a script file", {"/tmp/script.scpt"}},
        {"another option", {"-l", "JavaScript", "-e", "1"}},
        {"unknown AppleScript", {"-e", "tell application \"Finder\" to quit"}},
        {"unknown shell script", {"-e", privileged("/bin/rm -rf /private/etc")}},
        {"without administrator privileges", {"-e", "do shell script \"" + escapedForAppleScript(probeScript(quoted)) + "\""}},
        {"an extra line", {"-e", privileged(probeScript(quoted) + "\n/bin/rm -rf /")}},
        {"staged outside the temporary folder", {"-e", privileged(probeScript(shellQuoted(outside.string())))}},
        {"staged through a link", {"-e", privileged(probeScript(shellQuoted((temporary() / "link.txt").string())))}},
        {"a missing staged file", {"-e", privileged(probeScript(shellQuoted((temporary() / "none").string())))}},
        {"two staged files", {"-e", privileged(twoFiles)}},
        {"an unquoted staged file", {"-e", privileged(probeScript(staged.string()))}},
        {"an unknown escape", {"-e", "do shell script \"echo \\n\" with administrator privileges"}},
    };
    // Every case must fail with status 1 and some error text, and none may reach the prompt or
    // write the probe file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessResult result = osascript(c.arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_FALSE(result.standardError.empty());
    }
    EXPECT_EQ(prompts, 0);
    EXPECT_FALSE(fs::exists(Paths::systemFile("/private/etc/probe")));
}

TEST_F(PrivilegedShellScriptsTest, SystemFilesStayInsideTheSimulatedRoot) {
    struct Case {
        const char* macPath;
        const char* inside;
    } cases[] = {
        {"/private/etc/hosts", "private/etc/hosts"},
        {"private/etc/hosts", "private/etc/hosts"},
        {"/../../etc/passwd", "etc/passwd"},
        {"/private/etc/../../../x", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.macPath);
        // Leading slashes and .. parts cannot climb above the root; for example
        // /private/etc/../../../x ends as root/x.
        EXPECT_EQ(Paths::systemFile(c.macPath), Paths::systemRoot() / c.inside);
    }
    EXPECT_EQ(Paths::systemRoot(), home() / "Library/Tallowmere System");
}

}  // namespace
}  // namespace tallowmere::platform
