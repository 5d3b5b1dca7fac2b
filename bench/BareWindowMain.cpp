// The start-up floor: a bare Qt Widgets window with a Chinese label.
#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("收银员登录"));
    label.show();
    return app.exec();
}
