// A cashier's session run inside the real Tillora program: the test starts the
// program with this module preloaded (LD_PRELOAD), and from the program's own
// event loop it logs on as 000001, rings up one 水果拼盘 (38.00) on the sales
// screen, clicks into the cash box and types an amount as a cashier does,
// presses " 落单 " and answers the real message boxes with Enter, their
// default button. It finds controls by class and name only, and touches them
// only through mouse and key events. Every step and every box text goes to the
// file named by TILLORA_SCRIPT_LOG, ending with "done" (or "failed: ...").
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

namespace {

constexpr int kTickMs = 50;
constexpr int kStepTimeoutMs = 20000;

QWidget *modalOfClass(const char *className)
{
    QWidget *modal = QApplication::activeModalWidget();
    return modal && modal->isVisible() && qstrcmp(modal->metaObject()->className(), className) == 0 ? modal
                                                                                                  : nullptr;
}

QWidget *topLevelOfClass(const char *className)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && qstrcmp(w->metaObject()->className(), className) == 0)
            return w;
    }
    return nullptr;
}

void clickAtRightEnd(QWidget *box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 4, box->height() / 2));
}

class ScriptedCashier : public QObject {
public:
    explicit ScriptedCashier(QObject *parent)
        : QObject(parent)
    {
        m_log.setFileName(qEnvironmentVariable("TILLORA_SCRIPT_LOG"));
        m_log.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
        buildSteps();
        m_timer.setInterval(kTickMs);
        connect(&m_timer, &QTimer::timeout, this, &ScriptedCashier::tick);
        m_clock.start();
        m_timer.start();
    }

private:
    // A step waits until ready() finds what it needs, then acts. The action
    // runs from an event of its own, not from the tick: an action that opens
    // a modal window only returns when that closes, and a timer does not fire
    // again while its own handler runs, so the ticks of the next steps could
    // not come meanwhile.
    struct Step {
        const char *name;
        std::function<QWidget *()> ready;
        std::function<void(QWidget *)> act;
    };

    void note(const QString &line)
    {
        m_log.write(line.toUtf8() + '\n');
        m_log.flush();
    }

    // A picture of the window for a person to look at, when TILLORA_SCRIPT_SHOTS names a folder.
    static void shoot(QWidget *window, const QString &name)
    {
        const QString folder = qEnvironmentVariable("TILLORA_SCRIPT_SHOTS");
        if (!folder.isEmpty())
            window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    void tick()
    {
        if (m_acting || m_step >= m_steps.size())
            return;
        const Step &step = m_steps[m_step];
        QWidget *found = step.ready();
        if (!found) {
            if (m_clock.elapsed() > kStepTimeoutMs) {
                note(QStringLiteral("failed: %1 timed out").arg(QString::fromUtf8(step.name)));
                m_steps.clear();
            }
            return;
        }
        ++m_step;
        m_clock.restart();
        note(QStringLiteral("step: ") + QString::fromUtf8(step.name));
        m_acting = true;
        QTimer::singleShot(0, this, [this, act = step.act, target = QPointer<QWidget>(found)] {
            m_acting = false; // the next steps may go on while this one waits in a modal window
            if (target)
                act(target);
            else
                note(QStringLiteral("failed: the window went away"));
        });
    }

    // The real box open now: its text noted, answered with Enter (its default button).
    Step answerBox(const char *name)
    {
        return {name, [] { return modalOfClass("QMessageBox"); },
                [this](QWidget *w) {
                    auto *box = static_cast<QMessageBox *>(w);
                    note(QStringLiteral("box: ") + box->text());
                    shoot(box, QStringLiteral("box-%1").arg(m_step));
                    const QMessageBox::StandardButton standard = box->standardButton(box->defaultButton());
                    note(QStringLiteral("default: ") + (standard == QMessageBox::Yes  ? QStringLiteral("Yes")
                                                        : standard == QMessageBox::No ? QStringLiteral("No")
                                                                                      : QStringLiteral("other")));
                    QTest::keyClick(box, Qt::Key_Return);
                }};
    }

    // The sales screen with no box over it, once it is the active window.
    static QWidget *salesScreen()
    {
        QWidget *screen = modalOfClass("tillora::TfrmOrderDish");
        if (screen && QApplication::activeWindow() != screen) {
            screen->activateWindow();
            return nullptr;
        }
        return screen;
    }

    // Focus to the cash box by a click, the amount typed, " 落单 " clicked.
    void payCash(QWidget *screen, const QString &amount)
    {
        auto *cash = screen->findChild<QLineEdit *>(QStringLiteral("Edit1"));
        clickAtRightEnd(cash);
        QTest::keyClicks(cash, amount);
        note(QStringLiteral("cash box: ") + cash->text());
        shoot(screen, QStringLiteral("sales-cash-") + amount);
        QTest::mouseClick(screen->findChild<QWidget *>(QStringLiteral("ToolButton1")), Qt::LeftButton);
    }

    void buildSteps()
    {
        m_steps.push_back({"log on as 000001", [] { return modalOfClass("tillora::TfrmLogon"); },
                           [](QWidget *logon) {
                               auto *operators = logon->findChild<QComboBox *>();
                               operators->setCurrentIndex(operators->findText(QStringLiteral("000001"), Qt::MatchStartsWith));
                               for (QLineEdit *box : logon->findChildren<QLineEdit *>()) {
                                   if (box->echoMode() == QLineEdit::Password && box->isVisible()) {
                                       QTest::keyClicks(box, QStringLiteral("1234"));
                                       QTest::keyClick(box, Qt::Key_Return);
                                   }
                               }
                           }});
        m_steps.push_back({"open the sales screen",
                           [] { return QApplication::activeModalWidget() ? nullptr : topLevelOfClass("tillora::TfrmMain"); },
                           [](QWidget *main) {
                               QTest::mouseClick(main->findChild<QWidget *>(QStringLiteral("ToolButton10")), Qt::LeftButton);
                           }});
        m_steps.push_back({"ring up 0401", &ScriptedCashier::salesScreen, [](QWidget *screen) {
                               auto *code = screen->findChild<QWidget *>(QStringLiteral("EditMenuID"));
                               QTest::keyClicks(code, QStringLiteral("0401"));
                               QTest::keyClick(code, Qt::Key_Return); // the count box gets the focus
                               QTest::keyClick(screen->findChild<QWidget *>(QStringLiteral("EditCount")), Qt::Key_Return);
                           }});
        m_steps.push_back({"pay 50 in cash", &ScriptedCashier::salesScreen,
                           [this](QWidget *screen) { payCash(screen, QStringLiteral("50")); }});
        m_steps.push_back(answerBox("answer the overpayment question"));
        // Back in the cash box, which kept the focus while the question was open.
        m_steps.push_back({"pay 38 in cash", &ScriptedCashier::salesScreen,
                           [this](QWidget *screen) { payCash(screen, QStringLiteral("38")); }});
        m_steps.push_back(answerBox("answer the confirmation"));
        m_steps.push_back({"back at the main window",
                           [] { return QApplication::activeModalWidget() ? nullptr : topLevelOfClass("tillora::TfrmMain"); },
                           [this](QWidget *) { note(QStringLiteral("done")); }});
    }

    QFile m_log;
    QTimer m_timer;
    QElapsedTimer m_clock;
    std::vector<Step> m_steps;
    std::size_t m_step = 0;
    bool m_acting = false; // an action is due and has not started yet
};

void startScriptedCashier()
{
    // Created once the application exists; it lives as long as the application.
    QTimer::singleShot(0, qApp, [] { new ScriptedCashier(qApp); });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startScriptedCashier)
