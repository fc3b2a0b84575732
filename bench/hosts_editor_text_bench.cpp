// The hosts editor on files of 1,000 to 1,000,000 lines (a blocklist of a
// hundred thousand names is common): opening it, up to its first frame,
// and keystrokes in the middle of the text, each up to the frame that
// shows it, painted at scale 2 as on a Retina screen. Targets: 100,000
// lines open in 300 ms or less; a keystroke's frame (a letter typed,
// Delete, a letter typed over a selected one) in 1 ms or less at any size,
// flat; a caret's blink paints the caret's rectangle and nothing more
// (`pixelsPainted` against `caretPixels`); the text held in no more than
// three times its bytes (plus what is on screen). Each is run at the sizes
// and the fitted growth is printed after them: linear for opening, flat for
// the rest (a line dragged to another place too). A keystroke's `loadedLength` argument is 1 when the text has the
// loaded text's length, so the editor compares the two to know whether it
// was changed, and 0 when a letter added at the end spares that.
//
// And a file of one very long line, of 100 bytes to 1 MB (a file whose line
// breaks were lost): a keystroke in its middle costs what one in a short
// line does.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "hosts/hosts_editor_controller.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/event.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/gfx/text_layout.h"
#include "platform/runtime/app_context.h"
#include "platform/system/files.h"
#include "platform/system/system_files.h"
#include "platform/ui/application.h"
#include "platform/ui/caret_blink.h"
#include "platform/ui/screen_painter.h"
#include "platform/ui/text_view.h"
#include "platform/ui/window.h"
#include "platform/ui/window_controller.h"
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
// lines, and a painter for its screen at scale 2. On a virtual clock, so a
// benchmark can make the caret blink.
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
    // The editor open with the caret at `offset`, its keys taken and the
    // frame painted.
    void editAt(std::size_t offset) {
        openEditor();
        auto window = HostsEditorController::shared().windowController->window();
        window->makeFirstResponder(HostsEditorController::shared().textView);
        textView().setSelectedRange({offset, 0});
        textView().scrollRangeToVisible({offset, 0});
        painter->update();
    }
    void press(std::uint16_t keyCode, const std::string& characters) {
        Desktop::shared().post(Event::key(EventType::keyDown, keyCode, characters));
    }
    void type(const std::string& letter) { press(7, letter); }
    void pressDelete() { press(KeyCode::deleteKey, "\x7f"); }
    // The pixels the next frame paints.
    double paintFrame() {
        double pixels = 0;
        for (const auto& area : painter->update()) pixels += double(area.width) * area.height;
        return pixels;
    }

    bench::ProgramInTemporaryHome home{{.deterministic = true}};  // made first, gone last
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

enum class Keystroke { type, deleteBackward, typeOverSelection };

// One keystroke in `text` at `offset`, to the frame that shows it; what
// sets it up (and undoes the last one) is not timed.
void keystrokesToTheirFrames(benchmark::State& state, const std::string& text, std::size_t offset, Keystroke keystroke,
                             bool loadedLength) {
    Program program(text);
    if (!program.painter || !program.written) {
        state.SkipWithError("no painter or no hosts file");
        return;
    }
    program.editAt(offset);
    auto& view = program.textView();
    if (!loadedLength) {
        view.setSelectedRange({view.string().size(), 0});
        program.type("#");
        view.setSelectedRange({offset, 0});
        program.paintFrame();
    }
    double pixels = 0;
    bool typed = false, overWithX = true;
    for (auto _ : state) {
        state.PauseTiming();
        switch (keystroke) {
        case Keystroke::type:
            if (typed) program.pressDelete();  // the letter typed last time
            break;
        case Keystroke::deleteBackward: program.type("x"); break;
        case Keystroke::typeOverSelection: view.setSelectedRange({offset, 1}); break;
        }
        program.paintFrame();
        state.ResumeTiming();
        switch (keystroke) {
        case Keystroke::type: program.type("x"); break;
        case Keystroke::deleteBackward: program.pressDelete(); break;
        case Keystroke::typeOverSelection: program.type(overWithX ? "x" : "0"); break;
        }
        pixels += program.paintFrame();
        typed = true;
        overWithX = !overWithX;
    }
    state.counters["pixelsPainted"] = benchmark::Counter(pixels, benchmark::Counter::kAvgIterations);
}

// A letter typed, Delete, and a letter typed over a selected one in the
// middle of the blocklist, each to its frame.
void keystrokeToItsFrame(benchmark::State& state) {
    const std::string hosts = blocklist(state.range(0));
    const std::size_t middle = hosts.find('\n', hosts.size() / 2) + 1;
    keystrokesToTheirFrames(state, hosts, middle, static_cast<Keystroke>(state.range(1)), state.range(2) != 0);
    state.counters["lines"] = double(state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(keystrokeToItsFrame)
    ->ArgNames({"lines", "keystroke", "loadedLength"})
    ->ArgsProduct({{1'000, 100'000, 1'000'000}, {0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)->Complexity();

// The caret's blink, to its frame: the caret's rectangle repainted, at
// scale 2 two pixels wide and a line high.
void caretBlinkToItsFrame(benchmark::State& state) {
    const std::string hosts = blocklist(state.range(0));
    Program program(hosts);
    if (!program.painter) {
        state.SkipWithError("no painter");
        return;
    }
    const std::size_t middle = hosts.find('\n', hosts.size() / 2) + 1;
    program.editAt(middle);
    auto& context = AppContext::current();
    double pixels = 0;
    for (auto _ : state) {
        context.virtualClock()->advance(CaretBlink::interval);
        context.mainQueue().runUntilIdle();
        pixels += program.paintFrame();
    }
    const double lineHeight = TextLayout::make("", program.textView().font())->size().height;
    state.counters["pixelsPainted"] = benchmark::Counter(pixels, benchmark::Counter::kAvgIterations);
    state.counters["caretPixels"] = 2 * std::ceil(2 * lineHeight);
    state.counters["lines"] = double(state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(caretBlinkToItsFrame)
    ->Arg(1'000)->Arg(100'000)->Arg(1'000'000)
    ->Unit(benchmark::kMicrosecond)->Complexity();

// A letter typed and deleted in turn in the middle of a file of one line
// of `bytes` bytes, each to its frame.
void keystrokeInALongLine(benchmark::State& state) {
    std::string line;
    for (int i = 0; line.size() < std::size_t(state.range(0)); ++i) line += "0.0.0.0 ads-" + std::to_string(i) + ".example ";
    line.resize(std::size_t(state.range(0)));
    const std::size_t middle = line.find(' ', line.size() / 2) + 1;
    keystrokesToTheirFrames(state, line, middle, static_cast<Keystroke>(state.range(1)), false);
    state.counters["lineKB"] = double(state.range(0)) / 1e3;
    state.SetComplexityN(state.range(0));
}
BENCHMARK(keystrokeInALongLine)
    ->ArgNames({"bytes", "keystroke"})
    ->ArgsProduct({{100, 10'000, 100'000, 1'000'000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)->Complexity();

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
