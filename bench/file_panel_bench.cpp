// An open panel's list of a person's folder, at 30 items (the fixture of
// the file panel's tests), 300 and 3000: opening the folder, a typed letter
// that selects the last item by its name, and an arrow key. Each grows no
// faster than the folder: a key walks the list once, opening it reads and
// sorts it once. Target on a development machine: a key under 1 ms at 3000
// items, so typing a name keeps up with the person.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/desktop/desktop.h"
#include "platform/runtime/app_context.h"
#include "platform/system/paths.h"
#include "platform/ui/application.h"
#include "platform/ui/file_panel_browser.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "program_in_temporary_home.h"

namespace tallowmere {
namespace {

namespace fs = std::filesystem;
using platform::Event;
using platform::EventType;

// A folder of `count` files named "file 0000.txt" onwards, and the last one
// "zeta.txt", shown in an open panel that has the keys.
class PanelOnAFolder {
public:
    explicit PanelOnAFolder(std::int64_t count) {
        folder_ = platform::Paths::home() / "Folder";
        fs::create_directories(folder_);
        for (std::int64_t i = 0; i + 1 < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "file %04lld.txt", static_cast<long long>(i));
            std::ofstream(folder_ / name) << i;
        }
        std::ofstream(folder_ / "zeta.txt") << "last";
        window_ = platform::Window::make<platform::Panel>(platform::ScreenRect{0, 0, 640, 420},
                                                          platform::WindowStyleMask::titled);
        window_->setContentView(platform::View::make(platform::Rect{0, 0, 640, 420}));
        browser_ = std::make_unique<platform::FilePanelBrowser>(window_, platform::FilePanelBrowser::Options{});
        browser_->show(folder_);
        window_->makeKeyAndOrderFront();
        platform::Application::shared().activate(true);
    }

    void openFolder() { browser_->open(folder_); }
    void press(std::uint16_t keyCode, const std::string& characters) {
        desktop_.post(Event::key(EventType::keyDown, keyCode, characters));
        desktop_.post(Event::key(EventType::keyUp, keyCode, characters));
    }
    // Past the pause after which typing starts a new name.
    void pause() {
        platform::AppContext::current().virtualClock()->advance(platform::TableView::typeSelectPause * 2);
    }

private:
    bench::ProgramInTemporaryHome home_{{.deterministic = true}};
    platform::Desktop& desktop_ = platform::Desktop::shared();
    fs::path folder_;
    std::shared_ptr<platform::Window> window_;
    std::unique_ptr<platform::FilePanelBrowser> browser_;
};

void BM_FolderOpened(benchmark::State& state) {
    PanelOnAFolder panel(state.range(0));
    for (auto _ : state) panel.openFolder();
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FolderOpened)->Arg(30)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond)->Complexity();

void BM_TypedLetterSelectsTheLastItem(benchmark::State& state) {
    PanelOnAFolder panel(state.range(0));
    for (auto _ : state) {
        panel.press(6, "z");
        state.PauseTiming();
        panel.pause();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TypedLetterSelectsTheLastItem)->Arg(30)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond)->Complexity();

void BM_ArrowKey(benchmark::State& state) {
    PanelOnAFolder panel(state.range(0));
    for (auto _ : state) panel.press(platform::KeyCode::upArrow, "");
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ArrowKey)->Arg(30)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond)->Complexity();

}  // namespace
}  // namespace tallowmere
