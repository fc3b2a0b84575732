/*
 * Reads the font family, size, weight and color of the text selected in a browser's front tab.
 * `read` queues `readSynchronously` on a process-wide serial queue, which runs osascript with the
 * script from `appleScript` on standard input. That script has the browser execute
 * `selectionScript` and return its JSON. `decode` turns the output into a `Result`: error markers
 * and each non-"ok" status map to a note, and styles come back only when the selection text
 * matches `expectedText` once whitespace is collapsed. The completion always runs on the main
 * queue.
 */
#include "selection/chrome_selection_style_reader.h"

#include <cmath>
#include <limits>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/base/json.h"
#include "platform/base/text.h"
#include "platform/runtime/app_context.h"
#include "platform/runtime/main_queue.h"
#include "platform/runtime/serial_queue.h"
#include "platform/system/process_runner.h"

namespace tallowmere {

namespace resources {
extern const std::string_view chromeSelectionStyleScript;
}  // namespace resources

namespace {

using Reader = ChromeSelectionStyleReader;

// The reads' own queue, one per process: a read waits for the one before.
struct ChromeStyleQueue {
    platform::SerialQueue queue{Reader::queueLabel};
};

constexpr std::string_view errorPrefix = "SELVANE_ERROR:";

// The code points of well-formed UTF-8.
template <class Visit>
void forEachCodePoint(std::string_view text, Visit visit) {
    // The length comes from the lead byte alone: below 0x80 it is one byte, below 0xE0 two, below
    // 0xF0 three, otherwise four. Each following byte adds its low six bits; for "é" (C3 A9), 0xC3
    // & 0x1F = 3, and 3 << 6 | 0x29 = 0xE9. A sequence cut off at the end keeps the bits read so
    // far.
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        visit(code, text.substr(i, length));
        i += length;
    }
}

const nlohmann::json* member(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<std::string> stringMember(const nlohmann::json& object, const char* key) {
    const auto* value = member(object, key);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

// A whole number that fits an Int, as a decoder of Int takes it (255 and 255.0, not 255.5).
std::optional<int> integer(const nlohmann::json& value) {
    // An integer is range-checked as unsigned or signed. A float counts only when it has no
    // fraction and lies within int range, so 255.0 gives 255, while 255.5 and 3e10 give nothing.
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            const auto n = value.get<std::uint64_t>();
            return n <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? std::optional<int>(static_cast<int>(n))
                                                                                     : std::nullopt;
        }
        const auto n = value.get<std::int64_t>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(n);
    }
    if (value.is_number_float()) {
        const double n = value.get<double>();
        if (std::trunc(n) != n || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
        return static_cast<int>(n);
    }
    return std::nullopt;
}

std::optional<Reader::Style> style(const nlohmann::json& object) {
    if (!object.is_object()) return std::nullopt;
    auto family = stringMember(object, "fontFamily");
    auto size = stringMember(object, "fontSize");
    auto weight = stringMember(object, "fontWeight");
    const auto* rgba = member(object, "rgba");
    // All four members are required. A missing member, a member of the wrong kind, or any rgba
    // entry that is not a whole int rejects the whole record. The number of rgba entries is not
    // checked.
    if (!family || !size || !weight || !rgba || !rgba->is_array()) return std::nullopt;
    Reader::Style result{std::move(*family), std::move(*size), std::move(*weight), {}};
    for (const auto& entry : *rgba) {
        auto byte = integer(entry);
        if (!byte) return std::nullopt;
        result.rgba.push_back(*byte);
    }
    return result;
}

// A failure carries no styles, only its note.
Reader::Result failure(const char* note) { return {{}, note}; }

}  // namespace

std::string_view ChromeSelectionStyleReader::selectionScript() { return resources::chromeSelectionStyleScript; }

std::string ChromeSelectionStyleReader::escapedForAppleScript(std::string_view text) {
    // Backslashes are doubled before quotes are escaped, because in the other order the backslash
    // added before each quote would itself be doubled. For example, a"b\c becomes a\"b\\c.
    std::string doubled;
    doubled.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        if (c == '\\') doubled += '\\';
        doubled += c;
    }
    std::string escaped;
    escaped.reserve(doubled.size() + doubled.size() / 8);
    for (char c : doubled) {
        if (c == '"') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::string ChromeSelectionStyleReader::appleScript() {
    std::string script;
    // The script's own two-second limit and its try block turn failures into text that starts with
    // the error prefix and carries the error number, instead of failing the run.
    script += "with timeout of 2 seconds\n";
    script += "    try\n";
    script += "        tell application id \"com.google.Chrome\"\n";
    script += "            if (count of windows) is 0 then\n";
    script += "                return \"SELVANE_ERROR:no-window\"\n";
    script += "            end if\n";
    script += "            return (execute active tab of front window javascript \"" +
              escapedForAppleScript(selectionScript()) + "\")\n";
    script += "        end tell\n";
    script += "    on error errorMessage number errorNumber\n";
    script += "        return \"SELVANE_ERROR:\" & errorNumber\n";
    script += "    end try\n";
    script += "end timeout\n";
    return script;
}

std::string ChromeSelectionStyleReader::normalized(std::string_view text) {
    const std::string valid = platform::Text::repairUtf8(text);
    std::string result;
    bool pendingSpace = false;
    // Runs of Unicode whitespace become one space, and leading and trailing runs disappear, so "
    // a \n b " gives "a b". Invalid UTF-8 is repaired first, so the decoder only sees well-formed
    // text.
    forEachCodePoint(valid, [&](char32_t code, std::string_view bytes) {
        if (platform::Text::isWhitespaceOrNewline(code)) {
            pendingSpace = !result.empty();
            return;
        }
        if (pendingSpace) result += ' ';
        pendingSpace = false;
        result.append(bytes);
    });
    return result;
}

std::optional<ChromeSelectionStyleReader::Selection> ChromeSelectionStyleReader::parseSelection(std::string_view json) {
    auto parsed = platform::Json::parse(json);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const auto& object = *parsed;
    auto status = stringMember(object, "status");
    if (!status) return std::nullopt;
    Selection selection{std::move(*status), std::nullopt, std::nullopt};
    // A member that is there must have its kind; null stands for absent.
    if (const auto* text = member(object, "text"); text && !text->is_null()) {
        if (!text->is_string()) return std::nullopt;
        selection.text = text->get<std::string>();
    }
    if (const auto* styles = member(object, "styles"); styles && !styles->is_null()) {
        if (!styles->is_array()) return std::nullopt;
        std::vector<Style> records;
        records.reserve(styles->size());
        for (const auto& entry : *styles) {
            auto record = style(entry);
            if (!record) return std::nullopt;
            records.push_back(std::move(*record));
        }
        selection.styles = std::move(records);
    }
    return selection;
}

ChromeSelectionStyleReader::Result ChromeSelectionStyleReader::decode(std::string_view output,
                                                                     const std::string& expectedText) {
    if (output.starts_with(errorPrefix)) {
        // Error numbers are matched as written. Output containing "-1743" gets its own note, and
        // so does the prefix followed by exactly "12"; every other error gets the general failure
        // note.
        if (output.find("-1743") != std::string_view::npos) return failure(automationNote);
        if (output == "SELVANE_ERROR:12") return failure(javaScriptNote);
        return failure(failedNote);
    }
    auto selection = parseSelection(output);
    // Output that is not a JSON object with a string status, or that has members of the wrong
    // kind, is reported with the time-out note.
    if (!selection) return failure(timeoutNote);
    if (selection->status == "frame") return failure(frameNote);
    if (selection->status == "protected") return failure(protectedNote);
    if (selection->status == "limit") return failure(limitNote);
    // Any status other than the four named ones counts as no selection.
    if (selection->status != "ok") return failure(noSelectionNote);
    if (!selection->text || !selection->styles || selection->styles->empty()) return failure(changedNote);
    const std::string pageText = normalized(*selection->text);
    // Both sides are normalized, so text that differs only in spacing or line breaks still
    // matches. An empty selection is treated as changed.
    if (pageText.empty() || pageText != normalized(expectedText)) return failure(changedNote);
    return {std::move(*selection->styles), successNote};
}

ChromeSelectionStyleReader::Result ChromeSelectionStyleReader::readSynchronously(const std::string& expectedText) {
    platform::ProcessRequest request;
    request.executable = osascriptPath;
    // The argument "-" makes osascript read the script from standard input.
    request.arguments = {"-"};
    request.standardInput = appleScript();
    request.output = platform::ProcessOutput::separate;  // standard error is not read
    // `watchdogSeconds` bounds the whole process run, separately from the script's own two-second
    // limit.
    request.timeout = watchdogSeconds;
    auto ran = platform::ProcessRunner::run(request);
    if (!ran) return failure(launchFailedNote);
    // A run the watchdog ended has empty or cut output, which decodes to the time-out note.
    const std::string& bytes = ran->standardOutput;
    // Output that is not valid UTF-8 is replaced by an empty string, which then fails to parse.
    const std::string output = platform::Text::isValidUtf8(bytes) ? platform::Text::trimmingWhitespaceAndNewlines(bytes)
                                                                  : std::string();
    return decode(output, expectedText);
}

void ChromeSelectionStyleReader::read(std::string expectedText, Completion completion) {
    auto& context = platform::AppContext::current();
    auto& main = context.mainQueue();
    // Reads wait for one another on the shared queue. `main` is captured by reference, so the app
    // context's main queue must outlive the queued work.
    context.shared<ChromeStyleQueue>().queue.async(
        [&main, expectedText = std::move(expectedText), completion = std::move(completion)]() mutable {
            auto result = readSynchronously(expectedText);
            main.async([completion = std::move(completion), result = std::move(result)]() mutable {
                completion(std::move(result));
            });
        });
}

}  // namespace tallowmere
