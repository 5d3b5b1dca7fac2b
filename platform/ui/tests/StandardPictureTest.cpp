/*
 * Checks that ui::standardPicture gives pixel for pixel what the widget's style gives for the same
 * picture and size, first without an icon theme and then with one. RedIconTheme writes a small
 * theme into a temporary folder and switches the application's global icon settings to it,
 * restoring them when it is destroyed.
 */
#include "ui/StandardPicture.h"
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QStyle::StandardPixmap kPictures[] = {QStyle::SP_DialogOkButton, QStyle::SP_DialogCancelButton,
                                            QStyle::SP_BrowserReload, QStyle::SP_DirIcon};

// The expected picture, asked of the style directly; it is returned as a QImage because images can
// be compared by content.
QImage styleImage(const QWidget &widget, QStyle::StandardPixmap which, int size)
{
    return widget.style()->standardIcon(which).pixmap(size, size).toImage();
}

// An icon theme of one size whose pictures are plain red, the application's
// theme while it lives.
class RedIconTheme {
public:
    RedIconTheme()
        : m_savedName(QIcon::themeName())
        , m_savedPaths(QIcon::themeSearchPaths())
    {
        // The folder name is the name the theme is looked up by, so it must match the one given to
        // setThemeName.
        const QString theme = m_dir.filePath("red");
        QDir().mkpath(theme + "/48x48/actions");
        QFile index(theme + "/index.theme");
        if (index.open(QIODevice::WriteOnly))
            index.write("[Icon Theme]\nName=red\nDirectories=48x48/actions\n\n[48x48/actions]\nSize=48\nType=Fixed\n");
        QImage red(48, 48, QImage::Format_ARGB32);
        red.fill(Qt::red);
        for (const char *name : {"dialog-ok", "dialog-ok-apply", "dialog-cancel", "view-refresh", "folder"})
            red.save(theme + "/48x48/actions/" + name + ".png");
        QIcon::setThemeSearchPaths({m_dir.path()});
        QIcon::setThemeName("red");
    }
    ~RedIconTheme()
    {
        // This runs before m_dir is destroyed, so the settings no longer point at the folder when
        // it is removed.
        QIcon::setThemeName(m_savedName);
        QIcon::setThemeSearchPaths(m_savedPaths);
    }
    RedIconTheme(const RedIconTheme &) = delete;
    RedIconTheme &operator=(const RedIconTheme &) = delete;

private:
    QTemporaryDir m_dir;
    QString m_savedName;
    QStringList m_savedPaths;
};

} // namespace

TEST(StandardPicture, IsTheStylesOwnPictureAtTheSize)
{
    QLabel widget;
    ASSERT_TRUE(QIcon::themeName().isEmpty()) << "the test platform has no icon theme";
    for (const QStyle::StandardPixmap which : kPictures) {
        for (const int size : {48, 28, 20, 12}) {
            SCOPED_TRACE(testing::Message() << "picture " << int(which) << " at " << size);
            const QImage picture = ui::standardPicture(&widget, which, size).toImage();
            EXPECT_FALSE(picture.isNull());
            EXPECT_EQ(picture, styleImage(widget, which, size));
        }
    }
}

TEST(StandardPicture, AnIconThemeIsAskedAsTheStyleAsksIt)
{
    // Declared before the widget, so the theme is in force before a picture is requested.
    const RedIconTheme theme;
    QLabel widget;
    for (const QStyle::StandardPixmap which : kPictures) {
        SCOPED_TRACE(testing::Message() << "picture " << int(which));
        const QImage picture = ui::standardPicture(&widget, which, 48).toImage();
        // Checks the centre pixel for red, since the comparison below would also pass if both
        // sides ignored the theme.
        EXPECT_EQ(picture.pixelColor(24, 24), QColor(Qt::red));
        EXPECT_EQ(picture, styleImage(widget, which, 48));
    }
}
