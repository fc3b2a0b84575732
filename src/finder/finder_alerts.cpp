/*
 * Builds and shows the Finder integration's alert texts. showError brings the app forward and runs
 * a warning alert modally. targetList caps a list of names at listedTargetLimit. failureSummary
 * groups repeated messages and counts them.
 */
#include "finder/finder_alerts.h"

#include <algorithm>
#include <utility>

#include "platform/ui/alert.h"
#include "platform/ui/application.h"

namespace tallowmere::FinderAlerts {

using namespace platform;

void showError(std::string_view title, const std::string& message) {
    auto alert = Alert::make();
    alert->alertStyle = AlertStyle::warning;
    alert->messageText = std::string(title);
    alert->informativeText = message;
    alert->addButton("好");
    // Activation comes before runModal, so the app is brought forward before the modal alert
    // blocks.
    Application::shared().activate(true);
    alert->runModal();
}

std::string targetList(const std::vector<std::string>& targets) {
    std::string text;
    // Example: 23 targets list the first 20, then one line saying 3 more.
    for (std::size_t i = 0; i < targets.size() && i < listedTargetLimit; ++i) {
        if (i > 0) text += "\n";
        text += targets[i];
    }
    if (targets.size() > listedTargetLimit) {
        text += "\n另有 " + std::to_string(targets.size() - listedTargetLimit) + " 个项目。";
    }
    return text;
}

std::string failureSummary(const std::vector<std::string>& messages) {
    // A vector of pairs rather than a map keeps the reasons in the order first met.
    std::vector<std::pair<std::string, std::size_t>> reasons;
    for (const auto& message : messages) {
        auto found = std::find_if(reasons.begin(), reasons.end(),
                                  [&](const auto& reason) { return reason.first == message; });
        if (found == reasons.end()) {
            reasons.emplace_back(message, 1);
        } else {
            ++found->second;
        }
    }
    std::string text = std::to_string(messages.size()) + " 个请求未执行：";
    std::size_t others = 0;
    for (std::size_t i = 0; i < reasons.size(); ++i) {
        const auto& [reason, count] = reasons[i];
        // Only the first listedTargetLimit distinct reasons are written out; the counts of later
        // ones are summed. Example: 25 distinct reasons seen once each give others = 5.
        if (i >= listedTargetLimit) {
            others += count;
            continue;
        }
        text += "\n" + reason;
        if (count > 1) text += "（" + std::to_string(count) + " 次）";
    }
    if (others > 0) text += "\n另有 " + std::to_string(others) + " 个请求因其他原因未执行。";
    return text;
}

}  // namespace tallowmere::FinderAlerts
