#pragma once
#include <QProxyStyle>

namespace ui {

// The programs' widget style: the platform's, with grid cells keeping two
// pixels between their text and their edges, so that a column holds a text as
// wide as the column less four pixels.
class ProgramStyle : public QProxyStyle {
public:
    ProgramStyle();
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
};

} // namespace ui
