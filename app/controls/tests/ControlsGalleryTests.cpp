/*
 * Renders the controls twice, side by side in one window, once with a light and once with a dark
 * palette, and saves the picture to a file for viewing. A builder fills a panel for a given
 * palette and returns it with a list of the controls to check. The test then grabs the window a
 * single time and uses that image both for the file and for the checks. Each listed control passes
 * if at least one pixel in its area differs from the panel's background, so the test notices a
 * control that paints nothing but not one that paints wrongly.
 */
#include "app/controls/AppColors.h"
#include "app/controls/ButtonViewWithDropdown.h"
#include "app/controls/CustomTabView.h"
#include "app/controls/DraggableControl.h"
#include "app/controls/PageControl.h"
#include "app/controls/PageViewController.h"
#include "app/controls/ScrollView.h"
#include "app/controls/SingleCheckboxView.h"
#include "app/controls/StyledButton.h"

#include "ControlTestSupport.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <iostream>
#include <tuple>

using namespace orvel;
using orvel::testing::darkPalette;
using orvel::testing::HostWindow;
using orvel::testing::lightPalette;

namespace {

// The size of one half; the window is two of these wide, 840 x 560.
constexpr QSize panelSize(420, 560);

// A tab icon: a ring with a bar below, in black on a clear ground.
QPixmap tabIcon(int variant)
{
    QPixmap icon(23, 23);
    // A new pixmap has undefined content, so it must be cleared before anything is drawn on it.
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawEllipse(QRectF(5, 2, 13, 13));
    // The bar shrinks by two pixels on either side per variant: variant 0 starts at 3 and is 17
    // wide, variant 3 starts at 9 and is 5 wide. Its middle stays at 11.5, below the middle of the
    // ring.
    painter.fillRect(QRectF(3 + 2 * variant, 18, 17 - 4 * variant, 3), Qt::black);
    return icon;
}

QWidget* colouredPage(const QString& text, const QColor& color)
{
    auto* page = new QLabel(text);
    page->setAlignment(Qt::AlignCenter);
    // A label does not fill its background by default, so without this the Window colour set below
    // would not show.
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::WindowText, Qt::white);
    page->setPalette(palette);
    return page;
}

StyledButton* styledButton(const QString& title, const QColor& background, QWidget* parent)
{
    auto* button = new StyledButton(parent);
    button->setTitle(title);
    button->setBackgroundColor(background);
    // A factor of 140 divides the colour's brightness by 1.4, so the active look is derived from
    // whichever background is passed.
    button->setActiveBackgroundColor(background.darker(140));
    button->setCornerRadius(6);
    return button;
}

// Every control of the application, in one panel with the given palette.
struct GalleryPanel {
    // The panel is a child of the widget given to galleryPanel, which deletes it; this struct only
    // points to it.
    QWidget* panel = nullptr;
    // The controls the test examines for painted pixels. Containers that merely hold controls are
    // left out, and a new control must be added here to be checked.
    QList<QWidget*> controls;
};

GalleryPanel galleryPanel(const QPalette& palette, QWidget* parent)
{
    auto* panel = new QWidget(parent);
    QList<QWidget*> controls;
    // Widgets placed in the panel inherit this palette. Colours set explicitly below do not follow
    // it, which is why they are worked out from the palette argument.
    panel->setPalette(palette);
    panel->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(panel);
    column->setSpacing(10);

    // This row has no layout: its buttons are placed by hand, so the row has no size hint of its
    // own and needs the fixed height set below.
    auto* buttons = new QWidget;
    auto* plain = styledButton(QStringLiteral("Sign in"), AppColors::appBlueColor(), buttons);
    plain->setGeometry(0, 4, 90, 30);
    auto* active = styledButton(QStringLiteral("Active"), AppColors::appOrangeColor(appearanceOf(palette)), buttons);
    active->setState(StyledButton::State::on);
    active->setGeometry(100, 4, 90, 30);
    auto* disabled = styledButton(QStringLiteral("Disabled"), AppColors::appBlueColor(), buttons);
    disabled->setEnabled(false);
    disabled->setGeometry(200, 4, 90, 30);
    // With a transparent background, the border, text, image and shadow are what make this button
    // visible.
    auto* bordered = styledButton(QStringLiteral("Record"), Qt::transparent, buttons);
    bordered->setTextColor(palette.color(QPalette::WindowText));
    bordered->setBorderWidth(1.5);
    bordered->setBorderColor(AppColors::appGreyColor(appearanceOf(palette)));
    QPixmap dot(10, 10);
    dot.fill(Qt::transparent);
    // The temporary painter is destroyed at the end of the statement, so painting has ended before
    // the pixmap is used.
    QPainter(&dot).fillRect(QRect(0, 0, 10, 10), QColor(230, 50, 50));
    bordered->setImage(dot);
    bordered->setShadowColor(Qt::black);
    bordered->setShadowOpacity(0.4);
    bordered->setShadowRadius(3);
    bordered->setGeometry(300, 4, 100, 30);
    controls << plain << active << disabled << bordered;
    buttons->setFixedHeight(40);
    column->addWidget(buttons);

    auto* tabs = new CustomTabView({{tabIcon(0), QStringLiteral("General"), 0},
                                    {tabIcon(1), QStringLiteral("Shortcuts"), 1},
                                    {tabIcon(2), QStringLiteral("Account"), 2},
                                    {tabIcon(3), QStringLiteral("About"), 3}});
    // Selects one tab so that the picture shows both the selected and the unselected look.
    tabs->select(1);
    controls << tabs;
    column->addWidget(tabs);

    // One row is checked and one is not, so both states appear in the picture.
    for (auto [id, title, on] : {std::tuple{"copy", "Copy link to clipboard", true},
                                 std::tuple{"open", "Open in browser", false}}) {
        auto* row = new SingleCheckboxView;
        row->configure({QString::fromLatin1(id), QString::fromLatin1(title), on});
        controls << row;
        column->addWidget(row);
    }

    auto* dropdown = new ButtonViewWithDropdown(new QPushButton(QStringLiteral("Camera")), true, 90, 26);
    dropdown->setFixedSize(dropdown->sizeHint() + QSize(0, 4));
    controls << dropdown;
    column->addWidget(dropdown);

    for (PageControl::Style style : {PageControl::Style::dot, PageControl::Style::circle}) {
        auto* dots = new PageControl;
        dots->setNumberOfPages(4);
        dots->setSelectedPage(1);
        dots->setStyle(style);
        dots->setColor(AppColors::appOrangeColor(appearanceOf(palette)));
        dots->setFixedSize(120, 14);
        controls << dots;
        column->addWidget(dots);
    }

    auto* pager = new PageViewController;
    pager->setViewControllers({colouredPage(QStringLiteral("Welcome"), QColor(90, 110, 200)),
                               colouredPage(QStringLiteral("Capture"), QColor(70, 150, 110)),
                               colouredPage(QStringLiteral("Share"), QColor(170, 90, 150))});
    pager->setFixedSize(260, 100);
    controls << pager;
    column->addWidget(pager);

    auto* bottom = new QWidget;
    bottom->setFixedHeight(90);
    QPixmap handle(24, 24);
    handle.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is handed to the control.
        QPainter painter(&handle);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(AppColors::appGreyColor(appearanceOf(palette)));
        painter.setPen(Qt::NoPen);
        // Three rows of two dots form the grip.
        for (int y : {4, 10, 16})
            for (int x : {6, 14})
                painter.drawEllipse(QRectF(x, y, 4, 4));
    }
    controls << new DraggableControl(handle, QRect(0, 30, 30, 30), bottom);
    auto* scroll = new ScrollView(bottom);
    scroll->setGeometry(50, 0, 300, 90);
    auto* list = new QLabel(QStringLiteral("Screenshot 1\nScreenshot 2\nScreenshot 3\nRecording 1\nGIF 1\nScreenshot 4\nScreenshot 5"));
    scroll->setWidget(list);
    controls << scroll;
    column->addWidget(bottom);
    // The stretch takes the spare height, which keeps the rows at the top and leaves plain
    // background at the bottom for the test to sample.
    column->addStretch();
    return {panel, controls};
}

// Whether anything but the plain background shows inside the widget.
bool paintsSomething(const QImage& gallery, const QWidget* widget, const QWidget* window, const QColor& background)
{
    // The image shows the whole window, so the widget's area has to be in window coordinates,
    // however deeply the widget is nested.
    const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
    const QImage part = gallery.copy(area);
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x)
            if (part.pixelColor(x, y).rgb() != background.rgb())
                return true;
    return false;
}

} // namespace

TEST(ControlsGallery, RendersEveryControlInALightAndADarkPalette)
{
    HostWindow window(QSize(2 * panelSize.width(), panelSize.height()));
    const GalleryPanel light = galleryPanel(lightPalette(), &window);
    light.panel->setGeometry(QRect(QPoint(0, 0), panelSize));
    const GalleryPanel dark = galleryPanel(darkPalette(), &window);
    dark.panel->setGeometry(QRect(QPoint(panelSize.width(), 0), panelSize));
    window.showAndWait();
    // Gives queued events and running transitions time to pass before the picture is taken.
    orvel::testing::processEventsFor(std::chrono::milliseconds(300));

    const QImage gallery = window.grab().toImage();
    // The macro must expand to a string literal, because QStringLiteral accepts nothing else.
    const QString path = QStringLiteral(ORVEL_CONTROLS_GALLERY_PATH);
    ASSERT_TRUE(gallery.save(path));
    std::cout << "Controls gallery: " << path.toStdString() << std::endl;
    // Reading the file back shows that it holds a complete image, not merely that saving reported
    // success.
    EXPECT_EQ(QImage(path).size(), window.size());

    for (const auto& [name, half, palette] : {std::tuple{"light", &light, lightPalette()},
                                              std::tuple{"dark", &dark, darkPalette()}}) {
        SCOPED_TRACE(name);
        const QColor background = palette.color(QPalette::Window);
        // The corner below the stretch shows the panel's own background.
        const QPoint corner = half->panel->mapTo(&window, QPoint(panelSize.width() - 2, panelSize.height() - 2));
        // For the dark half this point is (420 + 418, 558) = (838, 558). The check guards the loop
        // below: if the real background had another colour, plain background would count as
        // painted and an empty control would pass.
        EXPECT_EQ(gallery.pixelColor(corner).rgb(), background.rgb());
        for (const QWidget* control : half->controls)
            EXPECT_TRUE(paintsSomething(gallery, control, &window, background)) << control->metaObject()->className();
    }
}
