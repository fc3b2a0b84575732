// The activity item: its refresh (each second while rates show, else when a
// text changes: a countdown's second, the calendar's day), the network
// sampling behind it and the local proxy measurement.
#include <cmath>

#include "app/app_delegate.h"
#include "app/menu_item_styling.h"
#include "app/status_menu_titles.h"
#include "localization/interface_language.h"
#include "localization/network_rate_formatting.h"
#include "menubar/local_proxy_port.h"
#include "menubar/network_traffic_status_view.h"
#include "menubar/proxy_traffic_output.h"
#include "platform/base/gregorian_calendar.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/network_proxy_settings.h"
#include "platform/gfx/text_measurer.h"
#include "platform/runtime/app_context.h"
#include "platform/runtime/timer.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/status_bar_button.h"
#include "platform/ui/status_item.h"

namespace tallowmere {

using namespace platform;

namespace {

// Note appended to the activity item's tooltip, passed through L() for the interface language; it
// follows the interface names when any are known.
constexpr std::string_view rateNote = "速率采用十进制 KB/MB；物理网络与 VPN/代理流量可能重叠，不相加。";
// Three spaces between consecutive timer texts, both when joining them and when measuring their
// width.
constexpr std::string_view timerSeparator = "   ";

// Used to measure the timer text's width; monospaced digits keep that width steady while a
// countdown's digits change from second to second.
Font timerFont() { return Font::monospacedDigitSystemFont(11, FontWeight::medium); }

}  // namespace

// Order is keep-awake, then shutdown, then pomodoro. An endless keep-awake period shows a fixed
// title, while a countdown whose exactCountdownText yields none adds no entry.
std::vector<std::string> AppDelegate::activityTimerTexts() const {
    const Date now = AppContext::current().clock().now();
    std::vector<std::string> texts;
    if (displayAwakeActivity_) {
        if (!displayAwakeUntil_) {
            texts.push_back("☀︎ " + std::string(StatusMenuTitles::current().alwaysAwake));
        } else if (const auto left = exactCountdownText(*displayAwakeUntil_, now)) {
            texts.push_back("☀︎ " + *left);
        }
    }
    if (scheduledShutdownDate_) {
        if (const auto left = exactCountdownText(*scheduledShutdownDate_, now)) texts.push_back("⏻ " + *left);
    }
    if (pomodoroEndDate_) {
        if (const auto left = exactCountdownText(*pomodoroEndDate_, now)) texts.push_back("🍅 " + *left);
    }
    return texts;
}

// Returns before touching the calendar, the rates or the refresh timer while the activity item has
// no button, so no later refresh is planned from here in that case. Rates are updated before they
// are read below.
void AppDelegate::updateStatusBarActivityDisplay() {
    auto button = activityStatusItem_ ? activityStatusItem_->button() : nullptr;
    if (!button) return;
    updateCalendarStatusItem();
    updateNetworkTrafficRates();

    const auto timers = activityTimerTexts();
    std::string timedStatus;
    for (const auto& text : timers) timedStatus += (timedStatus.empty() ? "" : std::string(timerSeparator)) + text;

    // Width adds up from the columns that show. With traffic on and a VPN interface present it is
    // vpnColumnWidth + physicalColumnWidth; with no VPN only the physical column; with traffic off
    // it is 0.
    const double trafficWidth = !networkTrafficEnabled_ ? 0
                                : networkTraffic_.currentVPNInterfaceName
                                    ? NetworkTrafficStatusView::vpnColumnWidth +
                                          NetworkTrafficStatusView::physicalColumnWidth
                                    : NetworkTrafficStatusView::physicalColumnWidth;
    const double mediaWidth = mediaControlsEnabled_ ? NetworkTrafficStatusView::mediaControlsWidth : 0;
    // Measured text width is rounded up, plus 8 points of padding; no timers means no width.
    const double timerWidth =
        timedStatus.empty() ? 0 : std::ceil(TextMeasurer::shared().measure(timedStatus, timerFont()).width) + 8;
    const double total = trafficWidth + mediaWidth + timerWidth;
    // Length never drops below 1, but the item is hidden whenever nothing shows, so a zero total
    // never becomes visible.
    activityStatusItem_->setLength(std::max(total, 1.0));
    activityStatusItem_->setVisible(total > 0);

    auto& view = *networkTrafficStatusView_;
    // Moves the shared view into the button only when it sits elsewhere, so repeated refreshes
    // reuse the same placement.
    if (view.superview() != button) {
        view.removeFromSuperview();
        view.setFrame(button->bounds());
        view.setAutoresizingMask(AutoresizingMask::heightSizable);
        button->addSubview(networkTrafficStatusView_);
    }
    view.setHidden(false);
    const Rect buttonFrame = button->frame();
    // Frame takes the computed total width rather than the button's bounds, starting at the
    // button's own origin.
    view.setFrame({buttonFrame.minX(), buttonFrame.minY(), total, buttonFrame.height()});

    std::tie(view.uploadValue, view.uploadUnit) = NetworkRateFormatting::display(networkTraffic_.currentUploadRate);
    std::tie(view.downloadValue, view.downloadUnit) =
        NetworkRateFormatting::display(networkTraffic_.currentDownloadRate);
    // VPN fields are cleared when no VPN interface is seen, so rates from an earlier VPN are not
    // drawn.
    if (networkTraffic_.currentVPNInterfaceName) {
        const auto [upValue, upUnit] = NetworkRateFormatting::display(networkTraffic_.currentVPNUploadRate);
        const auto [downValue, downUnit] = NetworkRateFormatting::display(networkTraffic_.currentVPNDownloadRate);
        view.vpnUploadValue = upValue;
        view.vpnUploadUnit = upUnit;
        view.vpnDownloadValue = downValue;
        view.vpnDownloadUnit = downUnit;
    } else {
        view.vpnUploadValue.reset();
        view.vpnUploadUnit.reset();
        view.vpnDownloadValue.reset();
        view.vpnDownloadUnit.reset();
    }
    // Activity item draws no icon of its own; any icon state is cleared on each refresh.
    view.statusIcon.reset();
    view.statusIconBitmap.reset();
    view.timedStatus = timedStatus;
    // The calendar has an item of its own.
    view.showsCalendar = false;
    view.showsTraffic = networkTrafficEnabled_;
    view.showsMediaControls = mediaControlsEnabled_;
    view.setNeedsDisplay();

    std::string names;
    // Tooltip lists the physical interface name, then the VPN one, joined by " · ", skipping
    // either that is absent.
    for (const auto& name : {networkTraffic_.currentPhysicalInterfaceName, networkTraffic_.currentVPNInterfaceName}) {
        if (name) names += (names.empty() ? "" : " · ") + *name;
    }
    view.setToolTip(names.empty() ? L(rateNote) : names + "\n" + L(rateNote));

    // Button gets a layer with no corners, border or background, so only the view's drawing is
    // seen.
    button->setWantsLayer(true);
    auto& layer = button->mutableLayer();
    layer.cornerRadius = 0;
    layer.borderWidth = 0;
    layer.borderColor = Color::clear();
    layer.backgroundColor = Color::clear();

    // Each redraw plans the next one, so a change of switches or timers takes effect here.
    scheduleStatusBarRefresh();
}

// Earliest of the next local midnight (only while the calendar shows) and each running countdown's
// next change.
std::optional<Date> AppDelegate::nextStatusBarTextChange(Date now) const {
    std::optional<Date> next;
    const auto consider = [&next](Date date) {
        if (!next || date < *next) next = date;
    };
    if (calendarEnabled_) {
        const auto calendar = GregorianCalendar::current();
        consider(calendar.startOfDay(calendar.day(now).addingDays(1)));
    }
    // A countdown shows whole seconds, rounded up: its text changes when
    // the time left crosses the next whole second down.
    const std::optional<Date> ends[] = {displayAwakeActivity_ ? displayAwakeUntil_ : std::nullopt,
                                        scheduledShutdownDate_, pomodoroEndDate_};
    for (const auto& end : ends) {
        // Example: with 3.4 s left, ceil gives 4 and the moment is end − 3 s, 0.4 s from now, when
        // the shown 4 becomes 3. With exactly 3 s left it is end − 2 s, a second away. Ended or
        // absent countdowns count as 0 and are skipped.
        const double left = end ? end->timeIntervalSince(now) : 0;
        if (left > 0) consider(end->addingTimeInterval(1 - std::ceil(left)));
    }
    return next;
}

void AppDelegate::scheduleStatusBarRefresh() {
    // Drops a one-shot timer that has already fired or been invalidated, so it is not taken for a
    // pending refresh.
    if (statusBarCountdownTimer_ && !statusBarCountdownTimer_->isValid()) statusBarCountdownTimer_.reset();
    const std::weak_ptr<AppDelegate> weakSelf = weak_from_this();
    const auto refresh = [weakSelf](Timer&) {
        if (auto self = weakSelf.lock()) self->updateStatusBarActivityDisplay();
    };
    // Rates and the player are sampled once a second while they show, on a
    // steady beat; anything else waits for the moment its text changes.
    if (networkTrafficEnabled_ || mediaControlsEnabled_) {
        // A repeating timer already running is kept, so redraws do not restart the one-second
        // beat.
        if (statusBarCountdownTimer_ && statusBarCountdownTimer_->repeats()) return;
        if (statusBarCountdownTimer_) statusBarCountdownTimer_->invalidate();
        statusBarCountdownTimer_ = Timer::scheduledTimer(1.0, true, refresh);
        statusBarRefreshDate_.reset();
        return;
    }
    const Date now = AppContext::current().clock().now();
    const auto next = nextStatusBarTextChange(now);
    // A pending one-shot aimed at the same moment is kept as it is.
    if (statusBarCountdownTimer_ && !statusBarCountdownTimer_->repeats() && next == statusBarRefreshDate_) return;
    if (statusBarCountdownTimer_) statusBarCountdownTimer_->invalidate();
    statusBarCountdownTimer_.reset();
    statusBarRefreshDate_ = next;
    // A change a hair away would otherwise fire, find the text unchanged by
    // rounding and ask for the same moment again.
    constexpr double soonest = 0.001;
    // With no coming change, no timer is left; the next refresh waits for some other call to
    // updateStatusBarActivityDisplay.
    if (next) {
        statusBarCountdownTimer_ = Timer::scheduledTimer(std::max(*next, now.addingTimeInterval(soonest)), refresh);
    }
}

// While traffic display is off, every rate and proxy sample is dropped instead of sampled.
void AppDelegate::updateNetworkTrafficRates() {
    if (!networkTrafficEnabled_) {
        resetNetworkTrafficRates();
        return;
    }
    // Hooks let the sampler read the system's local proxy port, start a proxy measurement or
    // forget the last proxy process sample.
    const LocalProxyHooks proxy{
        .activeLocalSystemProxyPort = [this] { return activeLocalSystemProxyPort(); },
        .requestLocalProxyTrafficSample = [this](int port) { requestLocalProxyTrafficSample(port); },
        .forgetProxySample = [this] { localProxyTraffic_->lastProxyProcessSample.reset(); },
    };
    networkTraffic_.update(AppContext::current().clock().now(), networkInterfaceReader_.counters(),
                           networkInterfaceReader_.primaryInterface(), proxyTrafficEnabled_, proxy);
}

void AppDelegate::resetNetworkTrafficRates() {
    networkTraffic_.reset();
    localProxyTraffic_->reset();
}

std::optional<int> AppDelegate::activeLocalSystemProxyPort() const {
    return localSystemProxyPort(DesktopLink::desktop().proxySettings().copyProxies());
}

// Report handler is installed on the first request only and holds the delegate weakly; later
// requests reuse it.
void AppDelegate::requestLocalProxyTrafficSample(int port) {
    if (!localProxyTraffic_->onReport) {
        const std::weak_ptr<AppDelegate> weakSelf = weak_from_this();
        localProxyTraffic_->onReport = [weakSelf](int measured, const std::string& report) {
            if (auto self = weakSelf.lock()) self->localProxyTrafficReported(measured, report);
        };
    }
    localProxyTraffic_->request(port);
}

void AppDelegate::localProxyTrafficReported(int port, const std::string& report) {
    // Report is discarded when proxy traffic display was switched off while the measurement ran.
    if (!proxyTrafficEnabled_) return;
    // The settings changed while it ran: the report is of a proxy no longer used.
    if (activeLocalSystemProxyPort() != port) return;
    const auto counters = parseProxyTrafficOutput(report);
    // Output that does not parse leaves the shown traffic untouched.
    if (!counters) return;
    // Shown at the next refresh.
    localProxyTraffic_->apply(AppContext::current().clock().now(), port, *counters, networkTraffic_);
}

}  // namespace tallowmere
