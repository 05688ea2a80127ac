/*
 * Tests DateEdit, a control over QDateEdit that takes and returns ZxDateTime values and puts a
 * picture on the drop-down through a style sheet. The fixture records every DateChanged value and
 * gives each test a temporary folder for picture files. The tests cover round trips, a single
 * signal per change, ignoring invalid fields, changes made on the widget, the sheet built from a
 * picture path, and calls made after the widget is gone.
 */
#include "dateedit.h"

#include <gtest/gtest.h>

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <vector>

using TarnLib::ZxDateTime;

namespace {

// Fills each 16-bit field in turn. The fields are compared as a whole, so none may be left unset.
ZxDateTime dateTime(int year, int month, int day, int hour, int minute, int second)
{
    ZxDateTime value;
    value.year = static_cast<std::uint16_t>(year);
    value.month = static_cast<std::uint16_t>(month);
    value.day = static_cast<std::uint16_t>(day);
    value.hour = static_cast<std::uint16_t>(hour);
    value.minute = static_cast<std::uint16_t>(minute);
    value.second = static_cast<std::uint16_t>(second);
    return value;
}

QString sheetFor(const QString &path)
{
    // This is the exact sheet expected for a picture, with the path written between double quotes.
    return QStringLiteral("QDateEdit::drop-down{background-color: white;image: url(\"%1\");image-position: left;}")
        .arg(path);
}

class DateEditTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(edit.Create(&parent));
        edit.DateChanged.Connect([this](ZxDateTime value) { changes.push_back(value); });
    }

    QDateEdit *widget() { return static_cast<QDateEdit *>(edit.GetWndPtr()); }

    // The file is created empty. The picture test still gets a sheet for it, so only the file's
    // existence matters for the sheet.
    QString touch(const QString &name)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }

    QTemporaryDir folder;
    QWidget parent;
    TarnLib::DateEdit edit;
    std::vector<ZxDateTime> changes;
};

TEST_F(DateEditTest, IsAControlOfItsOwnType)
{
    EXPECT_EQ(edit.GetControlType(), TarnLib::ControlDateEdit);
    EXPECT_EQ(edit.GetParentWindow(), &parent);
    EXPECT_EQ(widget()->parentWidget(), &parent);
}

TEST_F(DateEditTest, ValidDateTimeRoundTripsAndIsSignalledOnce)
{
    // February 29 is valid because 2024 is a leap year.
    const ZxDateTime value = dateTime(2024, 2, 29, 13, 45, 59);
    EXPECT_TRUE(edit.SetDateTime(value));
    EXPECT_EQ(edit.GetDateTime(), value);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes.front(), value);

    EXPECT_TRUE(edit.SetDateTime(value));
    EXPECT_EQ(changes.size(), 1u) << "the value it already has emits nothing";
}

TEST_F(DateEditTest, InvalidValuesAreIgnored)
{
    const ZxDateTime before = dateTime(2020, 5, 6, 7, 8, 9);
    edit.SetDateTime(before);
    changes.clear();
    // Month 13, February 30 of 2021, hour 25 and minute 60 are each rejected. SetDateTime still
    // returns true, but the stored value stays as it was.
    for (const ZxDateTime &bad : {dateTime(2021, 13, 1, 0, 0, 0), dateTime(2021, 2, 30, 0, 0, 0),
                                  dateTime(2021, 3, 1, 25, 0, 0), dateTime(2021, 3, 1, 1, 60, 0)}) {
        EXPECT_TRUE(edit.SetDateTime(bad));
        EXPECT_EQ(edit.GetDateTime(), before);
    }
    EXPECT_TRUE(changes.empty());
}

TEST_F(DateEditTest, ChangesOnTheWidgetAreSignalled)
{
    edit.SetDateTime(dateTime(2022, 1, 1, 0, 0, 0));
    changes.clear();
    // A change made on the widget itself is reported through DateChanged with the new month and
    // day.
    widget()->setDate(QDate(2022, 12, 24));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes.front().month, 12);
    EXPECT_EQ(changes.front().day, 24);
}

TEST_F(DateEditTest, PictureGoesOnTheDropDownAndAMissingFileRemovesIt)
{
    const QString path = touch(QStringLiteral("calendar.png"));
    edit.LoadPicture(path.toStdWString());
    EXPECT_EQ(widget()->styleSheet(), sheetFor(path));
    // A path to a missing file clears the sheet instead of keeping the previous picture.
    edit.LoadPicture(folder.filePath(QStringLiteral("missing.png")).toStdWString());
    EXPECT_TRUE(widget()->styleSheet().isEmpty());
}

TEST_F(DateEditTest, RelativePathIsMadeAbsolute)
{
    touch(QStringLiteral("icon.png"));
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    // The sub folder does not exist, yet the path is resolved against the current folder and
    // cleaned to the absolute path of icon.png.
    edit.LoadPicture(L"./sub/../icon.png");
    QDir::setCurrent(previous);
    EXPECT_EQ(widget()->styleSheet(), sheetFor(QDir(folder.path()).absoluteFilePath(QStringLiteral("icon.png"))));
}

TEST_F(DateEditTest, PathWithBracketsAndQuotesStillShowsThePicture)
{
    const QString path = folder.filePath(QStringLiteral("Zelvar \"PDF\" (icons).png"));
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(path, "PNG"));
    widget()->setCalendarPopup(true);
    widget()->resize(150, 30);
    edit.LoadPicture(path.toStdWString());
    QString escaped = path;
    // Double quotes in the path are escaped with a backslash inside the url, while the brackets
    // and blanks stay as they are.
    escaped.replace(QLatin1Char('"'), QLatin1String("\\\""));
    EXPECT_EQ(widget()->styleSheet(), sheetFor(escaped));

    const QImage shot = widget()->grab().toImage();
    int redPixels = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            redPixels += QColor(shot.pixel(x, y)) == QColor(Qt::red) ? 1 : 0;
    // Finding red pixels in the grab shows that Qt did load the picture from the escaped path.
    EXPECT_GT(redPixels, 0);
}

TEST_F(DateEditTest, PictureBytesAreIgnored)
{
    const unsigned char bytes[] = {1, 2, 3};
    // Picture bytes leave the sheet empty, even when the type is given.
    edit.LoadPicture(bytes, 3, TarnLib::ImageTypePng);
    EXPECT_TRUE(widget()->styleSheet().isEmpty());
}

TEST(DateEditWithoutWidget, OperationsDoNothing)
{
    TarnLib::DateEdit edit;
    {
        QWidget parent;
        edit.Create(&parent);
    }
    // Destroying the parent leaves no widget. SetDateTime still returns true, and GetDateTime
    // gives a default ZxDateTime.
    EXPECT_EQ(edit.GetWndPtr(), nullptr);
    EXPECT_TRUE(edit.SetDateTime(dateTime(2020, 1, 1, 0, 0, 0)));
    EXPECT_EQ(edit.GetDateTime(), ZxDateTime());
    edit.LoadPicture(L"/tmp");
}

} // namespace
