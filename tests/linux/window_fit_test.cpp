// The settings window as a person reads it, taken from its own pixels at
// the session's dpi: every caption is drawn whole inside its place, and the
// open port list shows a long /dev/serial/by-id name whole.
#include "shell/qt/MainForm.h"
#include "shell/qt/port_list_box.h"
#include "tests/linux/form_settings.h"
#include "tests/linux/logger_process.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>
#include <cstdlib>

namespace {

using namespace std::chrono_literals;

// The name the README tells users to choose, of a real scanner's length.
const std::string LongByIdName = "/dev/serial/by-id/usb-Honeywell_Imaging___Mobility_1900_19123B4567-if00";

// The columns of a picture where something is drawn, told from the
// background by its lightness; -1, -1 when nothing is.
struct InkColumns {
    int left = -1, right = -1;
};

InkColumns inkOf(const QImage& picture, const QRect& area)
{
    const int background = QColor(picture.pixel(area.right(), area.top() + area.height() / 2)).lightness();
    InkColumns ink;
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (std::abs(QColor(picture.pixel(x, y)).lightness() - background) > 60) {
                if (ink.left < 0) ink.left = x;
                ink.right = x;
                break;
            }
    return ink;
}

class WindowAsRead : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<shell::qt::TfrmTavrino>();
        form->QWidget::show(); // the tray menu would show it so
        ASSERT_TRUE(tests::waitUntil([&] {
            QApplication::processEvents();
            return form->isVisible() && form->windowHandle() != nullptr && form->windowHandle()->isExposed();
        }));
        const char* wanted = std::getenv("TAVRINO_TEST_DPI");
        ASSERT_EQ(screenDpi(), wanted != nullptr ? std::atoi(wanted) : 96);
    }
    void TearDown() override { form.reset(); }

    // Qt scales a window by the screen's pixels to its own units; the
    // pictures are in the screen's pixels.
    double pixelRatio() const { return form->devicePixelRatioF(); }
    int screenDpi() const { return static_cast<int>(form->screen()->logicalDotsPerInchY() * pixelRatio() + 0.5); }
    int inPixels(int units) const { return static_cast<int>(units * pixelRatio() + 0.5); }

    std::string screenshot(const std::string& what) const
    {
        return std::string(SCREENSHOT_DIR) + "/linux-" + what + "-" + std::to_string(screenDpi()) + "dpi.png";
    }

    tests::FormSettings settings; // a port that opens, so that the start shows no warning box
    std::unique_ptr<shell::qt::TfrmTavrino> form;
};

// The nearest control right of this one that shares its row; its place
// ends there, or at its parent's right edge.
int placeEnd(const QWidget& control)
{
    const QWidget& parent = *control.parentWidget();
    int end = parent.width();
    for (const QObject* object : parent.children()) {
        const auto* other = qobject_cast<const QWidget*>(object);
        if (other == nullptr || other == &control || !other->isVisible()) continue;
        const QRect them = other->geometry(), us = control.geometry();
        if (them.left() > us.left() && them.top() < us.bottom() && them.bottom() > us.top())
            end = std::min(end, them.left());
    }
    return end;
}

TEST_F(WindowAsRead, EveryCaptionIsDrawnWholeInItsPlace)
{
    form->grab().save(QString::fromStdString(screenshot("window-captions")));
    int captions = 0;
    for (QWidget* control : form->findChildren<QWidget*>()) {
        QString text;
        bool sizedToCaption = false; // a label's box is as wide as its caption
        if (const auto* label = qobject_cast<const QLabel*>(control)) {
            text = label->text();
            sizedToCaption = true;
        } else if (const auto* box = qobject_cast<const QCheckBox*>(control)) {
            text = box->text();
        }
        if (text.isEmpty()) continue;
        ++captions;
        SCOPED_TRACE(text.toStdString());
        const QImage picture = control->grab().toImage();
        const InkColumns ink = inkOf(picture, picture.rect());
        ASSERT_GE(ink.right, 0) << "nothing drawn";
        if (!sizedToCaption) {
            EXPECT_LT(ink.right, picture.width() - 1) << "the caption is cut by its own box";
        }
        // In the parent's pixels: the first column that is not its place.
        const int placeRight = inPixels(placeEnd(*control));
        const int drawnTo = inPixels(control->x()) + ink.right;
        EXPECT_LT(drawnTo, placeRight) << "drawn to column " << drawnTo << ", its place ends at " << placeRight;
    }
    // Com-Port, BaudRate, Задержка and the two check boxes.
    EXPECT_EQ(captions, 5);
}

TEST_F(WindowAsRead, TheOpenPortListShowsALongStableNameWhole)
{
    auto* ports = form->findChild<shell::qt::PortListBox*>();
    ASSERT_NE(ports, nullptr);
    ports->choose(LongByIdName);
    EXPECT_EQ(ports->toolTip().toStdString(), LongByIdName) << "the closed box's tooltip";

    ports->showPopup();
    QAbstractItemView& list = *ports->view();
    ASSERT_TRUE(tests::waitUntil([&] {
        QApplication::processEvents();
        return list.isVisible() && list.window()->windowHandle() != nullptr &&
               list.window()->windowHandle()->isExposed();
    }));
    const int row = ports->findText(QString::fromStdString(LongByIdName));
    ASSERT_GE(row, 0);
    const QImage picture = list.viewport()->grab().toImage();
    picture.save(QString::fromStdString(screenshot("port-list")));
    const QRect entry = list.visualRect(list.model()->index(row, 0));
    const InkColumns ink = inkOf(picture, entry.intersected(picture.rect()));
    ASSERT_GE(ink.right, 0) << "the entry shows nothing";
    // Not cut by the list's edge, not shortened with an ellipsis.
    EXPECT_LT(ink.right, picture.width() - 1);
    const int textWidth = list.fontMetrics().tightBoundingRect(QString::fromStdString(LongByIdName)).width();
    EXPECT_GE(ink.right - ink.left + 2, textWidth);
    // And all of it on the screen.
    EXPECT_TRUE(form->screen()->geometry().contains(list.window()->frameGeometry()));
    ports->hidePopup();
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
