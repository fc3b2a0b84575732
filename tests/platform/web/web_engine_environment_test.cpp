// What the web engine finds in the environment when it starts: with no
// session bus, GLib would fork the whole program to launch one each time the
// engine asks for it, on the main thread; the engine is told there is none.
// A bus the session has is left as it is.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include "support/fixture.h"
#include "support/scoped_variable.h"
#include "support/web/web_test.h"

namespace tallowmere::platform {
namespace {

using testing::ScopedVariable;

class WebEngineEnvironmentTest : public testing::TallowmereTest {
protected:
    void SetUp() override {
        // The engine reads the environment once a process: ctest runs each
        // case alone; a run of them all sees only the first.
        static bool started = false;
        if (std::exchange(started, true)) GTEST_SKIP() << "the engine has started in this process already";
    }

    // The bus address the engine's processes inherit once it has started,
    // with `address` named at the start and the runtime folder holding a bus
    // socket or not.
    std::optional<std::string> busAddressAfterStart(const std::optional<std::string>& address, bool busSocket) {
        const auto runtime = home() / "run";
        std::filesystem::create_directories(runtime);
        if (busSocket) std::ofstream(runtime / "bus") << "";
        ScopedVariable runtimeFolder("XDG_RUNTIME_DIR", runtime.string());
        ScopedVariable bus("DBUS_SESSION_BUS_ADDRESS", address);
        const auto failure = testing::startWebEngine();
        EXPECT_TRUE(failure.empty()) << failure;
        const char* inherited = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        return inherited ? std::optional<std::string>(inherited) : std::nullopt;
    }
};

TEST_F(WebEngineEnvironmentTest, NoSessionBusIsToldAsAnAddressThatRefuses) {
    EXPECT_EQ(busAddressAfterStart(std::nullopt, false), "unix:path=/dev/null");
}

TEST_F(WebEngineEnvironmentTest, ABusSocketInTheRuntimeFolderIsLeftForGLibToFind) {
    EXPECT_EQ(busAddressAfterStart(std::nullopt, true), std::nullopt);
}

// Pages are drawn by the processor here: the engine starts without the
// renderer that shares buffers with the GPU (which starts EGL on the main
// thread first).
TEST_F(WebEngineEnvironmentTest, TheEngineStartsWithoutTheGpuBufferRenderer) {
    ScopedVariable renderer("WEBKIT_DISABLE_DMABUF_RENDERER", std::nullopt);
    EXPECT_TRUE(busAddressAfterStart(std::nullopt, false));
    const char* disabled = std::getenv("WEBKIT_DISABLE_DMABUF_RENDERER");
    EXPECT_STREQ(disabled ? disabled : "<unset>", "1");
}

TEST_F(WebEngineEnvironmentTest, ANamedBusIsKept) {
    const std::string address = "unix:path=" + (home() / "bus").string();
    EXPECT_EQ(busAddressAfterStart(address, false), address);
}

}  // namespace
}  // namespace tallowmere::platform
