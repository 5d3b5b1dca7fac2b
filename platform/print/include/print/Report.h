#pragma once
#include "print/Band.h"
#include "print/PageSetup.h"
#include "print/PreparedReport.h"
#include <QMap>
#include <QVariant>
#include <memory>
#include <vector>

namespace db { class Dataset; }

namespace print {

// A banded report: paper, bands with their objects, the data sets the bands and
// fields name, and report variables. Data sets are not owned; they stay with
// their owner and must outlive prepare().
//
//   Report rep;
//   rep.setPage(PageSetup::a4Portrait(10));
//   rep.setDataset("rows", &query);
//   Band &title = rep.addBand(BandKind::Title, 12, "title");
//   title.addText("caption", {0, 0, 190, 8}, "营业汇总表").setBold().setAlignment(Qt::AlignHCenter);
//   Band &rows = rep.addBand(BandKind::MasterData, 5, "rows");
//   rows.setDataset("rows");
//   rows.addField("amount", {150, 0, 40, 5}, "rows", "金额").setMask("0.00");
//   PreparedReport pages = rep.prepare();
class Report {
public:
    Report();
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    QString title() const { return m_title; } // document name for the print queue
    void setTitle(const QString &title) { m_title = title; }
    const PageSetup &page() const { return m_page; }
    void setPage(const PageSetup &page) { m_page = page; }
    QString fontFamily() const { return m_fontFamily; }
    void setFontFamily(const QString &family) { m_fontFamily = family; }
    int copies() const { return m_copies; }
    void setCopies(int copies) { m_copies = copies < 1 ? 1 : copies; }

    // With no rows in the master data set, the report still prints its other
    // bands when set (the default); otherwise it prepares no page at all.
    bool printIfEmpty() const { return m_printIfEmpty; }
    void setPrintIfEmpty(bool print) { m_printIfEmpty = print; }
    bool printFirstPageHeader() const { return m_firstPageHeader; }
    void setPrintFirstPageHeader(bool print) { m_firstPageHeader = print; }
    bool printLastPageFooter() const { return m_lastPageFooter; }
    void setPrintLastPageFooter(bool print) { m_lastPageFooter = print; }

    // Bands print by kind (see BandKind); bands of one kind in the order added.
    Band &addBand(BandKind kind, double heightMm, const QString &name = {});
    Band &addDetailHeader(Band &detail, double heightMm, const QString &name = {});
    Band &addDetailFooter(Band &detail, double heightMm, const QString &name = {});
    const std::vector<std::unique_ptr<Band>> &bands() const { return m_bands; }
    Band *band(const QString &name) const;
    Band *masterBand() const; // the first enabled MasterData band, if any

    ReportObject *object(const QString &name) const; // searched over all bands
    TextObject *text(const QString &name) const;

    void setDataset(const QString &name, db::Dataset *dataset);
    db::Dataset *dataset(const QString &name) const;
    QStringList datasetNames() const;

    void setVariable(const QString &name, const QVariant &value);
    QVariant variable(const QString &name) const;
    void clearVariables();

    // Lays the report out on pages. Data bands walk their data sets from the
    // first row (firing their after-scroll events) and put each cursor back on
    // the row it was on. Data set errors (DbError) pass through.
    PreparedReport prepare() const;

private:
    QString m_title;
    PageSetup m_page;
    QString m_fontFamily;
    int m_copies = 1;
    bool m_printIfEmpty = true;
    bool m_firstPageHeader = true;
    bool m_lastPageFooter = true;
    std::vector<std::unique_ptr<Band>> m_bands;
    QMap<QString, db::Dataset *> m_datasets;
    QMap<QString, QVariant> m_variables;
};

} // namespace print
