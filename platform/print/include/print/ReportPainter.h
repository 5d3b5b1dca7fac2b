#pragma once
#include "print/PreparedReport.h"

class QPainter;

namespace print {

// Paints one page of a prepared report. The painter's device has its origin at
// the paper's top left corner (a full-page printer, a PDF writer, an image);
// millimetres are turned into device dots with the device's resolution.
void paintPage(QPainter &painter, const PreparedReport &report, int pageIndex);

} // namespace print
