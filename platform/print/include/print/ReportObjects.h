#pragma once
#include "print/TextStyle.h"
#include <QLineF>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <functional>

namespace print {

struct PrintedText;

// Something a band prints. Positions are millimetres from the band's top left
// corner (the left margin of the page).
class ReportObject {
public:
    explicit ReportObject(const QString &name) : m_name(name) {}
    virtual ~ReportObject() = default;
    ReportObject(const ReportObject &) = delete;
    ReportObject &operator=(const ReportObject &) = delete;

    QString name() const { return m_name; }
    // An invisible object is left out of the output; its place stays empty.
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

private:
    QString m_name;
    bool m_visible = true;
};

enum class Aggregate { Sum, Count, Average, Min, Max };

// A text: fixed, a field of a data set's current row, a report variable, or a
// total over the rows a data band printed.
class TextObject : public ReportObject {
public:
    enum class Source { Fixed, Field, Variable, Total };

    TextObject(const QString &name, const QRectF &rectMm) : ReportObject(name), m_rect(rectMm) {}

    QRectF rect() const { return m_rect; }
    void setRect(const QRectF &rectMm) { m_rect = rectMm; }

    Source source() const { return m_source; }
    // Fixed text (the caption of a label).
    QString text() const { return m_text; }
    void setText(const QString &text);
    // A field of the named data set: the current row of that data set, which is
    // the row being printed inside its own data band.
    QString dataset() const { return m_dataset; }
    QString field() const { return m_field; }
    void setField(const QString &dataset, const QString &field);
    // A report variable: one the caller set, or Page, TotalPages, Line (row
    // number inside the data band being printed), Date, Time, DateTime.
    QString variable() const { return m_variable; }
    void setVariable(const QString &name);
    // A total of a field over the rows that the data bands of the named data
    // set printed so far (Count counts rows; NULLs are skipped).
    Aggregate aggregate() const { return m_aggregate; }
    void setTotal(Aggregate aggregate, const QString &dataset, const QString &field = {});
    // A total printed in a page footer or a detail footer starts again after
    // each print when set.
    bool resetAfterPrint() const { return m_resetAfterPrint; }
    TextObject &setResetAfterPrint(bool reset) { m_resetAfterPrint = reset; return *this; }

    QString mask() const { return m_mask; }
    TextObject &setMask(const QString &mask) { m_mask = mask; return *this; }

    TextStyle &style() { return m_style; }
    const TextStyle &style() const { return m_style; }
    TextObject &setFontSize(double px) { m_style.sizePx = px; return *this; }
    TextObject &setBold(bool bold = true) { m_style.bold = bold; return *this; }
    TextObject &setAlignment(Qt::Alignment alignment);
    TextObject &setColour(const QColor &colour) { m_style.colour = colour; return *this; }

    // Runs each time the object prints, with the text and style about to print;
    // it may change them (colour a subtotal, blank a value).
    std::function<void(PrintedText &)> onPrint;

private:
    QRectF m_rect;
    Source m_source = Source::Fixed;
    QString m_text;
    QString m_dataset;
    QString m_field;
    QString m_variable;
    Aggregate m_aggregate = Aggregate::Sum;
    bool m_resetAfterPrint = false;
    QString m_mask;
    TextStyle m_style;
};

// A rule: a straight line, horizontal or vertical or any other.
class LineObject : public ReportObject {
public:
    LineObject(const QString &name, const QLineF &lineMm, double widthMm)
        : ReportObject(name), m_line(lineMm), m_width(widthMm) {}

    QLineF line() const { return m_line; }
    void setLine(const QLineF &lineMm) { m_line = lineMm; }
    double widthMm() const { return m_width; }
    void setWidthMm(double width) { m_width = width; }
    QColor colour() const { return m_colour; }
    void setColour(const QColor &colour) { m_colour = colour; }

private:
    QLineF m_line;
    double m_width;
    QColor m_colour = Qt::black;
};

} // namespace print
