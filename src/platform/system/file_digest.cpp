/*
 * Computes message digests with libcrypto's EVP interface and returns them as lower-case hex. Each
 * digest opens a fresh context for its algorithm, feeds it bytes, and finish turns the result into
 * text. begin refuses to open a context while whyUnavailable gives a reason, so no libcrypto call
 * is made then. whyUnavailable asks LibraryAvailability first, then runs a one-time trial in a
 * child process and keeps its result for the life of the process. hexOfFile streams the file
 * through a fixed buffer and checks for a stop request before each read.
 */
#include "platform/system/file_digest.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <memory>
#include <utility>

#include "platform/runtime/serial_queue.h"
#include "platform/system/descriptor_io.h"
#include "platform/system/library_availability.h"
#include "platform/system/library_trial.h"
#include "platform/system/system_error.h"

namespace tallowmere::platform::FileDigest {

namespace {

const EVP_MD* digestFor(DigestAlgorithm algorithm) {
    switch (algorithm) {
        case DigestAlgorithm::md5:
            return EVP_md5();
        case DigestAlgorithm::sha1:
            return EVP_sha1();
        case DigestAlgorithm::sha224:
            return EVP_sha224();
        case DigestAlgorithm::sha256:
            return EVP_sha256();
        case DigestAlgorithm::sha384:
            return EVP_sha384();
        case DigestAlgorithm::sha512:
            return EVP_sha512();
        case DigestAlgorithm::sha512_224:
            return EVP_sha512_224();
        case DigestAlgorithm::sha512_256:
            return EVP_sha512_256();
    }
    // Reached only for a value outside the named enumerators; it gives SHA-1.
    return EVP_sha1();
}

struct ContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_MD_CTX, ContextDeleter>;

// A function of libcrypto: asked about, it stands for the library.
constexpr const char* digestEntry = "EVP_DigestInit_ex";

// Calls libcrypto with no availability check, which lets knownAnswersHold test the library itself.
// A null result means allocation or initialisation failed.
Context open(DigestAlgorithm algorithm) {
    Context context(EVP_MD_CTX_new());
    if (context && EVP_DigestInit_ex(context.get(), digestFor(algorithm), nullptr) != 1)
        context.reset();
    return context;
}

// Nothing when libcrypto could not be loaded: a call into it would end the
// process.
Context begin(DigestAlgorithm algorithm) {
    if (whyUnavailable()) return nullptr;
    return open(algorithm);
}

// Each byte becomes two digits, high half first: 0xab gives "ab", and a 32-byte SHA-256 digest
// gives 64 characters.
std::string finish(EVP_MD_CTX* context) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context, digest, &length);
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        text += digits[digest[i] >> 4];
        text += digits[digest[i] & 0xF];
    }
    return text;
}

}  // namespace

std::optional<std::string> whyUnavailable() {
    // A reason from LibraryAvailability is asked afresh at each call; only the child trial is
    // cached.
    if (auto why = LibraryAvailability::whyUnavailable(digestEntry)) return why;
    // Loaded at the first digest: tried in a child first, once, as a fault
    // in it would end the program.
    static const std::optional<std::string> trialFailure = []() -> std::optional<std::string> {
        // When no delayed library defines the entry there is nothing to try, and digests count as
        // available. The function-local static makes concurrent first callers wait on a single
        // trial.
        const auto library = LibraryAvailability::delayedLibraryDefining(digestEntry);
        if (!library) return std::nullopt;
        return LibraryTrial::runInChild(LibraryTrial::Trial::digests, *library);
    }();
    return trialFailure;
}

bool knownAnswersHold() {
    // The digests of "abc" that each standard gives.
    static constexpr std::pair<DigestAlgorithm, std::string_view> answers[] = {
        {DigestAlgorithm::md5, "900150983cd24fb0d6963f7d28e17f72"},
        {DigestAlgorithm::sha1, "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {DigestAlgorithm::sha224, "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7"},
        {DigestAlgorithm::sha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {DigestAlgorithm::sha384,
         "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
        {DigestAlgorithm::sha512,
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
         "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
        {DigestAlgorithm::sha512_224, "4634270f707b6a54daae7530460842e20e37ed265ceee9a43e8924aa"},
        {DigestAlgorithm::sha512_256, "53048e2681941ef99b2e29b76b4c7dabe4c2d0c634fc6d46e0e2f13107e7af23"},
    };
    // Every algorithm must match. all_of stops at the first one that fails to open or gives
    // different text.
    return std::all_of(std::begin(answers), std::end(answers), [](const auto& answer) {
        Context context = open(answer.first);
        if (!context) return false;
        EVP_DigestUpdate(context.get(), "abc", 3);
        return finish(context.get()) == answer.second;
    });
}

// Empty both when digests are unavailable and when the context fails to open; the return does not
// distinguish the two.
std::string hex(std::string_view bytes, DigestAlgorithm algorithm) {
    Context context = begin(algorithm);
    if (!context) return {};
    EVP_DigestUpdate(context.get(), bytes.data(), bytes.size());
    return finish(context.get());
}

Result<std::string> hexOfFile(const std::filesystem::path& path, DigestAlgorithm algorithm) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return systemError(errno, path.string());
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // A directory is refused here with EISDIR, before any context is made. If fstat itself fails,
    // this check is skipped and the reads decide.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) return systemError(EISDIR, path.string());

    Context context = begin(algorithm);
    if (!context) {
        // whyUnavailable is asked again to tell a missing library from a context that failed to
        // open. The latter gets the message without a reason.
        const auto why = whyUnavailable();
        return Error{ErrorCode::internal,
                     why ? "The digest could not be started: " + *why + "." : "The digest could not be started.", 0};
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    // Reads as large as the core's cache: few system calls, and the bytes
    // are still in the cache when they are digested. The buffer is all the
    // memory a file of any size takes.
    constexpr std::size_t bufferSize = 512 << 10;
    // 512 << 10 is 524,288 bytes. A 1 MiB file, for example, takes two full reads and then a read
    // of 0.
    const auto buffer = std::make_unique<char[]>(bufferSize);
    for (;;) {
        // A hash nobody will see ends at the next read.
        if (SerialQueue::isStopRequested()) return Error{ErrorCode::cancelled, "The digest was stopped.", 0};
        // Interrupted reads retry inside readSome. A read of 0 is the end of the file, so an empty
        // file gives the digest of no bytes.
        const ssize_t count = readSome(fd, {buffer.get(), bufferSize});
        if (count < 0) return systemError(errno, path.string());
        if (count == 0) break;
        EVP_DigestUpdate(context.get(), buffer.get(), static_cast<std::size_t>(count));
    }
    return finish(context.get());
}

}  // namespace tallowmere::platform::FileDigest
