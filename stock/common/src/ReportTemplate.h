#pragma once
#include "print/Report.h"
#include <QByteArray>
#include <QString>
#include <memory>
#include <stdexcept>

namespace stock {

// A report template that cannot be read; the message names the file, line and column.
class TemplateError : public std::runtime_error {
public:
    explicit TemplateError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// Report templates are XML files in Report/ beside the stock programs; the
// format is described in stock/common/templates/README.md. The templates name
// the data sets the printing hands them ("frxBillMaster", "frxBillDetail",
// "frxSingleList") and the report variables of the window.

// A report laid out as the template says, without data sets or variables.
// source names the template in error messages. Throws TemplateError.
std::unique_ptr<print::Report> reportFromTemplate(const QByteArray &xml, const QString &source = {});
// Reads the file; throws TemplateError when it cannot be read or parsed.
std::unique_ptr<print::Report> reportFromTemplateFile(const QString &path);

// The bytes of a template file, which holds at most kMaxTemplateBytes;
// throws TemplateError when it cannot be read or is larger.
inline constexpr qsizetype kMaxTemplateBytes = 4 * 1024 * 1024;
QByteArray readTemplateFile(const QString &path);

} // namespace stock
