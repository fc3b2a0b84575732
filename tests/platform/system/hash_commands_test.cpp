/*
 * Tests the shasum and md5 commands by running them through ProcessRunner and comparing their
 * output with this system's own GNU digest programs, given the same files or the same standard
 * input. The tests also cover how errors are reported, how bad options fail, FileDigest's
 * known-answer trial, and what happens when libcrypto cannot load. The fixture registers the
 * reference programs, then writes five files whose absolute paths, in writing order, every test
 * passes as operands. The C hook below reads one global string, so a test can mark libcrypto
 * broken by setting it and must clear it afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/system/command_table.h"
#include "platform/system/file_digest.h"
#include "platform/system/files.h"
#include "platform/system/process_runner.h"
#include "support/fixture.h"

namespace {
// What this test program's start would say of libcrypto; empty: loadable.
std::string libcryptoProblem;
}  // namespace

// The shipped program answers this from its start's look at the libraries
// it loads at their first use; this test program is linked to them
// directly, so it answers here, and a test may call libcrypto broken.
extern "C" const char* tallowmere_delayed_function_problem(const char* function) {
    // Only functions named "EVP_…" count as broken, and only while a problem is set. For example,
    // "EVP_DigestInit" with the problem set gets its message, while "SHA256" gets nullptr. The
    // returned pointer stays valid until the string is changed.
    return libcryptoProblem.empty() || !std::string_view(function).starts_with("EVP_") ? nullptr
                                                                                      : libcryptoProblem.c_str();
}

namespace tallowmere::platform {
namespace {

namespace fs = std::filesystem;

// The stand-ins are checked against this system's own digest programs, run
// through the same runner with the same arguments.
class HashCommandsTest : public testing::TallowmereTest {
protected:
    HashCommandsTest() {
        for (const char* tool :
             {"/usr/bin/sha1sum", "/usr/bin/sha256sum", "/usr/bin/sha512sum", "/usr/bin/md5sum"}) {
            // Each reference tool is registered in the shared command table under its own path, so
            // the runner can reach it as a reference.
            CommandTable::shared().overrideCommand(tool, fs::path(tool));
        }
        std::string large;
        // Byte i is i·7919 mod 251, so every byte is at most 250; for example, byte 1 is 7919 −
        // 31·251 = 138. For i below 300000 the unsigned product stays under 2^32, so it never
        // wraps.
        for (unsigned i = 0; i < 300000; ++i) large += static_cast<char>(i * 7919u % 251);
        write("hello.txt", "hello\n");
        write("empty", "");
        write("large.bin", large);
        write("with space.txt", "space");
        // GNU tools escape a name containing a backslash and start its output line with "\", which
        // is why digestOf skips that character.
        write("back\\slash", "escaped name");
    }

    void write(const std::string& name, const std::string& contents) {
        ASSERT_TRUE(Files::writeAtomically(home() / name, contents));
        // The path is recorded after the write, so files holds only the ones written, in the order
        // the tests pass them.
        files.push_back((home() / name).string());
    }

    static ProcessResult run(const std::string& executable, std::vector<std::string> arguments,
                             std::optional<std::string> input = std::nullopt) {
        auto result = ProcessRunner::run(
            {.executable = executable, .arguments = std::move(arguments), .standardInput = input});
        if (!result) {
            // The failure to launch is recorded and an empty result is returned, so the test goes
            // on and its own checks fail against empty output.
            ADD_FAILURE() << executable << ": " << result.error().message;
            return {};
        }
        return *result;
    }

    // The digest of a GNU line; a leading "\" only says the name is escaped.
    static std::string digestOf(const std::string& line) {
        const std::size_t start = line.starts_with('\\') ? 1 : 0;
        // "\abcd  back\\slash" gives start 1 and a space at 5, so the result is "abcd". "abcd  x"
        // gives start 0 and the result "abcd".
        return line.substr(start, line.find(' ') - start);
    }

    std::vector<std::string> files;
};

TEST_F(HashCommandsTest, ShasumMatchesTheSystemsDigestPrograms) {
    struct Case {
        std::vector<std::string> options;
        std::string reference;
    } cases[] = {
        {{}, "/usr/bin/sha1sum"},
        {{"-a", "1"}, "/usr/bin/sha1sum"},
        {{"-a", "256"}, "/usr/bin/sha256sum"},
        {{"-a512"}, "/usr/bin/sha512sum"},
        {{"--algorithm=256"}, "/usr/bin/sha256sum"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        std::vector<std::string> arguments = c.options;
        // Options come before the file operands, as in the command line a user would type.
        arguments.insert(arguments.end(), files.begin(), files.end());
        ProcessResult ours = run("/usr/bin/shasum", arguments);
        ProcessResult theirs = run(c.reference, files);
        EXPECT_EQ(ours.status, 0) << ours.standardError;
        EXPECT_EQ(ours.standardOutput, theirs.standardOutput);

        std::vector<std::string> fromInput = c.options;
        // With no file operand, both commands digest their standard input, so the stdin output
        // formats are compared as well.
        EXPECT_EQ(run("/usr/bin/shasum", fromInput, "from stdin").standardOutput,
                  run(c.reference, {}, "from stdin").standardOutput);
    }
}

TEST_F(HashCommandsTest, Md5PrintsTheMacFormatsOfTheSameDigest) {
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        // md5sum's 32 hex digits are the reference digest, and md5 must print that same digest in
        // each of its three layouts: default, -q and -r.
        const std::string digest = digestOf(run("/usr/bin/md5sum", {file}).standardOutput);
        ASSERT_EQ(digest.size(), 32u);
        EXPECT_EQ(run("/usr/bin/md5", {file}).standardOutput,
                  "MD5 (" + file + ") = " + digest + "\n");
        EXPECT_EQ(run("/usr/bin/md5", {"-q", file}).standardOutput, digest + "\n");
        EXPECT_EQ(run("/usr/bin/md5", {"-r", file}).standardOutput, digest + " " + file + "\n");
    }
    EXPECT_EQ(run("/usr/bin/md5", {"-s", "abc"}).standardOutput,
              "MD5 (\"abc\") = 900150983cd24fb0d6963f7d28e17f72\n");
    EXPECT_EQ(run("/usr/bin/md5", {}, "abc").standardOutput, "900150983cd24fb0d6963f7d28e17f72\n");
}

TEST_F(HashCommandsTest, UnreadableFilesAreReportedWhileTheOthersAreHashed) {
    const std::string missing = (home() / "missing.txt").string();
    const std::string good = files.front();
    struct Case {
        std::string executable;
        std::vector<std::string> arguments;
        std::string standardError;
    } cases[] = {
        {"/usr/bin/shasum",
         {"-a", "256", missing, good},
         "shasum: " + missing + ": No such file or directory\n"},
        {"/usr/bin/md5",
         {"-q", missing, good},
         "md5: " + missing + ": No such file or directory\n"},
        {"/usr/bin/shasum",
         {"-a", "256", home().string(), good},
         "shasum: " + home().string() + ": Is a directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.executable);
        ProcessResult result = run(c.executable, c.arguments);
        // One unreadable operand is enough to make the status 1, and its message goes to stderr
        // prefixed with the command's name.
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.standardError, c.standardError);
        // Exactly one output line, the good file's, shows the command did not stop at the bad
        // operand.
        EXPECT_EQ(std::count(result.standardOutput.begin(), result.standardOutput.end(), '\n'), 1)
            << "the readable file is still hashed: " << result.standardOutput;
    }
}

TEST_F(HashCommandsTest, BadOptionsFailWithoutOutput) {
    struct Case {
        std::string executable;
        std::vector<std::string> arguments;
    } cases[] = {
        {"/usr/bin/shasum", {"-a", "3", "x"}},
        {"/usr/bin/shasum", {"-a"}},
        {"/usr/bin/shasum", {"-z", "x"}},
        {"/usr/bin/md5", {"-z", "x"}},
        {"/usr/bin/md5", {"-s"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.executable + " " + c.arguments.front());
        ProcessResult result = run(c.executable, c.arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.standardOutput, "");
        EXPECT_FALSE(result.standardError.empty());
    }
}


// The trial the program runs in a child before its first hash: with a
// working libcrypto it passes, or no hash would ever run.
TEST_F(HashCommandsTest, EveryDigestOfTheTrialsKnownTextIsItsStandardsAnswer) {
    EXPECT_TRUE(FileDigest::knownAnswersHold());
}

TEST_F(HashCommandsTest, WithLibcryptoBrokenEveryDigestSaysWhyAndNoneCallsIntoIt) {
    libcryptoProblem = "cannot load libcrypto.so.3: /opt/libcrypto.so.3: file too short";
    struct Restore {
        // The destructor clears the problem even when an ASSERT below ends the test early, so
        // later tests see a loadable libcrypto.
        ~Restore() { libcryptoProblem.clear(); }
    } restore;
    EXPECT_EQ(FileDigest::whyUnavailable(), libcryptoProblem);
    // hex signals failure with an empty string, while hexOfFile returns an error that carries the
    // reason.
    EXPECT_EQ(FileDigest::hex("hello\n", DigestAlgorithm::sha256), "") << "made with the library called broken";
    const auto ofFile = FileDigest::hexOfFile(home() / "hello.txt", DigestAlgorithm::sha256);
    ASSERT_FALSE(ofFile) << "made with the library called broken";
    EXPECT_EQ(ofFile.error().message, "The digest could not be started: " + libcryptoProblem + ".");
    for (const char* command : {"/usr/bin/shasum", "/usr/bin/md5"}) {
        SCOPED_TRACE(command);
        // The refusal comes from ProcessRunner::run itself as an error, not as a process that
        // exits with a nonzero status.
        auto refused = ProcessRunner::run({.executable = command, .arguments = {files.front()}});
        ASSERT_FALSE(refused) << "run with the library called broken";
        EXPECT_EQ(refused.error().message,
                  std::string("The command \u201C") + command + "\u201D can\u2019t run: " + libcryptoProblem + ".");
    }

    // Once the problem is cleared, both calls work again within the same process, and sha256 of
    // "hello\n" matches its expected digest.
    libcryptoProblem.clear();
    EXPECT_EQ(FileDigest::whyUnavailable(), std::nullopt);
    EXPECT_EQ(FileDigest::hex("hello\n", DigestAlgorithm::sha256),
              "5891b5b522d5df086d0ff0b110fbd9d21bb4fc7163af34d08286a2e846f6be03");
}

}  // namespace
}  // namespace tallowmere::platform
