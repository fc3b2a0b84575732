// A text from outside (a hosts file, a paste, a field's value) is held by
// paragraphs, edited anywhere and laid out. Whatever its bytes and edits,
// the paragraphs must cover the text exactly, the text must stay UTF-8,
// and nothing the layout engine warns about may reach it (its warnings
// abort here).
#include <fuzzer/FuzzedDataProvider.h>
#include <glib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/base/text.h"
#include "platform/text/text_editor.h"
#include "platform/text/text_layout_manager.h"
#include "platform/text/text_storage.h"

using namespace tallowmere::platform;

namespace {

bool isSeparator(std::string_view bytes) {
    return bytes == "\n" || bytes == "\r" || bytes == "\r\n" || bytes == "\u2029";
}

// The paragraphs follow one another, each ended by one separator (the
// last by none) and holding none; the text is UTF-8.
void expectWhole(const TextStorage& storage) {
    const std::string text = storage.string();
    if (text.size() != storage.length() || !Text::isValidUtf8(text)) std::abort();
    std::size_t start = 0;
    const std::size_t count = storage.paragraphCount();
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view characters = storage.paragraph(i);
        if (storage.paragraphStart(i) != start || storage.paragraphIndex(start) != i) std::abort();
        if (characters.find_first_of("\r\n") != std::string_view::npos || characters.find("\u2029") != std::string_view::npos)
            std::abort();
        const std::size_t end = start + characters.size();
        const std::size_t next = i + 1 < count ? storage.paragraphStart(i + 1) : text.size();
        const std::string_view separator = std::string_view(text).substr(end, next - end);
        if (i + 1 < count ? !isSeparator(separator) : !separator.empty()) std::abort();
        start = next;
    }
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
    FuzzedDataProvider input(data, size);
    TextStorage storage(input.ConsumeRandomLengthString(4096));
    TextLayoutManager layout(storage);
    storage.onChange = [&](const ParagraphChange& change) { layout.textDidChange(change); };
    layout.setWrapWidth(input.ConsumeIntegralInRange(0, 400));
    TextEditor editor(storage);
    editor.setAllowsUndo(true);
    expectWhole(storage);
    for (int step = 0; step < 12 && input.remaining_bytes() > 0; ++step) {
        const std::size_t location = input.ConsumeIntegralInRange<std::size_t>(0, storage.length());
        const std::size_t length = input.ConsumeIntegralInRange<std::size_t>(0, storage.length() - location);
        if (input.ConsumeBool()) {
            storage.replace({location, length}, input.ConsumeRandomLengthString(64));
        } else {
            editor.selectRange({location, length});
            const auto command = static_cast<TextCommand>(input.ConsumeIntegralInRange<int>(0, int(TextCommand::insertTab)));
            editor.perform(command, input.ConsumeBool(), layout, 50);
            if (input.ConsumeBool()) editor.undo();
        }
        expectWhole(storage);
        const TextRange selected = editor.selectedRange();
        if (selected.end() > storage.length()) std::abort();
        (void)layout.caret(editor.caretPosition());
        (void)layout.positionAt({double(input.ConsumeIntegralInRange(-50, 500)), double(input.ConsumeIntegralInRange(-50, 500))});
        (void)layout.selectionRects(selected, 0, 1000);
    }
    return 0;
}
