#include "ui/StandardPicture.h"
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QWidget>
#include <algorithm>
#include <initializer_list>

namespace ui {

namespace {

// The pictures QCommonStyle draws these from, by size.
struct BuiltInPicture {
    QStyle::StandardPixmap which;
    const char *name;
    std::initializer_list<int> sizes;
};

const BuiltInPicture kBuiltIn[] = {
    {QStyle::SP_DialogOkButton, "standardbutton-ok", {16, 32, 128}},
    {QStyle::SP_DialogCancelButton, "standardbutton-cancel", {16, 32, 128}},
    {QStyle::SP_BrowserReload, "refresh", {24, 32}},
};

bool styleUsesBuiltInPictures(const QStyle *style)
{
    const QString styleName = style->name();
    const QString theme = QIcon::themeName();
    return (styleName.compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0
            || styleName.compare(QLatin1String("windows"), Qt::CaseInsensitive) == 0)
        && (theme.isEmpty() || theme == QLatin1String("hicolor"));
}

// The icon of the one built-in file the style's icon draws a picture of
// `size` from (the smallest that covers it in device pixels, else the
// largest), read as PNG: QIcon::addFile would ask every image plug-in
// whether it reads the file first. Null when the file is missing.
QIcon builtInIcon(const BuiltInPicture &picture, int size)
{
    const qreal devicePixels = size * qApp->devicePixelRatio();
    int covering = 0;
    int largest = 0;
    for (const int available : picture.sizes) {
        largest = std::max(largest, available);
        if (available >= devicePixels && (covering == 0 || available < covering))
            covering = available;
    }
    const int chosen = covering != 0 ? covering : largest;
    QImageReader reader(QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png")
                            .arg(QLatin1String(picture.name))
                            .arg(chosen),
                        "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    QIcon icon;
    if (!image.isNull())
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

} // namespace

QPixmap standardPicture(const QWidget *widget, QStyle::StandardPixmap which, int size)
{
    QStyle *style = widget->style();
    if (styleUsesBuiltInPictures(style)) {
        for (const BuiltInPicture &picture : kBuiltIn) {
            if (picture.which != which)
                continue;
            const QIcon icon = builtInIcon(picture, size);
            if (!icon.isNull())
                return icon.pixmap(size, size);
        }
    }
    return style->standardIcon(which, nullptr, widget).pixmap(size, size);
}

} // namespace ui
