#pragma once
#include "print/ReportObjects.h"
#include <memory>
#include <vector>

namespace print {

// Kinds of band, in the order a page is built: the page header at the top of
// each page, the title once after it on the first page, the column header on
// every page, then per row of the master data set the master band followed by
// each detail list (its header, one detail band per row, its footer), the
// summary once at the end, and the page footer at the bottom of each page.
enum class BandKind {
    PageHeader,
    Title,
    ColumnHeader,
    MasterData,
    DetailHeader,
    Detail,
    DetailFooter,
    Summary,
    PageFooter,
};

QString bandKindName(BandKind kind); // "pageHeader", "title", ... (stable, for files)

class Band {
public:
    Band(BandKind kind, const QString &name, double heightMm, Band *detail = nullptr);
    Band(const Band &) = delete;
    Band &operator=(const Band &) = delete;

    BandKind kind() const { return m_kind; }
    QString name() const { return m_name; }
    double height() const { return m_height; }
    void setHeight(double mm) { m_height = mm; }

    // A disabled band is taken out of the layout: it prints nothing and takes no room.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    // Data set walked by a MasterData or Detail band. A master band without a
    // data set prints once; a detail band without one prints nothing.
    QString dataset() const { return m_dataset; }
    void setDataset(const QString &name) { m_dataset = name; }

    // DetailHeader and DetailFooter belong to a Detail band.
    Band *detail() const { return m_detail; }
    // DetailHeader: printed again at the top of each page the detail list goes on to.
    bool reprintOnNewPage() const { return m_reprint; }
    void setReprintOnNewPage(bool reprint) { m_reprint = reprint; }

    TextObject &addText(const QString &name, const QRectF &rectMm, const QString &text = {});
    TextObject &addField(const QString &name, const QRectF &rectMm, const QString &dataset,
                         const QString &field);
    TextObject &addVariable(const QString &name, const QRectF &rectMm, const QString &variable);
    TextObject &addTotal(const QString &name, const QRectF &rectMm, Aggregate aggregate,
                         const QString &dataset, const QString &field = {});
    LineObject &addLine(const QString &name, const QLineF &lineMm, double widthMm = 0.2);
    // A horizontal rule across the band at the given height.
    LineObject &addRule(const QString &name, double yMm, double widthMm, double lineWidthMm = 0.2);

    const std::vector<std::unique_ptr<ReportObject>> &objects() const { return m_objects; }
    ReportObject *object(const QString &name) const;

private:
    template <typename T> T &add(std::unique_ptr<T> object);

    BandKind m_kind;
    QString m_name;
    double m_height;
    bool m_enabled = true;
    QString m_dataset;
    Band *m_detail;
    bool m_reprint = false;
    std::vector<std::unique_ptr<ReportObject>> m_objects;
};

} // namespace print
