#pragma once

#include <memory>
#include <string>

namespace tallowmere::platform {

class Desktop;
class SimulatedApplication;
class SimulatedWindow;

// System Settings on the simulated Mac, and the system's permission
// prompts, so a person at the desktop viewer can grant the program what
// they would on a Mac.
//
// System Settings opens "x-apple.systempreferences:" addresses in one window
// named for the page. Its Privacy & Security pages list the program with a
// switch: pressing a row turns that permission on or off (Accessibility,
// Screen Recording, and on the Automation page control of each application
// the program may script). A prompt (the first request of a permission not
// allowed, see PrivacyPermission) is a small system window whose first
// button opens the permission's page. Its window closed, a click on its
// Dock tile opens it again on the page it showed last.
namespace SystemSettingsApplication {

inline constexpr const char* bundleIdentifier = "com.apple.systempreferences";
inline constexpr const char* bundlePath = "/System/Applications/System Settings.app";
inline constexpr const char* urlScheme = "x-apple.systempreferences";
inline constexpr const char* accessibilityPageURL =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";
inline constexpr const char* screenRecordingPageURL =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture";
inline constexpr const char* automationPageURL =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_Automation";

// The system's prompts, each shown by an agent of its own.
enum class Prompt { accessibility, screenRecording };

// Installs System Settings and the prompt agents on `desktop` (none of them
// running until needed) and has the permissions' prompts show their windows.
void install(Desktop& desktop);

// The window title for an address: the page it names, else "System Settings".
std::string pageTitle(const std::string& url);

// System Settings' window, while it is open.
std::shared_ptr<SimulatedWindow> settingsWindow(Desktop& desktop);
// A prompt's window, while it is shown.
std::shared_ptr<SimulatedWindow> promptWindow(Desktop& desktop, Prompt prompt = Prompt::accessibility);

}  // namespace SystemSettingsApplication

}  // namespace tallowmere::platform
