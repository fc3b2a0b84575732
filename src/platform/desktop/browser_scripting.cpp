/*
 * Answers one AppleScript shape for a simulated browser: a try block, optionally inside a timeout,
 * that tells an application by bundle identifier to run JavaScript in its front window's active
 * tab. parse() reads it line by line into a PageScriptRequest. run() answers only when that
 * JavaScript equals the bundled selection-style script and the application's spec has browser
 * scripting; it writes an error-prefixed number, the no-window answer, or a JSON description of
 * the selection's styles. std::nullopt means the script is not one handled here. runFromAnyThread
 * moves the work onto the main queue and waits within the call's timeout.
 */
#include "platform/desktop/browser_scripting.h"

#include <algorithm>
#include <cmath>
#include <chrono>
#include <future>
#include <set>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/decimal_number.h"
#include "platform/base/text.h"
#include "platform/desktop/ax_value.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/simulated_application.h"
#include "platform/desktop/simulated_element.h"
#include "platform/desktop/simulated_window.h"
#include "platform/desktop/utf16_offsets.h"
#include "platform/runtime/main_queue.h"

namespace tallowmere::resources {
// The JavaScript a request must match byte for byte before any page is read.
extern const std::string_view browserSelectionStyleScript;
}  // namespace tallowmere::resources

namespace tallowmere::platform {

namespace BrowserScripts {

namespace {

// The limits the selection-style page script keeps.
constexpr std::int64_t maxTextUnits = 200000;
constexpr std::size_t maxTextNodes = 20000;
// One more distinct style than this answers "unsupported".
constexpr std::size_t maxStyles = 128;
// Measured in UTF-16 units of the CSS family text, quotes included.
constexpr std::int64_t maxFamilyUnits = 2048;

// What a script of the expected shape asks.
struct PageScriptRequest {
    // Present only when the script opens with a timeout line, which then needs an "end timeout"
    // line to close it.
    std::optional<double> timeoutSeconds;
    std::string bundleIdentifier;
    // Written as it stands when the application has no windows.
    std::string noWindowAnswer;
    std::string javaScript;
    // Put before the error number when the script fails.
    std::string errorPrefix;
};

// Reads the script line by line; the JavaScript literal may span lines.
class ScriptReader {
public:
    explicit ScriptReader(std::string_view text) : text_(text) {}

    // Skips blank lines first, so trailing blank lines still count as the end.
    bool atEnd() {
        skipBlankLines();
        return at_ >= text_.size();
    }
    // The next line without its indentation, when it starts with `prefix`;
    // the rest of the line after the prefix.
    std::optional<std::string_view> line(std::string_view prefix) {
        skipBlankLines();
        std::size_t start = at_;
        while (start < text_.size() && (text_[start] == ' ' || text_[start] == '\t')) ++start;
        // Indentation is free. Trailing spaces and carriage returns are trimmed, so "end if\r"
        // matches exactly.
        if (text_.substr(start, prefix.size()) != prefix) return std::nullopt;
        std::size_t end = text_.find('\n', start);
        if (end == std::string_view::npos) end = text_.size();
        std::string_view rest = text_.substr(start + prefix.size(), end - start - prefix.size());
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\r')) rest.remove_suffix(1);
        // Left on the newline itself; the next skipBlankLines consumes it.
        at_ = end;
        return rest;
    }
    // Where the next line starts after its indentation and `prefix`, for a
    // string literal that goes on from there.
    bool enter(std::string_view prefix) {
        skipBlankLines();
        std::size_t start = at_;
        while (start < text_.size() && (text_[start] == ' ' || text_[start] == '\t')) ++start;
        if (text_.substr(start, prefix.size()) != prefix) return false;
        // Leaves the cursor inside the line, right after the prefix.
        at_ = start + prefix.size();
        return true;
    }
    // An AppleScript string literal's contents, its opening quote already read.
    std::optional<std::string> literal() {
        // Accepts only the escapes for backslash, quote, n, t and r: the source say \"hi\"" yields
        // say "hi". Text that ends before the closing quote gives nothing.
        std::string value;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') return value;
            if (c != '\\') {
                value += c;
                continue;
            }
            if (at_ >= text_.size()) return std::nullopt;
            const char escaped = text_[at_++];
            switch (escaped) {
                case '\\': case '"': value += escaped; break;
                case 'n': value += '\n'; break;
                case 't': value += '\t'; break;
                case 'r': value += '\r'; break;
                default: return std::nullopt;  // not a literal AppleScript compiles
            }
        }
        return std::nullopt;
    }
    // The rest of the current line.
    std::string_view restOfLine() {
        std::size_t end = text_.find('\n', at_);
        if (end == std::string_view::npos) end = text_.size();
        std::string_view rest = text_.substr(at_, end - at_);
        at_ = end;
        return rest;
    }

private:
    // Consumes lines holding only spaces, tabs and carriage returns. It stops at the start of the
    // next line with content, leaving its indentation.
    void skipBlankLines() {
        for (;;) {
            std::size_t i = at_;
            while (i < text_.size() && (text_[i] == ' ' || text_[i] == '\t' || text_[i] == '\r')) ++i;
            if (i < text_.size() && text_[i] == '\n') {
                at_ = i + 1;
                continue;
            }
            return;
        }
    }
    std::string_view text_;
    std::size_t at_ = 0;
};

// Only a plain quoted text passes: "ab" gives ab, while a text with an inner quote or backslash
// gives nothing.
std::optional<std::string> quoted(std::string_view text) {
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') return std::nullopt;
    text = text.substr(1, text.size() - 2);
    if (text.find('"') != std::string_view::npos || text.find('\\') != std::string_view::npos) return std::nullopt;
    return std::string(text);
}

std::optional<PageScriptRequest> parse(std::string_view source) {
    ScriptReader reader(source);
    PageScriptRequest request;
    if (auto timeout = reader.line("with timeout of ")) {
        if (!timeout->ends_with(" seconds")) return std::nullopt;
        // Eight is the length of " seconds": "30 seconds" gives 30. Zero, negatives and NaN fail
        // the > 0 test.
        const auto seconds = decimalNumber(timeout->substr(0, timeout->size() - 8));
        if (!seconds || !(*seconds > 0)) return std::nullopt;
        request.timeoutSeconds = *seconds;
    }
    if (!reader.line("try")) return std::nullopt;
    auto tell = reader.line("tell application id ");
    auto identifier = tell ? quoted(*tell) : std::nullopt;
    if (!identifier) return std::nullopt;
    request.bundleIdentifier = *identifier;
    // Comparing the optional with an empty view fails both when the line is missing and when
    // anything follows the expected words.
    if (reader.line("if (count of windows) is 0 then") != std::string_view()) return std::nullopt;
    auto noWindow = reader.line("return ");
    auto noWindowText = noWindow ? quoted(*noWindow) : std::nullopt;
    if (!noWindowText) return std::nullopt;
    request.noWindowAnswer = *noWindowText;
    if (reader.line("end if") != std::string_view()) return std::nullopt;
    // The literal may run over many lines. What follows it must be exactly ")", with nothing
    // trimmed.
    if (!reader.enter("return (execute active tab of front window javascript \"")) return std::nullopt;
    auto javaScript = reader.literal();
    if (!javaScript || reader.restOfLine() != ")") return std::nullopt;
    request.javaScript = std::move(*javaScript);
    if (reader.line("end tell") != std::string_view()) return std::nullopt;
    if (reader.line("on error errorMessage number errorNumber") != std::string_view()) return std::nullopt;
    auto handler = reader.line("return ");
    if (!handler || !handler->ends_with(" & errorNumber")) return std::nullopt;
    // Drops " & errorNumber", then requires the rest to be a plain quoted prefix.
    auto prefix = quoted(handler->substr(0, handler->size() - std::string_view(" & errorNumber").size()));
    if (!prefix) return std::nullopt;
    request.errorPrefix = *prefix;
    if (reader.line("end try") != std::string_view()) return std::nullopt;
    if (request.timeoutSeconds && reader.line("end timeout") != std::string_view()) return std::nullopt;
    // Nothing but blank lines may follow the script's last line.
    if (!reader.atEnd()) return std::nullopt;
    return request;
}

// The page: the focused text element of the front window, else its first one.
const SimulatedElement* pageOf(const SimulatedApplication& app, const SimulatedWindow& window) {
    // Breadth-first from the window, so a shallower text element wins over a deeper one reached
    // earlier; the window itself is never chosen.
    auto focused = app.focusedElement();
    if (focused && focused->isTextElement() && focused->window().get() == &window) return focused.get();
    std::vector<const SimulatedElement*> pending{&window};
    while (!pending.empty()) {
        const SimulatedElement* element = pending.front();
        pending.erase(pending.begin());
        if (element != &window && element->isTextElement()) return element;
        for (const auto& child : element->children()) pending.push_back(child.get());
    }
    return nullptr;
}

// Only white space, as a page script's /^\s*$/ finds it.
bool isBlank(std::string_view text) { return Text::trimmingWhitespaceAndNewlines(text).empty(); }

// A number as JavaScript prints it: 16, 13.5.
std::string jsNumber(double value) {
    // Whole numbers below 1e15 print with no fraction (16 gives "16"). Others take the JSON
    // library's shortest form (13.5 gives "13.5").
    if (std::trunc(value) == value && std::fabs(value) < 1e15) return std::to_string(static_cast<long long>(value));
    std::string text = nlohmann::json(value).dump();
    return text;
}

std::string cssFamily(const std::string& family) {
    // Quoted only for a space or tab: My Font becomes "My Font".
    return family.find_first_of(" \t") == std::string::npos ? family : "\"" + family + "\"";
}

// The computed CSS weight of a font, from its weight trait, else its bold trait.
std::string cssWeight(const AXFont& font) {
    // The first threshold above the trait picks the weight. 0.3 is below 0.35 but not below 0.265,
    // so 600; 0.6 passes every step and gives 900.
    if (!font.weightTrait) return font.isBold ? "700" : "400";
    const double w = *font.weightTrait;
    constexpr std::pair<double, int> steps[] = {{-0.7, 100}, {-0.5, 200}, {-0.2, 300}, {0.115, 400},
                                                {0.265, 500}, {0.35, 600},  {0.48, 700},  {0.59, 800}};
    for (const auto& [below, weight] : steps) {
        if (w < below) return std::to_string(weight);
    }
    return "900";
}

// Clamped, then scaled and rounded: 0.5 gives 128.
int byte(double component) { return static_cast<int>(std::lround(std::clamp(component, 0.0, 1.0) * 255)); }

// One run's computed style as the page script records it.
nlohmann::ordered_json styleRecord(const AXValue::Dictionary& attributes) {
    // A 16-point default stands when the run has no font; a run without a colour, or with a
    // pattern colour, stays opaque black.
    AXFont font{"Helvetica", "Helvetica", "Helvetica", 16, std::nullopt, false};
    if (auto it = attributes.find(AXStringAttribute::font); it != attributes.end()) {
        if (auto given = it->second.asFont()) font = *given;
    }
    AXColor color{0, 0, 0, 1, AXColorKind::colour};
    if (auto it = attributes.find(AXStringAttribute::foregroundColor); it != attributes.end()) {
        if (auto given = it->second.asColor(); given && given->kind != AXColorKind::pattern) color = *given;
    }
    nlohmann::ordered_json record;
    // An empty family name falls back to the font name.
    record["fontFamily"] = cssFamily(font.familyName.empty() ? font.fontName : font.familyName);
    record["fontSize"] = jsNumber(font.pointSize) + "px";
    record["fontWeight"] = cssWeight(font);
    record["rgba"] = {byte(color.red), byte(color.green), byte(color.blue), byte(color.alpha)};
    return record;
}

// Serialises to {"status":"value"}.
std::string status(std::string_view value) {
    nlohmann::ordered_json answer;
    answer["status"] = value;
    return answer.dump();
}

}  // namespace

// Checks in this order: a cross-origin frame, no page, a secure field, no or an empty selection,
// then a selection longer than maxTextUnits UTF-16 units.
std::string selectionStyleAnswer(const SimulatedElement* page, const BrowserScripting& browser) {
    if (browser.focusInCrossOriginFrame) return status("frame");
    if (!page) return status("empty");
    if (page->isSecure()) return status("protected");
    const auto range = page->selectedRange();
    const std::string value = page->value().value_or("");
    if (!range || range->length <= 0) return status("empty");
    const std::string text = page->selectedText();
    if (Utf16::length(text) > maxTextUnits) return status("limit");

    // Each style run is a text node in its own styled element.
    const AXAttributedString attributed = page->attributedValue();
    const auto runs = attributed.runs();
    std::vector<nlohmann::ordered_json> styles;
    std::set<std::string> seen;
    std::size_t visited = 0;
    std::int64_t runStart = 0;
    // Ranges and run lengths are UTF-16 units. With runs of 5 and 5 and a selection at 3 of length
    // 4, the first run contributes [3, 5) and the second [5, 7).
    const std::int64_t selectionEnd = range->location + range->length;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const std::int64_t runEnd = runStart + runs[i].length;
        const std::int64_t from = std::max(runStart, range->location);
        const std::int64_t to = std::min(runEnd, selectionEnd);
        runStart = runEnd;
        if (from >= to) continue;
        // Counts every run the selection touches, blank ones included.
        if (++visited > maxTextNodes) return status("limit");
        auto part = Utf16::slice(value, from, to - from);
        // Whitespace-only parts add no style, as the page script ignores such nodes.
        if (!part || part->empty() || isBlank(*part)) continue;
        auto record = styleRecord(runs[i].attributes);
        if (Utf16::length(record["fontFamily"].get<std::string>()) > maxFamilyUnits) return status("unsupported");
        // ordered_json keeps key order, so equal styles serialise to equal keys and are kept once.
        const std::string key = record.dump();
        if (!seen.insert(key).second) continue;
        // The limit applies only when a new distinct style arrives.
        if (styles.size() >= maxStyles) return status("unsupported");
        styles.push_back(std::move(record));
    }
    nlohmann::ordered_json answer;
    // "ok" needs at least one non-blank run; the text is sent either way.
    answer["status"] = styles.empty() ? "empty" : "ok";
    answer["text"] = text;
    answer["styles"] = nlohmann::ordered_json::array();
    for (auto& record : styles) answer["styles"].push_back(std::move(record));
    // Invalid UTF-8 in the text is replaced rather than making dump throw.
    return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// nullopt for any script not handled: one that does not parse, an unknown or non-browser
// application, or other JavaScript.
std::optional<int> run(Desktop& desktop, const std::string& source, CommandCall& call) {
    auto request = parse(source);
    if (!request) return std::nullopt;
    auto app = desktop.application(request->bundleIdentifier);
    if (!app || !app->applicationSpec().browser) return std::nullopt;
    if (request->javaScript != resources::browserSelectionStyleScript) return std::nullopt;
    const BrowserScripting& browser = *app->applicationSpec().browser;

    auto answer = [&](const std::string& text) {
        call.writeOutput(text + "\n");
        return 0;
    };
    auto fail = [&](int number) { return answer(request->errorPrefix + std::to_string(number)); };
    if (!app->isRunning()) return fail(-600);  // the application isn't running
    if (!browser.automationAllowed) return fail(-1743);
    // A hung browser always hangs the call. A slow one hangs without a timeout; with one it fails
    // with -1712.
    if (browser.responsiveness == BrowserScripting::Responsiveness::hung ||
        (browser.responsiveness == BrowserScripting::Responsiveness::slow && !request->timeoutSeconds)) {
        call.hang();
        return 1;
    }
    if (browser.responsiveness == BrowserScripting::Responsiveness::slow) return fail(-1712);
    const auto windows = app->windows();
    // No windows answers before JavaScript permission is checked.
    if (windows.empty()) return answer(request->noWindowAnswer);
    if (!browser.javaScriptFromAppleEvents) return fail(12);
    // The first window is taken as the front one.
    return answer(selectionStyleAnswer(pageOf(*app, *windows.front()), browser));
}

std::optional<int> runFromAnyThread(MainQueue& mainQueue, const std::weak_ptr<Desktop>& desktop,
                                    const std::string& source, CommandCall& call) {
    // On the main thread it runs directly; a desktop already gone gives nullopt.
    if (mainQueue.isCurrentThread()) {
        auto held = desktop.lock();
        return held ? run(*held, source, call) : std::nullopt;
    }
    // Only page scripts go to the main thread: a script of another kind
    // must not wait for it (the main thread may be waiting for this one).
    auto request = parse(source);
    // Parsed here as well, so scripts not handled are refused without waiting for the main thread.
    if (!request || request->javaScript != resources::browserSelectionStyleScript) return std::nullopt;

    struct Answer {
        std::optional<int> status;
        std::string output;
        bool hung = false;
    };
    // Shared so that the block stays copyable; dropped unrun, it breaks the promise.
    auto promise = std::make_shared<std::promise<Answer>>();
    auto answer = promise->get_future();
    // Copies the source and the call's parts rather than the call. The main-thread run writes into
    // walked.output, which reaches the real call afterwards.
    mainQueue.async([promise, desktop, source, executable = call.executable(), arguments = call.arguments(),
                     timeout = call.timeout()] {
        Answer walked;
        // With the desktop gone, status stays nullopt and the output empty.
        if (auto held = desktop.lock()) {
            CommandCall mainCall(executable, arguments, {}, &walked.output, nullptr, timeout);
            walked.status = run(*held, source, mainCall);
            walked.hung = mainCall.isHung();
        }
        promise->set_value(std::move(walked));
    });
    // With a timeout, a late answer returns 1 and the block's result is dropped. Without one,
    // get() waits as long as the block takes.
    if (call.timeout() &&
        answer.wait_for(std::chrono::duration<double>(*call.timeout())) != std::future_status::ready) {
        return 1;
    }
    Answer walked;
    try {
        walked = answer.get();
    } catch (const std::future_error&) {
        // A block dropped unrun breaks the promise, which get() raises as future_error.
        return 1;
    }
    // Replays the output and the hang state onto the caller's own call.
    call.writeOutput(walked.output);
    if (walked.hung) call.hang();
    return walked.status;
}

}  // namespace BrowserScripts

}  // namespace tallowmere::platform
