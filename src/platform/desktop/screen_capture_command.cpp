/*
 * Runs the screencapture command: it parses options and a file name, picks the area (one the
 * person chooses, or the whole primary screen), captures it as PNG through the window server,
 * plays the capture sound unless silenced, and writes the image to the pasteboard or to the file.
 * Every failure writes a message to standard error and exits 1; a cancelled interactive capture
 * exits 0 with nothing written.
 */
#include "platform/desktop/screen_capture_command.h"

#include <fstream>

#include "platform/desktop/desktop.h"
#include "platform/desktop/pasteboard.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/screen_arrangement.h"
#include "platform/desktop/sound_output.h"
#include "platform/desktop/window_server.h"
#include "platform/gfx/image.h"
#include "platform/gfx/png.h"

namespace tallowmere::platform {

namespace {

constexpr const char* usage = "usage: screencapture [-icx] [-t png] [file]\n";

// Writes the reason, then the usage line, and gives the exit status 1.
int refuse(CommandCall& call, const std::string& why) {
    call.writeError("screencapture: " + why + "\n");
    call.writeError(usage);
    return 1;
}

}  // namespace

Result<Data> ScreenCaptureCommand::capturePng(ScreenRect area) const {
    const auto image = desktop_.windowServer().captureScreenRect(area);
    // A capture with no image, or an image without a bitmap, is reported as an error.
    if (!image || !image->bitmap()) return Error{ErrorCode::invalidArgument, "could not create image from rect"};
    return encodePng(*image->bitmap(), PngCompression::fast);
}

int ScreenCaptureCommand::run(CommandCall& call) {
    bool interactive = false;
    bool toPasteboard = false;
    bool silent = false;
    std::optional<std::string> file;
    const auto& arguments = call.arguments();
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const auto& argument = arguments[i];
        // Options are only taken before the file: once a file is named, "-x" counts as a second
        // file and is refused. A lone "-" is taken as the file name.
        if (argument.size() > 1 && argument[0] == '-' && !file) {
            for (std::size_t k = 1; k < argument.size(); ++k) {
                switch (argument[k]) {
                    case 'i': interactive = true; break;
                    case 'c': toPasteboard = true; break;
                    case 'x': silent = true; break;
                    case 't':
                        // "t" must be the last letter of its group and takes the next argument, so
                        // "-ct png" works but "-tc" and a trailing "-t" are refused.
                        if (k + 1 != argument.size() || i + 1 >= arguments.size())
                            return refuse(call, "option requires an argument -- t");
                        if (arguments[++i] != "png") return refuse(call, "unsupported format " + arguments[i]);
                        break;
                    default: return refuse(call, std::string("illegal option -- ") + argument[k]);
                }
            }
        } else if (!file) {
            file = argument;
        } else {
            return refuse(call, "too many files");
        }
    }
    // With -c no file is needed; when a file is named as well, the image goes only to the
    // pasteboard.
    if (!file && !toPasteboard) return refuse(call, "no file given");

    std::optional<ScreenRect> area;
    if (interactive) {
        if (chooseArea) area = chooseArea();
        // Escape, or nobody to drag: nothing is written, and that is no error.
        if (!area || area->integral().isEmpty()) return 0;
        area = area->integral();
    } else if (auto primary = desktop_.screens().primaryScreen()) {
        area = primary->frame();
    } else {
        call.writeError("screencapture: no display\n");
        return 1;
    }

    auto bytes = capturePng(*area);
    if (!bytes) {
        call.writeError("screencapture: " + bytes.error().message + "\n");
        return 1;
    }
    // The sound plays once the capture succeeded, so it plays even if writing afterwards fails.
    if (!silent) desktop_.sounds().playNamed(soundName);
    if (toPasteboard) {
        // The PNG is decoded again at the capture scale of the area, so the pasteboard image has
        // the same pixel scale as the capture.
        auto image = Image::fromPngData(*bytes, desktop_.windowServer().captureScale(*area));
        // The pasteboard is cleared before writing, so a failed write leaves it empty.
        desktop_.pasteboard().clearContents();
        if (!image || !desktop_.pasteboard().writeImage(*image)) {
            call.writeError("screencapture: could not write to the clipboard\n");
            return 1;
        }
        return 0;
    }
    // If the file cannot be opened, the stream is already failed, so the check below reports it.
    std::ofstream out(*file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    out.flush();
    if (!out) {
        call.writeError("screencapture: cannot write file to intended destination, " + *file + "\n");
        return 1;
    }
    return 0;
}

}  // namespace tallowmere::platform
