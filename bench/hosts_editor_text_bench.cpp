// The hosts editor on files of 1,000 to 1,000,000 lines (a blocklist of a
// hundred thousand names is common): opening it, up to its first frame,
// and one keystroke in the middle of the text, up to the frame that shows
// it, painted at scale 2 as on a Retina screen. Targets: 100,000 lines open
// in 300 ms or less, a keystroke's frame in 4 ms or less at any size, and
// the text held in no more than three times its bytes (plus what is on
// screen). Each is run at the four sizes and the fitted growth is printed
// after them: linear for opening, flat for a keystroke and for a line
// dragged to another place.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <memory>
#include <string>

#include "hosts/hosts_editor_controller.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/event.h"
#include "platform/gfx/text_layout.h"
#include "platform/system/files.h"
#include "platform/system/system_files.h"
#include "platform/ui/application.h"
#include "platform/ui/screen_painter.h"
#include "platform/ui/text_view.h"
#include "platform/ui/window.h"
#include "platform/ui/window_controller.h"
#include "platform/desktop/screen_arrangement.h"
#include "program_in_temporary_home.h"

namespace tallowmere {
namespace {

using namespace platform;

// About 30 bytes a line: comments, then blocked names.
std::string blocklist(std::int64_t lines) {
    std::string text = "# Blocklist\n127.0.0.1 localhost\n::1 localhost\n";
    for (std::int64_t i = 3; i < lines; ++i) text += "0.0.0.0 ads-" + std::to_string(i) + ".tracker.example\n";
    return text;
}

// Bytes the process has allocated and not freed.
double allocatedBytes() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

// The program in a home of its own with a system hosts file of `lines`
// lines, and a painter for its screen at scale 2.
class Program {
public:
    explicit Program(const std::string& hosts) {
        (void)SystemFiles::hosts();  // the simulated Mac's system folder, made
        written = Files::writeAtomically(HostsEditorController::shared().hostsURL, hosts).ok();
        if (auto made = ScreenPainter::make(Desktop::shared().screens().primaryScreen(), 2)) painter = std::move(*made);
    }
    // Opens the editor (it reads the file) and paints the frame that shows it.
    void openEditor() {
        HostsEditorController::shared().show();
        painter->update();
    }
    TextView& textView() { return *HostsEditorController::shared().textView; }

    bench::ProgramInTemporaryHome home;  // made first, gone last
    bool written = false;
    std::unique_ptr<ScreenPainter> painter;
};

void openTheEditor(benchmark::State& state) {
    const std::string hosts = blocklist(state.range(0));
    {
        Program warm(hosts);  // the fonts, loaded once for the process
        if (!warm.painter || !warm.written) {
            state.SkipWithError("no painter or no hosts file");
            return;
        }
        warm.openEditor();
        if (!warm.textView().stringEquals(hosts)) {
            state.SkipWithError("the editor did not open the file");
            return;
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto program = std::make_unique<Program>(hosts);
        state.ResumeTiming();
        program->openEditor();
        state.PauseTiming();
        program.reset();
        state.ResumeTiming();
    }
    state.counters["lines"] = double(state.range(0));
    state.counters["textMB"] = double(hosts.size()) / 1e6;
    state.SetComplexityN(state.range(0));
}
BENCHMARK(openTheEditor)
    ->Arg(1'000)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)->Iterations(3)->Complexity();

// What the text view holds for the text: allocated bytes of a view given
// the whole text, against the text's bytes.
void textViewMemory(benchmark::State& state) {
    bench::ProgramInTemporaryHome program;
    const std::string text = blocklist(state.range(0));
    double perByte = 0;
    for (auto _ : state) {
        const double before = allocatedBytes();
        auto view = TextView::make({0, 0, 800, 600});
        view->setFont(Font::monospacedSystemFont(14));
        view->setString(text);
        benchmark::DoNotOptimize(view->fittingHeightForWidth(800));
        perByte = (allocatedBytes() - before) / double(text.size());
    }
    state.counters["bytesPerTextByte"] = perByte;
    state.SetComplexityN(state.range(0));
}
BENCHMARK(textViewMemory)
    ->Arg(1'000)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity();

// One key typed in the middle of the text, to the frame that shows it;
// typed and deleted in turn, so the text keeps its length.
void keystrokeToItsFrame(benchmark::State& state) {
    const std::string hosts = blocklist(state.range(0));
    Program program(hosts);
    if (!program.painter) {
        state.SkipWithError("no painter");
        return;
    }
    program.openEditor();
    auto& view = program.textView();
    auto window = HostsEditorController::shared().windowController->window();
    window->makeFirstResponder(HostsEditorController::shared().textView);
    const std::size_t middle = hosts.find('\n', hosts.size() / 2) + 1;
    view.setSelectedRange({middle, 0});
    view.scrollRangeToVisible({middle, 0});
    program.painter->update();
    auto& desktop = Desktop::shared();
    bool typing = true;
    for (auto _ : state) {
        desktop.post(typing ? Event::key(EventType::keyDown, 7, "x") : Event::key(EventType::keyDown, KeyCode::deleteKey, "\x7f"));
        program.painter->update();
        typing = !typing;
    }
    state.counters["lines"] = double(state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(keystrokeToItsFrame)
    ->Arg(1'000)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)->Complexity();

// A line in the middle of the text dragged below the next one and back in
// turn, by the pointer's press, drag and release on the selection, to the
// frame that shows it: the cost of the lines moved, flat at any size.
void lineDraggedToItsFrame(benchmark::State& state) {
    const std::string hosts = blocklist(state.range(0));
    Program program(hosts);
    if (!program.painter) {
        state.SkipWithError("no painter");
        return;
    }
    program.openEditor();
    auto& view = program.textView();
    // Faded in and in front of the scene's other windows, so the pointer
    // reaches it: nothing runs the fade's frames here.
    auto window = HostsEditorController::shared().windowController->window();
    window->setAlphaValue(1);
    Application::shared().activate(true);
    window->makeKeyAndOrderFront();
    window->makeFirstResponder(HostsEditorController::shared().textView);
    const std::size_t start = hosts.find('\n', hosts.size() / 2) + 1;
    const std::size_t length = hosts.find('\n', start) + 1 - start;
    const auto line = static_cast<double>(std::count(hosts.begin(), hosts.begin() + std::ptrdiff_t(start), '\n'));
    view.setSelectedRange({start, length});
    // The lines around it in view too, where the line is dropped.
    view.scrollRangeToVisible({start - 10 * length, 20 * length});
    program.painter->update();
    const double lineHeight = TextLayout::make("", view.font())->size().height;
    const auto onLine = [&](double index, double x) {
        const Size inset = view.textContainerInset();
        return view.convertToScreen(
            Point{inset.width + TextView::lineFragmentPadding + x, inset.height + (index + 0.5) * lineHeight});
    };
    // Down: the line pressed at `line`, dropped at the start of the one two
    // below, so it follows the next; up: pressed where it went and dropped
    // at the start of `line` again.
    const auto drag = [&, &desktop = Desktop::shared()](bool down) {
        const ScreenPoint press = onLine(down ? line : line + 1, 40);
        const ScreenPoint drop = onLine(down ? line + 2 : line, 0);
        desktop.post(Event::mouse(EventType::leftMouseDown, press));
        desktop.post(Event::mouse(EventType::leftMouseDragged, drop));
        desktop.post(Event::mouse(EventType::leftMouseUp, drop));
        program.painter->update();
    };
    drag(true);
    const bool moved = !view.stringEquals(hosts);
    drag(false);
    if (!moved || !view.stringEquals(hosts)) {
        state.SkipWithError("the line was not carried down and back");
        return;
    }
    bool down = true;
    for (auto _ : state) {
        drag(down);
        down = !down;
    }
    state.counters["lines"] = double(state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(lineDraggedToItsFrame)
    ->Arg(1'000)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
}  // namespace tallowmere
