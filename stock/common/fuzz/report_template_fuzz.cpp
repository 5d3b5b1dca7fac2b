// libFuzzer target: the report template reader on arbitrary XML.
#include "ReportTemplate.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Fonts and colours of a report want the application object (offscreen).
    // It lives until the process ends: Qt cannot take it down after exit() began.
    static QGuiApplication *application = new QGuiApplication(*argc, *argv);
    (void)application;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    const QByteArray xml(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    try {
        stock::reportFromTemplate(xml, QStringLiteral("fuzz.fr3"));
    } catch (const stock::TemplateError &) {
        // Refused with the template's line and column.
    }
    return 0;
}
