// The frame of the window's content: the background, the header, both
// pages in their scroll views, the paging and the chevrons.
#include <cmath>

#include "localization/interface_language.h"
#include "localization/product_identity.h"
#include "mainwindow/app_background_view.h"
#include "mainwindow/crystal_glass_button.h"
#include "mainwindow/deferred_build.h"
#include "mainwindow/flipped_document_view.h"
#include "mainwindow/horizontal_paging_coordinator.h"
#include "mainwindow/main_window_controller.h"
#include "mainwindow/main_window_view_kit.h"
#include "mainwindow/wrapping_columns_view.h"
#include "platform/gfx/symbol_image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/stack_view.h"
#include "platform/ui/window.h"
#include "shell/application_icon.h"
#include "toys/fly_simulation_controller.h"
#include "toys/poetry_header_view.h"

namespace tallowmere {

using namespace platform;

namespace {

// Uses the display name or the external name, as ProductIdentity chooses, set in the 34-point
// system font and label colour. Only the first "App" in that title is recoloured blue, three
// characters from where it starts: for a title such as "MyApp Tools", find returns 2, so
// characters 2 to 4 turn blue. A title without "App" keeps one colour.
std::shared_ptr<Label> makeTitleLabel() {
    const std::string title(ProductIdentity::usesChineseDisplayName() ? ProductIdentity::displayName
                                                                      : ProductIdentity::externalName);
    const Font font = Font::systemFont(34);
    // Traditional Chinese glyphs of Taiwan sit high in the system font.
    const double baseline = InterfaceLanguage::current() == InterfaceLanguage::traditionalChineseTaiwan ? -4 : 0;
    AttributedString text(title, TextAttributes{.font = font, .foregroundColor = Color::system(SystemColor::label),
                                                .baselineOffset = baseline});
    if (auto at = title.find("App"); at != std::string::npos) {
        text.setForegroundColor({at, 3}, Color::system(SystemColor::blue));
    }
    auto label = Label::make(std::move(text));
    label->setFont(font);
    // Clipping, a single line and required horizontal compression resistance keep the title on one
    // unsquashed line. Too little room clips it rather than wrapping or shrinking it.
    label->setLineBreakMode(LineBreakMode::byClipping);
    label->setMaximumNumberOfLines(1);
    label->setCompressionResistancePriority(LayoutPriority::required, LayoutAxis::horizontal);
    return label;
}

// Builds a borderless, large, image-only button whose 23-point symbol is tinted blue and scaled
// down proportionally to fit. The caller sets its size, placement and action.
std::shared_ptr<Button> makeChevron(std::string_view symbol, std::string toolTip) {
    auto chevron = Button::make();
    chevron->setBordered(false);
    chevron->setControlSize(ControlSize::large);
    chevron->setImage(symbolImage(symbol, {}, {23, FontWeight::regular}));
    chevron->setImagePosition(ImagePosition::imageOnly);
    chevron->setImageScaling(ImageScaling::proportionallyDown);
    chevron->setContentTintColor(Color::system(SystemColor::blue));
    chevron->setToolTip(std::move(toolTip));
    return chevron;
}

// The scroll view draws no background, so the app background shows through behind each page. Both
// scrollers hide themselves when not needed, and the document follows the scroll view's width (the
// first page's document also has a 520-point minimum width, set in assemblePages).
std::shared_ptr<ScrollView> makePageScrollView() {
    auto scroll = ScrollView::make();
    scroll->drawsBackground = false;
    scroll->hasVerticalScroller = true;
    scroll->hasHorizontalScroller = true;
    scroll->autohidesScrollers = true;
    scroll->setDocumentTracksWidth(true);
    return scroll;
}

}  // namespace

// Does nothing without a window, and makes a content view when the window has none. Everything
// else hangs off the background view that fills the content view.
void MainWindowController::buildInterface() {
    auto window = this->window();
    if (!window) return;
    auto content = window->contentView();
    if (!content) {
        content = View::make();
        window->setContentView(content);
    }
    auto background = AppBackgroundView::make();
    background->setPlacement(Placement::filling());
    content->addSubview(background);

    // Page 2 shows only once turned to, so it is built after the window
    // is drawn.
    const std::weak_ptr<MainWindowController> weakSelf =
        std::static_pointer_cast<MainWindowController>(shared_from_this());
    // The closure and the paging hook hold the controller weakly, because the controller owns
    // secondPageBuild_. shared_from_this() requires the controller to already be owned by a
    // shared_ptr.
    secondPageBuild_ = std::make_unique<DeferredBuild>([weakSelf] {
        if (auto self = weakSelf.lock()) self->buildSecondPage();
    });
    auto header = buildHeader();
    auto firstPageColumns = buildFirstPageColumns();
    // Page 1's header and columns are built now; page 2 gets only an empty document view here.
    assemblePages(background, header, firstPageColumns);
    // Turned to sooner, page 2 is built then, in time for the flip to draw it.
    pagingCoordinator()->onWillShowPage = [weakSelf](int page) {
        auto self = weakSelf.lock();
        if (!self) return;
        // If the deferred build has not run yet, it runs here synchronously, before the window is
        // fitted to the page being shown.
        self->secondPageBuild_->runIfPending();
        self->fitWindowToPage(page);
    };
    // Scheduling comes last, after assemblePages has set secondPageDocument_ and the paging hook
    // is in place.
    secondPageBuild_->schedule();

    // The status line has no card of its own: a quiet line in the bottom
    // margin, as tall as its text's line (Chinese lines are taller than Latin).
    statusLabel->setFont(Font::systemFont(11));
    statusLabel->setTextColor(Color::system(SystemColor::secondaryLabel));
    statusLabel->setPlacement(Placement{30.0, 30.0, std::nullopt, 1.0, std::nullopt, std::nullopt});
    // The label sits on the background itself, not inside either page's scroll view, so it does
    // not scroll with a page's content.
    background->addSubview(statusLabel);

    // The buddy card's count line, made with page 2, shows the restored number then.
    FlySimulationController::shared().activateSavedStateIfNeeded();
}

// Returns two wrapping columns. The first is the identity row: a zero-width spacer, the 52-point
// app icon and the title. The second holds the About and Quit buttons followed by the language
// pop-up. Each column is given a precomputed width, so the view can decide when to wrap them.
std::shared_ptr<View> MainWindowController::buildHeader() {
    auto titleLabel = makeTitleLabel();
    auto icon = ImageView::make(ApplicationIcon::image());
    icon->setImageScaling(ImageScaling::proportionallyUpOrDown);
    icon->setFixedSize({52, 52});
    auto titleStack = StackView::makeVertical({titleLabel});
    titleStack->setAlignment(StackAlignment::leading);
    titleStack->setSpacing(2);
    auto spacer = View::make();
    spacer->setFixedWidth(0);
    auto identity = StackView::makeHorizontal({spacer, icon, titleStack});
    identity->setAlignment(StackAlignment::centerY);
    identity->setSpacing(12);
    // Zero spacing after the zero-width spacer means the spacer adds no width. That is why
    // identityWidth below is the title plus 64 (52 for the icon, 12 for the gap).
    identity->setCustomSpacing(0, *spacer);

    // The language pop-up: every language under its own name and flag.
    for (const auto language : InterfaceLanguage::allCases()) {
        auto item = languagePopup->addItem(std::string(language.title()));
        item->setImage(language.flagImage());
    }
    // Selecting by index relies on InterfaceLanguage::index() matching each language's position in
    // allCases().
    languagePopup->selectItem(InterfaceLanguage::current().index());
    languagePopup->setControlSize(ControlSize::regular);
    // Sized by the language shown: the others' names are measured when the
    // list opens, and a choice starts the program anew in that language.
    mainwindowkit::setWidthKeepingShownTitleWhole(*languagePopup, languagePopupWidth);
    languagePopup->onAction = action(&MainWindowController::changeInterfaceLanguage);

    auto about = CrystalGlassButton::make(L("关于"));
    about->setImage(symbolImage("info.circle", L("关于"), {14, FontWeight::medium}));
    about->onAction = action(&MainWindowController::showAbout);
    auto quit = CrystalGlassButton::make(L("退出"));
    quit->setImage(symbolImage("power", L("退出应用"), {14, FontWeight::medium}));
    quit->onAction = action(&MainWindowController::quitApplication);
    for (const auto& button : {about, quit}) {
        mainwindowkit::setWidthKeepingTitleWhole(*button, 78);
        button->setFixedHeight(40);
    }
    auto aboutAndQuit = StackView::makeHorizontal({about, quit});
    aboutAndQuit->setAlignment(StackAlignment::centerY);
    aboutAndQuit->setSpacing(8);

    auto controls = StackView::makeHorizontal({aboutAndQuit, languagePopup});
    controls->setAlignment(StackAlignment::centerY);
    controls->setSpacing(8);
    // Required horizontal hugging keeps the controls column from stretching past its content.
    controls->setContentHuggingPriority(LayoutPriority::required, LayoutAxis::horizontal);

    // Worked example: a title measuring 180.3 points gives ceil 181, plus 64, for 245.
    const double identityWidth = std::ceil(titleLabel->intrinsicContentSize().width) + 64;
    // As wide as the buttons and the pop-up: wider where a language's words need it.
    const double controlsWidth = *about->sizeConstraints().width + 8 + *quit->sizeConstraints().width + 8 +
                                 *languagePopup->sizeConstraints().width;
    // controlsWidth sums the two buttons, the pop-up and the two 8-point gaps. For example, 78 + 8
    // + 78 + 8 + a 120-point pop-up gives 292. Dereferencing the widths relies on the width
    // helpers above having set them.
    return WrappingColumnsView::make({{identity, identityWidth}, {controls, controlsWidth}}, 12, StackAlignment::centerY,
                                     true);
}

// Stacks the header over page 1's columns, both stretched across, inside a flipped document with a
// 520-point minimum width. Page 2 gets an empty flipped document to be filled later. Both pages
// fill the background, which then gets the paging coordinator and the two chevrons.
void MainWindowController::assemblePages(const std::shared_ptr<View>& background, const std::shared_ptr<View>& header,
                                         const std::shared_ptr<View>& firstPageColumns) {
    auto root = StackView::makeVertical({header, firstPageColumns});
    root->setAlignment(StackAlignment::leading);
    root->setSpacing(10);
    root->setFillsCrossAxis(*header, true);
    root->setFillsCrossAxis(*firstPageColumns, true);
    mainLayoutRoot_ = root;

    auto firstDocument = FlippedDocumentView::make();
    firstDocument->setSizeConstraints(SizeConstraints{.width = {}, .height = {}, .minWidth = 520, .minHeight = {}, .maxWidth = {}, .maxHeight = {}});
    root->setPlacement(Placement::filling());
    firstDocument->addSubview(root);
    auto firstScroll = makePageScrollView();
    firstScroll->setDocumentView(firstDocument);
    firstScroll->setPlacement(Placement::filling({26, 30, 14, 30}));
    auto firstPage = View::make();
    firstPage->addSubview(firstScroll);

    auto secondDocument = FlippedDocumentView::make();
    // Kept so the deferred page-2 build has somewhere to put its content; it is empty at this
    // point.
    secondPageDocument_ = secondDocument;
    auto secondScroll = makePageScrollView();
    secondScroll->setDocumentView(secondDocument);
    secondScroll->setPlacement(Placement::filling({30, 30, 18, 32}));
    auto secondPage = makeSecondPageHost();
    secondPage->addSubview(secondScroll);

    for (const auto& page : {firstPage, secondPage}) {
        page->setPlacement(Placement::filling());
        background->addSubview(page);
    }
    pagesHost_ = background;
    auto coordinator = HorizontalPagingCoordinator::install(background, {firstPage, secondPage});

    nextPageChevron_ = makeChevron("chevron.right.circle.fill", L("进入第二屏"));
    previousPageChevron_ =
        makeChevron("chevron.left.circle.fill", mainwindowkit::byLanguage("返回主界面", "Back to main screen"));
    std::weak_ptr<HorizontalPagingCoordinator> weakCoordinator = coordinator;
    // The chevrons hold the coordinator weakly; once it is gone, a click does nothing.
    nextPageChevron_->onAction = [weakCoordinator](Control&) {
        if (auto paging = weakCoordinator.lock()) paging->showSecondPage();
    };
    previousPageChevron_->onAction = [weakCoordinator](Control&) {
        if (auto paging = weakCoordinator.lock()) paging->showFirstPage();
    };
    // Page 0 shows first, so only the forward chevron starts visible. This matches what
    // onPageChanged does for page 0.
    previousPageChevron_->setHidden(true);
    nextPageChevron_->setFixedSize({30, 40});
    // The subtracted 15 and 13 are half of the button widths set just above (30 and 26).
    nextPageChevron_->setPlacement(Placement{std::nullopt, 40.0 - 15, std::nullopt, std::nullopt, std::nullopt, 0.0});
    previousPageChevron_->setFixedSize({26, 40});
    previousPageChevron_->setPlacement(Placement{15.0 - 13, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0.0});
    background->addSubview(nextPageChevron_);
    background->addSubview(previousPageChevron_);
    // Page 0 shows the forward chevron and hides the back one. Any other page does the reverse.
    // The buttons are captured weakly, so this callback does not keep them alive.
    coordinator->onPageChanged = [next = std::weak_ptr<Button>(nextPageChevron_),
                                  previous = std::weak_ptr<Button>(previousPageChevron_)](int page) {
        if (auto button = next.lock()) button->setHidden(page != 0);
        if (auto button = previous.lock()) button->setHidden(page == 0);
    };
}

}  // namespace tallowmere
