/*
 * Answers three command-line tools, pmset, defaults and sysadminctl, from the simulated
 * SystemSettings. Each entry point checks the CommandCall's arguments, reads or changes the
 * settings, writes the tool's text to the call's output or error stream, and returns the exit
 * status. The helpers above them format stored values for printing and turn a typed command-line
 * value into a PropertyValue.
 */
#include "platform/desktop/system_settings_commands.h"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/decimal_number.h"
#include "platform/base/format.h"
#include "platform/desktop/system_settings.h"

namespace tallowmere::platform::SystemSettingsCommands {

namespace {

// Builds one indented row: a key under 20 characters is padded to 20 columns, and a longer one
// gets a single space. The value follows one more space, so "sleep" gives a space, "sleep", 15
// spaces, a space, then the value.
std::string padded(std::string_view key, const std::string& value) {
    std::string line = " ";
    line += key;
    // The tool lines its values up in one column.
    line.append(key.size() < 20 ? 20 - key.size() : 1, ' ');
    return line + " " + value + "\n";
}

// A value is tried as string, integer, boolean, then real. Booleans print as 1 or 0. A real is
// printed with six decimals, then its trailing zeros and any bare point are dropped: 1.5 gives
// "1.500000" then "1.5", and 2.0 ends as "2".
std::string valueText(const PropertyValue& value) {
    if (auto text = value.asString()) return *text;
    if (auto number = value.asInteger()) return std::to_string(*number);
    if (auto flag = value.asBoolean()) return *flag ? "1" : "0";
    if (auto real = value.asReal()) {
        std::string text = formatTemplate("%f", *real);
        while (text.size() > 1 && text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
        return text;
    }
    return "(unsupported value)";
}

// Accepts only a non-empty decimal integer that fits in 64 bits. from_chars fails on overflow or
// on a leading sign other than '-', and a trailing character leaves end short of the text's end,
// so "12x" and "" are both rejected.
std::optional<std::int64_t> integerValue(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// An unknown flag, an unparsable number, a non-finite float, or a boolean word outside the two
// fixed lists gives nullopt, which the caller answers with the usage text.
std::optional<PropertyValue> typedValue(std::string_view type, const std::string& text) {
    if (type == "-int" || type == "-integer") {
        if (auto number = integerValue(text)) return PropertyValue(*number);
        return std::nullopt;
    }
    if (type == "-float") {
        const auto value = decimalNumber(text);
        if (!value || !std::isfinite(*value)) return std::nullopt;
        return PropertyValue(*value);
    }
    if (type == "-bool" || type == "-boolean") {
        for (const char* yes : {"YES", "yes", "TRUE", "true", "1"}) {
            if (text == yes) return PropertyValue(true);
        }
        for (const char* no : {"NO", "no", "FALSE", "false", "0"}) {
            if (text == no) return PropertyValue(false);
        }
        return std::nullopt;
    }
    if (type == "-string") return PropertyValue(text);
    return std::nullopt;
}

int defaultsUsage(CommandCall& call) {
    call.writeError(
        "Usage: defaults [-currentHost] read DOMAIN KEY\n"
        "       defaults [-currentHost] write DOMAIN KEY [-int|-float|-bool|-string] VALUE\n"
        "       defaults [-currentHost] delete DOMAIN [KEY]\n");
    return 1;
}

}  // namespace

int pmset(CommandCall& call, const SystemSettings& settings) {
    // Only the exact list "-g custom" is served; any other list, even one with extra arguments, is
    // a usage error.
    if (call.arguments() != std::vector<std::string>{"-g", "custom"}) {
        call.writeError("Usage: pmset -g custom\n");
        return 1;
    }
    const auto sleep = settings.displaySleep();
    auto section = [&](const char* heading, int displayMinutes) {
        call.writeOutput(heading);
        call.writeOutput("\n");
        call.writeOutput(padded("lidwake", "1"));
        call.writeOutput(padded("standby", "1"));
        // Sleep is reported one minute after display sleep, while 0 stays 0: 10 display minutes
        // give sleep 11.
        call.writeOutput(padded("sleep", std::to_string(displayMinutes == 0 ? 0 : displayMinutes + 1)));
        call.writeOutput(padded("displaysleep", std::to_string(displayMinutes)));
        call.writeOutput(padded("disksleep", "10"));
        call.writeOutput(padded("powernap", "1"));
    };
    // The battery section is printed only when the settings hold a battery value, and it comes
    // before the AC section.
    if (sleep.battery) section("Battery Power:", *sleep.battery);
    section("AC Power:", sleep.powerAdapter);
    return 0;
}

int defaults(CommandCall& call, SystemSettings& settings) {
    std::vector<std::string> arguments = call.arguments();
    bool currentHost = false;
    // -currentHost counts only as the first argument, and it is stripped so that the verb sits at
    // index 0.
    if (!arguments.empty() && arguments.front() == "-currentHost") {
        currentHost = true;
        arguments.erase(arguments.begin());
    }
    if (arguments.size() < 2) return defaultsUsage(call);
    const std::string verb = arguments[0];
    const std::string domain = arguments[1] == "-globalDomain" || arguments[1] == "-g"
                                   ? std::string(SystemSettings::globalDomain)
                                   : arguments[1];
    if (verb == "read" && arguments.size() == 3) {
        if (auto value = settings.read(currentHost, domain, arguments[2])) {
            call.writeOutput(valueText(*value) + "\n");
            return 0;
        }
        call.writeError("\nThe domain/default pair of (" + domain + ", " + arguments[2] + ") does not exist\n");
        return 1;
    }
    if (verb == "write" && (arguments.size() == 4 || arguments.size() == 5)) {
        // With four arguments no type flag was given and the value is stored as a string. With
        // five, the flag sits at index 3 and the value is the last argument.
        const std::string type = arguments.size() == 5 ? arguments[3] : "-string";
        auto value = typedValue(type, arguments.back());
        if (!value) return defaultsUsage(call);
        settings.write(currentHost, domain, arguments[2], std::move(*value));
        return 0;
    }
    if (verb == "delete" && (arguments.size() == 2 || arguments.size() == 3)) {
        // Without a key, nullopt is passed to remove; a false return is reported as the domain not
        // being found.
        const std::optional<std::string> key =
            arguments.size() == 3 ? std::optional<std::string>(arguments[2]) : std::nullopt;
        if (settings.remove(currentHost, domain, key)) return 0;
        call.writeError("\nDomain (" + domain + ") not found.\nDefaults have not been changed.\n");
        return 1;
    }
    return defaultsUsage(call);
}

int sysadminctl(CommandCall& call, const SystemSettings& settings) {
    if (call.arguments() != std::vector<std::string>{"-screenLock", "status"}) {
        call.writeError("Usage: sysadminctl -screenLock status\n");
        return 64;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S.000", &local);
    const auto delay = settings.passwordDelay();
    // No delay reads as "off", a zero delay as "immediate", and any other delay as a count such as
    // "5 seconds".
    const std::string state = !delay ? "off" : *delay == 0 ? "immediate" : std::to_string(*delay) + " seconds";
    // The tool logs its answer rather than printing it.
    call.writeError(std::string(stamp) + " sysadminctl[" + std::to_string(getpid()) + ":1] screenLock delay is " +
                    state + "\n");
    return 0;
}

}  // namespace tallowmere::platform::SystemSettingsCommands
