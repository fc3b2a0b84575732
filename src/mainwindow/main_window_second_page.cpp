// Page 2, "更多工具": the breathing background it sits on, its title and
// three columns of cards: buddies and music, everyday tools, inspiration
// and links.
#include <algorithm>
#include <cmath>
#include <utility>

#include "localization/interface_language.h"
#include "mainwindow/deferred_build.h"
#include "mainwindow/inverted_disco_lamp_view.h"
#include "mainwindow/main_window_controller.h"
#include "mainwindow/main_window_sizing.h"
#include "mainwindow/main_window_view_kit.h"
#include "mainwindow/second_page_breathing_background_view.h"
#include "mainwindow/serious_business_tools_view.h"
#include "mainwindow/wrapping_columns_view.h"
#include "platform/desktop/screen.h"
#include "platform/ui/animation.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/stack_view.h"
#include "platform/ui/window.h"
#include "shell/second_page_gradient.h"
#include "time/countdown_day_controller.h"
#include "toys/fly_simulation_controller.h"
#include "toys/poetry_header_view.h"
#include "toys/symbol_library_controller.h"

namespace tallowmere {

using namespace platform;
using namespace mainwindowkit;

namespace {

// The widths WrappingColumnsView gives the buddy column and the two tool columns.
constexpr double buddyColumnWidth = 520;
constexpr double toolColumnWidth = 402;
// A card's contents sit 18 points in from each side.
constexpr double cardInset = 18;
// 520 − 2 × 18: the buddy card's inner width, used by the description, the type rows, the count
// line and the music layout test.
constexpr double buddyContentWidth = 484;
// Two of these with 10 points between them make 2 × 232 + 10 = 474, which is the wide button's
// width, so the merged last row lines up with the pairs above it.
constexpr double buddyButtonWidth = 232;
constexpr double buddyWideButtonWidth = 474;

// Titles are chosen by language. The icon resource name and its extension are passed to
// makeAINavigationButton.
struct AINavigationButton {
    const char* chineseTitle;
    const char* englishTitle;
    const char* iconResource;
    const char* iconExtension;
};
// Each entry's index becomes its button's tag. The grid loop takes entries in pairs and reads
// both, so the table must keep an even count; six entries make three rows.
constexpr AINavigationButton aiNavigationButtons[] = {
    {"Gemini", "Gemini", "AIGemini", "png"},
    {"千问", "Qwen", "AIQianwen", "png"},
    {"豆包", "Doubao", "AIDoubao", "png"},
    {"百度文心助手", "Baidu Wenxin Assistant", "AIWenxin", "png"},
    {"ChatGPT", "ChatGPT", "AIChatGPT", "svg"},
    {"Kimi", "Kimi", "AIKimi", "ico"},
};

// The nine buddy types in the controller's order: Chinese and English titles.
constexpr std::pair<const char*, const char*> buddyTypeTitles[] = {
    {"fly（苍蝇）", "Fly"},  {"小强", "Cockroach"}, {"蚊子", "Mosquito"},      {"甲虫", "Beetle"},
    {"天妇罗", "Tempura"},  {"汉堡", "Burger"},    {"西兰花", "Broccoli"},      {"辣椒酱", "Chili Sauce"},
    {"灯球", "Disco Ball"},
};
// Types 0–4 go on the first row and the remaining four on the second.
constexpr std::size_t buddyTypesOnFirstRow = 5;

// Runs a buddy-controller action with the sender.
Control::Action buddyAction(void (FlySimulationController::*method)(Control&)) {
    return [method](Control& sender) { (FlySimulationController::shared().*method)(sender); };
}

// The title hugs its content vertically so it never stretches. It has 10 points below it, while
// the cards have 18 between them and fill the column's width.
std::shared_ptr<StackView> sectionColumn(const std::string& title, const std::vector<std::shared_ptr<View>>& views) {
    auto titleLabel = makeLabel(title, 17, FontWeight::semibold);
    titleLabel->setContentHuggingPriority(LayoutPriority::required, LayoutAxis::vertical);
    std::vector<std::shared_ptr<View>> arranged{titleLabel};
    arranged.insert(arranged.end(), views.begin(), views.end());
    auto stack = column(arranged, 18);
    stack->setCustomSpacing(10, *titleLabel);
    for (const auto& view : views) stack->setFillsCrossAxis(*view, true);
    // Takes the room a taller neighbour column leaves, so the cards stay at the top.
    stack->addArrangedSubview(View::make());
    return stack;
}

// Stretches `view` across the inside of `card`.
void fillCardWidth(AppleSettingsCardView& card, View& view) {
    // This relies on the card's first subview being its content stack. If it is not a StackView,
    // the view keeps its natural width.
    if (auto content = std::dynamic_pointer_cast<StackView>(card.subviews().front())) {
        content->setFillsCrossAxis(view, true);
    }
}

std::shared_ptr<Button> makeLargeButton(const std::string& title, double width) {
    auto button = makePushButton(title, ControlSize::large);
    button->setFixedWidth(width);
    return button;
}

}  // namespace

// Must run before buildSecondPage, because makeDiscoCard captures this background weakly. Without
// it, lamp speed changes reach nothing.
std::shared_ptr<View> MainWindowController::makeSecondPageHost() {
    secondPageBackground_ = SecondPageBreathingBackgroundView::make();
    return secondPageBackground_;
}

std::shared_ptr<StackView> MainWindowController::secondPageStack() {
    // Runs the deferred build on first use so callers always get the built stack. Without a build
    // object, the stored stack is returned as it is.
    if (secondPageBuild_) secondPageBuild_->runIfPending();
    return secondPageStack_;
}

std::shared_ptr<AppleSettingsCardView> MainWindowController::makeMusicCard() {
    const std::vector<std::shared_ptr<Button>> buttons = {makeWorkSceneMusicButton(L("安静工作"), 0),
                                                          makeWorkSceneMusicButton(L("平静的一天"), 1),
                                                          makeWorkSceneMusicButton(L("被裁员了"), 2)};
    // Three equal buttons side by side while each title fits a third of the
    // card; a language's longer titles put them one under another instead.
    constexpr double spacing = 10;
    double widest = 0;
    for (const auto& button : buttons) widest = std::max(widest, button->narrowestWidth());
    // With 10-point spacing, a widest title of 150 gives 3 × 150 + 20 = 470 ≤ 484, so the buttons
    // go side by side. A widest title of 160 gives 500 > 484, so they stack vertically.
    const bool sideBySide = 3 * widest + 2 * spacing <= buddyContentWidth;
    const std::vector<std::shared_ptr<View>> views(buttons.begin(), buttons.end());
    auto stack = sideBySide ? row(views, spacing) : column(views, spacing);
    if (sideBySide) {
        stack->setDistribution(StackDistribution::fillEqually);
    } else {
        for (const auto& view : views) stack->setFillsCrossAxis(*view, true);
    }
    auto card = makeCard(L("来点儿音乐"), {stack});
    // The stack is stretched to the card's full width, so equal filling splits the whole 484
    // points between the buttons.
    fillCardWidth(*card, *stack);
    return card;
}

std::shared_ptr<AppleSettingsCardView> MainWindowController::makeAINavigationCard() {
    // 402 − 36 = 366 points for the grid. Each button gets 366 / 2 − 4 = 179, and 2 × 179 + 8
    // spacing = 366 again.
    const double gridWidth = toolColumnWidth - 2 * cardInset;
    const double buttonWidth = gridWidth / 2 - 4;
    auto grid = GridView::make();
    grid->setRowSpacing(8);
    grid->setColumnSpacing(8);
    grid->setYPlacement(GridCellPlacement::center);
    grid->setXPlacement(GridCellPlacement::fill);
    for (std::size_t first = 0; first < std::size(aiNavigationButtons); first += 2) {
        std::vector<std::shared_ptr<View>> cells;
        // Each row holds entries `first` and `first + 1`, and the table index doubles as the tag
        // openAllAINavigation and the buttons work with.
        for (std::size_t tag = first; tag < first + 2; ++tag) {
            const auto& entry = aiNavigationButtons[tag];
            cells.push_back(makeAINavigationButton(byLanguage(entry.chineseTitle, entry.englishTitle),
                                                   static_cast<int>(tag), entry.iconResource, entry.iconExtension));
        }
        grid->addRow(cells);
        // The row just added is the last one, so it is given the 30-point height.
        grid->setRowHeight(grid->numberOfRows() - 1, 30);
    }
    for (std::size_t column = 0; column < 2; ++column) grid->setColumnWidth(column, buttonWidth);
    grid->setFixedWidth(gridWidth);
    auto openAll = makeLargeButton(L("一键全打开"), gridWidth);
    openAll->setFixedHeight(28);
    openAll->onAction = action(&MainWindowController::openAllAINavigation);
    return makeCard(L("AI导航"), {grid, openAll});
}

std::shared_ptr<AppleSettingsCardView> MainWindowController::makeBuddyCard() {
    auto& buddies = FlySimulationController::shared();

    auto description = makeNote(byLanguage("选择一个 buddy 召唤到屏幕上；它会随机移动和停留，鼠标靠近时会立即躲开。",
                                           "Choose a buddy to summon. It wanders, rests, and escapes when the "
                                           "pointer approaches."),
                                 14, 2);
    description->setFixedWidth(buddyContentWidth);

    std::vector<std::shared_ptr<View>> styles;
    // The radio buttons open on the controller's current style, and each one calls
    // changeBuddyStyle with itself as the sender.
    for (auto& button : makeRadioGroup({byLanguage("数码", "Digital"), byLanguage("写实", "Realistic"), "Emoji"},
                                       buddyAction(&FlySimulationController::changeBuddyStyle),
                                       buddies.selectedBuddyStyle())) {
        styles.push_back(std::move(button));
    }
    auto styleRow = makeFlySettingRow(byLanguage("风格", "Style"), row(styles, 14));

    std::vector<std::shared_ptr<Button>> typeButtons;
    std::vector<std::shared_ptr<View>> firstRow, secondRow;
    for (std::size_t type = 0; type < std::size(buddyTypeTitles); ++type) {
        auto button = makePushButton(byLanguage(buddyTypeTitles[type].first, buddyTypeTitles[type].second),
                                     ControlSize::regular);
        // Push-on/push-off keeps a type button in its pressed state. Its tag is its index in
        // buddyTypeTitles, which changeBuddyType receives through the sender.
        button->setButtonType(ButtonType::pushOnPushOff);
        button->setTag(static_cast<int>(type));
        button->onAction = buddyAction(&FlySimulationController::changeBuddyType);
        (type < buddyTypesOnFirstRow ? firstRow : secondRow).push_back(button);
        typeButtons.push_back(std::move(button));
    }
    auto typeRows = column({makeLabel("buddy", 15, FontWeight::semibold)}, 6);
    // Both rows fill 484 points equally. The first row's five buttons get (484 − 40) / 5 = 88.8
    // points each, and the second row's four get (484 − 30) / 4 = 113.5.
    for (auto& views : {firstRow, secondRow}) {
        auto typeRow = row(views, 10);
        typeRow->setDistribution(StackDistribution::fillEqually);
        typeRow->setFixedWidth(buddyContentWidth);
        typeRows->addArrangedSubview(typeRow);
    }
    // The controller receives every type button after all are created, in tag order.
    buddies.bindBuddyTypeButtons(typeButtons);

    std::vector<std::shared_ptr<View>> personalities;
    for (auto& button : makeRadioGroup({byLanguage("悠闲", "Calm"), byLanguage("胆小", "Timid"),
                                        byLanguage("淘气", "Playful")},
                                       buddyAction(&FlySimulationController::changePersonality),
                                       buddies.selectedActivity())) {
        personalities.push_back(std::move(button));
    }
    auto personalityRow = makeFlySettingRow(byLanguage("buddy 性格", "Personality"), row(personalities, 14));

    auto summon = makeLargeButton(byLanguage("召唤这个 buddy", "Summon This Buddy"), buddyButtonWidth);
    summon->setBezelColor(Color::system(SystemColor::blue));
    summon->onAction = buddyAction(&FlySimulationController::summonOneFly);
    auto random = makeLargeButton(byLanguage("随机召唤 buddy", "Random Buddy"), buddyButtonWidth);
    random->onAction = buddyAction(&FlySimulationController::summonOneRandomBuddy);
    auto giant = makeLargeButton(byLanguage("召唤一个巨物", "Summon a Giant"), buddyButtonWidth);
    giant->onAction = buddyAction(&FlySimulationController::summonOneGiantBuddy);
    auto home = makeLargeButton(byLanguage("送它们回家", "Send Them Home"), buddyButtonWidth);
    home->onAction = buddyAction(&FlySimulationController::sendAllBuddiesHome);
    auto vanish = makeLargeButton(byLanguage("让它们消失", "Make Them Disappear"), buddyWideButtonWidth);
    vanish->onAction = buddyAction(&FlySimulationController::dismissAllBuddiesImmediately);
    // The last row's second cell is empty, and merging it makes the 474-point vanish button span
    // both columns.
    auto actions = GridView::make({{summon, random}, {giant, home}, {vanish, nullptr}});
    actions->mergeCells(2, 0, 1);
    actions->setRowSpacing(8);
    actions->setColumnSpacing(10);

    auto count = makeLabel("", 13);
    count->setTextColor(Color::system(SystemColor::secondaryLabel));
    // The label starts empty. The controller is given the prefix and a format containing %d for
    // the count.
    buddies.bindCountLabel(count, byLanguage("当前 buddy", "Buddies"), byLanguage("：%d 只", ": %d"));
    // Narrowed by a long count, the note wraps onto a second line rather than lose its start.
    auto note = makeNote(byLanguage("每周会增加一种buddy，别着急慢慢来。投稿给我",
                                    "One new buddy every week. Take it slow. Send me your ideas."),
                         12);
    note->setAlignment(TextAlignment::right);
    note->setCompressionResistancePriority(LayoutPriority::defaultLow, LayoutAxis::horizontal);
    // The empty view between the count and the note takes the free width, so the note sits at the
    // right edge.
    auto countLine = row({count, View::make(), note}, 8);
    countLine->setFixedWidth(buddyContentWidth);

    auto card = makeCard("Work with Buddy", {description, styleRow, typeRows, personalityRow, actions, countLine});
    // The two setting rows are stretched across the card; the other parts keep their fixed widths.
    fillCardWidth(*card, *styleRow);
    fillCardWidth(*card, *personalityRow);
    applySecondPageGradient(*card, Color::system(SystemColor::blue).withAlphaComponent(0.2),
                            Color::system(SystemColor::cyan).withAlphaComponent(0.08));
    return card;
}

std::shared_ptr<AppleSettingsCardView> MainWindowController::makeDiscoCard() {
    auto lamp = InvertedDiscoLampView::make({0, 0, 220, 180});
    std::weak_ptr<SecondPageBreathingBackgroundView> background = secondPageBackground_;
    // Lamp speed changes drive the page background. Once the background is gone, they are dropped.
    lamp->onSpeedChanged = [background](double speed) {
        if (auto view = background.lock()) view->setDiscoSpeed(speed);
    };
    auto fullScreen = makePushButton(byLanguage("全屏", "Full Screen"), ControlSize::small);
    fullScreen->setButtonType(ButtonType::pushOnPushOff);
    fullScreen->setContentTintColor(Color::system(SystemColor::blue));
    fullScreen->setFixedSize({72, 28});
    // The lamp is held weakly, and the sender is cast to Button, which the full-screen toggle
    // receives.
    fullScreen->onAction = [weakLamp = std::weak_ptr<InvertedDiscoLampView>(lamp)](Control& sender) {
        if (auto view = weakLamp.lock()) view->toggleFullScreen(static_cast<Button&>(sender));
    };
    auto lampHolder = View::make();
    // The holder takes the tool column's inner width (402 − 36 = 366) by 180, and the lamp keeps
    // its own 220 by 180 inside it.
    lampHolder->setFixedSize({toolColumnWidth - 2 * cardInset, 180});
    lamp->setFixedSize(lamp->frame().size);
    lamp->setPlacement(Placement{std::nullopt, std::nullopt, 0.0, std::nullopt, 0.0, std::nullopt});
    lampHolder->addSubview(lamp);
    return makeCard(byLanguage("灯球", "Disco Ball"), {lampHolder}, fullScreen);
}

void MainWindowController::buildSecondPage() {
    auto poemContainer = View::make();
    poemContainer->setWantsLayer(true);
    auto& poemLayer = poemContainer->mutableLayer();
    poemLayer.backgroundColor = Color::system(SystemColor::controlBackground);
    poemLayer.cornerRadius = 18;
    poemLayer.continuousCorners = true;
    auto poem = PoetryHeaderView::make({});
    poem->setPlacement(Placement::filling({8, 8, 8, 8}));
    poemContainer->addSubview(poem);
    poemContainer->setFixedHeight(150);

    auto decisionCard = SeriousBusinessToolsView::make();
    decisionCard->setFixedHeight(150);

    // Each column is given its width: 520 for buddies and music, 402 for each of the two tool
    // columns.
    auto columns = WrappingColumnsView::make(
        {{sectionColumn(byLanguage("桌面伙伴与音乐", "Buddies & Music"), {makeBuddyCard(), makeMusicCard()}),
          buddyColumnWidth},
         {sectionColumn(byLanguage("日常工具", "Everyday Tools"),
                        {CountdownDayController::shared().makeCardView(),
                         SymbolLibraryController::shared().makeCardView(), decisionCard}),
          toolColumnWidth},
         {sectionColumn(byLanguage("灵感与导航", "Inspiration & Links"),
                        {poemContainer, makeAINavigationCard(), makeDiscoCard()}),
          toolColumnWidth}});

    auto title = makeLabel(byLanguage("更多工具", "More Tools"), 26, FontWeight::semibold);
    secondPageStack_ = column({title, columns}, 18);
    secondPageStack_->setFillsCrossAxis(*columns, true);
    // The 12-point inset here is the one fitWindowToPage adds back when measuring the needed
    // height.
    secondPageStack_->setPlacement(Placement::filling({0, 0, 12, 0}));
    // If the document view is already gone, the stack is built but never shown.
    if (auto document = secondPageDocument_.lock()) document->addSubview(secondPageStack_);
}

void MainWindowController::fitWindowToPage(int page) {
    auto window = this->window();
    if (!window) return;
    if (page == 0) {
        // The record is cleared on every return to page 1. The old frame is restored only if the
        // window is still at the grown frame or still animating toward it, and is not full screen,
        // so a size the user chose in between is kept.
        const auto grown = std::exchange(grownForSecondPage_, std::nullopt);
        const bool untouched =
            grown && (window->frame() == grown->grownFrame || (grown->growth && grown->growth->isRunning()));
        if (untouched && !window->isFullScreen()) window->setFrame(grown->firstPageFrame, true, true);
        return;
    }
    auto document = secondPageDocument_.lock();
    // The window grows at most once per visit to page 2, and only while it is visible, not full
    // screen, and has both a document and a content view.
    if (grownForSecondPage_ || !window->isVisible() || window->isFullScreen() || !document || !window->contentView())
        return;
    std::shared_ptr<ScrollView> scroll;
    // The nearest scroll view above the document is the one whose visible height is measured.
    for (auto view = document->superview(); view && !scroll; view = view->superview())
        scroll = std::dynamic_pointer_cast<ScrollView>(view);
    auto screen = window->screen();
    if (!scroll || !screen) return;
    // Page 2 is still hidden, and a hidden page waits with its layout until
    // it shows: it is laid out here, in the window's layout as it stands.
    window->contentView()->layoutSubtreeIfNeeded();
    // The first hidden view found, going up from the scroll view, is laid out on its own, since
    // the content view's pass skips what is hidden.
    for (std::shared_ptr<View> view = scroll; view; view = view->superview()) {
        if (view->isHidden()) {
            view->layoutSubtreeIfNeeded();
            break;
        }
    }
    // The stack stands 12 points above the document's bottom.
    const double needed = secondPageStack_->fittingHeightForWidth(scroll->contentSize().width) + 12;
    // For example, needing 812.4 points with 700 visible gives a shortfall of ceil(112.4) = 113. A
    // shortfall of zero or less means the page already fits.
    const double shortfall = std::ceil(needed - scroll->contentSize().height);
    if (shortfall <= 0) return;
    const ScreenRect before = window->frame();
    // The bottom edge moves down by half the shortfall while the height grows by all of it, so 113
    // points add 56.5 at each end.
    const ScreenRect frame{before.minX(), before.minY() - shortfall / 2, before.width(), before.height() + shortfall};
    const ScreenRect grown = MainWindowSizing::constrainedFrame(frame, screen->visibleFrame());
    // If fitting to the screen's visible frame leaves no growth, nothing is changed or recorded.
    if (grown.height() <= before.height()) return;
    // The frame from before, the grown frame and the animation setFrame returns are kept, for page
    // 1 to decide whether to restore.
    grownForSecondPage_ = GrownForSecondPage{before, grown, window->setFrame(grown, true, true)};
}

}  // namespace tallowmere
