/*
 * Prints query results through report templates, for a bill with its detail rows or for a single
 * list. PrintBill and PrintList run the queries, stop with a message when a query is not open or
 * the template file is missing, and build the report once as a check. Then a setting and a
 * question decide whether the template editor opens instead of printing; otherwise the report is
 * built again, prepared and sent to the preview or the printer. TemplatePrint holds the path, data
 * sets and variables that these steps share.
 */
#include "stock/SysDataModule.h"
#include "ReportTemplate.h"
#include "TfrmReportDesign.h"
#include "TfrmReportPreview.h"
#include "stock/FilterExpression.h"
#include "stock/ShareUnit.h"
#include "print/PrintError.h"
#include "print/Printing.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <utility>

namespace stock {
namespace {

const QString kPlainCaption = QStringLiteral("提示");

using Datasets = QList<std::pair<QString, db::Dataset *>>;

// One print of a template with its data sets and (optionally) its variables.
class TemplatePrint {
public:
    // The data sets are held as plain pointers, so they must outlive this object; the callers
    // declare their queries before it.
    TemplatePrint(QString path, Datasets datasets, TRepArrayVariable variables)
        : m_path(std::move(path)), m_datasets(std::move(datasets)), m_variables(std::move(variables))
    {
    }

    const QString &path() const { return m_path; }

    // The report of a template text with the data sets and, when set, the variables.
    std::unique_ptr<print::Report> build(const QByteArray &xml, bool withVariables) const
    {
        // Works from the text passed in; m_path only names the template in error messages.
        std::unique_ptr<print::Report> report = reportFromTemplate(xml, m_path);
        for (const auto &[name, dataset] : m_datasets)
            report->setDataset(name, dataset);
        if (withVariables) {
            // The value prints exactly as the window gave it: blanks, Chinese and quotes included.
            for (const TRepVariable &variable : m_variables)
                report->setVariable(variable.Name, variable.Value);
        }
        return report;
    }

    QByteArray templateText() const { return readTemplateFile(m_path); }

    // Opens the template editor; true when the template was saved.
    bool design(bool withVariables) const
    {
        // The function takes the text as a parameter, so the editor can have text prepared that is
        // not yet in the file.
        TfrmReportDesign editor(m_path, [this, withVariables](const QByteArray &xml) {
            return build(xml, withVariables)->prepare();
        }, QApplication::activeWindow());
        editor.exec();
        return editor.isSaved();
    }

    // Previews (preview window) or prints (print dialog first) the prepared report.
    void output(const print::PreparedReport &prepared, bool preview) const
    {
        if (preview) {
            // The preview can reopen the editor: after a save the file is read again and a new
            // prepared report returned, otherwise std::nullopt says that there is none.
            TfrmReportPreview window(prepared, [this]() -> std::optional<print::PreparedReport> {
                if (!design(true))
                    return std::nullopt;
                return build(templateText(), true)->prepare();
            }, QApplication::activeWindow());
            window.exec();
            return;
        }
        // Only PrintError is handled here; a TemplateError from building goes on to the caller of
        // PrintBill or PrintList.
        try {
            print::printWithDialog(prepared, QApplication::activeWindow());
        } catch (const print::PrintError &e) {
            ui::showError(QApplication::activeWindow(), e.message());
        }
    }

private:
    QString m_path;
    Datasets m_datasets;
    TRepArrayVariable m_variables;
};

bool templateMissing(const QString &path)
{
    if (QFileInfo(path).isFile())
        return false;
    ui::messageBox(QApplication::activeWindow(), kPlainCaption,
                   QStringLiteral("报表文件【") + path + QStringLiteral("】不存在，请与系统管理员联系！"),
                   ui::Icon::Information, ui::Buttons::Ok);
    return true;
}

// The design question (Yes and No, question icon, No the default button).
bool wantsDesign()
{
    ui::BoxRequest box{kPlainCaption, QStringLiteral("是否需要设计报表？"), ui::Icon::Question, ui::Buttons::YesNo};
    box.defaultButton = 1;
    return ui::dialogs().messageBox(QApplication::activeWindow(), box) == ui::Answer::Yes;
}

QString templatePath(const QString &templateName)
{
    // ExePath is joined without a separator, so it has to end with one.
    return ExePath + QStringLiteral("Report/") + templateName;
}

} // namespace

bool TSysDataModule::designSwitchOn()
{
    // Runs on the module's shared Query, so a result still being read there would be lost.
    RunSQL(*Query, QStringLiteral("select CanShuZhi from SR_Sys_Config where CanShuBM = '00006' "));
    // No row, a null or another value than 1 all mean off.
    const bool on = !Query->eof() && !Query->isNull(QStringLiteral("CanShuZhi"))
                    && Query->asString(QStringLiteral("CanShuZhi")) == QLatin1String("1");
    Query->close();
    return on;
}

void TSysDataModule::PrintBill(const TSelectStatement &master, const TSelectStatement &detail,
                               const QString &templateName, const TRepArrayVariable &variables, bool preview)
{
    db::Dataset masterQuery(Connection.get());
    db::Dataset detailQuery(Connection.get());
    RunSQL(masterQuery, master);
    // The test is for an open query, not for rows: an open query with no rows goes on to the
    // template.
    if (!masterQuery.isOpen()) {
        AppMessage.ShowInfo(QStringLiteral("单据信息不存在，不能打印！"));
        return;
    }
    RunSQL(detailQuery, detail);
    if (!detailQuery.isOpen()) {
        AppMessage.ShowInfo(QStringLiteral("单据明细信息不存在，不能打印！"));
        return;
    }
    const QString path = templatePath(templateName);
    if (templateMissing(path))
        return;
    const TemplatePrint job(path, {{QStringLiteral("frxBillMaster"), &masterQuery},
                                   {QStringLiteral("frxBillDetail"), &detailQuery}}, variables);
    const QByteArray xml = job.templateText();
    job.build(xml, false); // a template that cannot be read fails before any question
    if (designSwitchOn() && wantsDesign()) {
        // The editor works without the variables here, while PrintList passes them; in both,
        // designing ends the call without printing.
        job.design(false);
        return;
    }
    job.output(job.build(xml, true)->prepare(), preview);
}

void TSysDataModule::PrintList(const TSelectStatement &select, const QString &filter, const QString &templateName,
                               const TRepArrayVariable &variables, bool preview)
{
    db::Dataset query(Connection.get());
    RunSQL(query, select);
    if (!query.isOpen()) {
        AppMessage.ShowInfo(QStringLiteral("数据信息不存在，不能打印！"));
        return;
    }
    // A blank filter leaves all rows of the select in; another one is set before the report reads
    // the data.
    if (!filter.trimmed().isEmpty())
        query.setFilter(parseFilter(filter));
    const QString path = templatePath(templateName);
    if (templateMissing(path))
        return;
    const TemplatePrint job(path, {{QStringLiteral("frxSingleList"), &query}}, variables);
    const QByteArray xml = job.templateText();
    job.build(xml, true);
    if (designSwitchOn() && wantsDesign()) {
        job.design(true);
        return;
    }
    job.output(job.build(xml, true)->prepare(), preview);
}

} // namespace stock
