// Window placement runs inside the global mouse monitor: every drag event
// hit-tests the snap palette, may compute a target frame and redraws the
// dial when the highlight changes. Targets on a development machine: a hit
// test and a target frame under 2 µs each, finding the window under the
// pointer through a deep element tree under 20 µs, and one redraw of the
// dial at scale 2 under 2 ms in any theme, so a drag at 120 events a second
// never waits for the palette.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/desktop/accessibility_trust.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/simulated_element.h"
#include "platform/gfx/cairo_canvas.h"
#include "platform/runtime/app_context.h"
#include "program_in_temporary_home.h"
#include "shell/application_icon.h"
#include "windows/accessibility.h"
#include "windows/dial_painter.h"
#include "windows/mouse_snap_palette.h"
#include "windows/screen_geometry.h"
#include "windows/snap_engine.h"

namespace tallowmere {
namespace {

// A private HOME and a fresh context with its simulated desktop.
class BenchContext : public bench::ProgramInTemporaryHome {
public:
    BenchContext() : ProgramInTemporaryHome({.deterministic = true}) {}
};

void BM_PaletteHitTest(benchmark::State& state) {
    BenchContext context;
    MouseSnapPalette palette;
    palette.show({700, 500}, ScreenGeometry::mainScreen());
    const auto origin = palette.paletteWindow()->frame().origin;
    int i = 0;
    for (auto _ : state) {
        // Sweeps over the dial, hitting and missing.
        const double x = origin.x + (i % 106), y = origin.y + ((i * 7) % 106);
        benchmark::DoNotOptimize(palette.target({x, y}));
        ++i;
    }
}
BENCHMARK(BM_PaletteHitTest);

void BM_TargetFrame(benchmark::State& state) {
    BenchContext context;
    SnapEngine engine;
    int i = 0;
    for (auto _ : state) {
        const auto target = allSnapTargets[static_cast<std::size_t>(i++) % allSnapTargets.size()];
        benchmark::DoNotOptimize(engine.targetFrame({300, 200, 800, 600}, target, nullptr));
    }
}
BENCHMARK(BM_TargetFrame);

void BM_WindowUnderPointerThroughDeepTree(benchmark::State& state) {
    BenchContext context;
    auto& desktop = platform::Desktop::shared();
    desktop.accessibility().setTrusted(true);
    auto app = desktop.addApplication({.bundleIdentifier = "com.example.deep", .name = "Deep"});
    if (!app) {
        state.SkipWithError("no application");
        return;
    }
    auto window = (*app)->addWindow({.title = "Deep", .frame = {100, 100, 800, 600}});
    std::shared_ptr<platform::SimulatedElement> parent = window;
    for (int i = 0; i < 40; ++i) parent = parent->addElement({.frame = {10, 40, 300, 200}});
    const auto point = ScreenGeometry::toScreen(platform::AXPoint{150, 180});
    for (auto _ : state) benchmark::DoNotOptimize(Accessibility::windowAtCocoaPoint(point));
}
BENCHMARK(BM_WindowUnderPointerThroughDeepTree);

void BM_DialRedraw(benchmark::State& state) {
    BenchContext context;
    const auto theme = windowDialThemeTable[static_cast<std::size_t>(state.range(0))];
    const std::vector<SnapTarget> targets(allSnapTargets.begin(), allSnapTargets.end() - 1);
    auto canvas = platform::CairoCanvas::make({106, 106}, 2);
    if (!canvas) {
        state.SkipWithError("no canvas");
        return;
    }
    const auto icon = ApplicationIcon::image();
    int i = 0;
    for (auto _ : state) {
        DialPainter(**canvas, {0, 0, 106, 106}, theme.theme, 1, icon).paint(targets, targets[static_cast<std::size_t>(i++) % 9]);
    }
    state.SetLabel(std::string(theme.name));
}
BENCHMARK(BM_DialRedraw)->DenseRange(0, static_cast<int>(windowDialThemeCount) - 1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tallowmere
