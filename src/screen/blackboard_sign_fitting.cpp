#include "screen/blackboard_sign_fitting.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>

#include "platform/gfx/text_measurer.h"

namespace tallowmere {

using namespace platform;

Font blackboardSignFont(const std::string& family, double size) {
    if (auto font = Font::named(family, size)) return *font;
    return Font::systemFont(size, FontWeight::medium);
}

namespace {

// The sizes a sign may take: `requested`, then 2 less each step while
// above 8; past the last of them lies 8, taken unmeasured.
class SignSizes {
public:
    explicit SignSizes(double requested)
        : requested_(requested), count_(static_cast<std::ptrdiff_t>(std::ceil((requested - 8) / 2))) {}

    // How many are measured; index `count()` stands for 8.
    std::ptrdiff_t count() const { return count_; }
    double at(std::ptrdiff_t index) const { return index >= count_ ? 8 : requested_ - 2 * double(index); }
    // The index of the largest size not above `size`.
    std::ptrdiff_t indexAtMost(double size) const {
        if (!(size < requested_)) return 0;
        return std::min(count_, static_cast<std::ptrdiff_t>(std::ceil((requested_ - size) / 2)));
    }

private:
    double requested_;
    std::ptrdiff_t count_;
};

// How much of `box` a text measured `measured` needs: 1 just fills it.
double fill(Size box, Size measured) { return std::max(measured.height / box.height, measured.width / box.width); }

// Where the text would just fill its box, from how its fill grows with its
// size: as a power of the size, taken from the last two layouts. With one
// layout only, a text that wraps (it reaches across the box) is taken to
// grow with the size's square, its lines longer and taller, and one that
// does not, with the size.
class FillModel {
public:
    void add(double size, Size measured, Size box) {
        previous_ = last_;
        last_ = Point{size, fill(box, measured), measured.width >= box.width / 2};
    }
    // Called after `add`.
    double sizeFilling() const {
        double power = last_->wraps ? 2 : 1;
        if (previous_ && previous_->size != last_->size && previous_->fill > 0 && last_->fill > 0) {
            const double grown = std::log(last_->fill / previous_->fill) / std::log(last_->size / previous_->size);
            power = std::clamp(grown, 0.5, 3.0);
        }
        return last_->fill > 0 ? last_->size * std::pow(1 / last_->fill, 1 / power) : INFINITY;
    }

private:
    struct Point {
        double size = 0;
        double fill = 0;
        bool wraps = false;
    };
    std::optional<Point> last_;
    std::optional<Point> previous_;
};

}  // namespace

double fittedBlackboardFontSize(const std::string& text, const std::string& family, double requested, Size box,
                                const TextMeasurer& measurer, const std::function<bool()>& stopped) {
    if (!(requested > 8) || !std::isfinite(requested)) return requested;
    const SignSizes sizes(requested);
    // Between the largest size known too large and the smallest known to
    // fit (8 unmeasured).
    std::ptrdiff_t tooLarge = -1;
    std::ptrdiff_t fitting = sizes.count();
    std::ptrdiff_t next = 0;
    FillModel model;
    // The last guess and whether it fitted; the requested size is no guess.
    std::optional<std::pair<std::ptrdiff_t, bool>> lastGuess;
    for (bool guessed = false;; guessed = true) {
        if (stopped && stopped()) return requested;
        const double size = sizes.at(next);
        const Size measured = measurer.measure(text, blackboardSignFont(family, size), box.width);
        const bool fits = measured.height <= box.height && measured.width <= box.width;
        (fits ? fitting : tooLarge) = next;
        if (fitting - tooLarge <= 1) return sizes.at(fitting);
        model.add(size, measured, box);
        std::ptrdiff_t guess = sizes.indexAtMost(model.sizeFilling());
        // Two guesses on one side fall short: the next goes at least twice
        // as far again, so a few tries cross any range.
        if (lastGuess && lastGuess->second == fits) {
            const std::ptrdiff_t reach = 2 * std::abs(next - lastGuess->first);
            guess = fits ? std::min(guess, next - reach) : std::max(guess, next + reach);
        }
        if (guessed) lastGuess = {next, fits};
        next = std::clamp(guess, tooLarge + 1, fitting - 1);
    }
}

}  // namespace tallowmere
