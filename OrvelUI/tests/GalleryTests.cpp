// Renders every control of the kit, in a light and in a dark palette, into
// OrvelUI-gallery.png beside the test program in the build folder, for a look
// by eye; the folder the tests are run from stays as it was.

#include "OrvelUI/appearance/Appearance.h"
#include "OrvelUI/buttons/ButtonFactory.h"
#include "OrvelUI/controls/ControlFactory.h"
#include "OrvelUI/controls/MenuSectionTitle.h"
#include "OrvelUI/controls/StackView.h"
#include "OrvelUI/hover/DropdownButton.h"
#include "OrvelUI/hover/HoverButton.h"
#include "OrvelUI/hover/HoverView.h"
#include "OrvelUI/images/ProgressTint.h"
#include "OrvelUI/layout/ViewLayout.h"
#include "OrvelUI/search/EditableSearchField.h"
#include "OrvelUI/views/CollectionView.h"
#include "OrvelUI/views/ExtendedScrollView.h"
#include "OrvelUI/views/ImageAspectFillView.h"
#include "OrvelUI/views/SpacerView.h"

#include "TestWidgets.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStringListModel>

#include <gtest/gtest.h>

#include <iostream>

using namespace orvel;
using orvel::testing::darkPalette;
using orvel::testing::discPixmap;
using orvel::testing::lightPalette;

namespace {

// A 240 by 120 picture with a sun off to one side and hills running past the edges, so that
// cropping and centring can be seen. The sky covers the whole image first, because a new QImage
// holds undefined pixels.
QPixmap landscape()
{
    QImage image(240, 120, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 120);
    sky.setColorAt(0, QColor(90, 160, 230));
    sky.setColorAt(1, QColor(200, 230, 250));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(60, 140, 70));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRect(-40, 70, 200, 120));
    painter.drawEllipse(QRect(100, 80, 200, 120));
    painter.setBrush(QColor(250, 210, 60));
    painter.drawEllipse(QRect(180, 15, 30, 30));
    return QPixmap::fromImage(image);
}

// The caller picks the colour to suit the palette, since the button factories leave masks
// untinted.
QIcon maskIcon(const QColor& colour)
{
    QIcon icon(discPixmap(24, colour));
    icon.setIsMask(true);
    return icon;
}

// Builds one panel of captioned controls in one palette. It does not delete the panel: the window
// that later takes the panel into its layout becomes the owner, and the panel owns the controls.
class Gallery
{
public:
    explicit Gallery(const QPalette& palette)
        : m_panel(new QWidget)
        , m_grid(new QGridLayout(m_panel))
    {
        // Set before any row is added, because addRow derives the caption colour from the panel's
        // palette.
        m_panel->setPalette(palette);
        // A child widget does not fill its background by default; without this both panels would
        // show the window's colour.
        m_panel->setAutoFillBackground(true);
        m_grid->setHorizontalSpacing(14);
        m_grid->setVerticalSpacing(10);
        m_grid->setColumnStretch(1, 1);
        const bool dark = isDarkPalette(palette);
        const QColor tint = dark ? QColor(230, 230, 230) : QColor(40, 40, 40);

        addRow("Rounded button", defaultRoundedButton(QStringLiteral("Open")));
        addRow("Squared, tinted", defaultSquaredButton(QIcon(discPixmap(24, Qt::black)), QColor(232, 95, 64)));
        addRow("Typed hover button, mask", defaultTypedButton<HoverButton>(maskIcon(tint)));
        addRow("Rounded with insets", roundedButton(QIcon(discPixmap(48, Qt::white)), QPointF(6, 6), 30,
                                                    QColor(48, 123, 246)));
        auto* dropdowns = StackView::horizontal(8, {new DropdownButton(arrow(tint)), new DropdownButton(arrow(tint))});
        // The cast relies on the line above, which puts only DropdownButtons into the stack.
        // Setting the button down shows its pressed look without a mouse.
        static_cast<DropdownButton*>(dropdowns->arrangedSubviews().last())->setDown(true);
        addRow("Drop-down (normal, pressed)", dropdowns);
        addRow("Label", labelTextField(QStringLiteral("<b>Screenshot 2024-05-01.png</b>")));
        addRow("Menu section title", new MenuSectionTitle(QStringLiteral("me@example.com")));
        addRow("Pop-up button", popupButton(menuItems(QStringList{"PNG", "JPEG"}, {})));
        addRow("Stack of labels", StackView::horizontal(6, {labelTextField("3 s"), labelTextField("5 s"),
                                                            labelTextField("10 s")}));
        addRow("Progress, tinted", progress(QColor(232, 95, 64)));
        // A default QColor is invalid, which stands here for having no tint.
        addRow("Progress, untinted", progress(QColor()));
        addRow("Search field", searchField(QString()));
        addRow("Search field with text", searchField(QStringLiteral("invoice")));
        addRow("Collection view", collection());
        addRow("Switchable scroll view", scrollView());
        addRow("Aspect fill: fill, centre", imageViews());
        addRow("Hover view, 1 % background", hoverView());
        addRow("Spacer (10 × 20)", new SpacerView(10, 20));
    }

    QWidget* panel() const { return m_panel; }

private:
    // Adds a caption and its control below the rows so far; the layout makes the panel their
    // parent.
    void addRow(const char* caption, QWidget* control)
    {
        // An empty QGridLayout already reports one row, so the first control goes to row 1 and row
        // 0 stays empty.
        const int row = m_grid->rowCount();
        // The captions are UTF-8 because one of them holds a multiplication sign.
        auto* label = labelTextField(QString::fromUtf8(caption));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, systemGrayColor(m_panel->palette()));
        label->setPalette(palette);
        m_grid->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignVCenter);
        // An alignment keeps the control at its own size; without one the layout would stretch it
        // over the column.
        m_grid->addWidget(control, row, 1, Qt::AlignLeft | Qt::AlignVCenter);
    }

    // A triangle pointing down, its tip at 6.5, the middle of the 13-pixel width.
    static QPixmap arrow(const QColor& colour)
    {
        QPixmap pixmap(13, 13);
        // A new QPixmap has undefined content, so it must be cleared before the shape is drawn on
        // it.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawPolygon(QPolygonF({QPointF(2, 4), QPointF(11, 4), QPointF(6.5, 10)}));
        return pixmap;
    }

    static QProgressBar* progress(const QColor& tint)
    {
        auto* bar = new QProgressBar;
        bar->setRange(0, 100);
        // Part of the way along, so that the filled and the empty part of the bar both show.
        bar->setValue(60);
        bar->setTextVisible(false);
        bar->setFixedWidth(220);
        setTintColor(*bar, tint);
        return bar;
    }

    static EditableSearchField* searchField(const QString& text)
    {
        auto* field = new EditableSearchField;
        field->setPlaceholderText(QStringLiteral("Search"));
        // Text set from code also emits textChanged, which is what brings up the clear button;
        // with an empty string it stays hidden.
        field->setText(text);
        field->setFixedWidth(220);
        return field;
    }

    // Not static, unlike its neighbours: a view does not own its model, so the model is given to
    // the panel to be deleted with it.
    CollectionView* collection()
    {
        auto* model = new QStringListModel({"Screenshot 1.png", "Recording 2.mp4", "Animation 3.gif"}, m_panel);
        auto* view = new CollectionView;
        // Must come before the selection below, as the selection model only exists once a model is
        // set.
        view->setModel(model);
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->selectionModel()->select(model->index(1), QItemSelectionModel::Select);
        view->setFixedSize(220, 70);
        return view;
    }

    static ExtendedScrollView* scrollView()
    {
        auto* view = new ExtendedScrollView;
        auto* content = StackView::vertical(4, {});
        // Eight lines cannot fit into the 70 pixels set below, so there is something to scroll.
        for (int line = 1; line <= 8; ++line)
            content->addArrangedSubview(labelTextField(QStringLiteral("Shortcut %1").arg(line)));
        view->setWidget(content);
        view->setFixedSize(220, 70);
        return view;
    }

    static QWidget* imageViews()
    {
        auto* fill = new ImageAspectFillView;
        // The picture is 2:1 and this view 1.25:1. To cover 100 by 80 it has to be drawn at 160 by
        // 80, with 60 pixels of its width cut off.
        fill->setFixedSize(100, 80);
        fill->setImage(landscape());
        auto* centre = new ImageAspectFillView;
        centre->setFixedSize(300, 80);
        // Scaled to 120 by 60, the picture is smaller than its 300 by 80 view in both directions.
        centre->setImage(landscape().scaledToHeight(60));
        return StackView::horizontal(8, {fill, centre});
    }

    static QWidget* hoverView()
    {
        auto* view = new HoverView;
        view->setFixedSize(220, 24);
        addOnePercentColorBackground(*view);
        // The view is passed as parent here because centerInSuperview does nothing for a widget
        // without one.
        auto* label = labelTextField(QStringLiteral("hover here"), view);
        centerInSuperview(*label);
        return view;
    }

    QWidget* m_panel;
    QGridLayout* m_grid;
};

} // namespace

// Puts the light and the dark panel side by side in one window, saves its picture and checks that
// each panel kept its own palette.
TEST(Gallery, RendersEveryControlInLightAndDark)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    // Without margins and spacing the picture is filled by the two panels alone.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const Gallery light(lightPalette());
    const Gallery dark(darkPalette());
    // Adding the panel makes it a child of the window, which deletes it at the end of the test.
    layout->addWidget(light.panel());
    layout->addWidget(dark.panel());
    orvel::testing::showAndExpose(window);

    const QImage picture = window.grab().toImage();
    const QString path = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("OrvelUI-gallery.png"));
    // Saving fails when the program's folder cannot be written to, and the test then stops here.
    ASSERT_TRUE(picture.save(path));
    std::cout << "Gallery written to " << path.toStdString() << std::endl;

    EXPECT_FALSE(isDarkAppearance(*light.panel()));
    EXPECT_TRUE(isDarkAppearance(*dark.panel()));
    // Two pixels in from its corner a panel shows only its background, so the colour must equal
    // the Window role of its palette. A change to that colour in lightPalette or darkPalette has
    // to be repeated here.
    EXPECT_EQ(picture.pixelColor(light.panel()->geometry().topLeft() + QPoint(2, 2)), QColor(236, 236, 236));
    EXPECT_EQ(picture.pixelColor(dark.panel()->geometry().topLeft() + QPoint(2, 2)), QColor(43, 43, 43));
}
