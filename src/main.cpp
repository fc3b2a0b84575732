// The program's entry: one instance per user, its URLs, its signals, and the
// application's event loop.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/app_delegate.h"
#include "app/command_line.h"
#include "app/finder_launch_argument.h"
#include "app/instance_channel.h"
#include "app/instance_request.h"
#include "app/termination_signals.h"
#include "finder/finder_file_operations.h"
#include "localization/product_identity.h"
#include "platform/base/locale_services.h"
#include "platform/base/text.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/desktop_scene.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/desktop/simulated_application.h"
#include "platform/gfx/font_configuration.h"
#include "platform/runtime/app_context.h"
#include "platform/runtime/process_end.h"
#include "platform/system/command_table.h"
#include "platform/system/library_trial.h"
#include "platform/system/open_command.h"
#include "platform/system/partial_copy_sweeper.h"
#include "platform/ui/application.h"
#include "platform/ui/finder_sync_extension_host.h"
#include "platform/ui/screen_snapshot.h"
#include "platform/ui/views_trace.h"
#include "platform/viewer/desktop_viewer.h"

namespace {

using namespace tallowmere;

// How long a program started anew waits for the old one to quit.
constexpr double relaunchLockTimeout = 10;

// The launch's URLs that may be handed over; others are reported and left out.
InstanceRequest checkedRequest(const std::vector<std::string>& arguments) {
    InstanceRequest request;
    for (std::string& url : InstanceRequest::fromLaunchArguments(arguments).urls) {
        if (auto valid = InstanceRequest::checkURL(url); !valid) {
            // Escaped: a request's bytes must not drive the terminal.
            std::fprintf(stderr, "tallowmere: ignoring \"%s\": %s\n",
                         platform::Text::escapingControlCharacters(url).c_str(),
                         platform::Text::escapingControlCharacters(valid.error().message).c_str());
            continue;
        }
        request.urls.push_back(std::move(url));
    }
    return request;
}

// Requests from later launches reach the application as the platform's own
// events, on the main queue: URLs as a URL-open event, a bare launch as a
// reopen. A snapshot is answered once its file is written, and the views
// trace lists where on it the program's controls and menu rows are.
void deliver(InstanceRequest request, InstanceChannel::Reply& reply) {
    if (request.snapshotPath) {
        auto written = platform::ScreenSnapshot::writeArrangementPng(*request.snapshotPath);
        if (written) {
            platform::ViewsTrace::printIfOn();
            reply.accept();
        } else {
            reply.refuse(written.error().message);
        }
        return;
    }
    auto& application = platform::Application::shared();
    if (request.urls.empty()) {
        application.receiveReopenEvent();
    } else {
        application.receiveURLOpenEvent(std::move(request.urls));
    }
}

// The program from its arguments to its end, everything of its own torn down
// when this returns.
int runProgram(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // --help, --version, --snapshot and a command line that is refused end here.
    if (auto status = CommandLine::answerWithoutStarting(arguments)) return *status;
    const InstanceRequest request = checkedRequest(arguments);

    platform::AppContext context;
    auto& mainQueue = context.mainQueue();

    auto onRequest = [&mainQueue](InstanceRequest received, auto reply) {
        // URLs are taken as they arrive; a snapshot once it is written.
        if (!received.snapshotPath) reply->accept();
        mainQueue.async([received = std::move(received), reply]() mutable { deliver(std::move(received), *reply); });
    };
    // One instance per user: a later launch hands its URLs over and ends here.
    // A program started anew (a change of language) waits for the old one to quit instead.
    std::unique_ptr<InstanceChannel> channel;
    if (std::getenv(platform::OpenCommand::newInstanceVariable)) {
        ::unsetenv(platform::OpenCommand::newInstanceVariable);
        auto claimed = InstanceChannel::claimWhenReleased(InstanceChannel::defaultFolder(), onRequest,
                                                          relaunchLockTimeout);
        if (!claimed) {
            std::fprintf(stderr, "tallowmere: %s\n", claimed.error().message.c_str());
            return 1;
        }
        channel = std::move(*claimed);
    } else {
        auto claim = InstanceChannel::claim(InstanceChannel::defaultFolder(), request, onRequest);
        if (!claim) {
            std::fprintf(stderr, "tallowmere: %s\n", claim.error().message.c_str());
            return 1;
        }
        if (claim->handedOver()) {
            // A person who started it again from a terminal learns where it went; Finder's own
            // launches stay quiet.
            if (!wasLaunchedForFinderRequest(arguments)) {
                std::fputs(request.urls.empty() ? "tallowmere: already running; it shows its main window\n"
                                                : "tallowmere: already running; it takes the URLs\n",
                           stderr);
            }
            return 0;
        }
        channel = std::move(claim->channel);
    }
    // A later launch's request waits in the socket until the start is over: the channel's thread is
    // made on the main queue's first turn, not during the start.
    mainQueue.async([&channel] { channel->startServing(); });

    // SIGTERM and SIGINT end the program the way a quit does, stop sequence included, but nobody is
    // asked about it; one that comes during the start is taken once the start is over, as a quit would be.
    auto signals = TerminationSignals::installEndingTheApplication(mainQueue);
    if (!signals) std::fprintf(stderr, "tallowmere: %s\n", signals.error().message.c_str());

    // What the start shows: the main window at its end, and on a display the menu bar's first frame.
    // A start for a Finder request without a display shows nothing and prepares nothing ahead: a
    // thread would cost it more than it saves (the one calendar it makes is the menu bar's date).
    const bool opensMainWindow = !wasLaunchedForFinderRequest(arguments) && request.urls.empty();
    const bool showsAtStart = opensMainWindow || platform::DesktopViewer::isRequested();
    // What it shows reads ICU's data (the menu bar's date, the main window's sorted lists): it is
    // loaded meanwhile.
    const std::jthread localeServicesReady =
        showsAtStart ? platform::prepareLocaleServicesInBackground() : std::jthread();
    // Shown on a display, the viewer's window opens meanwhile.
    auto viewerWindow = platform::DesktopViewer::beginOpeningIfRequested(std::string(ProductIdentity::externalName));
    // And it needs text: the fonts are made ready meanwhile (reading the font configuration is most of
    // a first start's wait).
    const std::jthread fontsReady = showsAtStart ? platform::prepareFontsInBackground() : std::jthread();

    // The simulated desktop the program starts on; a scene that cannot be read stops the start.
    if (auto desktop = platform::DesktopScene::setUpForProgram(platform::Desktop::shared()); !desktop) {
        std::fprintf(stderr, "tallowmere: %s\n", desktop.error().message.c_str());
        return 2;
    }

    // "open -n" of its own bundle starts the program anew.
    platform::CommandTable::shared().installStandIn(
        platform::OpenCommand::path, [bundle = platform::Desktop::shared().currentApplication().bundlePath()](
                                         platform::CommandCall& call) {
            return platform::OpenCommand::run(call, bundle, platform::OpenCommand::ownExecutable());
        });

    // Finder finds the program's Finder extension in the program's bundle, and loads it when first needed.
    platform::FinderSyncExtensionHost::shared().installProgramExtension();

    auto& application = platform::Application::shared();
    application.setArguments(arguments);

    // The application's delegate is made and set here, and held for the run.
    const auto delegate = AppDelegate::make();
    application.setDelegate(delegate);
    // A status item's panel or menu shows fonts the start has not opened: they are opened meanwhile,
    // once the start-up sequence no longer waits for the fonts' lock.
    std::jthread interfaceFontsReady;
    if (fontsReady.joinable()) {
        delegate->onStartUpEnded = [&interfaceFontsReady] {
            const auto screen = platform::Desktop::shared().screens().mainScreen();
            interfaceFontsReady = platform::prepareInterfaceFontsInBackground(screen ? screen->backingScaleFactor() : 2);
        };
    }

    // The launch's own URLs arrive as a URL-open event, delivered once launching has finished.
    if (!request.urls.empty()) application.receiveURLOpenEvent(request.urls);
    // With a display the simulated screen is shown in a real window; without one the program runs headless.
    const auto viewer = platform::DesktopViewer::start(std::move(viewerWindow));
    // What copies cut short by the last run left goes, once the start is done; a move cut short is told.
    mainQueue.async([] {
        platform::PartialCopySweeper::sweepIfNeeded([](const platform::UnfinishedMove& move) {
            FinderFileOperations::tellUnfinishedMove(move.source, move.copy);
        });
    });
    application.run();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Started again by itself to try a library before the program uses it:
    // the trial alone, and no exit handlers of a library that may be broken.
    if (auto status = platform::LibraryTrial::answer(argc, argv)) std::_Exit(*status);
    // The web engine's thread may still be loading the engine, or busy in it:
    // its libraries' exit handlers must not run under it, so the process then
    // ends here without them.
    return platform::ProcessEnd::finish(runProgram(argc, argv));
}
