/*
 * Checks the project's LookAndFeel on pop-up menus. It draws single items, separators and section
 * headers into images and measures their pixels, then opens a real menu when a display is present.
 * inkAgainst finds the strongest pixel against a background, and renderMenuItem draws one item at
 * a chosen size. The tests over coloured and decorated items build a fresh LookAndFeel for each
 * case, so a colour set for one case does not carry into the next.
 */
#include "LookAndFeelTesting.h"

// Pop-up menus: items, separators, headers, and a real menu on a display.

//==============================================================================
namespace
{
/** The pixel in the area that differs most from the background: on a
    transparent background the most opaque one. */
juce::Colour inkAgainst (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
{
    // Compared premultiplied, so that a faint pixel counts as little as it shows.
    const auto distance = [b = background.getPixelARGB()] (juce::Colour colour) {
        // The score is the largest difference on any one of the four channels; for example, opaque
        // white against a transparent background scores 255.
        const auto c = colour.getPixelARGB();
        return juce::jmax (std::abs ((int) c.getAlpha() - (int) b.getAlpha()),
                           std::abs ((int) c.getRed() - (int) b.getRed()),
                           std::abs ((int) c.getGreen() - (int) b.getGreen()),
                           std::abs ((int) c.getBlue() - (int) b.getBlue()));
    };

    // The search starts from the background, whose distance is 0, so the result is the background
    // when no pixel differs. The strict > keeps the first of several equally strong pixels,
    // scanning row by row.
    auto best = background;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (distance (image.getPixelAt (x, y)) > distance (best))
                best = image.getPixelAt (x, y);

    return best;
}

juce::Image renderMenuItem (LookAndFeel& lookAndFeel, const juce::PopupMenu::Item& item, bool highlighted,
                            const juce::String& name, int width = 240, int height = 48)
{
    // Draws the item over the whole image with default options, so the item's bounds are the
    // image's own.
    return render (width, height, name, [&] (juce::Graphics& g) {
        lookAndFeel.drawPopupMenuItemWithOptions (g, { 0, 0, width, height }, highlighted, item, {});
    });
}

juce::PopupMenu::Item menuItem (const juce::String& text)
{
    juce::PopupMenu::Item item (text);
    item.itemID = 1;
    return item;
}
} // namespace

TEST (LookAndFeel, MenuItemColoursFollowHighlightItemColourAndActivity)
{
    // A 240 × 48 row: the item fills (1, 1) to (239, 47); the icon column ends
    // at x 58 and the text starts there.
    const juce::Colour transparent (0x00000000);

    struct Case
    {
        bool highlighted, active;
        juce::uint32 accent;
        juce::uint32 itemColour; // 0: none given
        juce::uint32 background; // what fills the inside of the row
        juce::uint32 text; // 0: the look-and-feel's PopupMenu::textColourId
        const char* name;
    };

    // Highlighted rows fill with the accent set as colour1Id. Their text is white, or black on a
    // light accent, even when the item has its own colour. Rows that are not highlighted stay
    // transparent and use the item's colour if it has one. Inactive green text is 0x4c alpha,
    // about 0.3 since 0x4c is 76 of 255. The last case is red 255 with green and blue at 0.3 × 255
    // ≈ 76, giving 0xffff4c4c.
    const Case cases[] = {
        { true, true, 0xffff0000, 0, 0xffff0000, 0xffffffff, "menu-item-highlighted" },
        { true, true, 0xffff0000, 0xff00ff00, 0xffff0000, 0xffffffff, "menu-item-highlighted-own-colour" },
        // A light accent gets black text.
        { true, true, 0xffffff00, 0, 0xffffff00, 0xff000000, "menu-item-highlighted-yellow-accent" },
        { false, true, 0xffff0000, 0, 0x00000000, 0, "menu-item-plain" },
        { false, true, 0xffff0000, 0xff00ff00, 0x00000000, 0xff00ff00, "menu-item-own-colour" },
        { false, false, 0xffff0000, 0xff00ff00, 0x00000000, 0x4c00ff00, "menu-item-inactive" },
        // White at 0.3 opacity over red.
        { true, false, 0xffff0000, 0, 0xffff0000, 0xffff4c4c, "menu-item-highlighted-inactive" },
    };

    for (const auto& c : cases)
    {
        LookAndFeel lookAndFeel;
        lookAndFeel.setColour (LookAndFeel::colour1Id, juce::Colour (c.accent));
        auto item = menuItem ("Reverse");
        item.isEnabled = c.active;
        item.colour = juce::Colour (c.itemColour);

        const auto image = renderMenuItem (lookAndFeel, item, c.highlighted, c.name);
        const juce::Colour background (c.background);
        const auto text = c.text != 0 ? juce::Colour (c.text) : lookAndFeel.findColour (juce::PopupMenu::textColourId);

        // Both corners lie outside the fill, which runs from (1, 1) up to but not including (239,
        // 47), so its last pixel is (238, 46); the two inside corners must show the row's
        // background.
        EXPECT_EQ (hex (image.getPixelAt (0, 0)), hex (transparent)) << c.name << ": the row's rim stays empty";
        EXPECT_EQ (hex (image.getPixelAt (239, 47)), hex (transparent)) << c.name;
        EXPECT_EQ (hex (image.getPixelAt (1, 1)), hex (background)) << c.name;
        EXPECT_EQ (hex (image.getPixelAt (238, 46)), hex (background)) << c.name;
        // The region runs from x 58, where the text starts, to 237. It needs at least 100 pixels
        // of ink, and its strongest pixel must match the expected text colour within a tolerance
        // of 2.
        EXPECT_GT (countInk (image, { 58, 1, 180, 46 }), 100) << c.name;
        EXPECT_TRUE (colourNear (inkAgainst (image, { 58, 1, 180, 46 }, background), text, 2)) << c.name;
    }
}

TEST (LookAndFeel, MenuItemDrawsTickSubMenuArrowShortcutAndIcon)
{
    // Icon column (4, 4) to (55, 44); the sub-menu arrow takes the last
    // (int) (0.5 × ascent) pixels before x 239, the text and the shortcut end
    // 3 pixels before that.
    const juce::Rectangle<int> iconColumn (1, 1, 57, 46);
    // Covers x 219 to 238, the rightmost 20 pixels inside the fill, where a sub-menu arrow falls.
    const juce::Rectangle<int> rightEnd (219, 1, 20, 46);
    // Covers x 160 to 214, ending before rightEnd. Ink here but not at the right end is expected
    // of no case, since a shortcut reaches into both.
    const juce::Rectangle<int> shortcutArea (160, 1, 55, 46);

    const juce::Colour green (0xff00ff00);
    auto greenSquare = std::make_unique<juce::DrawableRectangle>();
    greenSquare->setRectangle (juce::Parallelogram<float> ({ 0.0f, 0.0f, 100.0f, 100.0f }));
    greenSquare->setFill (green);

    struct Case
    {
        bool ticked, subMenu, icon, active;
        const char* shortcut;
        bool inkInIconColumn, inkAtRightEnd, inkInShortcutArea;
        const char* name;
    };

    // With no sub-menu, a shortcut reaches to x 236, inside rightEnd, so that case expects ink at
    // the right end too. A tick and an icon both draw in the icon column.
    const Case cases[] = {
        { false, false, false, true, "", false, false, false, "menu-item-bare" },
        { true, false, false, true, "", true, false, false, "menu-item-ticked" },
        { false, true, false, true, "", false, true, false, "menu-item-sub-menu" },
        { false, false, false, true, "Ctrl+R", false, true, true, "menu-item-shortcut" },
        { false, false, true, false, "", true, false, false, "menu-item-icon-inactive" },
    };

    for (const auto& c : cases)
    {
        LookAndFeel lookAndFeel;
        auto item = menuItem ("Go");
        item.isTicked = c.ticked;
        item.isEnabled = c.active;
        item.shortcutKeyDescription = c.shortcut;

        if (c.subMenu)
        {
            juce::PopupMenu sub;
            sub.addItem (7, "Inside");
            // The item holds its sub-menu through a unique_ptr, so the local menu is copied into
            // one.
            item.subMenu = std::make_unique<juce::PopupMenu> (sub);
        }

        if (c.icon)
            item.image = greenSquare->createCopy();

        const auto image = renderMenuItem (lookAndFeel, item, false, c.name);

        EXPECT_EQ (countInk (image, iconColumn) > 0, c.inkInIconColumn) << c.name;
        EXPECT_EQ (countInk (image, rightEnd) > 0, c.inkAtRightEnd) << c.name;
        EXPECT_EQ (countInk (image, shortcutArea) > 0, c.inkInShortcutArea) << c.name;
        EXPECT_GT (countInk (image, { 58, 1, 100, 46 }), 50) << c.name << ": the text";

        if (c.icon)
        {
            // The 100 × 100 square is scaled into the column. Its middle at (29, 24) must be pure
            // green even though this case is inactive.
            EXPECT_EQ (hex (image.getPixelAt (29, 24)), hex (green)) << "the icon keeps full opacity";
            EXPECT_EQ (image.getPixelAt (5, 24).getAlpha(), 0) << "the icon is scaled to 40 × 40, centred";
        }

        if (*c.shortcut != 0)
        {
            EXPECT_LE (inkBounds (image).getRight(), 236) << "3 pixels kept free at the right";
        }

        if (c.subMenu)
        {
            // A triangle pointing right: tall at its left edge, a point at its right.
            const auto bounds = inkBounds (image.getClippedImage (rightEnd));
            // The clipped image starts at y 1 of the row, so adding 1 puts the ink centre back in
            // row coordinates, where the row's middle is 24.
            EXPECT_NEAR (bounds.getCentreY() + 1, 24, 1);
            // The height must be at least 1.5 times the width; for example, a 10-pixel-wide arrow
            // must be at least 15 tall.
            EXPECT_GE (bounds.getHeight() * 2, bounds.getWidth() * 3);
        }
    }
}

TEST (LookAndFeel, MenuSeparatorRowIsFullHeightWithTwoLinesAtItsMiddle)
{
    LookAndFeel lookAndFeel;
    juce::PopupMenu::Item separator;
    separator.isSeparator = true;

    int width = 0, height = 0;
    // The standard height of 20 does not apply: a separator is sized as a full 48-pixel row.
    lookAndFeel.getIdealPopupMenuItemSizeWithOptions ({}, true, 20, width, height, {});
    ASSERT_EQ (height, 48);

    const auto image = renderMenuItem (lookAndFeel, separator, false, "menu-separator", 240, height);

    for (int x = 0; x < 240; ++x)
    {
        // The lines leave 5 pixels free at each end, covering x 5 to 234 inclusive.
        const bool inside = x >= 5 && x < 235;

        for (int y = 0; y < 48; ++y)
        {
            // Row 23 is black at 0x33, about 20% opacity, and row 24 is white at 0x66, about 40%;
            // every other pixel stays transparent.
            const auto expected = ! inside ? juce::Colour (0x00000000)
                : y == 23                  ? juce::Colour (0x33000000)
                : y == 24                  ? juce::Colour (0x66ffffff)
                                           : juce::Colour (0x00000000);

            ASSERT_TRUE (colourNear (image.getPixelAt (x, y), expected, 1)) << "at " << x << ", " << y;
        }
    }
}

TEST (LookAndFeel, MenuItemsAreSizedByTheFortyPixelFont)
{
    struct Case
    {
        const char* text;
        bool separator;
        int standardHeight;
    };

    const Case cases[] = {
        { "Reverse", false, 0 },
        { "Reverse", false, 20 },
        { "Options for the Dry/Wet mix", false, 100 },
        { "", true, 0 },
        { "", true, 30 },
    };

    LookAndFeel lookAndFeel;

    for (const auto& c : cases)
    {
        int width = 0, height = 0;
        lookAndFeel.getIdealPopupMenuItemSizeWithOptions (c.text, c.separator, c.standardHeight, width, height, {});

        // The width is the text's width at 40 pixels in the embedded sans font, rounded up, plus
        // 96; an empty separator label gives 96. The height is 48 whatever the standard height or
        // separator flag.
        const auto textWidth = ostrel::EmbeddedFonts::fontOf (ostrel::EmbeddedFonts::sans(), 40.0f).getStringWidthFloat (c.text);
        EXPECT_EQ (height, 48) << c.text << " / " << c.standardHeight;
        EXPECT_EQ (width, (int) std::ceil (textWidth) + 96) << c.text;
    }

    // Menus keep their own size rather than scaling with the component they are shown for.
    EXPECT_FALSE (lookAndFeel.shouldPopupMenuScaleWithTargetComponent ({}));
}

TEST (LookAndFeel, MenuSectionHeaderIsBoldBottomLeftInTheHeaderColour)
{
    LookAndFeel lookAndFeel;
    lookAndFeel.setColour (juce::PopupMenu::headerTextColourId, juce::Colour (0xff00ff00));

    const auto image = render (300, 60, "menu-section-header", [&] (juce::Graphics& g) { lookAndFeel.drawPopupMenuSectionHeaderWithOptions (g, { 0, 0, 300, 60 }, "Mix", {}); });

    const auto ink = inkBounds (image);
    // The ink must start 12 to 16 pixels from the left and end between y 38 and 48, where 48 is
    // 0.8 of the 60-pixel height.
    EXPECT_GE (ink.getX(), 12);
    EXPECT_LE (ink.getX(), 16) << "left-aligned";
    EXPECT_LE (ink.getBottom(), 48) << "within 0.8 of the height";
    EXPECT_GE (ink.getBottom(), 38) << "at the bottom of that";
    EXPECT_TRUE (colourNear (strongestPixel (image, ink), juce::Colour (0xff00ff00), 1));

    // Bold: wider strokes than the same text in the plain menu font.
    const auto plain = render (300, 60, "menu-section-header-plain", [&] (juce::Graphics& g) {
        g.setColour (juce::Colours::white);
        g.setFont (lookAndFeel.getPopupMenuFont());
        g.drawText ("Mix", 12, 0, 284, 48, juce::Justification::bottomLeft, false);
    });
    // The plain text is drawn in the same 12 to 296 by 48 box. The header needs over 11/10 of its
    // ink in integer arithmetic, for example more than 220 pixels when the plain text has 200.
    EXPECT_GT (countInk (image, ink), countInk (plain, inkBounds (plain)) * 11 / 10);
}

#if JUCE_LINUX
namespace juce
{
// JUCE's own message dispatch on Linux; this build does not permit modal loops.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce
#endif

TEST (LookAndFeel, OpenMenuShowsTheHighlightAndAFullHeightSeparator)
{
    // Placing a menu asks for the displays, which only a running X server gives.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display: run under xvfb-run -a to open a real menu";

    LookAndFeel lookAndFeel;
    juce::Component parent;
    parent.setLookAndFeel (&lookAndFeel);
    parent.setBounds (0, 0, 400, 400);

    juce::PopupMenu menu;
    menu.setLookAndFeel (&lookAndFeel);
    menu.addItem (1, "Reverse");
    menu.addSeparator();
    menu.addItem (2, "Fade", true, true);
    menu.addItem (3, "Mix", false);

    // Item 1, the first row, opens highlighted. The menu window becomes parent's only child, which
    // the assertions below rely on.
    menu.showMenuAsync (juce::PopupMenu::Options().withParentComponent (&parent).withTargetScreenArea ({ 10, 10, 1, 1 }).withInitiallySelectedItem (1));

    ASSERT_EQ (parent.getNumChildComponents(), 1);
    auto* window = parent.getChildComponent (0);
    // There are four rows: three items and the separator.
    ASSERT_EQ (window->getNumChildComponents(), 4);

    for (auto* row : window->getChildren())
        EXPECT_EQ (row->getHeight(), 48) << "every row, the separator too";

    const auto image = renderComponent (*window, "menu-open");
    const auto rowTop = [window] (int index) { return window->getChildComponent (index)->getY(); };
    // The background is sampled 10 pixels into the separator's row, clear of its lines at 23 and
    // 24.
    const auto background = image.getPixelAt (window->getWidth() / 2, rowTop (1) + 10);

    // The highlighted first row: red, with white text.
    EXPECT_EQ (hex (image.getPixelAt (window->getWidth() - 6, rowTop (0) + 5)), hex (red));
    // The tolerance is 0 here, so the strongest ink against the highlighted row's fill must be
    // exactly white.
    EXPECT_TRUE (colourNear (inkAgainst (image, window->getChildComponent (0)->getBounds(), red), juce::Colours::white, 0));

    // The separator's dark line on row 23 and light line on row 24 of its row.
    const auto x = window->getWidth() / 2;
    EXPECT_LT (image.getPixelAt (x, rowTop (1) + 23).getBrightness(), background.getBrightness());
    EXPECT_GT (image.getPixelAt (x, rowTop (1) + 24).getBrightness(), background.getBrightness());
    // Rows 22 and 25 match the background exactly, so each line is a single pixel high.
    EXPECT_EQ (hex (image.getPixelAt (x, rowTop (1) + 22)), hex (background));
    EXPECT_EQ (hex (image.getPixelAt (x, rowTop (1) + 25)), hex (background));

    juce::PopupMenu::dismissAllActiveMenus();

#if JUCE_LINUX
    // The closed menu deletes its window from the message queue.
    for (int i = 0; i < 100 && parent.getNumChildComponents() > 0; ++i)
        juce::dispatchNextMessageOnSystemQueue (true);
#endif

    // On Linux the loop above stops once the window is gone or after 100 dispatched messages.
    EXPECT_EQ (parent.getNumChildComponents(), 0);
    // Detaches the look-and-feel from parent before parent and lookAndFeel go out of scope.
    parent.setLookAndFeel (nullptr);
}
