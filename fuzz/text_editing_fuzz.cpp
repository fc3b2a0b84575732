// A person's text (a hosts file, prose in several scripts, CRLF lines) of
// a few to tens of kilobytes, edited only as a person edits it: typing,
// deleting, moving and selecting by keys and clicks, cutting, copying and
// pasting, undo and redo, the window resized now and then; the layout
// follows every change. After each command the paragraphs cover the text
// exactly and it stays UTF-8, the selection lies in the text, and each
// paragraph looked at is laid out from its own characters, as tall as the
// layout's heights say. At the end, undoing everything gives back the first
// text and redoing everything the last. GLib's warnings abort.
#include <fuzzer/FuzzedDataProvider.h>
#include <glib.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/base/text.h"
#include "platform/text/text_editor.h"
#include "platform/text/text_layout_manager.h"
#include "platform/text/text_storage.h"
#include "platform/text/text_undo.h"

using namespace tallowmere::platform;

namespace {

constexpr std::size_t minInput = 4 * 1024;
constexpr std::size_t maxInput = 64 * 1024;
// Fewer commands than the undo levels kept: undoing all of them reaches the first text.
constexpr int maxCommands = int(TextUndo::levels) - 20;
constexpr double pageHeight = 300;

bool isSeparator(std::string_view bytes) {
    return bytes == "\n" || bytes == "\r" || bytes == "\r\n" || bytes == "\u2029";
}

void check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "text_editing_fuzz: %s\n", what);
    std::abort();
}

// The paragraphs [first, last] follow one another, each ended by one
// separator (the text's last by none) and holding none.
void expectParagraphs(const TextStorage& storage, std::size_t first, std::size_t last) {
    const std::size_t count = storage.paragraphCount();
    last = std::min(last, count - 1);
    for (std::size_t i = std::min(first, last); i <= last; ++i) {
        const std::size_t start = storage.paragraphStart(i);
        const std::string_view characters = storage.paragraph(i);
        check(storage.paragraphIndex(start) == i, "a paragraph is misplaced");
        check(characters.find_first_of("\r\n") == std::string_view::npos &&
                  characters.find("\u2029") == std::string_view::npos,
              "a paragraph holds a separator");
        const std::size_t end = start + characters.size();
        const std::size_t next = i + 1 < count ? storage.paragraphStart(i + 1) : storage.length();
        check(next >= end, "a paragraph overlaps the next");
        const std::string separator = storage.substring({end, next - end});
        check(i + 1 < count ? isSeparator(separator) : separator.empty(), "a paragraph is not ended by one separator");
    }
}

// All of the text: its paragraphs cover it exactly, and it is UTF-8.
// Walking a text of tens of kilobytes after every command would leave the
// fuzzer few commands a second: done now and then, and at the end.
void expectWhole(const TextStorage& storage) {
    const std::string text = storage.string();
    check(text.size() == storage.length() && Text::isValidUtf8(text), "the text is not its length of UTF-8");
    check(storage.paragraphStart(0) == 0, "the first paragraph does not start the text");
    expectParagraphs(storage, 0, storage.paragraphCount() - 1);
}

// The selection's ends lie in the text, between characters.
void expectSelectionInText(const TextEditor& editor, const TextStorage& storage) {
    const TextSelection& selection = editor.selection();
    for (const std::size_t end : {selection.anchor, selection.caret}) {
        check(end <= storage.length(), "the selection ends past the text");
        const TextRange characters = storage.paragraphRange(storage.paragraphIndex(end));
        if (end <= characters.location || end >= characters.end()) continue;
        const std::string_view text = storage.paragraph(storage.paragraphIndex(end));
        const std::size_t local = end - characters.location;
        check(Text::previousGraphemeBoundary(text, Text::nextGraphemeBoundary(text, local)) == local,
              "the selection ends inside a character");
    }
}

// The paragraph's layouts (a long one is laid out in pieces) are made from
// its own characters, and the heights stack it as tall as it is laid out.
void expectLaidOut(TextLayoutManager& layout, const TextStorage& storage, std::size_t paragraph) {
    paragraph = std::min(paragraph, storage.paragraphCount() - 1);
    // Laid out whole first: until then its height, and so the tops below
    // it, may be an estimate. A long paragraph's pieces laid out taller
    // than estimated push its last ones past the bottom estimated before,
    // so it is walked again until its bottom holds.
    for (double bottom = -1; bottom != layout.paragraphTop(paragraph + 1);) {
        bottom = layout.paragraphTop(paragraph + 1);
        layout.forEachLayoutBetween(layout.paragraphTop(paragraph), bottom, [](const TextLayout&, double) {});
    }
    const double top = layout.paragraphTop(paragraph);
    const double bottom = layout.paragraphTop(paragraph + 1);
    std::string text;
    double height = 0;
    // Inside its edges, so no neighbour's line is taken for its own.
    layout.forEachLayoutBetween(top + 0.01, bottom - 0.01, [&](const TextLayout& laid, double) {
        text += laid.text();
        height += laid.size().height;
    });
    check(text == storage.paragraph(paragraph), "a paragraph is drawn with another's layout");
    check(std::abs((bottom - top) - height) < 0.01, "a paragraph is stacked as tall as it is not");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // An abort, not GLib's breakpoint: the fuzzer keeps the input that caused it.
    g_log_set_default_handler(
        [](const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
            std::fprintf(stderr, "%s: %s\n", domain ? domain : "GLib", message);
            if (level & (G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_ERROR)) std::abort();
        },
        nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The sizes a person edits; left to itself the fuzzer drifts to tiny
    // inputs, which run faster. (Run it with -max_len=65536.)
    if (size < minInput || size > maxInput) return -1;
    // The input's last eighth (at least 64 bytes) says what the person does;
    // the rest is the text they open.
    const std::size_t commandBytes = std::min(size, std::max<std::size_t>(64, size / 8));
    TextStorage storage(std::string_view(reinterpret_cast<const char*>(data), size - commandBytes));
    FuzzedDataProvider input(data + size - commandBytes, commandBytes);
    TextLayoutManager layout(storage);
    storage.onChange = [&](const ParagraphChange& change) { layout.textDidChange(change); };
    layout.setWrapWidth(input.ConsumeIntegralInRange(0, 600));
    TextEditor editor(storage);
    editor.setAllowsUndo(true);
    const std::string first = storage.string();
    expectWhole(storage);

    std::string pasteboard;
    for (int step = 0; step < maxCommands && input.remaining_bytes() > 0; ++step) {
        switch (input.ConsumeIntegralInRange(0, 11)) {
        case 0: editor.insertText(input.ConsumeRandomLengthString(8), TextEditKind::typing); break;
        case 1: {
            const auto command = static_cast<TextCommand>(
                input.ConsumeIntegralInRange(int(TextCommand::moveLeft), int(TextCommand::insertTab)));
            editor.perform(command, input.ConsumeBool(), layout, pageHeight);
            break;
        }
        case 2: {  // a click; with Shift, the selection drawn out to it
            const Point point{double(input.ConsumeIntegralInRange(-50, 700)),
                              input.ConsumeFloatingPointInRange(-50.0, layout.height() + 50)};
            const TextPosition at = layout.positionAt(point);
            const bool extend = input.ConsumeBool();
            editor.setSelection({extend ? editor.selection().anchor : at.offset, at.offset, at.upstream});
            break;
        }
        case 3: editor.selectRange(editor.wordRange(input.ConsumeIntegralInRange<std::size_t>(0, storage.length())));
            break;
        case 4:
            editor.selectRange(
                editor.paragraphRangeWithSeparator(input.ConsumeIntegralInRange<std::size_t>(0, storage.length())));
            break;
        case 5: {
            const std::size_t location = input.ConsumeIntegralInRange<std::size_t>(0, storage.length());
            editor.selectRange({location, input.ConsumeIntegralInRange<std::size_t>(0, storage.length() - location)});
            break;
        }
        case 6:  // copy
            if (editor.selectedRange().length > 0) pasteboard = storage.substring(editor.selectedRange());
            break;
        case 7:  // cut
            if (editor.selectedRange().length == 0) break;
            pasteboard = storage.substring(editor.selectedRange());
            editor.insertText({});
            break;
        case 8: editor.insertText(pasteboard); break;
        case 9: editor.insertText(input.ConsumeRandomLengthString(256)); break;  // pasted from elsewhere
        case 10: input.ConsumeBool() ? editor.undo() : editor.redo(); break;
        case 11: layout.setWrapWidth(input.ConsumeIntegralInRange(0, 600)); break;
        }
        const std::size_t caretParagraph = storage.paragraphIndex(editor.selection().caret);
        if (step % 64 == 63) expectWhole(storage);
        expectParagraphs(storage, caretParagraph == 0 ? 0 : caretParagraph - 1, caretParagraph + 1);
        expectSelectionInText(editor, storage);
        expectLaidOut(layout, storage, caretParagraph);
        expectLaidOut(layout, storage, caretParagraph + 1);
        expectLaidOut(layout, storage, input.ConsumeIntegralInRange<std::size_t>(0, storage.paragraphCount()));
        const CaretPlace caret = layout.caret(editor.caretPosition());
        check(caret.top >= layout.paragraphTop(caretParagraph) - 0.01 &&
                  caret.top + caret.height <= layout.paragraphTop(caretParagraph + 1) + 0.01,
              "the caret is drawn outside its paragraph");
        // What a window of the text around the caret shows of the selection.
        (void)layout.selectionRects(editor.selectedRange(), caret.top - pageHeight, caret.top + pageHeight);
    }

    // What was undone last is made again first: the last text is the one with every edit in it.
    while (editor.redo()) {
    }
    expectWhole(storage);
    const std::string last = storage.string();
    while (editor.undo()) {
    }
    check(storage.equals(first), "undoing every edit does not give back the first text");
    expectWhole(storage);
    while (editor.redo()) {
    }
    check(storage.equals(last), "redoing every edit does not give back the last text");
    expectWhole(storage);
    return 0;
}
