// A whole 2880 × 1800 screen captured as the screenshot tool does it: the
// capture tool takes the area, encodes it and writes it to the Desktop; the
// file is read back and put on the pasteboard.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/desktop/desktop.h"
#include "platform/desktop/pasteboard.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/desktop/screen_capture_command.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/window_server.h"
#include "platform/gfx/image.h"
#include "platform/runtime/app_context.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "platform/system/process_runner.h"
#include "program_in_temporary_home.h"
#include "screen/screenshot_controller.h"

namespace tallowmere {
namespace {

// Times one whole-screen capture through to the pasteboard: each iteration runs the capture tool,
// reads its PNG back, decodes it and writes the image to the pasteboard, and the first failing
// step skips the benchmark and stops the loop.
void BM_CaptureWholeRetinaScreen(benchmark::State& state) {
    bench::ProgramInTemporaryHome program({.deterministic = true});
    auto& desktop = platform::Desktop::shared();
    desktop.windowServer().setScreenCaptureAllowed(true);
    // Four applications, each with one 800 × 560 window shifted 120 points right and 80 down per
    // index, give the screen something to show; the last window starts at (440, 300).
    for (int i = 0; i < 4; ++i) {
        platform::ApplicationSpec spec{.bundleIdentifier = "com.example.app" + std::to_string(i),
                                       .name = "App " + std::to_string(i)};
        if (auto app = desktop.addApplication(spec); app.ok()) {
            (*app)->addWindow({.title = "Window " + std::to_string(i), .frame = {80.0 + i * 120, 60.0 + i * 80, 800, 560}});
        }
    }
    const auto screen = desktop.screens().primaryScreen();
    // The area chooser returns a copy of the primary screen's frame taken here, so every run
    // captures that same whole area.
    desktop.screenCapture().chooseArea = [frame = screen->frame()] { return std::optional(frame); };
    // The Desktop folder is made before the loop because the tool writes the file there.
    std::filesystem::create_directories(platform::Paths::desktop());
    const auto file = platform::Paths::desktop() / "tallowmeru_20260101000000.png";
    for (auto _ : state) {
        auto ran = platform::ProcessRunner::run(
            {.executable = ScreenshotController::captureTool, .arguments = {"-i", "-x", file.string()}});
        auto bytes = platform::Files::read(file);
        auto image = bytes.ok() ? platform::Image::fromPngDataOnDemand(std::move(*bytes)) : std::nullopt;
        // Cleared first, so each iteration writes its image to an empty pasteboard.
        desktop.pasteboard().clearContents();
        if (!ran.ok() || !ran->succeeded() || !image || !desktop.pasteboard().writeImage(*image)) {
            state.SkipWithError("the capture did not reach the pasteboard");
            break;
        }
        // The file's removal stays out of the timing, so the next run writes a new file instead of
        // finding the last one.
        state.PauseTiming();
        std::filesystem::remove(file);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CaptureWholeRetinaScreen)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace tallowmere
