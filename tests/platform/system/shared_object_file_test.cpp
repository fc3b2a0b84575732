// What the program makes of a library file before the loader maps it: a
// broken one is told from a few of its bytes, a whole one is never refused.
#include <gtest/gtest.h>
#include <elf.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/system/files.h"
#include "platform/system/shared_object_file.h"
#include "support/fixture.h"
#include "support/library_fixtures.h"
#include "support/scoped_variable.h"

namespace tallowmere {
namespace {

namespace fs = std::filesystem;
using platform::SharedObjectFile::Verdict;

// The start of a 32-bit library: the loader passes over it and looks on.
std::string otherWordSize() {
    // 4096 zero bytes after an ELF identification of 32-bit class, little-endian data and the
    // current version.
    std::string library(4096, '\0');
    library.replace(0, 7, "\x7f" "ELF\x01\x01\x01");
    return library;
}

// Takes the libcrypto.so.3 this test process has loaded as a known whole library, and each broken
// variant is cut from it.
class SharedObjectFileTest : public testing::TallowmereTest {
protected:
    void SetUp() override {
        const fs::path library = testing::loadedLibraryFile("libcrypto.so.3");
        ASSERT_FALSE(library.empty()) << "the tests' own process has no libcrypto";
        // Reads at most 64u << 20 bytes, that is 64 MiB, of the library.
        whole = platform::Files::readText(library, 64u << 20).valueOr(std::string());
        ASSERT_GT(whole.size(), sizeof header);
        // Copies the 64-bit ELF header out of the text so its program and section header positions
        // can be used below.
        std::memcpy(&header, whole.data(), sizeof header);
        // The cases that zero or cut the section headers need some to exist.
        ASSERT_GT(header.e_shnum, 0) << "a library with section headers";
    }
    fs::path write(const std::string& name, const std::string& contents) const {
        const fs::path path = home() / name;
        fs::create_directories(path.parent_path());
        EXPECT_TRUE(platform::Files::writeAtomically(path, contents).ok());
        return path;
    }

    std::string whole;
    Elf64_Ehdr header{};
};

TEST_F(SharedObjectFileTest, ABrokenLibraryIsToldWithWhyAndAWholeOneIsTaken) {
    // The section headers close the file; the loader never reads them.
    std::string sectionHeadersZeros = whole;
    // Zeros e_shnum entries of sizeof(Elf64_Shdr) bytes from e_shoff on, keeping the file's
    // length.
    std::memset(sectionHeadersZeros.data() + header.e_shoff, 0, std::size_t{header.e_shnum} * sizeof(Elf64_Shdr));
    // Keeps every byte before the section headers, so the program headers and loaded segments stay
    // whole.
    const std::string cutBeforeSectionHeaders = whole.substr(0, header.e_shoff);
    // A loaded segment that takes no bytes of the file (all of it zeros in
    // memory) may stand right at the file's end: nothing of it is missing.
    std::string emptySegmentAtTheEnd = whole;
    // Walks the program headers from the last one back and rewrites only the last PT_LOAD segment:
    // its offset becomes the file size, its file size becomes zero, and then the loop stops.
    for (int i = header.e_phnum - 1; i >= 0; --i) {
        Elf64_Phdr segment{};
        const std::size_t at = header.e_phoff + std::size_t(i) * sizeof segment;
        std::memcpy(&segment, emptySegmentAtTheEnd.data() + at, sizeof segment);
        if (segment.p_type != PT_LOAD) continue;
        segment.p_offset = emptySegmentAtTheEnd.size();
        segment.p_filesz = 0;
        std::memcpy(emptySegmentAtTheEnd.data() + at, &segment, sizeof segment);
        break;
    }
    // Each case is written under the library's own name, and its verdict and exact reason text are
    // checked.
    struct Case {
        const char* name;
        std::string contents;
        Verdict verdict;
        std::string why;
    } cases[] = {
        {"a whole copy", whole, Verdict::loadable, ""},
        {"with its program headers at its end", testing::withProgramHeadersAtTheEnd(whole), Verdict::loadable, ""},
        {"a loaded segment of no bytes at its end", emptySegmentAtTheEnd, Verdict::loadable, ""},
        {"its first half", testing::firstHalfOf(whole), Verdict::broken,
         "file too short: a loaded segment lies past its end"},
        {"its second half zeros", testing::secondHalfZeros(whole), Verdict::broken,
         "file damaged: its dynamic section is incomplete"},
        {"its section headers zeros", sectionHeadersZeros, Verdict::broken,
         "file damaged: its section headers are incomplete"},
        {"cut where its section headers begin", cutBeforeSectionHeaders, Verdict::broken,
         "file too short: its section headers lie past its end"},
        {"a library for another word size", otherWordSize(), Verdict::forAnotherMachine, ""},
        // The loader reads a header's worth before it looks at the class.
        {"another word size, its header's worth alone", otherWordSize().substr(0, sizeof(Elf64_Ehdr)),
         Verdict::forAnotherMachine, ""},
        {"a byte short of a header", otherWordSize().substr(0, sizeof(Elf64_Ehdr) - 1), Verdict::broken,
         "file too short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto examination = platform::SharedObjectFile::examineAt(write("libcrypto.so.3", c.contents).string());
        // For another word size, examineAt returns no examination at all rather than a verdict.
        if (c.verdict == Verdict::forAnotherMachine) {
            EXPECT_FALSE(examination) << "the loader passes over it and looks on";
            continue;
        }
        // Every other case must give an examination whose verdict and reason both match.
        ASSERT_TRUE(examination);
        EXPECT_EQ(examination->verdict, c.verdict);
        EXPECT_EQ(examination->why, c.why);
    }
    // A path with no file there also yields no examination.
    EXPECT_FALSE(platform::SharedObjectFile::examineAt((home() / "nothing here").string()));
}

// Splits LD_LIBRARY_PATH on colons or semicolons and takes the first folder whose file is not for
// another machine, even a broken one, reporting its examination. An unset variable or only empty
// folders give nothing.
TEST_F(SharedObjectFileTest, TheLibraryPathIsLookedThroughAsTheLoaderDoes) {
    const fs::path otherMachine = write("other/libcrypto.so.3", otherWordSize()).parent_path();
    const fs::path cut = write("cut/libcrypto.so.3", testing::firstHalfOf(whole)).parent_path();
    const fs::path good = write("good/libcrypto.so.3", whole).parent_path();
    const fs::path empty = home() / "empty";
    fs::create_directories(empty);
    struct Case {
        std::optional<std::string> variable;
        std::optional<fs::path> taken;  // the folder the loader takes it from
        Verdict verdict = Verdict::loadable;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {empty.string(), std::nullopt},
        {empty.string() + ":" + good.string() + ":" + cut.string(), good},
        {otherMachine.string() + ";" + cut.string(), cut, Verdict::broken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable.value_or("unset"));
        // Each case sets LD_LIBRARY_PATH through ScopedVariable, with std::nullopt meaning unset.
        testing::ScopedVariable variable("LD_LIBRARY_PATH", c.variable);
        const auto taken = platform::SharedObjectFile::findOnLibraryPath("libcrypto.so.3");
        ASSERT_EQ(taken.has_value(), c.taken.has_value());
        if (!taken) continue;
        // The reported path is the chosen folder joined with the library name.
        EXPECT_EQ(taken->path, (*c.taken / "libcrypto.so.3").string());
        EXPECT_EQ(taken->examination.verdict, c.verdict);
    }
}

}  // namespace
}  // namespace tallowmere
