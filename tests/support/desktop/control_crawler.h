#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/gfx/geometry.h"
#include "support/desktop/views_listing.h"

namespace tallowmere::platform {
class Window;
}

namespace tallowmere::testing {

class CrawlResponder;
class MouseDriver;

// A person who tries every control the program shows, the way a new user
// would: from the menu bar, every status item, every row of every menu and
// submenu, every control of every window, panel, popover and alert these
// open, found where the views trace lists them and used through the
// desktop's own event path (the pointer moved there, pressed and released;
// keys typed into fields). Each control is tried from a fresh start: what
// was open is closed, and the clicks that showed the control are made again.
//
// A control is reached when its use changes something a person or the
// program's data would see: a line of the UI or desktop trace (other than
// the menu closing after a row was chosen), a stored preference, the
// pasteboard, a file under HOME, the system log, or the controls shown.
// One that changes none of these went nowhere. A control listed as
// disabled is counted, not used.
//
// A menu taller than its screen is scrolled by resting the pointer on its
// arrows, as a person would, to reach the rows below.
//
// Dozens of like controls in a grid (an emoji list: one role, one size)
// are tried by their first and last few, as one loop made them all.
//
// Surfaces no control opens are reached by gestures in the start route: a
// double click on the empty menu bar, a long press, a title bar held in a
// drag, time passing on the virtual clock. A control shown while the left
// button is still held from such a drag (a snap palette's placement) is
// used by dragging onto it and letting go.
//
// A dialog (a window with a default or cancel button) that holds a text
// field is also used with its keys: Tab and Shift-Tab must move the key
// view, Return must press the default button (or run the field's own
// action, as a file panel's path field does) and Escape the cancel button.
// A key window without controls (a full-screen reminder) is sent Escape,
// and must go.
//
// Every use is also checked against what the person aimed at
// (`Outcome::mishits`): a submenu row is reached as a hand reaches it, onto
// its parent row and then sideways into the submenu, and the row a click
// chooses must be the row drawn under the pointer; pointing at a parent row
// must leave the pointer on it, and a click there must choose nothing; a
// window the program shows must be the one in front at its own centre, and
// a modal one must also have the keys; a click into a text field or text
// view, aimed between two characters, must leave the caret there.
//
// Not suited to: custom views that list no parts, and anything that takes
// real time.
class ControlCrawler {
  public:
    // The program started afresh on its scene, on the current context;
    // destroying it ends that run. A control that quits the program is
    // followed by a new run.
    class ProgramRun {
      public:
        virtual ~ProgramRun() = default;
    };
    using StartProgram = std::function<std::unique_ptr<ProgramRun>()>;

    // How a control is used.
    // `key` presses a key into the key window; `gesture` is a person's own
    // gesture, given with the step.
    enum class Use { click, point, type, key, gesture };
    using Gesture = std::function<void(MouseDriver& hand)>;

    // One use of a control, named by where the listing shows it.
    struct Step {
        std::string surfaceTitle;  // the window's title or the menu's
        bool inMenu = false;
        std::string key;           // role, name and rank among equals
        Use use = Use::click;
        // Where it was listed: found there by its role when its name has
        // changed with the state (the text beside it, say).
        platform::ScreenRect frame{};
        // For `gesture`: what the person does with the crawler's hand (which
        // may stay pressed for the next step); `key` says what it is.
        Gesture gesture{};
    };

    // A use that reached something other than what the person aimed at.
    struct Mishit {
        enum class Kind { menuRow, windowOrder, caret };
        Kind kind;
        std::string what;
    };

    // What trying one control came to.
    struct Outcome {
        std::string window;  // the window's or menu's title
        bool inMenu = false;
        std::string role;
        std::string name;
        std::vector<Step> route;  // the steps that showed it, then its own
        bool disabled = false;
        std::vector<std::string> effects;  // empty: it went nowhere
        std::string problem;               // it could not be shown or found again
        // Why it was tried again on a program started afresh, if it was.
        std::string firstTry;
        // On the way to it or in its use.
        std::vector<Mishit> mishits;
    };

    explicit ControlCrawler(StartProgram start);
    ~ControlCrawler();
    ControlCrawler(const ControlCrawler&) = delete;
    ControlCrawler& operator=(const ControlCrawler&) = delete;

    // Routes longer than this are not followed: a control's label that
    // changes with each use would otherwise lead on for ever.
    std::size_t maximumRouteLength = 6;
    // Routes to leave alone, as `describe` writes them: the controls they
    // show are another entry's to try (the control at the route's end is
    // still tried).
    std::vector<std::string> excludedKeys;
    // Where the crawl starts: every control shown then, or only those the
    // route shows.
    std::vector<Step> startRoute;
    // Only the menu bar's own controls: status items, their menus and
    // submenus. The windows and questions rows open are seen showing, and
    // their controls left to another entry.
    bool menuBarOnly = false;
    // Titles of windows whose controls another entry tries (the control
    // that opens one is still tried).
    std::vector<std::string> windowsTriedElsewhere;
    // Each control tried on a program started afresh, for a route that
    // changes what it passes through (a switch turned on, a timer run out).
    bool freshStartEachTry = false;

    // Tries every control reachable from the start; returns each outcome
    // in the order tried.
    const std::vector<Outcome>& crawl();

    // A readable line for a report: window, role, name and what happened.
    static std::string describe(const Outcome& outcome);
    static std::string describe(const std::vector<Step>& route);
    // How often a control was tried again on a program started afresh.
    int freshStarts() const { return freshStarts_; }
    // Controls of large grids left to their first and last few.
    int alike() const { return alike_; }

  private:
    friend class CrawlResponder;
    struct Target {
        std::vector<Step> route;
        Step step;
        std::string window, role, name;
        bool disabled = false;
    };
    struct Footprint;

    void startRun();
    void reset();
    Outcome tryTarget(const Target& target);
    Outcome tryOnce(const Target& target);
    // Performs the steps from the cursor on; modal questions that come up
    // take their own steps from the same list.
    bool performSteps();
    bool perform(std::size_t index);
    // Where the listing shows the step's control now, if anywhere.
    std::optional<ListedControl> locate(const Step& step) const;
    void settle(double seconds);
    std::vector<ListedControl> listing() const;
    // Each listed control's step key, in listing order.
    std::vector<std::string> keysOf(const std::vector<ListedControl>& listing) const;
    // Controls listed now that were never seen, to try later by `route`.
    void discover(const std::vector<Step>& route);
    // Keys the key window takes, to try by `route`: a dialog's focus keys,
    // or the Escape that takes a window without controls away.
    void discoverKeys(const std::vector<Step>& route);
    // What pressing the key step's key came to: the key view moved, the
    // button it stands for pressed, or the window gone.
    std::vector<std::string> keyEffects(const Step& step) const;
    // For the responder: a modal question is up, in `question` when it is
    // a window.
    bool answerModal(const platform::Window* question);
    // On the way to a menu row at `to`: from a row whose submenu holds it,
    // the hand goes sideways into the submenu first (then up or down to it).
    void moveSidewaysToward(platform::ScreenPoint to);
    // The checks of the aim (see `Mishit`).
    void mishit(Mishit::Kind kind, std::string what);
    void checkStillOnRow(const ListedControl& aimed);
    void checkRowChosen(const ListedControl& aimed, const std::optional<ListedControl>& drawn, std::size_t linesBefore);
    void checkParentRowClick(const std::string& title);
    void checkWindowsShown(const std::set<int>& shownBefore);
    std::set<int> windowsShown() const;
    Footprint footprint() const;
    // What changed; `typed` counts the values shown in fields, which keys
    // typed into one change.
    std::vector<std::string> effectsBetween(const Footprint& before, const Footprint& after, bool typed) const;
    bool isExcluded(const std::vector<Step>& route) const;

    StartProgram start_;
    std::unique_ptr<ProgramRun> run_;
    int freshStarts_ = 0;
    int alike_ = 0;
    std::shared_ptr<CrawlResponder> responder_;
    // The person's hand on the mouse, for the run: a drag begun by one step
    // is ended by the next.
    std::unique_ptr<MouseDriver> hand_;
    std::shared_ptr<std::vector<std::string>> uiLines_;
    std::shared_ptr<std::vector<std::string>> desktopLines_;

    std::vector<Target> queue_;
    std::set<std::string> known_;
    std::vector<Outcome> outcomes_;

    // The steps being performed and the next one; the last is the target's.
    std::vector<Step> steps_;
    std::size_t cursor_ = 0;
    bool reopening_ = false;
    std::string problem_;
    std::unique_ptr<Footprint> before_;
    // What keys typed into a question's field did, seen while it was up.
    std::optional<std::vector<std::string>> typedInQuestion_;
    // Controls whose action ran during the target's step.
    std::shared_ptr<std::vector<platform::ScreenRect>> sent_;
    platform::ScreenPoint usedAt_;
    // The field a key step was pressed in, if its dialog has one.
    std::optional<platform::ScreenRect> keyField_;
    // The target was dropped on, ending a drag.
    bool dropped_ = false;
    std::vector<Mishit> mishits_;
};

}  // namespace tallowmere::testing
