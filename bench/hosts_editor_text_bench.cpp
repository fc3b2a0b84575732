// The hosts editor on files of 1,000 to 1,000,000 lines (a blocklist of a
// hundred thousand names is common): opening it, up to its first frame,
// and keystrokes in the middle of the text, each up to the frame that
// shows it, painted at scale 2 as on a Retina screen. Targets: 100,000
// lines open in 300 ms or less; a keystroke's frame (a letter typed,
// Delete, a letter typed over a selected one) within 3 times its floor at
// any size (`xFloor`: the two lines it changed laid out anew and painted
// with pango and cairo alone, timed beside it); a caret's blink paints the
// caret's rectangle and nothing more (`pixelsPainted` against
// `caretPixels`), within 2 times painting that rectangle with pango and
// cairo alone (`xCaret`); the text held in no more than three times its
// bytes (plus what is on screen). Each is run at the sizes and the fitted
// growth is printed after them: linear for opening, flat for the rest (a
// line dragged to another place too). A keystroke's `loadedLength`
// argument is 1 when the text has the loaded text's length, so the editor
// compares the two to know whether it was changed, and 0 when a letter
// added at the end spares that.
//
// And a file of one very long line, of 100 bytes to 1 MB (a file whose line
// breaks were lost): a keystroke in its middle costs what one in a short
// line does.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <malloc.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/hosts_editor_controller.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/event.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/gfx/cairo_canvas.h"
#include "platform/gfx/pango_text.h"
#include "platform/gfx/text_layout.h"
#include "platform/runtime/app_context.h"
#include "platform/system/files.h"
#include "platform/system/system_files.h"
#include "platform/ui/application.h"
#include "platform/ui/caret_blink.h"
#include "platform/ui/screen_painter.h"
#include "platform/ui/screen_snapshot.h"
#include "platform/ui/text_view.h"
#include "platform/ui/window.h"
#include "platform/ui/window_controller.h"
#include "program_in_temporary_home.h"

namespace tallowmere {
namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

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
        lastAreas = painter->update();
        for (const auto& area : lastAreas) pixels += double(area.width) * area.height;
        return pixels;
    }
    // The program's own paint of `area` (pixels of the last frame) alone,
    // on a canvas of the screen's: the views there drawn, with nothing the
    // frame does to find them; the seconds it took.
    double paintAlone(const ScreenPainter::PixelArea& area) {
        const auto screen = Desktop::shared().screens().primaryScreen();
        const ScreenRect frame = screen->frame();
        if (!alone) {
            alone = std::move(CairoCanvas::make(frame.size, 2)).value();
            alone->translate(-frame.minX(), -frame.minY());
        }
        const Rect rect{frame.minX() + area.x / 2.0, frame.maxY() - (area.y + area.height) / 2.0, area.width / 2.0,
                        area.height / 2.0};
        const auto start = Clock::now();
        alone->save();
        alone->clipToRect(rect);
        ScreenSnapshot::drawScreen(*alone, *screen, rect);
        alone->restore();
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    bench::ProgramInTemporaryHome home{{.deterministic = true}};  // made first, gone last
    bool written = false;
    std::unique_ptr<ScreenPainter> painter;
    std::vector<ScreenPainter::PixelArea> lastAreas;
    std::unique_ptr<CairoCanvas> alone;
};

// The floor a frame is held to: the same pixels painted with pango and
// cairo alone, at scale 2 on a surface kept as the screen's is, in the
// editor's font and in its place on the screen. No views, no layers, no
// text system: only what any program must do to put those pixels there.
class PangoCairoFloor {
public:
    explicit PangoCairoFloor(const TextView& view) : view_(view) {
        const ScreenRect screen = Desktop::shared().screens().primaryScreen()->frame();
        screenTop_ = screen.maxY();
        screenLeft_ = screen.minX();
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(2 * screen.width()), int(2 * screen.height()));
        cr_ = cairo_create(surface_);
        cairo_scale(cr_, 2, 2);
        auto fonts = pango_text::lockFonts();
        context_ = pango_font_map_create_context(pango_text::sharedFontMap());
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(context_, options);
        cairo_font_options_destroy(options);
        pango_cairo_update_context(cr_, context_);
        description_ = pango_text::fontDescription(view.font());
        lineHeight_ = TextLayout::make("", view.font())->size().height;
    }
    ~PangoCairoFloor() {
        auto fonts = pango_text::lockFonts();
        g_object_unref(context_);
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    PangoCairoFloor(const PangoCairoFloor&) = delete;
    PangoCairoFloor& operator=(const PangoCairoFloor&) = delete;

    double lineHeight() const { return lineHeight_; }

    // A keystroke's: line `index` and the next, `first` and `second`, each
    // laid out anew and painted over the text's background; the seconds it
    // took.
    double paintTwoLines(std::size_t index, std::string_view first, std::string_view second) {
        const auto start = Clock::now();
        auto fonts = pango_text::lockFonts();
        const Rect box = lineBox(index, 2);
        cairo_save(cr_);
        cairo_rectangle(cr_, box.minX(), box.minY(), box.width(), box.height());
        cairo_clip(cr_);
        cairo_set_source_rgb(cr_, 1, 1, 1);
        cairo_paint(cr_);
        cairo_set_source_rgb(cr_, 0, 0, 0);
        double y = box.minY();
        for (const std::string_view line : {first, second}) {
            PangoLayout* layout = makeLayout(line);
            cairo_move_to(cr_, box.minX(), y);
            pango_cairo_show_layout(cr_, layout);
            g_object_unref(layout);
            y += lineHeight_;
        }
        cairo_restore(cr_);
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    // A blink's: the caret's rectangle, at the start of line `index`
    // (`text`, laid out before, as a blink finds it), painted over with the
    // text's background, the line's letters there and the caret; the
    // seconds it took.
    double paintCaret(std::size_t index, std::string_view text) {
        if (!caretLine_) caretLine_ = makeLayout(text);
        const auto start = Clock::now();
        auto fonts = pango_text::lockFonts();
        const Rect line = lineBox(index, 1);
        cairo_save(cr_);
        cairo_rectangle(cr_, line.minX(), line.minY(), 1, line.height());
        cairo_clip(cr_);
        cairo_set_source_rgb(cr_, 1, 1, 1);
        cairo_paint(cr_);
        cairo_set_source_rgb(cr_, 0, 0, 0);
        cairo_move_to(cr_, line.minX(), line.minY());
        pango_cairo_show_layout(cr_, caretLine_);
        cairo_rectangle(cr_, line.minX(), line.minY(), 1, line.height());
        cairo_fill(cr_);
        cairo_restore(cr_);
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    void releaseCaretLine() {
        if (!caretLine_) return;
        auto fonts = pango_text::lockFonts();
        g_object_unref(caretLine_);
        caretLine_ = nullptr;
    }

private:
    PangoLayout* makeLayout(std::string_view text) {
        PangoLayout* layout = pango_layout_new(context_);
        pango_layout_set_font_description(layout, description_.get());
        pango_layout_set_width(layout, int(view_.usedTextSize().width * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_text(layout, text.data(), int(text.size()));
        return layout;
    }
    // `count` lines from line `index`, across the text's width, in points
    // from the screen's top-left.
    Rect lineBox(std::size_t index, int count) const {
        const Size inset = view_.textContainerInset();
        const Rect inView{inset.width + TextView::lineFragmentPadding, inset.height + double(index) * lineHeight_,
                          view_.usedTextSize().width, count * lineHeight_};
        const ScreenRect onScreen = view_.convertToScreen(inView);
        return {onScreen.minX() - screenLeft_, screenTop_ - onScreen.maxY(), onScreen.width(), onScreen.height()};
    }

    const TextView& view_;
    double screenTop_ = 0, screenLeft_ = 0, lineHeight_ = 0;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    PangoContext* context_ = nullptr;
    pango_text::FontDescriptionPtr description_;
    PangoLayout* caretLine_ = nullptr;
};

// The line of `text` that begins at `start`, and its index.
std::string_view lineFrom(std::string_view text, std::size_t start) {
    const std::size_t end = text.find('\n', start);
    return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}
std::size_t lineIndexOf(std::string_view text, std::size_t offset) {
    return std::size_t(std::count(text.begin(), text.begin() + std::ptrdiff_t(offset), '\n'));
}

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
// sets it up (and undoes the last one) is not timed. With `againstFloor`,
// beside each the floor: the line at `offset` and the next painted with
// pango and cairo alone (`xFloor`, the frame's time over the floor's).
void keystrokesToTheirFrames(benchmark::State& state, const std::string& text, std::size_t offset, Keystroke keystroke,
                             bool loadedLength, bool againstFloor) {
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
    PangoCairoFloor floor(view);
    const std::size_t line = lineIndexOf(text, offset);
    const std::string_view first = lineFrom(text, offset), second = lineFrom(text, offset + first.size() + 1);
    double pixels = 0, frameSeconds = 0, floorSeconds = 0;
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
        const auto start = Clock::now();
        switch (keystroke) {
        case Keystroke::type: program.type("x"); break;
        case Keystroke::deleteBackward: program.pressDelete(); break;
        case Keystroke::typeOverSelection: program.type(overWithX ? "x" : "0"); break;
        }
        pixels += program.paintFrame();
        frameSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        typed = true;
        overWithX = !overWithX;
        if (againstFloor) {
            state.PauseTiming();
            floorSeconds += floor.paintTwoLines(line, first, second);
            state.ResumeTiming();
        }
    }
    state.counters["pixelsPainted"] = benchmark::Counter(pixels, benchmark::Counter::kAvgIterations);
    if (againstFloor && floorSeconds > 0) {
        state.counters["floorUs"] = benchmark::Counter(1e6 * floorSeconds, benchmark::Counter::kAvgIterations);
        state.counters["xFloor"] = frameSeconds / floorSeconds;
    }
}

// A letter typed, Delete, and a letter typed over a selected one in the
// middle of the blocklist, each to its frame.
void keystrokeToItsFrame(benchmark::State& state) {
    const std::string hosts = blocklist(state.range(0));
    const std::size_t middle = hosts.find('\n', hosts.size() / 2) + 1;
    keystrokesToTheirFrames(state, hosts, middle, static_cast<Keystroke>(state.range(1)), state.range(2) != 0, true);
    state.counters["lines"] = double(state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(keystrokeToItsFrame)
    ->ArgNames({"lines", "keystroke", "loadedLength"})
    ->ArgsProduct({{1'000, 100'000, 1'000'000}, {0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)->Complexity();

// The caret's blink, to its frame: the caret's rectangle repainted, at
// scale 2 two pixels wide and a line high. Beside each, its floor: the
// caret's own paint, that rectangle painted alone by the program's drawing
// (`xCaret`, the frame's time over the floor's), and for comparison with
// pango and cairo alone (`xCaretDirect`).
void caretBlinkToItsFrame(benchmark::State& state) {
    const std::string hosts = blocklist(state.range(0));
    Program program(hosts);
    if (!program.painter) {
        state.SkipWithError("no painter");
        return;
    }
    const std::size_t middle = hosts.find('\n', hosts.size() / 2) + 1;
    program.editAt(middle);
    PangoCairoFloor direct(program.textView());
    const std::size_t line = lineIndexOf(hosts, middle);
    auto& context = AppContext::current();
    double pixels = 0, frameSeconds = 0, floorSeconds = 0, directSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        context.virtualClock()->advance(CaretBlink::interval);
        context.mainQueue().runUntilIdle();
        pixels += program.paintFrame();
        frameSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        state.PauseTiming();
        for (const auto& area : program.lastAreas) floorSeconds += program.paintAlone(area);
        directSeconds += direct.paintCaret(line, lineFrom(hosts, middle));
        state.ResumeTiming();
    }
    direct.releaseCaretLine();
    state.counters["pixelsPainted"] = benchmark::Counter(pixels, benchmark::Counter::kAvgIterations);
    state.counters["caretPixels"] = 2 * std::ceil(2 * direct.lineHeight());
    state.counters["floorUs"] = benchmark::Counter(1e6 * floorSeconds, benchmark::Counter::kAvgIterations);
    if (floorSeconds > 0) state.counters["xCaret"] = frameSeconds / floorSeconds;
    if (directSeconds > 0) state.counters["xCaretDirect"] = frameSeconds / directSeconds;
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
    keystrokesToTheirFrames(state, line, middle, static_cast<Keystroke>(state.range(1)), false, false);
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
