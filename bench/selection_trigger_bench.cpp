// The trigger's last step runs on the main thread as the selection settles:
// the second text read, the style read and the bar's layout. Target under
// 2 ms for a selection of 10,000 characters (the delays between reads left out).
#include <benchmark/benchmark.h>

#include <string>

#include "front_editor_window.h"
#include "platform/desktop/ax_element.h"
#include "platform/desktop/ax_value.h"
#include "platform/runtime/app_context.h"
#include "platform/runtime/clock.h"
#include "program_in_temporary_home.h"
#include "selection/selvane_selection_bar.h"
#include "windows/input_controller.h"
#include "windows/screen_geometry.h"
#include "windows/snap_engine.h"

namespace tallowmere {
namespace {

void BM_BarAfterSelectingTenThousandCharacters(benchmark::State& state) {
    bench::ProgramInTemporaryHome context({.deterministic = true});
    platform::AppContext::current().virtualClock()->advance(5);  // no key pressed lately
    auto window = bench::frontEditorWindow();
    if (!window) {
        state.SkipWithError("no application");
        return;
    }
    std::string text;
    for (int i = 0; text.size() < 10000; ++i) text += "word" + std::to_string(i % 10) + " ";
    text.resize(10000);
    const platform::AXFont font{"Helvetica", "Helvetica", "Helvetica", 13, std::nullopt, false};
    auto element = window->addElement({.role = platform::AXRole::textArea,
                                       .frame = {0, 28, 800, 572},
                                       .value = text,
                                       .selectedRange = platform::AXRange{0, 10000},
                                       .styleRuns = {{10000, {{platform::AXStringAttribute::font, font}}}}});
    element->focus();
    auto bar = std::make_shared<SelvaneSelectionBar>();
    auto controller = InputController::make(std::make_shared<SnapEngine>(), nullptr, bar);
    controller->selvaneEnabled = true;
    const platform::ScreenPoint point = ScreenGeometry::toScreen(platform::AXPoint{400, 300});
    const pid_t pid = window->application()->processIdentifier();
    const auto firstRead = bar->selectedText(point);
    for (auto _ : state) {
        // The attempt that finds the text stable: staleness checks, the
        // secure check, the second read, the style read and the bar.
        controller->showSelvaneSelection(point, controller->selvaneSelectionGeneration(), pid, 1, firstRead, 0);
    }
    if (!bar->panel().isVisible()) state.SkipWithError("the bar did not show");
    bar->hide();
}
BENCHMARK(BM_BarAfterSelectingTenThousandCharacters)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tallowmere
